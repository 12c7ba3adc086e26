// The signed-in user's favourite pages.
#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/modules.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Lists only the caller's own favourites, oldest first. rowid breaks ties between favourites
// created with the same timestamp, so the order stays stable.
json list(Call& call) {
  const auto& session = call.session();
  auto favourites = json::array();
  auto rows = call.db().query(
      "SELECT id, name, url, description FROM favourites WHERE user_id = ? ORDER BY date_created, rowid",
      session.user_id);
  while (rows.step())
    favourites.push_back(
        {{"id", rows.text(0)}, {"name", rows.text(1)}, {"url", rows.text(2)}, {"description", rows.text(3)}});
  return http::ok({{"data", favourites}});
}

// Validates the trimmed name and URL, stores the favourite under a fresh random id owned by the
// session user, and returns what was stored.
json add(Call& call) {
  const auto& session = call.session();
  const auto& body = call.body();
  const auto name = validation::trim(http::required_text(body, "name"));
  const auto url = validation::trim(http::required_text(body, "url"));
  const auto description = http::optional_text(body, "description").value_or("");
  if (name.empty() || url.empty()) throw HttpError(400, "Name and URL are required");
  // The limits count bytes, so a name of fewer than 200 letters can still fail if it uses
  // multibyte characters. The description is checked untrimmed.
  if (name.size() > 200 || description.size() > 1000) throw HttpError(400, "The name or description is too long");
  // A favourite is loaded as a page, so it must stay inside the product.
  if (validation::safe_return_to(url) != url) throw HttpError(400, "url must be a path in the product");
  const auto id = crypto::random_id();
  call.db().run("INSERT INTO favourites (id, user_id, name, url, description, date_created) VALUES (?, ?, ?, ?, ?, ?)",
                id, session.user_id, name, url, description, iso_timestamp(call.ctx.now()));
  return http::ok({{"data", {{"id", id}, {"name", name}, {"url", url}, {"description", description}}}});
}

// The delete is scoped by user_id as well as id, so another user's favourite id gives the same 404
// as an unknown one.
json remove(Call& call) {
  const auto& session = call.session();
  const auto id = call.query("id");
  if (id.empty()) throw HttpError(400, "id is required");
  if (call.db().run("DELETE FROM favourites WHERE id = ? AND user_id = ?", id, session.user_id) == 0)
    throw HttpError(404, "Favourite not found");
  return http::ok();
}

}  // namespace

// All three routes share one path and differ only by method. remove reads its id from the query
// string, not from a body.
void register_favourites(http::Router& router) {
  router.get("/api/favorites", access::signed_in(), list);
  router.post("/api/favorites", access::signed_in(), add);
  router.del("/api/favorites", access::signed_in(), remove);
}

}  // namespace quenby::modules
