/*
 * Serves the account endpoints: password sign-in, sign-up, password reset, email verification by
 * six-digit code, sign-in token exchange, linked provider identities, time-zone setting and
 * sign-out, which register_auth binds to routes. Sign-in passes through password_accepted, which
 * counts and throttles attempts per email before the password is checked; it then starts a session
 * and, for an unverified account, mails a code. landing_after_sign_in picks where the browser goes
 * next. Codes live in verification_codes with guess and send counters per account window. Reset
 * and sign-in links are random tokens stored only as hashes in one_time_tokens and marked used
 * once spent.
 */
#include <regex>

#include "core/crypto.h"
#include "core/validation.h"
#include "http/sessions.h"
#include "modules/modules.h"
#include "modules/signin.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// The mail in send_verification_code says 15 minutes, so keep that text in step with this value.
constexpr std::int64_t kCodeLifetime = 15 * kMinute;
// The reset mail promises one hour, so keep that text in step with this value.
constexpr std::int64_t kResetLifetime = kHour;
// Wrong guesses and codes sent per account within one window; a resend keeps the guesses made.
constexpr int kCodeAttempts = 5;
constexpr int kCodesPerWindow = 5;
// The window is fixed, not sliding: it restarts only once the stored start is a full kCodeWindow
// old.
constexpr std::int64_t kCodeWindow = kHour;
// Failed sign-ins older than this are forgotten.
constexpr std::int64_t kThrottleMemory = kDay;
// Caps the sign-in backoff, unless config.login_backoff is itself longer, in which case that value
// is the cap.
constexpr std::int64_t kLongestWait = kHour;

// Gives an empty optional when no account has exactly this address, so callers pass normalised
// emails.
std::optional<std::string> user_by_email(store::Connection& db, const std::string& email) {
  return db.text("SELECT id FROM users WHERE email = ?", email);
}

// Codes are stored under a key only the service holds: six digits alone are quickly guessed
// back from a plain hash.
std::string code_hash(const Context& ctx, const std::string& user_id, const std::string& code) {
  // The prefix and user id tie the hash to one account, so the same six digits hash differently
  // for another user.
  return crypto::sign(ctx.signing_key, "verification-code:" + user_id + ":" + code);
}

// Rounds a span of milliseconds up to whole seconds, never below 1. For example, 1500 becomes
// (1500+999)/1000 = 2, and a span already past gives 1.
std::string seconds_until(std::int64_t now, std::int64_t until) {
  return std::to_string(std::max<std::int64_t>(1, (until - now + 999) / 1000));
}

// Skip sends nothing without an error, while Refuse answers 429 with Retry-After.
enum class WhenCapped { Skip, Refuse };

// Sends a new code. Within one window the guesses made so far stay counted and only so many codes
// go out; past that a sign-in sends none (the last one still works) and a resend answers 429.
void send_verification_code(Call& call, const std::string& user_id, const std::string& email, WhenCapped capped) {
  auto& db = call.db();
  const auto now = call.ctx.now();
  // The counter read, the upsert and the mail share one transaction, so a failed send leaves the
  // earlier row untouched.
  store::Transaction transaction(db);
  std::int64_t attempts = 0;
  std::int64_t window = now;
  std::int64_t sent = 0;
  // A row whose window began kCodeWindow or longer ago counts as absent, so the counters restart
  // at zero and the window starts now.
  if (auto row =
          db.query("SELECT attempts, window_started_at, codes_sent FROM verification_codes WHERE user_id = ?", user_id);
      row.step() && row.integer(1) + kCodeWindow > now) {
    attempts = row.integer(0);
    window = row.integer(1);
    sent = row.integer(2);
  }
  // For example, with five codes already sent in this window, 5 >= kCodesPerWindow and a sixth is
  // withheld.
  if (sent >= kCodesPerWindow) {
    if (capped == WhenCapped::Skip) return;
    call.response.set_header("Retry-After", seconds_until(now, window + kCodeWindow));
    throw HttpError(429, "Too many codes were requested. Try again later.");
  }
  const auto code = crypto::random_digits(6);
  // The upsert replaces the previous hash, so only the newest code verifies, while attempts
  // carries over unchanged.
  db.run(
      "INSERT INTO verification_codes (user_id, code_hash, expires_at, attempts, window_started_at, codes_sent) "
      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET code_hash = excluded.code_hash, "
      "expires_at = excluded.expires_at, attempts = excluded.attempts, window_started_at = "
      "excluded.window_started_at, codes_sent = excluded.codes_sent",
      user_id, code_hash(call.ctx, user_id, code), now + kCodeLifetime, attempts, window, sent + 1);
  // A mail that cannot be written fails the request and keeps the old code.
  call.ctx.outbox.send(
      {email, "Your Quenby verification code", "Your verification code is " + code + ". It expires in 15 minutes."},
      now);
  transaction.commit();
}

