// What surrounds the operations: update manifest and packages, the development outbox, test
// fault injection, and the front end with its entry-document fallback.
#include "modules/modules.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

void send_file(Call& call, const std::filesystem::path& file, const std::string& content_type) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) throw HttpError(404, "Not found");
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw HttpError(404, "Not found");
  call.send_file(file, static_cast<std::size_t>(size), content_type);
}

void register_updates(http::Router& router) {
  router.get("/api/desktop-updates/:file([A-Za-z0-9][A-Za-z0-9._-]{0,200})", access::anyone(), [](Call& call) {
    const auto& folder = call.ctx.config.updates_folder;
    if (!folder) throw HttpError(404, "No updates are published here");
    const auto name = call.param("file");
    if (name.find("..") != std::string::npos) throw HttpError(404, "Not found");
    const bool manifest = name.ends_with(".json");
    send_file(call, *folder / name, manifest ? "application/json" : "application/octet-stream");
    if (manifest) call.response.set_header("Cache-Control", "no-store");
    return json();
  });
}

void register_outbox(http::Router& router) {
  router.get("/api/dev/outbox", access::anyone(), [](Call& call) {
    return http::ok({{"messages", call.ctx.outbox.list(call.query("to"))}});
  });
}

void register_faults(http::Router& router) {
  router.post("/api/test/faults", access::anyone(), [](Call& call) {
    const auto& body = call.body();
    const auto path = http::required_text(body, "path");
    const auto fault = http::parse_fault(http::required_text(body, "fault"));
    if (!fault) throw HttpError(400, "fault must be error, hang or malformed");
    call.ctx.faults.set(path, *fault, static_cast<int>(http::optional_integer(body, "times").value_or(-1)),
                        static_cast<int>(http::optional_integer(body, "skip").value_or(0)));
    return http::ok();
  });
  router.del("/api/test/faults", access::anyone(), [](Call& call) {
    call.ctx.faults.clear();
    return http::ok();
  });
}

void register_front_end(http::Router& router, httplib::Server& server) {
  const auto& folder = router.context().config.web_folder;
  if (!folder) return;
  server.set_mount_point("/", folder->string());
  // Every other path that is not an operation loads the single-page app's entry document ("/"
  // itself is the mount point's index.html).
  router.get("/*path", access::anyone(), [](Call& call) {
    if (call.param("path").starts_with("api/")) throw HttpError(404, "Not found");
    send_file(call, *call.ctx.config.web_folder / "index.html", "text/html; charset=utf-8");
    call.response.set_header("Cache-Control", "no-cache");
    return json();
  });
}

}  // namespace

void register_site(http::Router& router, httplib::Server& server) {
  register_updates(router);
  if (router.context().config.dev_endpoints) register_outbox(router);
  if (router.context().config.test_faults) register_faults(router);
  register_front_end(router, server);
}

}  // namespace quenby::modules
