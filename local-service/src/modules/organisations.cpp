// Creating, finding and joining organisations; onboarding; organisation pictures.
#include "access/access.h"
#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/documents/documents.h"
#include "modules/files/stored_files.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Trims first, then counts characters rather than bytes; a trimmed name of 2 to 50 characters
// passes and is returned trimmed.
std::string checked_name(const std::string& raw) {
  const auto name = validation::trim(raw);
  const auto length = validation::characters(name);
  if (length < 2) http::fail_form(400, {{"name", {"Organisation name must be at least 2 characters."}}});
  if (length > 50) http::fail_form(400, {{"name", {"Organisation name must be less than 50 characters."}}});
  return name;
}

// Finds up to 20 organisations whose name contains the given text or whose normalised business
// number matches exactly, optionally narrowed by a country substring. When both name and number
// are empty it answers an empty list without querying.
json search(Call& call) {
  const auto& session = call.session();
  const auto name = validation::trim(call.query("name"));
  const auto number = validation::normalise_business_number(call.query("businessNumber"));
  const auto country = validation::trim(call.query("country"));
  const bool include_own = call.query("includeUserOrgs") == "true";
  auto organisations = json::array();
  if (name.empty() && number.empty()) return http::ok({{"organisations", organisations}});
  // Numbered parameters: ?1 is the caller, ?2 and ?3 the name and its LIKE pattern, ?4 the number,
  // ?5 and ?6 the country and its pattern. An empty name or number disables its branch, so a blank
  // number never matches organisations that have no number.
  auto rows = call.db().query(
      "SELECT o.id, o.name, o.business_number, o.description, o.city, o.state, o.country, "
      "EXISTS (SELECT 1 FROM organisation_users ou WHERE ou.organisation_id = o.id AND ou.user_id = ?1 "
      "AND ou.status = 'active') "
      "FROM organisations o WHERE ((?2 <> '' AND o.name LIKE ?3 ESCAPE '\\') OR (?4 <> '' AND o.business_number = ?4)) "
      "AND (?5 = '' OR o.country LIKE ?6 ESCAPE '\\') "
      "ORDER BY o.name COLLATE NOCASE LIMIT 20",
      session.user_id, name, validation::contains_pattern(name), number, country,
      validation::contains_pattern(country));
  while (rows.step()) {
    const bool member = rows.integer(7) != 0;
    // Organisations where the caller is an active member are dropped unless includeUserOrgs is
    // exactly "true"; the LIMIT is applied before this filter, so fewer than 20 rows can come
    // back.
    if (member && !include_own) continue;
    organisations.push_back({{"id", rows.text(0)},
                             {"name", rows.text(1)},
                             {"businessNumber", rows.text(2)},
                             {"description", rows.text(3)},
                             {"address",
                              {{"city", rows.optional_text(4).value_or("")},
                               {"state", rows.optional_text(5).value_or("")},
                               {"country", rows.optional_text(6).value_or("")}}},
                             {"userIsMember", member}});
  }
  return http::ok({{"organisations", organisations}});
}

