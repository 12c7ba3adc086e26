// What surrounds the operations: update manifest and packages, the development outbox, test
// fault injection, and the front end with its entry-document fallback.
#include <fstream>
#include <regex>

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
	call.response.set_content_provider(static_cast<std::size_t>(size), content_type,
		[file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
			std::ifstream in(file, std::ios::binary);
			in.seekg(static_cast<std::streamoff>(offset));
			std::vector<char> buffer(std::min<std::size_t>(length, 1 << 16));
			in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
			return in.gcount() > 0 && sink.write(buffer.data(), static_cast<std::size_t>(in.gcount()));
		});
	call.responded = true;
}

void register_updates(http::Router& router) {
	router.get(R"(/api/desktop-updates/([A-Za-z0-9][A-Za-z0-9._-]{0,200}))", [](Call& call) {
		const auto& folder = call.ctx.config.updates_folder;
		if (!folder) throw HttpError(404, "No updates are published here");
		const auto name = call.match(1);
		if (name.find("..") != std::string::npos) throw HttpError(404, "Not found");
		const bool manifest = name.ends_with(".json");
		send_file(call, *folder / name, manifest ? "application/json" : "application/octet-stream");
		if (manifest) call.response.set_header("Cache-Control", "no-store");
		return json();
	});
}

void register_outbox(http::Router& router) {
	router.get("/api/dev/outbox", [](Call& call) {
		return http::ok({{"messages", call.ctx.outbox.list(call.query("to"))}});
	});
}

void register_faults(http::Router& router) {
	router.post("/api/test/faults", [](Call& call) {
		const auto& body = call.body();
		const auto path = http::required_text(body, "path");
		const auto fault = http::parse_fault(http::required_text(body, "fault"));
		if (!fault) throw HttpError(400, "fault must be error, hang or malformed");
		call.ctx.faults.set(path, *fault, static_cast<int>(http::optional_integer(body, "times").value_or(-1)));
		return http::ok();
	});
	router.del("/api/test/faults", [](Call& call) {
		call.ctx.faults.clear();
		return http::ok();
	});
}

void register_front_end(http::Router& router, httplib::Server& server) {
	const auto& folder = router.context().config.web_folder;
	if (!folder) return;
	server.set_mount_point("/", folder->string());
	// Every other path that is not an operation loads the single-page app's entry document.
	router.get(R"((?!/api/).*)", [](Call& call) {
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
