// Stand-ins for the identity providers, which this machine cannot reach: a page asks for the
// e-mail address the provider would vouch for, then the browser is sent on exactly as after a
// real provider sign-in.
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

void show_page(Call& call, const std::string& provider, const std::string& error) {
  const auto label = provider_label(provider);
  std::string page =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Sign in with " + label +
      "</title><style>body{font-family:system-ui,sans-serif;max-width:26rem;margin:4rem auto;padding:0 1rem}"
      "label{display:block;margin:.75rem 0 .25rem}input[type=email],input[type=text]{width:100%;padding:.5rem}"
      "button{margin-top:1rem;padding:.5rem 1rem}.error{color:#b91c1c}</style></head><body>"
      "<h1>Sign in with " +
      label + "</h1><p>Local stand-in for the provider: enter the account to sign in as.</p>";
  if (!error.empty()) page += "<p class=\"error\">" + html_escape(error) + "</p>";
  page +=
      "<form method=\"post\"><label for=\"email\">Email</label><input id=\"email\" name=\"email\" type=\"email\" "
      "required value=\"" +
      html_escape(call.query("loginHint")) +
      "\"><label for=\"name\">Name</label>"
      "<input id=\"name\" name=\"name\" type=\"text\">";
  for (const auto* key : {"returnTo", "native", "platform", "state"})
    if (call.has_query(key)) page += hidden(key, call.query(key));
  page += "<button type=\"submit\">Continue</button></form></body></html>";
  call.response.set_content(page, "text/html; charset=utf-8");
  call.response.set_header("Cache-Control", "no-store");
  call.responded = true;
}

std::pair<std::string, std::string> split_name(const std::string& name, const std::string& email) {
  const auto trimmed = validation::trim(name);
  if (trimmed.empty()) return {email.substr(0, email.find('@')), ""};
  const auto space = trimmed.find(' ');
  if (space == std::string::npos) return {trimmed, ""};
  return {trimmed.substr(0, space), validation::trim(trimmed.substr(space + 1))};
}

// Finds or creates the account the provider vouches for and remembers the provider identity.
std::string provider_user(Call& call, const std::string& provider, const std::string& email, const std::string& name) {
  auto& db = call.db();
  auto user_id = db.text("SELECT id FROM users WHERE email = ?", email);
  const auto [first, last] = split_name(name, email);
  if (!user_id) {
    user_id = crypto::random_id();
    db.run("INSERT INTO users (id, email, first_name, last_name, verified, date_created) VALUES (?, ?, ?, ?, 1, ?)",
           *user_id, email, first, last, iso_timestamp(call.ctx.now()));
  } else {
    db.run("UPDATE users SET verified = 1 WHERE id = ?", *user_id);
  }
  const auto display = db.text("SELECT trim(first_name || ' ' || last_name) FROM users WHERE id = ?", *user_id);
  db.run(
      "INSERT INTO provider_identities (provider, user_id, email, name) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (provider, user_id) DO UPDATE SET email = excluded.email, name = excluded.name",
      provider, *user_id, email, display.value_or(""));
  return *user_id;
}

void finish(Call& call, const std::string& provider) {
  // Form fields arrive as parameters; they are read exactly like the page's query.
  const auto email = validation::normalise_email(call.query("email"));
  if (!validation::is_email(email)) {
    call.response.status = 400;
    show_page(call, provider, "Invalid email address");
    return;
  }
  const auto return_to = validation::safe_return_to(call.has_query("returnTo") ? call.query("returnTo") : "/");
  const auto user_id = provider_user(call, provider, email, call.query("name"));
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
  using access::anyone;
  router.get("/auth/:provider(google|microsoft)", anyone(), [](Call& call) {
    show_page(call, call.param("provider"), "");
    return json();
  });
  router.post("/auth/:provider(google|microsoft)", anyone(), [](Call& call) {
    finish(call, call.param("provider"));
    return json();
  });
  // The web kind signs out by loading this page.
  router.get("/auth/signout", anyone(), [](Call& call) {
    http::end_session(call.db(), call.ctx, call.request, call.response);
    call.response.set_redirect("/auth", 302);
    call.responded = true;
    return json();
  });
}

}  // namespace quenby::modules
