// Stand-ins for the identity providers, which this machine cannot reach: a page asks for the
// e-mail address the provider would vouch for, then the browser is sent on exactly as after a
// real provider sign-in. They exist only with --dev. An account that has a password is only
// signed in with that password, and the form carries a token bound to the browser that asked
// for it, so another page can neither post it nor show it in a frame.
#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "http/sessions.h"
#include "modules/modules.h"
#include "modules/signin.h"

namespace quenby::modules {

using http::Call;
using http::json;

namespace {

std::string html_escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string provider_label(const std::string& provider) {
  return provider == "google" ? "Google" : "Microsoft";
}

std::string hidden(const std::string& name, const std::string& value) {
  return "<input type=\"hidden\" name=\"" + name + "\" value=\"" + html_escape(value) + "\">";
}

constexpr const char* kFormCookie = "quenby_provider_form";
constexpr int kFormLifetimeSeconds = 30 * 60;

// The form's token is the keyed hash of a random value kept in the browser's cookie: another
// site can set cookies for this host but cannot compute the token for them.
std::string form_token(const Context& ctx, const std::string& nonce) {
  return crypto::sign(ctx.signing_key, "provider-form:" + nonce);
}

void protect(httplib::Response& response) {
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; "
                      "base-uri 'none'");
  response.set_header("X-Frame-Options", "DENY");
  response.set_header("Cache-Control", "no-store");
}

void show_page(Call& call, const std::string& provider, const std::string& error) {
  const auto label = provider_label(provider);
  const auto nonce = crypto::random_token();
  std::string page =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Sign in with " + label +
      "</title><style>body{font-family:system-ui,sans-serif;max-width:26rem;margin:4rem auto;padding:0 1rem}"
      "label{display:block;margin:.75rem 0 .25rem}input{width:100%;padding:.5rem;box-sizing:border-box}"
      "button{margin-top:1rem;padding:.5rem 1rem}.error{color:#b91c1c}.hint{color:#52525b;font-size:.875rem}"
      "</style></head><body><h1>Sign in with " +
      label + "</h1><p>Local stand-in for the provider: enter the account to sign in as.</p>";
  if (!error.empty()) page += "<p class=\"error\" role=\"alert\">" + html_escape(error) + "</p>";
  page +=
      "<form method=\"post\"><label for=\"email\">Email</label><input id=\"email\" name=\"email\" type=\"email\" "
      "required value=\"" +
      html_escape(call.query("loginHint").empty() ? call.query("email") : call.query("loginHint")) +
      "\"><label for=\"name\">Name</label><input id=\"name\" name=\"name\" type=\"text\">"
      "<label for=\"password\">Password</label><input id=\"password\" name=\"password\" type=\"password\" "
      "autocomplete=\"current-password\"><p class=\"hint\">Only for an account that has a password.</p>";
  for (const auto* key : {"returnTo", "native", "platform", "state", "link"})
    if (call.has_query(key)) page += hidden(key, call.query(key));
  page += hidden("csrf", form_token(call.ctx, nonce));
  page += "<button type=\"submit\">Continue</button></form></body></html>";
  call.response.set_content(page, "text/html; charset=utf-8");
  std::string cookie = std::string(kFormCookie) + "=" + nonce +
                       "; Path=/auth/; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(kFormLifetimeSeconds);
  if (call.ctx.config.public_url.rfind("https://", 0) == 0) cookie += "; Secure";
  call.response.set_header("Set-Cookie", cookie);
  protect(call.response);
  call.responded = true;
}

void refuse(Call& call, const std::string& provider, int status, const std::string& error) {
  call.response.status = status;
  show_page(call, provider, error);
}

std::pair<std::string, std::string> split_name(const std::string& name, const std::string& email) {
  const auto trimmed = validation::trim(name);
  if (trimmed.empty()) return {email.substr(0, email.find('@')), ""};
  const auto space = trimmed.find(' ');
  if (space == std::string::npos) return {trimmed, ""};
  return {trimmed.substr(0, space), validation::trim(trimmed.substr(space + 1))};
}

// Finds or creates the account the provider vouches for and remembers the provider identity. A
// password set on an address nobody verified is not the owner's, so it goes, with its sessions.
std::string provider_user(Call& call, const std::string& provider, const std::string& email, const std::string& name) {
  auto& db = call.db();
  store::Transaction transaction(db);
  auto user_id = db.text("SELECT id FROM users WHERE email = ?", email);
  const auto [first, last] = split_name(name, email);
  if (!user_id) {
    user_id = crypto::random_id();
    db.run("INSERT INTO users (id, email, first_name, last_name, verified, date_created) VALUES (?, ?, ?, ?, 1, ?)",
           *user_id, email, first, last, iso_timestamp(call.ctx.now()));
  } else if (db.integer("SELECT verified FROM users WHERE id = ?", *user_id) == 0) {
    db.run("UPDATE users SET verified = 1, password_hash = NULL WHERE id = ?", *user_id);
    db.run("DELETE FROM verification_codes WHERE user_id = ?", *user_id);
    http::end_all_sessions(db, *user_id);
  }
  const auto display = db.text("SELECT trim(first_name || ' ' || last_name) FROM users WHERE id = ?", *user_id);
  db.run(
      "INSERT INTO provider_identities (provider, user_id, email, name) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (provider, user_id) DO UPDATE SET email = excluded.email, name = excluded.name",
      provider, *user_id, email, display.value_or(""));
  transaction.commit();
  return *user_id;
}

// A verified account with a password is signed in only with that password.
bool password_needed_and_wrong(Call& call, const std::string& email) {
  std::optional<std::string> stored_hash;
  if (auto row = call.db().query("SELECT password_hash, verified FROM users WHERE email = ?", email);
      row.step() && row.integer(1) != 0)
    stored_hash = row.optional_text(0);
  if (!stored_hash) return false;
  return !password_accepted(call, email, stored_hash, call.query("password"));
}

// Attaches the identity to the account signed in in this browser; never signs in as its address.
void link(Call& call, const std::string& provider, const std::string& email) {
  const auto& session = call.optional_session();
  if (!session) return refuse(call, provider, 401, "Sign in to Quenby in this browser to link an account.");
  auto& db = call.db();
  store::Transaction transaction(db);
  if (db.exists("SELECT 1 FROM provider_identities WHERE provider = ? AND email = ? AND user_id <> ?", provider, email,
                session->user_id) ||
      db.exists("SELECT 1 FROM users WHERE email = ? AND id <> ?", email, session->user_id))
    return refuse(call, provider, 409, "This " + provider_label(provider) + " account is linked to another account.");
  const auto display = db.text("SELECT trim(first_name || ' ' || last_name) FROM users WHERE id = ?", session->user_id);
  db.run(
      "INSERT INTO provider_identities (provider, user_id, email, name) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (provider, user_id) DO UPDATE SET email = excluded.email, name = excluded.name",
      provider, session->user_id, email, display.value_or(""));
  transaction.commit();
  call.response.set_redirect(validation::safe_return_to(call.query("returnTo")), 302);
  call.responded = true;
}

void finish(Call& call, const std::string& provider) {
  const auto nonce = http::cookie_value(call.request, kFormCookie);
  if (nonce.empty() || !crypto::same_secret(form_token(call.ctx, nonce), call.query("csrf")))
    return refuse(call, provider, 403, "This form has expired. Please try again.");
  // Form fields arrive as parameters; they are read exactly like the page's query.
  const auto email = validation::normalise_email(call.query("email"));
  if (!validation::is_email(email)) return refuse(call, provider, 400, "Invalid email address");
  if (call.query("link") == "true") return link(call, provider, email);
  try {
    if (password_needed_and_wrong(call, email)) return refuse(call, provider, 400, "Invalid email or password");
  } catch (const http::HttpError& error) {
    return refuse(call, provider, error.status, error.what());
  }
  const auto return_to = validation::safe_return_to(call.has_query("returnTo") ? call.query("returnTo") : "/");
  const auto user_id = provider_user(call, provider, email, validation::repaired_utf8(call.query("name")));
  std::string target;
  if (call.query("native") == "1") {
    const auto token = issue_signin_token(call.db(), call.ctx, user_id, return_to);
    target = "/auth/native-callback?token=" + url_encode(token) + "&returnTo=" + url_encode(return_to);
    if (call.has_query("platform")) target += "&platform=" + url_encode(call.query("platform"));
  } else {
    http::start_session(call.db(), call.ctx, user_id, call.response);
    target = return_to + (return_to.find('?') == std::string::npos ? "?" : "&") + "fromOAuth=1";
  }
  if (call.has_query("state")) target += "&state=" + url_encode(call.query("state"));
  call.response.set_redirect(target, 302);
  call.responded = true;
}

}  // namespace

void register_provider_pages(http::Router& router) {
  if (!router.context().config.dev_endpoints) return;
  using access::anyone;
  router.get("/auth/:provider(google|microsoft)", anyone(), [](Call& call) {
    show_page(call, call.param("provider"), "");
    return json();
  });
  router.post_form("/auth/:provider(google|microsoft)", anyone(), [](Call& call) {
    finish(call, call.param("provider"));
    return json();
  });
}

}  // namespace quenby::modules
