/*
 * Routing on cpp-httplib. Router turns path patterns with :name, :name(shape) and *name into
 * regexes, and refuses at registration any pattern its access rule cannot be checked against. Each
 * request gets its own Call. Its answer wrapper runs admit and then the handler, and turns the
 * returned JSON or any thrown error into the service's JSON answer. Call loads the parsed body,
 * the database lease and the session only when first asked, then keeps them for the rest of the
 * request. The free field helpers check body fields and throw 400 HttpErrors.
 */
#include "http/api.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "http/encoding.h"
#include "http/sessions.h"

namespace quenby::http {

// The message is the first string of the first field whose list is not empty, and every error goes
// under form.errors. {"email":["Enter an email"]} gives "Enter an email"; with no such list it
// stays "Please check the form".
void fail_form(int status, const json& errors) {
  std::string first = "Please check the form";
  for (const auto& [field, messages] : errors.items()) {
    if (messages.is_array() && !messages.empty()) {
      first = messages.front().get<std::string>();
      break;
    }
  }
  throw HttpError(status, first, json{{"form", {{"errors", errors}}}});
}

Call::Call(const httplib::Request& request, httplib::Response& response, Context& context,
           const std::vector<std::string>& names)
    : request(request), response(response), ctx(context), names_(names) {}

const json& Call::body() {
  if (!body_) {
    // With exceptions off, bad JSON comes back as a discarded value, which is turned into a 400.
    // The parsed object is kept, so later calls do not parse again.
    auto parsed = json::parse(request.body, nullptr, false);
    if (parsed.is_discarded()) throw HttpError(400, "The request body is not valid JSON");
    if (!parsed.is_object()) throw HttpError(400, "The request body must be a JSON object");
    body_ = std::move(parsed);
  }
  return *body_;
}

std::string Call::param(std::string_view name) const {
  const auto found = std::find(names_.begin(), names_.end(), name);
  if (found == names_.end()) throw std::logic_error("the route has no parameter " + std::string(name));
  // Names are stored in the order of their capture groups, and group 0 is the whole match, hence
  // the +1. A group that did not take part gives an empty string.
  const auto index = static_cast<std::size_t>(found - names_.begin()) + 1;
  return index < request.matches.size() ? request.matches[index].str() : std::string{};
}

std::string Call::query(const std::string& key) const {
  return request.get_param_value(key);
}

bool Call::has_query(const std::string& key) const {
  return request.has_param(key);
}

store::Connection& Call::db() {
  // The lease is taken on first use and held until the Call is destroyed, so one request uses at
  // most one connection.
  if (!lease_) lease_.emplace(ctx.db.lease());
  return **lease_;
}

const std::optional<Session>& Call::optional_session() {
  // The nested optional also keeps a "not signed in" result, so the session lookup runs at most
  // once per request.
  if (!session_) session_ = find_session(db(), ctx.now(), request);
  return *session_;
}

const Session& Call::session() {
  const auto& found = optional_session();
  if (!found) throw HttpError(401, "Not signed in");
  return *found;
}

void Call::send_file(const std::filesystem::path& file, std::size_t size, const std::string& content_type,
                     std::function<void()> done) {
  // The provider opens the file again on each call, seeks to the offset, and sends at most 64 KiB.
  // It returns false when nothing was read or the sink refused the data. The second callback runs
  // `done` whatever its flag says. Setting responded stops answer from replacing this response
  // with JSON.
  response.set_content_provider(
      size, content_type,
      [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset));
        std::vector<char> buffer(std::min<std::size_t>(length, 1 << 16));
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        return in.gcount() > 0 && sink.write(buffer.data(), static_cast<std::size_t>(in.gcount()));
      },
      [done = std::move(done)](bool) {
        if (done) done();
      });
  responded = true;
}

std::optional<std::string> Call::named_id(const char* name, const access::Rule& rule, bool required) {
  // A path parameter with this name wins over the rule's id source. For a Path source that lacks
  // the name, checked() has already made sure the rule did not require it.
  if (std::find(names_.begin(), names_.end(), name) != names_.end()) return param(name);
  switch (rule.ids) {
    case access::IdSource::Path:
      return std::nullopt;
    case access::IdSource::Query: {
      auto value = query(name);
      if (value.empty() && required) throw HttpError(400, std::string(name) + " is required");
      // An empty query value counts as absent.
      return value.empty() ? std::nullopt : std::optional(value);
    }
    case access::IdSource::Body:
      return required ? required_text(body(), name) : optional_text(body(), name);
  }
  return std::nullopt;
}

// The order decides the status: no session gives 401, an unverified user on a rule that wants
// verification gives 403, then the ids are read and access::admit decides. Its result backs
// organisation() and project().
void Call::admit(const access::Rule& rule) {
  if (!rule.needs_session()) return;
  // Signed-out callers learn nothing about the ids they named, not even that they are malformed.
  const auto& caller = session();
  if (!caller.verified && !rule.unverified) throw HttpError(403, "Verify your email address first");
  const auto user_id = caller.user_id;
  access::Ids ids;
  // A project names its own organisation, so a project rule checks the organisation only when given.
  if (rule.needs_organisation() || rule.needs_project())
    ids.organisation_id = named_id("organisationId", rule, rule.needs_organisation());
  if (rule.needs_project()) ids.project_id = named_id("projectId", rule, true);
  admission_ = access::admit(db(), rule, user_id, ids);
}