void check_email_field(const std::string& email) {
  if (!validation::is_email(email)) http::fail_form(400, {{"email", {"Invalid email address"}}});
}

// Reads the form and throttles by email. On success it starts a session and returns the landing
// path; an unverified account is also mailed a code.
json login(Call& call) {
  const auto& body = call.body();
  const auto email = validation::normalise_email(http::required_text(body, "email"));
  const auto password = http::required_text(body, "password");
  // A missing returnTo means "/", which landing_after_sign_in turns into /dashboard.
  const auto return_to = http::optional_text(body, "returnTo").value_or("/");
  check_email_field(email);
  auto& db = call.db();
  std::string user_id;
  std::optional<std::string> stored_hash;
  bool verified = false;
  // An unknown email leaves user_id empty but still goes through password_accepted. It is
  // therefore throttled like a known address and gets the same error.
  if (auto row = db.query("SELECT id, password_hash, verified FROM users WHERE email = ?", email); row.step()) {
    user_id = row.text(0);
    stored_hash = row.optional_text(1);
    verified = row.integer(2) != 0;
  }
  if (!password_accepted(call, email, stored_hash, password)) throw HttpError(400, "Invalid email or password");
  // The session starts even for an unverified account, and landing_after_sign_in then routes it to
  // the verify page.
  http::start_session(db, call.ctx, user_id, call.response);
  // Skip keeps a capped account's sign-in from failing just because no new code may go out.
  if (!verified) send_verification_code(call, user_id, email, WhenCapped::Skip);
  return http::ok({{"redirectTo", landing_after_sign_in(db, user_id, return_to)}});
}

// Both field errors are gathered before failing, so the form can show them together.
json signup(Call& call) {
  const auto& body = call.body();
  const auto email = validation::normalise_email(http::required_text(body, "email"));
  const auto password = http::required_text(body, "password");
  json errors = json::object();
  if (!validation::is_email(email)) errors["email"] = {"Invalid email address"};
  const auto problems = validation::password_problems(password, validation::PasswordRules::SignUp);
  if (!problems.empty()) errors["password"] = problems;
  if (!errors.empty()) http::fail_form(400, errors);
  auto& db = call.db();
  if (user_by_email(db, email)) http::fail_form(409, {{"email", {"An account with this email already exists"}}});
  const auto user_id = crypto::random_id();
  db.run("INSERT INTO users (id, email, password_hash, date_created) VALUES (?, ?, ?, ?)", user_id, email,
         crypto::hash_password(password), iso_timestamp(call.ctx.now()));
  http::start_session(db, call.ctx, user_id, call.response);
  // Skip lets sign-up still succeed if the code cap for this user were already reached.
  send_verification_code(call, user_id, email, WhenCapped::Skip);
  return http::ok({{"redirectTo", "/auth/verify-email?email=" + url_encode(email) +
                                      "&success=" + url_encode("Check your email for the verification code")}});
}

// Mails a single-use reset link to a known address.
json reset_password(Call& call) {
  const auto email = validation::normalise_email(http::required_text(call.body(), "email"));
  if (!validation::is_email(email)) throw HttpError(400, "Invalid email address");
  auto& db = call.db();
  // The answer is the same whether or not the address has an account, so it reveals nothing.
  if (const auto user_id = user_by_email(db, email)) {
    // Only the mail carries the raw token; the table keeps its hash.
    const auto token = crypto::random_token();
    db.run("INSERT INTO one_time_tokens (token_hash, purpose, user_id, expires_at) VALUES (?, 'reset', ?, ?)",
           crypto::token_hash(token), *user_id, call.ctx.now() + kResetLifetime);
    call.ctx.outbox.send({email, "Reset your Quenby password",
                          "Open this link to choose a new password (valid for one hour):\n" +
                              call.ctx.config.public_url + "/auth/reset-password?token=" + token},
                         call.ctx.now());
  }
  return http::ok();
}

