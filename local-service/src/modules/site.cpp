// What surrounds the operations: update manifest and packages, the development outbox, test
// fault injection, and the front end with its entry-document fallback.
#include <fstream>
#include <regex>

#include "core/crypto.h"
#include "core/validation.h"
#include "http/static_files.h"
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

bool has_dev_secret(Call& call) {
  return crypto::same_secret(call.ctx.config.dev_secret, call.query("secret"));
}

// The outbox holds sign-in codes and reset links: a caller sees the mail sent to their own
// address, and all of it only with the development secret printed at start.
void register_outbox(http::Router& router) {
  router.get("/api/dev/outbox", access::anyone(), [](Call& call) {
    if (has_dev_secret(call)) return http::ok({{"messages", call.ctx.outbox.list(call.query("to"))}});
    const auto& session = call.optional_session();
    if (!session) throw HttpError(401, "Sign in as the addressee, or add the development secret");
    const auto email = call.db().text("SELECT email FROM users WHERE id = ?", session->user_id).value_or("");
    if (!call.query("to").empty() &&
        validation::normalise_email(call.query("to")) != validation::normalise_email(email))
      throw HttpError(403, "Only your own mail without the development secret");
    return http::ok({{"messages", call.ctx.outbox.list(email)}});
  });
}

void register_faults(http::Router& router) {
  router.post("/api/test/faults", access::anyone(), [](Call& call) {
    if (!has_dev_secret(call)) throw HttpError(403, "Fault switches need the development secret");
    const auto& body = call.body();
    const auto path = http::required_text(body, "path");
    const auto fault = http::parse_fault(http::required_text(body, "fault"));
    if (!fault) throw HttpError(400, "fault must be error, hang or malformed");
    call.ctx.faults.set(path, *fault, static_cast<int>(http::optional_integer(body, "times").value_or(-1)),
                        static_cast<int>(http::optional_integer(body, "skip").value_or(0)));
    return http::ok();
  });
  router.del("/api/test/faults", access::anyone(), [](Call& call) {
    if (!has_dev_secret(call)) throw HttpError(403, "Fault switches need the development secret");
    call.ctx.faults.clear();
    return http::ok();
  });
  // Moves the service's clock forward, for what expires (links, codes) in browser tests.
  router.post("/api/test/clock", access::anyone(), [](Call& call) {
    if (!has_dev_secret(call)) throw HttpError(403, "The clock needs the development secret");
    const auto advance = http::optional_integer(call.body(), "advanceMs").value_or(0);
    if (advance < 0) throw HttpError(400, "advanceMs must not be negative");
    call.ctx.clock_offset += advance;
    return http::ok({{"now", iso_timestamp(call.ctx.now())}});
  });
}

// "sha256-…" of every inline script in the front end's documents: the only inline code that runs.
std::vector<std::string> inline_script_hashes(const std::filesystem::path& folder) {
  static const std::regex script(R"(<script(\s[^>]*)?>([\s\S]*?)</script\s*>)", std::regex::icase);
  static const std::regex source(R"((^|\s)src\s*=)", std::regex::icase);
  std::vector<std::string> hashes;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".html") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto match = std::sregex_iterator(html.begin(), html.end(), script); match != std::sregex_iterator();
         ++match) {
      if (std::regex_search((*match)[1].str(), source)) continue;
      const auto hash = "'sha256-" + crypto::sha256_base64((*match)[2].str()) + "'";
      if (std::find(hashes.begin(), hashes.end(), hash) == hashes.end()) hashes.push_back(hash);
    }
  }
  return hashes;
}

// What the front end may load and run in a browser (the desktop host sends its own): its own
// scripts and recorded inline ones, pictures and media also from https (formatted text may show
// them), connections only to this service, and no page may frame it.
std::string front_end_policy(const std::filesystem::path& folder) {
  std::string scripts = "script-src 'self'";
  for (const auto& hash : inline_script_hashes(folder)) scripts += " " + hash;
  return "default-src 'self'; " + scripts +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; font-src 'self' data:; "
         "media-src 'self' blob: https:; connect-src 'self'; frame-src 'self' blob:; worker-src 'self' blob:; "
         "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";
}

// The PDF page viewer runs in a frame of the app itself: only the app may frame it, and it reads
// the in-memory copies (blob: addresses) the app hands it. Nothing else of the app is framable.
constexpr std::string_view kPdfViewerFolder = "pdf-viewer/";
constexpr std::string_view kPdfViewerPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "font-src 'self' data:; connect-src 'self' blob:; worker-src 'self'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'self'";

void register_front_end(http::Router& router) {
  const auto& folder = router.context().config.web_folder;
  if (!folder) return;
  const auto policy = front_end_policy(*folder);
  // A path that names a file of the build gets that file; every other path that is not an
  // operation loads the single-page app's entry document.
  const auto page = [policy](Call& call, const std::string& path) {
    const auto& web = *call.ctx.config.web_folder;
    if (!http::serve_static(web, path, call.request, call.response)) {
      if (path.starts_with("api/")) throw HttpError(404, "Not found");
      if (!http::serve_static(web, "index.html", call.request, call.response)) throw HttpError(404, "Not found");
    }
    call.responded = true;
    const bool viewer = path.starts_with(kPdfViewerFolder);
    call.response.set_header("Content-Security-Policy", viewer ? std::string(kPdfViewerPolicy) : policy);
    call.response.set_header("X-Frame-Options", viewer ? "SAMEORIGIN" : "DENY");
    return json();
  };
  router.get("/", access::anyone(), [page](Call& call) { return page(call, "index.html"); });
  router.get("/*path", access::anyone(), [page](Call& call) { return page(call, call.param("path")); });
}

}  // namespace

void register_site(http::Router& router) {
  register_updates(router);
  if (router.context().config.dev_endpoints) register_outbox(router);
  if (router.context().config.test_faults) register_faults(router);
  register_front_end(router);
}

}  // namespace quenby::modules