const access::OrganisationAccess& Call::organisation() const {
  // A logic_error here reaches answer as a 500, because the handler asked for something its rule
  // never admitted.
  if (!admission_.organisation) throw std::logic_error("the route's rule names no organisation");
  return *admission_.organisation;
}

const access::ProjectAccess& Call::project() const {
  if (!admission_.project) throw std::logic_error("the route's rule names no project");
  return *admission_.project;
}

namespace {
const json& field_of(const json& body, const char* field) {
  // A missing field and an explicit null look the same to every helper below. The static null
  // keeps the returned reference valid.
  static const json null_value;
  const auto found = body.find(field);
  return found == body.end() ? null_value : *found;
}
}  // namespace

std::string required_text(const json& body, const char* field) {
  const auto& value = field_of(body, field);
  if (value.is_null()) throw HttpError(400, std::string(field) + " is required");
  if (!value.is_string()) throw HttpError(400, std::string(field) + " must be a text");
  return value.get<std::string>();
}

std::optional<std::string> optional_text(const json& body, const char* field) {
  const auto& value = field_of(body, field);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) throw HttpError(400, std::string(field) + " must be a text");
  return value.get<std::string>();
}

std::optional<bool> optional_bool(const json& body, const char* field) {
  const auto& value = field_of(body, field);
  if (value.is_null()) return std::nullopt;
  if (!value.is_boolean()) throw HttpError(400, std::string(field) + " must be true or false");
  return value.get<bool>();
}

std::optional<std::int64_t> optional_integer(const json& body, const char* field) {
  const auto& value = field_of(body, field);
  if (value.is_null()) return std::nullopt;
  if (!value.is_number_integer()) throw HttpError(400, std::string(field) + " must be a whole number");
  return value.get<std::int64_t>();
}

const json& required_array(const json& body, const char* field) {
  const auto& value = field_of(body, field);
  if (value.is_null()) throw HttpError(400, std::string(field) + " is required");
  if (!value.is_array()) throw HttpError(400, std::string(field) + " must be a list");
  return value;
}

json ok(json fields) {
  // Any "success" key in `fields` is overwritten.
  fields["success"] = true;
  return fields;
}

void send_failure(httplib::Response& response, int status, const std::string& message, const json& extra) {
  json body{{"success", false}, {"error", message}};
  // Keys in `extra` are merged last, so they can replace "success" or "error".
  for (const auto& [key, value] : extra.items()) body[key] = value;
  response.status = status;
  response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), kJsonType);
}