json create(Call& call) {
  const auto& session = call.session();
  const auto& body = call.body();
  const auto name = checked_name(http::required_text(body, "name"));
  const auto number = validation::normalise_business_number(http::optional_text(body, "businessNumber").value_or(""));
  // The number is checked after normalisation; an empty number is allowed and is stored as empty
  // text.
  if (validation::characters(number) > 50)
    http::fail_form(400, {{"businessNumber", {"Business number must be less than 50 characters."}}});
  const auto account_type = http::required_text(body, "accountType");
  if (account_type != "host" && account_type != "guest") throw HttpError(400, "accountType must be host or guest");
  const auto description = http::optional_text(body, "description").value_or("");
  const auto discipline = http::optional_text(body, "discipline");
  const auto prefix = http::optional_text(body, "mailPrefix");

  auto& db = call.db();
  // The account limit check, the duplicate check and all the inserts run in one transaction, so a
  // failure anywhere leaves no partial organisation.
  store::Transaction transaction(db);
  // Each organisation brings its own storage, so one account creates only so many.
  const auto limit = call.ctx.config.organisations_per_account;
  // Counts every organisation this user created, whatever their current membership in it.
  if (db.integer("SELECT COUNT(*) FROM organisations WHERE created_by = ?", session.user_id) >= limit)
    throw HttpError(403, "An account can create at most " + std::to_string(limit) + " organisations");
  // A duplicate means the same name ignoring case and the same normalised number, so two
  // organisations may share a name when their numbers differ.
  if (db.exists("SELECT 1 FROM organisations WHERE name = ? COLLATE NOCASE AND business_number = ?", name, number))
    throw HttpError(409, "An organisation with identical details already exists");
  const auto id = crypto::random_id();
  const auto now = iso_timestamp(call.ctx.now());
  db.run(
      "INSERT INTO organisations (id, name, business_number, description, account_type, discipline, mail_prefix, "
      "date_created, created_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, name, number, description, account_type, account_type == "host" ? discipline : std::nullopt,
      account_type == "host" ? prefix : std::nullopt, now, session.user_id);
  // The default templates depend on the account type, and the creator joins under the organisation
  // owner template with the Owner role.
  const auto templates = access::create_default_templates(db, id, account_type, now);
  db.run(
      "INSERT INTO organisation_users (id, organisation_id, user_id, template_id, role, date_joined) VALUES (?, ?, ?, "
      "?, 'Owner', ?)",
      crypto::random_id(), id, session.user_id, templates.organisation_owner, now);
  // COALESCE keeps an active organisation the user already has; the new one becomes active only
  // when none was set.
  db.run("UPDATE users SET active_organisation_id = COALESCE(active_organisation_id, ?) WHERE id = ?", id,
         session.user_id);
  transaction.commit();
  return http::ok({{"data", {{"id", id}}}});
}

// Only fields present in the body change; an absent field leaves the stored value untouched. The
// prefix limit counts bytes, since it uses size().
json update(Call& call) {
  const auto& organisation_id = call.organisation().organisation_id;
  const auto& body = call.body();
  const auto discipline = http::optional_text(body, "discipline");
  const auto prefix = http::optional_text(body, "mailPrefix");
  if (prefix && prefix->size() > 20) throw HttpError(400, "mailPrefix must be at most 20 characters");
  auto& db = call.db();
  if (discipline) db.run("UPDATE organisations SET discipline = ? WHERE id = ?", *discipline, organisation_id);
  if (prefix) db.run("UPDATE organisations SET mail_prefix = ? WHERE id = ?", *prefix, organisation_id);
  return http::ok({{"organisation", organisation_record(db, organisation_id)}});
}

// Marks the organisation's tool defaults as created and adds the default entries for the type,
// status and discipline lists, all in one transaction; std::nullopt is passed where a project
// could be named.
json tool_defaults(Call& call) {
  auto& db = call.db();
  const auto& organisation_id = call.organisation().organisation_id;
  store::Transaction transaction(db);
  db.run("UPDATE organisations SET tool_defaults_created = 1 WHERE id = ?", organisation_id);
  for (const auto kind : {documents::ListKind::Type, documents::ListKind::Status, documents::ListKind::Discipline})
    documents::create_default_entries(db, organisation_id, std::nullopt, kind, iso_timestamp(call.ctx.now()));
  transaction.commit();
  return http::ok();
}

