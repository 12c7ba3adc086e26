/*
 * Screens each request before it is routed. refuse_request checks, in order, the Host header, the
 * Origin of methods that change state, and whether the body is chunked or compressed. It then
 * checks the Content-Length against the size limit and media type of the route's BodyKind.
 * BodyRules maps a method and path regex to a BodyKind; rules are tried in the order they were
 * added, with JSON as the fallback. Refusals write the failure answer and end the connection,
 * except the final range-count check.
 */
#include "http/guard.h"

#include <algorithm>
#include <array>

#include "context.h"
#include "http/api.h"
#include "http/server.h"

namespace quenby::http {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// "https://service.example:8443/x" → "https://service.example:8443"
std::string origin_of(const std::string& url) {
  // No scheme gives an empty origin; with no path, substr with npos keeps the whole URL. The
  // result is lower-cased to match the lower-cased input.
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return {};
  const auto path = url.find('/', scheme_end + 3);
  return lower(url.substr(0, path));
}

// The IPv6 loopback is bracketed, as it appears in a Host header.
std::array<std::string, 3> loopback_hosts(int port) {
  const auto suffix = ":" + std::to_string(port);
  return {"127.0.0.1" + suffix, "localhost" + suffix, "[::1]" + suffix};
}

bool changes_state(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

bool takes_body(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH";
}

// The media type without its parameters, in lower case.
std::string media_type(const std::string& content_type) {
  auto type = lower(content_type.substr(0, content_type.find(';')));
  type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }), type.end());
  return type;
}

bool fits(BodyKind kind, const std::string& type) {
  switch (kind) {
    case BodyKind::Json:
      return type == "application/json";
    case BodyKind::Upload:
      return type == "multipart/form-data";
    case BodyKind::Part:
      // Any Content-Type is taken, including none at all.
      return true;
    case BodyKind::Form:
      return type == "application/x-www-form-urlencoded";
  }
  return false;
}

std::uint64_t limit(BodyKind kind) {
  switch (kind) {
    case BodyKind::Json:
      return kJsonBodyLimit;
    case BodyKind::Upload:
      return kUploadBodyLimit;
    case BodyKind::Part:
      return kMaxFileSize;
    case BodyKind::Form:
      return kFormBodyLimit;
  }
  return 0;
}

// A Content-Length of digits only; nothing for anything else.
std::optional<std::uint64_t> content_length(const std::string& text) {
  // At most 19 digits always fits in 64 bits, so stoull cannot overflow. Allowing digits only also
  // rules out the sign or leading spaces that stoull would accept.
  if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), ::isdigit)) return std::nullopt;
  return std::stoull(text);
}

}  // namespace

void BodyRules::allow(const std::string& method, const std::string& path_regex, BodyKind kind) {
  // Each pattern is compiled once, when it is added; a malformed one throws std::regex_error
  // there.
  entries_.push_back({method, std::regex(path_regex), kind});
}

// The first match wins, so a narrower pattern must be added before a broader one for the same
// method; regex_match needs the whole path to match.
BodyKind BodyRules::kind(const std::string& method, const std::string& path) const {
  for (const auto& entry : entries_)
    if (entry.method == method && std::regex_match(path, entry.path)) return entry.kind;
  return BodyKind::Json;
}

bool is_own_host(const Context& ctx, const std::string& host) {
  const auto wanted = lower(host);
  const auto loopback = loopback_hosts(ctx.port);
  if (std::find(loopback.begin(), loopback.end(), wanted) != loopback.end()) return true;
  const auto origin = origin_of(ctx.config.public_url);
  const auto authority = origin.substr(std::min(origin.size(), origin.find("://") + 3));
  return !authority.empty() && wanted == authority;
}

bool is_own_origin(const Context& ctx, const std::string& origin) {
  const auto wanted = lower(origin);
  if (wanted == kAppOrigin) return true;
  for (const auto& host : loopback_hosts(ctx.port))
    if (wanted == "http://" + host) return true;
  return !ctx.config.public_url.empty() && wanted == origin_of(ctx.config.public_url);
}

bool refuse_request(const Context& ctx, const httplib::Request& request, httplib::Response& response) {
  // The refused request's body, if any, stays unread on the socket, so the connection is marked to
  // close after the answer.
  const auto refuse = [&](int status, const std::string& message) {
    send_failure(response, status, message);
    response.set_header("Connection", "close");
    Server::close_after_answer();
    return true;
  };
  if (request.get_header_value_count("Host") != 1 || !is_own_host(ctx, request.get_header_value("Host")))
    return refuse(421, "This service answers only at its own address");
  const auto& method = request.method;
  // Only requests that change state are checked, and only when they carry an Origin, since the
  // app's host client sends none.
  if (changes_state(method) && request.has_header("Origin") && !is_own_origin(ctx, request.get_header_value("Origin")))
    return refuse(403, "Requests from other sites are not accepted");
  if (request.has_header("Transfer-Encoding")) return refuse(411, "Send the body with a Content-Length");
  if (request.has_header("Content-Encoding")) return refuse(415, "Compressed request bodies are not accepted");

  // More than one Content-Length is refused rather than one being chosen. A missing header is
  // allowed only for methods without a body, including DELETE.
  const auto lengths = request.get_header_value_count("Content-Length");
  if (lengths > 1) return refuse(400, "The request has more than one Content-Length");
  if (lengths == 0) {
    if (takes_body(method)) return refuse(411, "Send the body with a Content-Length");
  } else {
    const auto length = content_length(request.get_header_value("Content-Length"));
    if (!length) return refuse(400, "The Content-Length is not a number");
    // A zero length passes for any method and skips the type check. Example: a 2 MiB JSON POST
    // exceeds kJsonBodyLimit and gets 413 before any of it is read.
    if (*length > 0) {
      if (!changes_state(method)) return refuse(400, "This request takes no body");
      const auto kind = ctx.bodies.kind(method, request.path);
      if (*length > limit(kind)) return refuse(413, "The request body is too large");
      if (!fits(kind, media_type(request.get_header_value("Content-Type"))))
        return refuse(415, kind == BodyKind::Json ? "Send the body as application/json"
                                                  : "This request does not take a body of that type");
    }
  }
  // Unlike the refusals above, this one leaves the connection open.
  if (request.ranges.size() > kMaxRanges) {
    send_failure(response, 416, "Too many ranges");
    return true;
  }
  return false;
}

}  // namespace quenby::http