// The passwords are checked before the token is looked up, so a rejected form leaves the link
// unused.
json confirm_reset(Call& call) {
  const auto& body = call.body();
  const auto token = http::required_text(body, "token");
  const auto password = http::required_text(body, "password");
  const auto confirmation = http::required_text(body, "confirmPassword");
  json errors = json::object();
  const auto problems = validation::password_problems(password, validation::PasswordRules::Reset);
  if (!problems.empty()) errors["password"] = problems;
  if (confirmation != password) errors["confirmPassword"] = {"Passwords don't match"};
  if (!errors.empty()) http::fail_form(400, errors);

  auto& db = call.db();
  store::Transaction transaction(db);
  auto row =
      db.query("SELECT user_id, expires_at, used_at FROM one_time_tokens WHERE token_hash = ? AND purpose = 'reset'",
               crypto::token_hash(token));
  if (!row.step()) throw HttpError(400, "This reset link is not valid");
  const auto user_id = row.text(0);
  // An unknown token gives 400. A token already used, or at or past its expiry, gives 410.
  if (!row.is_null(2) || row.integer(1) <= call.ctx.now()) throw HttpError(410, "This reset link has expired");
  // Every reset link of the account ends with the one used.
  db.run("UPDATE one_time_tokens SET used_at = ? WHERE user_id = ? AND purpose = 'reset' AND used_at IS NULL",
         call.ctx.now(), user_id);
  // Setting verified is sound because the token could only arrive through that mailbox.
  db.run("UPDATE users SET password_hash = ?, verified = 1 WHERE id = ?", crypto::hash_password(password), user_id);
  // Clearing the throttle lets the new password be used at once, even after a lockout.
  db.run("DELETE FROM login_throttle WHERE email = (SELECT email FROM users WHERE id = ?)", user_id);
  // Sessions opened with the old password end, including any the requester holds.
  http::end_all_sessions(db, user_id);
  transaction.commit();
  return http::ok({{"redirectTo", "/auth"}});
}

// Spends one guess from the account's allowance, then checks the code. On success it marks the
// address verified and deletes the code.
json verify_email(Call& call) {
  const auto& body = call.body();
  const auto email = validation::normalise_email(http::required_text(body, "email"));
  const auto code = http::required_text(body, "token");
  json errors = json::object();
  if (!validation::is_email(email)) errors["email"] = {"Invalid email address"};
  // Only the length is checked; six non-digit characters simply fail the hash comparison.
  if (code.size() != 6) errors["token"] = {"Verification code must be 6 digits"};
  if (!errors.empty()) http::fail_form(400, errors);

  auto& db = call.db();
  const json wrong_code{{"token", {"Invalid or expired verification code"}}};
  const auto user_id = user_by_email(db, email);
  // An unknown address gets the same answer as a wrong code.
  if (!user_id) http::fail_form(400, wrong_code);
  // Counting the guess and reading the code is one statement, so parallel guesses all count.
  auto row = db.query(
      "UPDATE verification_codes SET attempts = attempts + 1 WHERE user_id = ? AND attempts < ? "
      "RETURNING code_hash, expires_at",
      *user_id, kCodeAttempts);
  // No row means there is no code, or the guesses are spent. For example, attempts 4 becomes 5 and
  // is checked, but the next guess finds 5 < 5 false and gets this error.
  if (!row.step()) http::fail_form(400, wrong_code);
  const auto stored = row.text(0);
  const auto expires = row.integer(1);
  // Stepping to the end finishes the UPDATE statement before the connection is used again.
  while (row.step()) {
  }
  // Expiry is judged after the guess is counted, so guessing an expired code still uses up the
  // allowance.
  if (expires <= call.ctx.now()) {
    throw HttpError(410, "The verification code has expired. Request a new one.",
                    {{"form", {{"errors", {{"token", {"The verification code has expired. Request a new one."}}}}}}});
  }
  if (!crypto::same_secret(stored, code_hash(call.ctx, *user_id, code))) http::fail_form(400, wrong_code);
  store::Transaction transaction(db);
  // Deleting the row stops the code from being reused and clears its counters for the next send.
  db.run("DELETE FROM verification_codes WHERE user_id = ?", *user_id);
  db.run("UPDATE users SET verified = 1 WHERE id = ?", *user_id);
  transaction.commit();
  // The code proves the address, not the password: only the account's own session goes on.
  const auto& session = call.optional_session();
  if (!session || session->user_id != *user_id) return http::ok({{"redirectTo", "/auth"}});
  return http::ok({{"redirectTo", landing_after_sign_in(db, *user_id, "/")}});
}