json join(Call& call) {
  const auto& session = call.session();
  const auto organisation_id = http::required_text(call.body(), "organisationId");
  const auto message = http::optional_text(call.body(), "message");
  auto& db = call.db();
  // The checks and the application are one step: two requests side by side make one application.
  store::Transaction transaction(db);
  if (!db.exists("SELECT 1 FROM organisations WHERE id = ?", organisation_id))
    throw HttpError(404, "Organisation not found");
  if (db.exists("SELECT 1 FROM organisation_users WHERE organisation_id = ? AND user_id = ? AND status = 'active'",
                organisation_id, session.user_id))
    throw HttpError(409, "You are already a member of this organisation");
  if (db.exists("SELECT 1 FROM join_applications WHERE organisation_id = ? AND user_id = ? AND status = 'pending'",
                organisation_id, session.user_id))
    throw HttpError(409, "You have already applied to join this organisation");
  db.run(
      "INSERT INTO join_applications (id, organisation_id, user_id, status, message, date_created) VALUES (?, ?, ?, "
      "'pending', ?, ?)",
      crypto::random_id(), organisation_id, session.user_id, message, iso_timestamp(call.ctx.now()));
  transaction.commit();
  return http::ok();
}

// Lists the caller's own applications, newest first, with any message, response and review time as
// null when unset.
json applications(Call& call) {
  const auto& session = call.session();
  auto list = json::array();
  auto rows = call.db().query(
      "SELECT a.id, a.organisation_id, o.name, a.status, a.message, a.response, a.reviewed_at, a.date_created "
      "FROM join_applications a JOIN organisations o ON o.id = a.organisation_id WHERE a.user_id = ? "
      "ORDER BY a.date_created DESC",
      session.user_id);
  const auto text = [](const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); };
  while (rows.step()) {
    list.push_back({{"id", rows.text(0)},
                    {"organisationId", rows.text(1)},
                    {"organisationName", rows.text(2)},
                    {"status", rows.text(3)},
                    {"message", text(rows.optional_text(4))},
                    {"response", text(rows.optional_text(5))},
                    {"reviewedAt", text(rows.optional_text(6))},
                    {"dateCreated", rows.text(7)}});
  }
  return http::ok({{"applications", list}});
}

// The lookup filters on the caller's user id, so another user's application id gets the same 404
// as an unknown one; only pending applications move to revoked.
json revoke(Call& call) {
  const auto& session = call.session();
  const auto id = http::required_text(call.body(), "applicationId");
  auto& db = call.db();
  const auto status = db.text("SELECT status FROM join_applications WHERE id = ? AND user_id = ?", id, session.user_id);
  if (!status) throw HttpError(404, "Application not found");
  if (*status != "pending") throw HttpError(409, "Only pending applications can be revoked");
  db.run("UPDATE join_applications SET status = 'revoked' WHERE id = ?", id);
  return http::ok({{"message", "Application revoked successfully"}});
}

// Sends the user to the dashboard only when onboarding is complete and an active organisation is
// set; that answer is a bare redirectTo object, not wrapped by http::ok.
json onboarding_layout(Call& call) {
  const auto& session = call.session();
  auto& db = call.db();
  auto row = db.query(
      "SELECT u.onboarding_complete, u.active_organisation_id, o.name, u.preferred_plan FROM users u "
      "LEFT JOIN organisations o ON o.id = u.active_organisation_id WHERE u.id = ?",
      session.user_id);
  if (!row.step()) throw HttpError(401, "Not signed in");
  // A missing organisation row for the active id leaves the name null in the answer below.
  if (row.integer(0) != 0 && !row.is_null(1)) return json{{"redirectTo", "/dashboard"}};
  const auto organisation = row.optional_text(2);
  const auto plan = row.optional_text(3);
  return http::ok({{"user", user_record(db, session.user_id)},
                   {"organisationName", organisation ? json(*organisation) : json(nullptr)},
                   {"preferredPlan", plan ? json(*plan) : json(nullptr)}});
}

// Both names are required, trimmed, and need at least 2 bytes, since size() is used. Absent job
// title or phone number keep their stored values through COALESCE.
json onboarding_profile(Call& call) {
  const auto& session = call.session();
  const auto& body = call.body();
  const auto first = validation::trim(http::required_text(body, "firstName"));
  const auto last = validation::trim(http::required_text(body, "lastName"));
  json errors = json::object();
  if (first.size() < 2) errors["firstName"] = {"Must be at least 2 characters"};
  if (last.size() < 2) errors["lastName"] = {"Must be at least 2 characters"};
  if (!errors.empty()) http::fail_form(400, errors);
  const auto complete = http::optional_bool(body, "complete").value_or(false);
  // MAX keeps onboarding_complete once it is set, so a later request with complete false cannot
  // undo it.
  call.db().run(
      "UPDATE users SET first_name = ?, last_name = ?, job_title = COALESCE(?, job_title), "
      "phone_number = COALESCE(?, phone_number), onboarding_complete = MAX(onboarding_complete, ?) WHERE id = ?",
      first, last, http::optional_text(body, "jobTitle"), http::optional_text(body, "phoneNumber"), complete,
      session.user_id);
  return http::ok();
}