namespace {

// Runs `work`, turning failures into the service's failure answers.
void answer(Call& call, const std::function<json()>& work) {
  // HttpError keeps its status and extra fields. A json::exception, such as get<std::string> on a
  // number inside a handler, becomes 400. Anything else is logged and answered with 500. A handler
  // that has already responded gets no JSON body.
  try {
    auto result = work();
    if (!call.responded) {
      call.response.status = 200;
      // Text that is not UTF-8 is shown replaced rather than failing the whole answer.
      set_json(call.request, call.response, result.dump(-1, ' ', false, json::error_handler_t::replace));
    }
  } catch (const HttpError& error) {
    send_failure(call.response, error.status, error.what(), error.extra);
  } catch (const json::exception& error) {
    send_failure(call.response, 400, "The request has a field of the wrong type");
  } catch (const std::exception& error) {
    std::cerr << "[local-service] " << call.request.method << ' ' << call.request.path << " failed: " << error.what()
              << '\n';
    send_failure(call.response, 500, "Internal server error");
  }
}

// Regex metacharacters are escaped so literal parts of a route match only themselves: "/a.b" gives
// "/a\.b".
std::string escaped(std::string_view literal) {
  std::string out;
  for (const char c : literal) {
    if (std::string_view(R"(\^$.|?*+()[]{})").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

RoutePath compile_path(std::string_view path) {
  RoutePath compiled;
  std::size_t at = 0;
  while (at < path.size()) {
    const auto marker = path.find_first_of(":*", at);
    compiled.regex += escaped(path.substr(at, marker == std::string_view::npos ? path.npos : marker - at));
    if (marker == std::string_view::npos) break;
    auto end = marker + 1;
    while (end < path.size() && is_name_char(path[end])) ++end;
    const std::string name(path.substr(marker + 1, end - marker - 1));
    if (name.empty()) throw std::logic_error("route path " + std::string(path) + " has a parameter without a name");
    if (std::find(compiled.names.begin(), compiled.names.end(), name) != compiled.names.end())
      throw std::logic_error("route path " + std::string(path) + " names " + name + " twice");
    compiled.names.push_back(name);
    if (path[marker] == '*') {
      compiled.regex += "(.+)";
    } else if (end < path.size() && path[end] == '(') {
      // The shape runs to the matching parenthesis.
      int depth = 0;
      auto close = end;
      // A backslash skips the next character, so an escaped parenthesis does not change the depth;
      // the loop stops at the parenthesis that brings the depth back to zero.
      for (; close < path.size(); ++close) {
        if (path[close] == '\\')
          ++close;
        else if (path[close] == '(')
          ++depth;
        else if (path[close] == ')' && --depth == 0)
          break;
      }
      if (close >= path.size()) throw std::logic_error("route path " + std::string(path) + " has an unclosed shape");
      compiled.regex += "(" + std::string(path.substr(end + 1, close - end - 1)) + ")";
      end = close + 1;
    } else {
      compiled.regex += "([^/]+)";
    }
    at = end;
  }
  return compiled;
}

// These checks throw logic_error while routes are being registered, so a route whose rule cannot
// find its ids never serves a request. For a streamed body, admit runs before the handler reads
// the stream, so ids in the body would not be there yet.
RoutePath Router::checked(std::string_view path, const access::Rule& rule, bool streaming) const {
  auto compiled = compile_path(path);
  const auto names = [&](const char* name) {
    return std::find(compiled.names.begin(), compiled.names.end(), name) != compiled.names.end();
  };
  const bool path_ids = rule.ids == access::IdSource::Path;
  if (rule.needs_organisation() && path_ids && !names("organisationId"))
    throw std::logic_error(std::string(path) + ": the rule needs :organisationId in the path");
  if (rule.needs_project() && path_ids && !names("projectId"))
    throw std::logic_error(std::string(path) + ": the rule needs :projectId in the path");
  if (streaming && rule.ids == access::IdSource::Body)
    throw std::logic_error(std::string(path) + ": a streamed body cannot carry the rule's ids");
  return compiled;
}

httplib::Server::Handler Router::wrap(std::vector<std::string> names, const access::Rule& rule, Handler handler) {
  // Routers are short-lived; the handlers keep only the context.
  return [&ctx = ctx_, names = std::move(names), rule, handler = std::move(handler)](const httplib::Request& request,
                                                                                     httplib::Response& response) {
    // A fresh Call per request means the cached body, lease and session are never shared between
    // requests. admit runs inside answer, so its 401 and 403 become failure answers.
    Call call(request, response, ctx, names);
    answer(call, [&] {
      call.admit(rule);
      return handler(call);
    });
  };
}

httplib::Server::HandlerWithContentReader Router::wrap_streaming(std::vector<std::string> names,
                                                                 const access::Rule& rule, StreamingHandler handler) {
  return [&ctx = ctx_, names = std::move(names), rule, handler = std::move(handler)](
             const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
    Call call(request, response, ctx, names);
    answer(call, [&] {
      call.admit(rule);
      return handler(call, reader);
    });
  };
}

void Router::get(std::string_view path, const access::Rule& rule, Handler handler) {
  const auto route = checked(path, rule, false);
  server_.Get(route.regex, wrap(route.names, rule, std::move(handler)));
}
void Router::post(std::string_view path, const access::Rule& rule, Handler handler) {
  const auto route = checked(path, rule, false);
  server_.Post(route.regex, wrap(route.names, rule, std::move(handler)));
}
void Router::put(std::string_view path, const access::Rule& rule, Handler handler) {
  const auto route = checked(path, rule, false);
  server_.Put(route.regex, wrap(route.names, rule, std::move(handler)));
}
void Router::patch(std::string_view path, const access::Rule& rule, Handler handler) {
  const auto route = checked(path, rule, false);
  server_.Patch(route.regex, wrap(route.names, rule, std::move(handler)));
}
void Router::del(std::string_view path, const access::Rule& rule, Handler handler) {
  const auto route = checked(path, rule, false);
  server_.Delete(route.regex, wrap(route.names, rule, std::move(handler)));
}
void Router::post_streaming(std::string_view path, const access::Rule& rule, StreamingHandler handler) {
  const auto route = checked(path, rule, true);
  server_.Post(route.regex, wrap_streaming(route.names, rule, std::move(handler)));
  // The method and regex are also recorded with the kind of body they accept: Upload here, Part
  // for streamed PUTs and Form for post_form.
  ctx_.bodies.allow("POST", route.regex, BodyKind::Upload);
}
void Router::put_streaming(std::string_view path, const access::Rule& rule, StreamingHandler handler) {
  const auto route = checked(path, rule, true);
  server_.Put(route.regex, wrap_streaming(route.names, rule, std::move(handler)));
  ctx_.bodies.allow("PUT", route.regex, BodyKind::Part);
}
void Router::post_form(std::string_view path, const access::Rule& rule, Handler handler) {
  const auto route = checked(path, rule, false);
  server_.Post(route.regex, wrap(route.names, rule, std::move(handler)));
  ctx_.bodies.allow("POST", route.regex, BodyKind::Form);
}

}  // namespace quenby::http