// Sends a code only to an existing, unverified account. Every other valid address gets the same
// empty success.
json send_otp(Call& call) {
  const auto email = validation::normalise_email(http::required_text(call.body(), "email"));
  if (!validation::is_email(email)) throw HttpError(400, "Invalid email address");
  auto& db = call.db();
  auto row = db.query("SELECT id, verified FROM users WHERE email = ?", email);
  if (row.step() && row.integer(1) == 0) {
    const auto user_id = row.text(0);
    // Finishes the read before send_verification_code opens its transaction on the same
    // connection.
    while (row.step()) {
    }
    // Refuse makes an explicit resend past the cap answer 429 with Retry-After.
    send_verification_code(call, user_id, email, WhenCapped::Refuse);
  }
  return http::ok();
}

// Spends a single-use sign-in token for a session and returns the stored destination.
json exchange_token(Call& call) {
  const auto token = http::required_text(call.body(), "token");
  auto& db = call.db();
  store::Transaction transaction(db);
  const auto hash = crypto::token_hash(token);
  auto row =
      db.query("SELECT user_id, return_to FROM one_time_tokens WHERE token_hash = ? AND purpose = 'signin'", hash);
  if (!row.step()) throw HttpError(400, "This sign-in token is not valid");
  const auto user_id = row.text(0);
  const auto return_to = row.optional_text(1).value_or("/dashboard");
  // The conditional update touches one row only if the token is unused and unexpired, so two
  // parallel exchanges cannot both get a count of 1.
  if (db.run("UPDATE one_time_tokens SET used_at = ? WHERE token_hash = ? AND used_at IS NULL AND expires_at > ?",
             call.ctx.now(), hash, call.ctx.now()) != 1) {
    throw HttpError(410, "This sign-in link has expired");
  }
  // The session is created inside the transaction, so it commits together with the token being
  // marked used.
  http::start_session(db, call.ctx, user_id, call.response);
  transaction.commit();
  return http::ok({{"returnTo", return_to}});
}

// Keys the answer by provider name, giving an empty object when nothing is linked and keeping the
// last row if a provider repeats.
json oauth_info(Call& call) {
  const auto& session = call.session();
  json answer = json::object();
  auto rows =
      call.db().query("SELECT provider, email, name FROM provider_identities WHERE user_id = ?", session.user_id);
  while (rows.step()) answer[rows.text(0)] = {{"email", rows.text(1)}, {"name", rows.text(2)}};
  return answer;
}

json timezone(Call& call) {
  const auto& session = call.session();
  const auto zone = http::required_text(call.body(), "timezone");
  // Only the shape is checked: 1 to 64 letters, digits, _ + - or /. "Europe/Paris" passes, but so
  // does a name no zone database knows.
  static const std::regex pattern(R"(^[A-Za-z0-9_+\-/]{1,64}$)");
  if (!std::regex_match(zone, pattern)) throw HttpError(400, "timezone is not a time-zone name");
  call.db().run("UPDATE users SET time_zone = ? WHERE id = ?", zone, session.user_id);
  return http::ok();
}

}  // namespace