// Puts a stored picture (or none, for an empty key) in place of the one `old_key_sql` reads, in
// one step; the old picture's bytes go once the change is committed, the new one's if it fails.
void replace_picture(Call& call, const std::string& new_key, const std::string& old_key_sql,
                     const std::string& update_sql, const std::string& id) {
  auto& db = call.db();
  std::optional<StoredFile> old;
  try {
    store::Transaction transaction(db);
    // Nothing is deleted when the new key equals the stored one, so storing the same picture again
    // keeps its file.
    if (const auto old_key = db.text(old_key_sql, id); old_key && *old_key != new_key) {
      // Avatar URLs are stored with the 19-character "/api/files/storage/" prefix, which is cut
      // off to get the key; organisation and project columns hold the bare key.
      old = find_file_by_key(db, old_key->rfind("/api/files/storage/", 0) == 0 ? old_key->substr(19) : *old_key);
      // The files row goes inside the transaction, but the blob is only removed after the commit,
      // so a rollback still leaves the old bytes in place.
      if (old) db.run("DELETE FROM files WHERE id = ?", old->id);
    }
    // An empty new key is written as null, which clears the picture.
    db.run(update_sql, new_key.empty() ? std::nullopt : std::optional<std::string>(new_key), id);
    transaction.commit();
  } catch (...) {
    // When anything in the transaction fails, the newly received file is removed so it does not
    // outlive the failed change, and the error is rethrown; the old picture remains.
    if (const auto added = new_key.empty() ? std::nullopt : find_file_by_key(db, new_key))
      remove_stored_file(call, *added);
    throw;
  }
  if (old) call.ctx.blobs.remove_blob(old->blob_id);
}

constexpr const char* kAvatarOf = "SELECT avatar_url FROM users WHERE id = ?";

// The logo or the cover photo of an organisation or project, as the query's `type` names it.
struct PictureSlot {
  std::string column;
  std::string table;
};

// A missing type selects the logo. The column is always either photo_url or logo, and the table
// comes from the callers below, which pass only "organisations" or "projects".
PictureSlot picture_slot(Call& call, const char* table) {
  const auto type = call.query("type");
  if (type != "logo" && type != "photo" && !type.empty()) throw HttpError(400, "type must be logo or photo");
  return {type == "photo" ? "photo_url" : "logo", table};
}

// Receives the upload under a key that starts with "<table>/<id>/logo-" or "<table>/<id>/photo-",
// then swaps it in with replace_picture. The URL it answers is served by picture() below.
json upload_picture(Call& call, const httplib::ContentReader& reader, const PictureSlot& slot, const std::string& id,
                    const std::optional<std::string>& organisation_id, const std::optional<std::string>& project_id) {
  const auto kind = slot.column == "logo" ? "/logo-" : "/photo-";
  const auto key = receive_image(call, reader, slot.table + "/" + id + kind, organisation_id, project_id);
  replace_picture(call, key, "SELECT " + slot.column + " FROM " + slot.table + " WHERE id = ?",
                  "UPDATE " + slot.table + " SET " + slot.column + " = ? WHERE id = ?", id);
  return http::ok({{"imageUrl", "/api/" + slot.table + "/image/" + key}});
}

json remove_picture(Call& call, const PictureSlot& slot, const std::string& id) {
  replace_picture(call, "", "SELECT " + slot.column + " FROM " + slot.table + " WHERE id = ?",
                  "UPDATE " + slot.table + " SET " + slot.column + " = ? WHERE id = ?", id);
  return http::ok();
}

