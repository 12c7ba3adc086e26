// The user's favourite pages: addresses inside the app, kept per user.
#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/modules.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

constexpr std::size_t kMaxName = 200;
constexpr std::size_t kMaxUrl = 2000;
constexpr std::size_t kMaxDescription = 1000;

json favourite(const std::string& id, const std::string& name, const std::string& url, const std::string& description) {
	return {{"id", id}, {"name", name}, {"url", url}, {"description", description}};
}

// "Go to Page" loads the address as a new page, so only paths of this app are kept.
bool is_app_path(const std::string& url) {
	return !url.empty() && url.size() <= kMaxUrl && validation::safe_return_to(url) == url;
}

json list(Call& call) {
	const auto& session = call.session();
	auto data = json::array();
	auto rows = call.db().query(
		"SELECT id, name, url, description FROM favourites WHERE user_id = ? ORDER BY date_created, rowid", session.user_id);
	while (rows.step()) data.push_back(favourite(rows.text(0), rows.text(1), rows.text(2), rows.text(3)));
	return http::ok({{"data", data}});
}

json add(Call& call) {
	const auto& session = call.session();
	const auto& body = call.body();
	const auto name = validation::trim(http::required_text(body, "name"));
	const auto url = validation::trim(http::required_text(body, "url"));
	const auto description = validation::trim(http::optional_text(body, "description").value_or(""));
	if (name.empty() || url.empty()) throw HttpError(400, "Name and URL are required");
	if (name.size() > kMaxName || description.size() > kMaxDescription) throw HttpError(400, "Favorite is too long");
	if (!is_app_path(url)) throw HttpError(400, "A favorite must be a page of this app");
	const auto id = crypto::random_id();
	call.db().run(
		"INSERT INTO favourites (id, user_id, name, url, description, date_created) VALUES (?, ?, ?, ?, ?, ?)", id,
		session.user_id, name, url, description, iso_timestamp(call.ctx.now()));
	return http::ok({{"data", favourite(id, name, url, description)}});
}

json remove(Call& call) {
	const auto& session = call.session();
	const auto id = call.query("id");
	if (id.empty()) throw HttpError(400, "Favorite id is required");
	if (call.db().run("DELETE FROM favourites WHERE id = ? AND user_id = ?", id, session.user_id) == 0)
		throw HttpError(404, "Favorite not found");
	return http::ok();
}

}  // namespace

void register_favourites(http::Router& router) {
	router.get("/api/favorites", list);
	router.post("/api/favorites", add);
	router.del("/api/favorites", remove);
}

}  // namespace quenby::modules