// Percent-encodes every byte except letters, digits and - _ . ~. For example, "a b@c" becomes
// "a%20b%40c", and each UTF-8 byte is encoded on its own.
std::string url_encode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Using unsigned char keeps bytes at or above 0x80 valid for isalnum and as indexes into kHex.
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Throws 429 while the email is blocked. Otherwise it returns whether the password matches; a
// match deletes the throttle row.
bool password_accepted(Call& call, const std::string& email, const std::optional<std::string>& stored_hash,
                       const std::string& password) {
  auto& db = call.db();
  const auto now = call.ctx.now();
  const auto& config = call.ctx.config;
  {
    // The attempt is counted (and the wait it would earn set) before the password is checked, so
    // attempts made side by side cannot slip past the limit.
    store::Transaction transaction(db);
    std::int64_t attempts = 0;
    std::int64_t waits_until = 0;
    if (auto row = db.query("SELECT attempts, blocked_until, last_attempt FROM login_throttle WHERE email = ?", email);
        row.step()) {
      waits_until = row.integer(1);
      // The wait stands regardless of age, but the count carries over only if the last attempt was
      // within kThrottleMemory.
      if (row.integer(2) + kThrottleMemory > now) attempts = row.integer(0);
    }
    if (waits_until > now) {
      call.response.set_header("Retry-After", seconds_until(now, waits_until));
      throw HttpError(429, "Too many sign-in attempts. Try again later.");
    }
    ++attempts;
    std::int64_t blocked_until = 0;
    // With login_attempts 5 and backoff B, the 5th attempt blocks for B, the 6th for 2B, the 7th
    // for 4B, up to the cap. Capping the doublings at 20 keeps the shift bounded.
    if (attempts >= config.login_attempts) {
      const auto doublings = std::min<std::int64_t>(attempts - config.login_attempts, 20);
      blocked_until = now + std::min(config.login_backoff << doublings, std::max(kLongestWait, config.login_backoff));
    }
    db.run(
        "INSERT INTO login_throttle (email, attempts, blocked_until, last_attempt) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (email) DO UPDATE SET attempts = excluded.attempts, blocked_until = excluded.blocked_until, "
        "last_attempt = excluded.last_attempt",
        email, attempts, blocked_until, now);
    transaction.commit();
  }
  // The check runs after the commit, so a correct password on a blocking attempt still clears the
  // row below.
  if (!crypto::password_matches(password, stored_hash)) return false;
  db.run("DELETE FROM login_throttle WHERE email = ?", email);
  return true;
}

// Returns the raw token for the caller to deliver. The row keeps its hash and a return_to
// sanitised by safe_return_to.
std::string issue_signin_token(store::Connection& db, const Context& ctx, const std::string& user_id,
                               const std::string& return_to) {
  const auto token = crypto::random_token();
  db.run(
      "INSERT INTO one_time_tokens (token_hash, purpose, user_id, return_to, expires_at) VALUES (?, 'signin', ?, ?, ?)",
      crypto::token_hash(token), user_id, validation::safe_return_to(return_to), ctx.now() + kSigninTokenLifetime);
  return token;
}

// Checks run in order: a missing user goes to /auth, then an unverified one to the verify page,
// then an incomplete onboarding to /onboarding. Only then is return_to used, and "/" maps to
// /dashboard.
std::string landing_after_sign_in(store::Connection& db, const std::string& user_id, const std::string& return_to) {
  auto row = db.query("SELECT email, verified, onboarding_complete FROM users WHERE id = ?", user_id);
  if (!row.step()) return "/auth";
  if (row.integer(1) == 0) return "/auth/verify-email?email=" + url_encode(row.text(0));
  if (row.integer(2) == 0) return "/onboarding";
  const auto target = validation::safe_return_to(return_to);
  return target == "/" ? "/dashboard" : target;
}

// Only oauth-info and the time-zone setting require a signed-in caller; every other route here
// accepts anyone.
void register_auth(http::Router& router) {
  using namespace access;
  router.post("/api/auth/login", anyone(), login);
  router.post("/api/auth/signup", anyone(), signup);
  router.post("/api/auth/reset-password", anyone(), reset_password);
  router.post("/api/auth/reset-password/confirm", anyone(), confirm_reset);
  router.post("/api/auth/verify-email", anyone(), verify_email);
  router.post("/api/auth/send-otp", anyone(), send_otp);
  router.post("/api/auth/exchange-token", anyone(), exchange_token);
  router.get("/api/auth/oauth-info", signed_in(), oauth_info);
  router.post("/api/auth/signout", anyone(), [](Call& call) {
    http::end_session(call.db(), call.ctx, call.request, call.response);
    return http::ok();
  });
  router.post("/api/settings/timezone", signed_in(), timezone);
}

}  // namespace quenby::modules