json upload_organisation_picture(Call& call, const httplib::ContentReader& reader) {
  const auto& id = call.organisation().organisation_id;
  return upload_picture(call, reader, picture_slot(call, "organisations"), id, id, std::nullopt);
}

json remove_organisation_picture(Call& call) {
  return remove_picture(call, picture_slot(call, "organisations"), call.organisation().organisation_id);
}

json upload_project_picture(Call& call, const httplib::ContentReader& reader) {
  const auto& project = call.project();
  return upload_picture(call, reader, picture_slot(call, "projects"), project.project_id, project.organisation_id,
                        project.project_id);
}

json remove_project_picture(Call& call) {
  return remove_picture(call, picture_slot(call, "projects"), call.project().project_id);
}

// The key must start with the route's space and a slash. Example: "projects/p1/photo-x" is served
// only under /api/projects/image, never under the organisations route. Answers may be cached
// privately for 86400 seconds, one day.
json picture(Call& call, const std::string& space) {
  const auto key = call.param("key");
  const auto file = key.rfind(space + "/", 0) == 0 ? find_file_by_key(call.db(), key) : std::nullopt;
  if (!file) throw HttpError(404, "No such image");
  send_stored_file(call, *file, Delivery::Inline);
  call.response.set_header("Cache-Control", "private, max-age=86400");
  return json();
}

// The key lives under avatars/<user id>/, and the users row stores it with the storage prefix,
// which replace_picture strips again when the avatar is next replaced.
json upload_avatar(Call& call, const httplib::ContentReader& reader) {
  const auto& session = call.session();
  const auto key = receive_image(call, reader, "avatars/" + session.user_id + "/", std::nullopt, std::nullopt);
  replace_picture(call, key, kAvatarOf, "UPDATE users SET avatar_url = '/api/files/storage/' || ? WHERE id = ?",
                  session.user_id);
  return http::ok({{"avatarUrl", "/api/files/storage/" + key}});
}

json remove_avatar(Call& call) {
  replace_picture(call, "", kAvatarOf, "UPDATE users SET avatar_url = ? WHERE id = ?", call.session().user_id);
  return http::ok();
}

}  // namespace

void register_organisations(http::Router& router) {
  using namespace access;
  router.get("/api/organisations/search", signed_in(), search);
  router.post("/api/organisations", signed_in(), create);
  router.post_streaming("/api/organisations/image", organisation_admin().from_query(), upload_organisation_picture);
  router.del("/api/organisations/image", organisation_admin().from_query(), remove_organisation_picture);
  router.post_streaming("/api/projects/image", project_member("can_manage_project_settings").from_query(),
                        upload_project_picture);
  router.del("/api/projects/image", project_member("can_manage_project_settings").from_query(), remove_project_picture);
  // Pictures are shown to anyone signed in: they appear wherever the organisation or project does.
  router.get("/api/organisations/image/*key", signed_in(), [](Call& call) { return picture(call, "organisations"); });
  router.get("/api/projects/image/*key", signed_in(), [](Call& call) { return picture(call, "projects"); });
  router.post("/api/organisations/join", signed_in(), join);
  // Changing discipline or mail prefix needs the organisation admin check on the organisation
  // named in the route.
  router.patch("/api/organisations/:organisationId", organisation_admin(), update);
  router.post("/api/tool-defaults", organisation_member("can_manage_organisation_tools").from_body(), tool_defaults);
  router.get("/api/user/applications", signed_in(), applications);
  router.post("/api/user/applications/revoke", signed_in(), revoke);
  router.get("/api/onboarding/layout", signed_in(), onboarding_layout);
  router.post("/api/onboarding/profile", signed_in(), onboarding_profile);
  router.post_streaming("/api/settings/account/profile/avatar", signed_in(), upload_avatar);
  router.del("/api/settings/account/profile/avatar", signed_in(), remove_avatar);
}

}  // namespace quenby::modules
