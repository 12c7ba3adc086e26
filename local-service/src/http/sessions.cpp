/*
 * Issues, looks up and ends sign-in sessions kept in the sessions table. start_session stores only
 * a hash of a fresh random token, with an expiry, and sends the raw token to the browser in a
 * cookie. find_session reads that cookie back, hashes it and joins the matching unexpired row to
 * its user. end_session and end_all_sessions delete rows, and end_session also overwrites the
 * cookie with an empty one. Every call works on the caller's connection, so it runs inside any
 * transaction the caller has open.
 */
#include "http/sessions.h"

#include "core/crypto.h"

namespace quenby::http {
namespace {
// Builds a Set-Cookie value; Max-Age is in seconds, and 0 tells the browser to drop the cookie at
// once.
std::string cookie(const Context& ctx, const std::string& value, std::int64_t max_age_seconds) {
  std::string header = std::string(kSessionCookie) + "=" + value +
                       "; Path=/; HttpOnly; SameSite=Lax; Max-Age=" + std::to_string(max_age_seconds);
  if (ctx.config.public_url.rfind("https://", 0) == 0) header += "; Secure";
  return header;
}
}  // namespace

// Splits every Cookie header on ';', drops the leading spaces of each pair and returns the value
// of the first pair whose name matches exactly. Returns an empty string when none matches, which
// callers treat as no cookie. For "a=1; quenby_session=xyz" it returns "xyz".
std::string cookie_value(const httplib::Request& request, const std::string& name) {
  const auto range = request.headers.equal_range("Cookie");
  for (auto it = range.first; it != range.second; ++it) {
    const auto& header = it->second;
    std::size_t position = 0;
    while (position < header.size()) {
      auto end = header.find(';', position);
      if (end == std::string::npos) end = header.size();
      auto pair = header.substr(position, end - position);
      const auto start = pair.find_first_not_of(' ');
      if (start != std::string::npos) pair = pair.substr(start);
      const auto equals = pair.find('=');
      // A pair without '=' is skipped; the value is everything after the first '=', so "k=a=b"
      // gives "a=b".
      if (equals != std::string::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
      position = end + 1;
    }
  }
  return {};
}

std::optional<Session> find_session(store::Connection& db, std::int64_t now, const httplib::Request& request) {
  const auto token = cookie_value(request, kSessionCookie);
  // An empty token or one over 128 characters is turned away before any hashing or querying.
  if (token.empty() || token.size() > 128) return std::nullopt;
  const auto hash = crypto::token_hash(token);
  auto row = db.query(
      "SELECT s.user_id, u.verified FROM sessions s JOIN users u ON u.id = s.user_id "
      "WHERE s.token_hash = ? AND s.expires_at > ?",
      hash, now);
  // Only rows whose expiry is still ahead match, so an expired session looks the same as a missing
  // one.
  if (!row.step()) return std::nullopt;
  return Session{row.text(0), hash, row.integer(1) != 0};
}

void start_session(store::Connection& db, const Context& ctx, const std::string& user_id, httplib::Response& response) {
  const auto token = crypto::random_token();
  const auto now = ctx.now();
  // Expired rows of every user are purged whenever a session starts, so the table needs no
  // separate cleanup.
  db.run("DELETE FROM sessions WHERE expires_at <= ?", now);
  db.run("INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
         crypto::token_hash(token), user_id, now, now + kSessionLifetime);
  // The expiry is added to ctx.now() in milliseconds, so the lifetime is divided by 1000 to give
  // the cookie's Max-Age in seconds.
  response.set_header("Set-Cookie", cookie(ctx, token, kSessionLifetime / 1000));
}

void end_session(store::Connection& db, const Context& ctx, const httplib::Request& request,
                 httplib::Response& response) {
  const auto token = cookie_value(request, kSessionCookie);
  if (!token.empty()) db.run("DELETE FROM sessions WHERE token_hash = ?", crypto::token_hash(token));
  // The cookie is cleared even when the request carried none or its row is already gone.
  response.set_header("Set-Cookie", cookie(ctx, "", 0));
}

void end_all_sessions(store::Connection& db, const std::string& user_id) {
  db.run("DELETE FROM sessions WHERE user_id = ?", user_id);
}

}  // namespace quenby::http
