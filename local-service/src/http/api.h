#pragma once
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "access/rules.h"
#include "context.h"

// What every operation shares: the JSON body rules, the failure shape {success:false, error},
// the session and the access rule each route is registered with.
namespace quenby::http {

using json = nlohmann::json;

class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message, json extra = json::object())
      : std::runtime_error(message), status(status), extra(std::move(extra)) {}
  int status;
  // Merged into the failure answer, e.g. {form: {errors: ...}}.
  json extra;
};

// A failed form: {success:false, error: first message, form:{errors:{field:[messages]}}}.
[[noreturn]] void fail_form(int status, const json& errors);

struct Session {
  std::string user_id;
  std::string token_hash;
  // Until the address is verified a session may only read its layout, verify, resend and sign out.
  bool verified = false;
};

class Call {
 public:
  // `names` are the named parameters of the route's path, in order.
  Call(const httplib::Request& request, httplib::Response& response, Context& context,
       const std::vector<std::string>& names);

  const httplib::Request& request;
  httplib::Response& response;
  Context& ctx;

  // The JSON object body; 400 when it is missing, malformed or not an object.
  const json& body();
  // A named parameter of the route's path (`:projectId`, `*key`).
  std::string param(std::string_view name) const;
  std::string query(const std::string& key) const;
  bool has_query(const std::string& key) const;

  store::Connection& db();
  // 401 without a live session.
  const Session& session();
  const std::optional<Session>& optional_session();

  // Checks the route's rule; the router calls it before the handler.
  void admit(const access::Rule& rule);
  // The caller's standing as the rule found it; only for routes whose rule names one.
  const access::OrganisationAccess& organisation() const;
  const access::ProjectAccess& project() const;

  // Answers with the `size` bytes of a file, read as the client takes them; `done` runs once the
  // answer has ended, sent or not.
  void send_file(const std::filesystem::path& file, std::size_t size, const std::string& content_type,
                 std::function<void()> done = {});
  // Binary answers fill the response themselves and set this.
  bool responded = false;

 private:
  std::optional<std::string> named_id(const char* name, const access::Rule& rule, bool required);

  const std::vector<std::string>& names_;
  std::optional<json> body_;
  std::optional<store::Lease> lease_;
  std::optional<std::optional<Session>> session_;
  access::Admission admission_;
};

// Field readers: absent or null give nothing (optional) or 400 (required); a wrong type is 400.
std::string required_text(const json& body, const char* field);
std::optional<std::string> optional_text(const json& body, const char* field);
std::optional<bool> optional_bool(const json& body, const char* field);
std::optional<std::int64_t> optional_integer(const json& body, const char* field);
const json& required_array(const json& body, const char* field);

json ok(json fields = json::object());

// A route's path: literal text, `:name` for one segment, `:name(regex)` for one segment of that
// shape, `*name` for the rest of the path (one character or more).
struct RoutePath {
  std::string regex;
  std::vector<std::string> names;
};
// A malformed path, or one that repeats a name, is a std::logic_error.
RoutePath compile_path(std::string_view path);

// Registers routes: path, rule, handler. The rule is checked before the handler runs; routes that
// name an organisation or a project must take its id from a path parameter named `organisationId`
// or `projectId`, or from the query or body when the rule says so.
class Router {
 public:
  using Handler = std::function<json(Call&)>;
  Router(httplib::Server& server, Context& context) : server_(server), ctx_(context) {}

  void get(std::string_view path, const access::Rule& rule, Handler handler);
  void post(std::string_view path, const access::Rule& rule, Handler handler);
  void put(std::string_view path, const access::Rule& rule, Handler handler);
  void patch(std::string_view path, const access::Rule& rule, Handler handler);
  void del(std::string_view path, const access::Rule& rule, Handler handler);
  // Every other route takes a JSON body of at most 1 MiB (http/guard.h).
  // For bodies too large to hold in memory; the handler reads the content itself: multipart
  // form uploads (POST) and raw bytes (PUT).
  using StreamingHandler = std::function<json(Call&, const httplib::ContentReader&)>;
  void post_streaming(std::string_view path, const access::Rule& rule, StreamingHandler handler);
  void put_streaming(std::string_view path, const access::Rule& rule, StreamingHandler handler);
  // An HTML form's URL-encoded post; its fields are read with call.query().
  void post_form(std::string_view path, const access::Rule& rule, Handler handler);

  Context& context() { return ctx_; }

 private:
  RoutePath checked(std::string_view path, const access::Rule& rule, bool streaming) const;
  httplib::Server::Handler wrap(std::vector<std::string> names, const access::Rule& rule, Handler handler);
  httplib::Server::HandlerWithContentReader wrap_streaming(std::vector<std::string> names, const access::Rule& rule,
                                                           StreamingHandler handler);

  httplib::Server& server_;
  Context& ctx_;
};

void send_failure(httplib::Response& response, int status, const std::string& message,
                  const json& extra = json::object());

}  // namespace quenby::http
