// The HTTP client: http.* — requests outside the web view, through the one cookie jar.
#include "facilities/facilities.h"
#include "http/http_client.h"

namespace quenby {
namespace {

using nlohmann::json;

// When `headers` is absent the list is empty. Anything other than an array of two-string pairs
// throws, so one bad pair rejects the whole call. Duplicate names are kept, in the order given.
HeaderList headersFrom(ArgReader& in) {
  HeaderList headers;
  const json* list = in.find("headers");
  if (!list) return headers;
  auto malformed = [] { return CommandArgumentError("Argument `headers` must be a list of [name, value] pairs"); };
  if (!list->is_array()) throw malformed();
  for (const auto& pair : *list) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) throw malformed();
    headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return headers;
}

// Keys are tried in the order https, all, http, and null entries are skipped, so {"https": null,
// "all": "u"} gives "u". The first non-null entry must be a string or an object with a string
// `url`. If it is not, the call throws, even when a later key would be fine.
std::string proxyFrom(ArgReader& in) {
  const json* proxy = in.find("proxy");
  if (!proxy) return {};
  if (!proxy->is_object()) throw CommandArgumentError("Argument `proxy` is malformed");
  // {all | https | http: "url" | {url}}: the requests are https, so `https` wins over `all`.
  for (const char* key : {"https", "all", "http"}) {
    auto entry = proxy->find(key);
    if (entry == proxy->end() || entry->is_null()) continue;
    if (entry->is_string()) return entry->get<std::string>();
    if (entry->is_object() && entry->contains("url") && (*entry)["url"].is_string())
      return (*entry)["url"].get<std::string>();
    throw CommandArgumentError("Argument `proxy` is malformed");
  }
  // All three keys absent or null gives the same empty string as no `proxy` argument at all.
  return {};
}

struct FetchArgs {
  FetchRequest request;
  static FetchArgs parse(ArgReader& in) {
    FetchRequest request;
    request.method = in.string("method");
    request.url = in.string("url");
    request.headers = headersFrom(in);
    request.maxRedirections = in.optionalInteger("maxRedirections");
    request.connectTimeoutMs = in.optionalInteger("connectTimeout");
    request.proxy = proxyFrom(in);
    // A negative `bodyLength` is rejected before the cast to uint64_t, where -1 would otherwise
    // become 18446744073709551615.
    if (auto length = in.optionalInteger("bodyLength")) {
      if (*length < 0) throw CommandArgumentError("Argument `bodyLength` must not be negative");
      request.streamedBodyLength = static_cast<uint64_t>(*length);
    }
    if (const json* danger = in.find("danger")) {
      if (!danger->is_object()) throw CommandArgumentError("Argument `danger` must be an object");
      // The `danger` object gets its own reader, and both certificate flags default to false when
      // they are absent.
      ArgReader options(*danger, {});
      request.acceptInvalidCerts = options.optionalBoolean("acceptInvalidCerts").value_or(false);
      request.acceptInvalidHostnames = options.optionalBoolean("acceptInvalidHostnames").value_or(false);
    }
    // The call's own body becomes the request body.
    request.body = in.takeBody();
    return {std::move(request)};
  }
};

struct WriteBodyArgs {
  uint32_t rid;
  std::string piece;
  // The rid is narrowed to uint32_t by a plain cast, and the call's body is this piece of the
  // streamed request body.
  static WriteBodyArgs parse(ArgReader& in) { return {static_cast<uint32_t>(in.integer("rid")), in.takeBody()}; }
};

uint32_t idOf(const RidArgs& args) {
  return static_cast<uint32_t>(args.rid);
}

// A chunk whose region is not in place is copied into a byte answer. Otherwise the answer shares a
// read-only descriptor of the ring, with the region's offset and length and a one-byte marker: 1
// when this region ends the body, 0 when more follows.
Answer bodyAnswer(const BodyChunk& chunk) {
  if (!chunk.region.inPlace) return Answer::ofBytes(chunk.bytes());
  return Answer::ofShared({std::make_shared<UniqueFd>(chunk.ring->readOnlyFd()), chunk.region.offset,
                           chunk.region.length, std::string(1, chunk.region.end ? 1 : 0)});
}

}  // namespace

// Every command except forget_session_cookies passes the caller's label along with its arguments.
// fetch, write_body, send and forget_session_cookies are marked RunOn::Background.
void registerHttpCommands(CommandRegistry& c, HttpClient& http) {
  c.add<FetchArgs>(
      "http.fetch",
      [&http](const Caller& caller, FetchArgs& args) { return http.fetch(std::move(args.request), caller.label); },
      RunOn::Background);
  c.add<WriteBodyArgs>(
      "http.write_body",
      [&http](const Caller& caller, WriteBodyArgs& args) {
        http.writeBody(args.rid, caller.label, std::move(args.piece));
      },
      RunOn::Background);
  c.add<RidArgs>(
      "http.send",
      [&http](const Caller& caller, RidArgs& args) {
        // The response head's headers become an array of [name, value] pairs, the same shape
        // headersFrom accepts, keeping their order and any duplicates.
        auto [head, bodyId] = http.send(idOf(args), caller.label);
        json headers = json::array();
        for (const auto& [name, value] : head.headers) headers.push_back({name, value});
        return json{{"status", head.status},
                    {"statusText", head.statusText},
                    {"url", head.url},
                    {"headers", headers},
                    {"rid", bodyId}};
      },
      RunOn::Background);
  // The first handler reads through readBodyNow and gives an empty optional when that returns no
  // chunk. The second handler reads through readBody.
  c.addWithQuickPath<RidArgs>(
      "http.read_body",
      [&http](const Caller& caller, RidArgs& args) -> std::optional<Answer> {
        auto chunk = http.readBodyNow(idOf(args), caller.label);
        return chunk ? std::optional(bodyAnswer(*chunk)) : std::nullopt;
      },
      [&http](const Caller& caller, RidArgs& args) { return bodyAnswer(http.readBody(idOf(args), caller.label)); });
  c.add<RidArgs>("http.cancel",
                 [&http](const Caller& caller, RidArgs& args) { http.cancel(idOf(args), caller.label); });
  c.add<RidArgs>("http.cancel_body",
                 [&http](const Caller& caller, RidArgs& args) { http.cancelBody(idOf(args), caller.label); });
  // No label is passed, so this acts on the one cookie jar for every window.
  c.add<NoArgs>(
      "http.forget_session_cookies", [&http] { http.forgetSessionCookies(); }, RunOn::Background);
}

}  // namespace quenby
