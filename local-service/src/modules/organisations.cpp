// Organisations: creation and its optional steps, logos, the similarity search, join
// applications, and the onboarding a new user goes through.
#include <algorithm>

#include "access/access.h"
#include "core/crypto.h"
#include "core/validation.h"
#include "modules/images.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

json nullable(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

std::string lower(std::string text) {
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

// 403 unless the user may change the organisation's settings.
void require_settings(store::Connection& db, const std::string& user_id, const std::string& organisation_id) {
	const auto access = access::organisation_membership(db, user_id, organisation_id);
	access::require(access.permissions, "settings", "can_manage_organisation_settings");
}

json search(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	const auto name = validation::trim(call.query("name"));
	if (name.empty()) return http::ok({{"organisations", json::array()}});
	const auto business_number = validation::normalise_business_number(call.query("businessNumber"));
	const auto country = validation::trim(call.query("country"));
	const bool include_own = call.query("includeUserOrgs") == "true";
	// The same name, or the same business number, counts as similar.
	auto rows = db.query(
		"SELECT o.id, o.name, o.business_number, o.description, o.city, o.state, o.country, "
		"EXISTS (SELECT 1 FROM organisation_users ou WHERE ou.organisation_id = o.id AND ou.user_id = ?1) "
		"FROM organisations o WHERE (o.name LIKE ?2 ESCAPE '\\' OR (?3 <> '' AND o.business_number = ?3)) "
		"AND (?4 = '' OR o.country LIKE ?5 ESCAPE '\\') ORDER BY o.name COLLATE NOCASE LIMIT 25",
		session.user_id, validation::contains_pattern(name), business_number, country, validation::contains_pattern(country));
	auto hits = json::array();
	while (rows.step()) {
		const bool member = rows.integer(7) != 0;
		if (member && !include_own) continue;
		hits.push_back({{"id", rows.text(0)}, {"name", rows.text(1)}, {"businessNumber", rows.text(2)},
			{"description", rows.text(3)},
			{"address", {{"city", nullable(rows.optional_text(4))}, {"state", nullable(rows.optional_text(5))},
							{"country", nullable(rows.optional_text(6))}}},
			{"userIsMember", member}});
	}
	return http::ok({{"organisations", hits}});
}

std::optional<std::string> optional_trimmed(const json& body, const char* field, std::size_t max, const char* message) {
	auto value = http::optional_text(body, field);
	if (!value) return std::nullopt;
	auto trimmed = validation::trim(*value);
	if (trimmed.size() > max) throw HttpError(400, message);
	if (trimmed.empty()) return std::nullopt;
	return trimmed;
}

json create(Call& call) {
	const auto& session = call.session();
	const auto& body = call.body();
	const auto name = validation::trim(http::required_text(body, "name"));
	if (name.size() < 2) throw HttpError(400, "Organisation name must be at least 2 characters.");
	if (name.size() > 50) throw HttpError(400, "Organisation name must be less than 50 characters.");
	const auto business_number = validation::normalise_business_number(http::optional_text(body, "businessNumber").value_or(""));
	if (business_number.size() > 50) throw HttpError(400, "Business number must be less than 50 characters.");
	const auto account_type = http::required_text(body, "accountType");
	if (account_type != "host" && account_type != "guest") throw HttpError(400, "Account type must be host or guest");
	const auto description = optional_trimmed(body, "description", 500, "Description must be at most 500 characters.");
	const auto discipline = optional_trimmed(body, "discipline", 100, "Discipline must be at most 100 characters.");
	const auto mail_prefix = optional_trimmed(body, "mailPrefix", 20, "Mail prefix must be at most 20 characters.");

	auto& db = call.db();
	store::Transaction transaction(db);
	if (db.exists("SELECT 1 FROM organisations WHERE lower(name) = ? AND business_number = ?", lower(name), business_number))
		throw HttpError(409, "An organisation with these details already exists");
	const auto id = crypto::random_id();
	const auto now = iso_timestamp(call.ctx.now());
	db.run(
		"INSERT INTO organisations (id, name, business_number, description, account_type, discipline, mail_prefix, "
		"date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
		id, name, business_number, description.value_or(""), account_type, discipline, mail_prefix, now);
	const auto templates = access::create_default_templates(db, id, account_type, now);
	db.run(
		"INSERT INTO organisation_users (id, organisation_id, user_id, template_id, role, date_joined) "
		"VALUES (?, ?, ?, ?, 'Owner', ?)",
		crypto::random_id(), id, session.user_id, templates.organisation_owner, now);
	// A first organisation becomes the active one.
	db.run("UPDATE users SET active_organisation_id = ? WHERE id = ? AND active_organisation_id IS NULL", id, session.user_id);
	transaction.commit();
	return http::ok({{"data", {{"id", id}}}});
}

json update(Call& call) {
	const auto& session = call.session();
	const auto organisation_id = call.match(1);
	auto& db = call.db();
	require_settings(db, session.user_id, organisation_id);
	const auto& body = call.body();
	const auto discipline = optional_trimmed(body, "discipline", 100, "Discipline must be at most 100 characters.");
	const auto mail_prefix = optional_trimmed(body, "mailPrefix", 20, "Mail prefix must be at most 20 characters.");
	if (discipline) db.run("UPDATE organisations SET discipline = ? WHERE id = ?", *discipline, organisation_id);
	if (mail_prefix) db.run("UPDATE organisations SET mail_prefix = ? WHERE id = ?", *mail_prefix, organisation_id);
	return http::ok();
}

json save_address(Call& call) {
	const auto& session = call.session();
	const auto organisation_id = call.match(1);
	auto& db = call.db();
	require_settings(db, session.user_id, organisation_id);
	const auto& body = call.body();
	const auto street = optional_trimmed(body, "streetAddress1", 200, "Street address must be at most 200 characters.");
	const auto city = optional_trimmed(body, "city", 100, "City must be at most 100 characters.");
	const auto state = optional_trimmed(body, "state", 100, "State must be at most 100 characters.");
	const auto postal = optional_trimmed(body, "postalCode", 20, "Postal code must be at most 20 characters.");
	const auto country = optional_trimmed(body, "country", 50, "Country must be at most 50 characters.");
	db.run("UPDATE organisations SET street_address1 = ?, city = ?, state = ?, postal_code = ?, country = ? WHERE id = ?",
		street, city, state, postal, country, organisation_id);
	return http::ok();
}

json tool_defaults(Call& call) {
	const auto& session = call.session();
	const auto organisation_id = http::required_text(call.body(), "organisationId");
	auto& db = call.db();
	require_settings(db, session.user_id, organisation_id);
	// Made once: asking again changes nothing.
	db.run("UPDATE organisations SET tool_defaults_created = 1 WHERE id = ?", organisation_id);
	return http::ok();
}

json upload_logo(Call& call) {
	const auto& session = call.session();
	const auto organisation_id = call.query("organisationId");
	if (call.query("type") != "logo") throw HttpError(400, "Only logos can be uploaded here");
	auto& db = call.db();
	require_settings(db, session.user_id, organisation_id);
	const auto key = images::store_upload(call, "organisations/" + organisation_id + "/logo");
	db.run("UPDATE organisations SET logo = ? WHERE id = ?", key, organisation_id);
	return json{{"success", true}, {"imageUrl", "/api/organisations/image/" + key}};
}

json remove_logo(Call& call) {
	const auto& session = call.session();
	const auto organisation_id = call.query("organisationId");
	auto& db = call.db();
	require_settings(db, session.user_id, organisation_id);
	db.run("UPDATE organisations SET logo = NULL WHERE id = ?", organisation_id);
	return http::ok();
}

json join(Call& call) {
	const auto& session = call.session();
	const auto& body = call.body();
	const auto organisation_id = http::required_text(body, "organisationId");
	const auto message = optional_trimmed(body, "message", 1000, "Message must be at most 1000 characters.");
	auto& db = call.db();
	const auto name = db.text("SELECT name FROM organisations WHERE id = ?", organisation_id);
	if (!name) throw HttpError(404, "Organisation not found");
	if (db.exists("SELECT 1 FROM organisation_users WHERE organisation_id = ? AND user_id = ?", organisation_id, session.user_id))
		throw HttpError(409, "You are already a member of this organisation");
	if (db.exists("SELECT 1 FROM join_applications WHERE organisation_id = ? AND user_id = ? AND status = 'pending'",
			organisation_id, session.user_id))
		throw HttpError(409, "You already have a pending application to this organisation");
	db.run(
		"INSERT INTO join_applications (id, organisation_id, user_id, status, message, date_created) "
		"VALUES (?, ?, ?, 'pending', ?, ?)",
		crypto::random_id(), organisation_id, session.user_id, message, iso_timestamp(call.ctx.now()));
	return http::ok();
}

json applications(Call& call) {
	const auto& session = call.session();
	auto rows = call.db().query(
		"SELECT a.id, a.organisation_id, o.name, a.status, a.message, a.response, a.reviewed_at, a.date_created "
		"FROM join_applications a JOIN organisations o ON o.id = a.organisation_id WHERE a.user_id = ? "
		"ORDER BY a.date_created DESC",
		session.user_id);
	auto list = json::array();
	while (rows.step()) {
		list.push_back({{"id", rows.text(0)}, {"organisationId", rows.text(1)}, {"organisationName", rows.text(2)},
			{"status", rows.text(3)}, {"message", nullable(rows.optional_text(4))},
			{"adminResponse", nullable(rows.optional_text(5))}, {"reviewedAt", nullable(rows.optional_text(6))},
			{"appliedAt", rows.text(7)}});
	}
	return http::ok({{"applications", list}});
}

json revoke(Call& call) {
	const auto& session = call.session();
	const auto application_id = http::required_text(call.body(), "applicationId");
	// Only the applicant's own pending application can be revoked.
	const auto changed = call.db().run(
		"UPDATE join_applications SET status = 'revoked' WHERE id = ? AND user_id = ? AND status = 'pending'",
		application_id, session.user_id);
	if (changed == 0) throw HttpError(404, "No pending application to revoke");
	return http::ok({{"message", "Application revoked successfully"}});
}

json onboarding_layout(Call& call) {
	const auto& session = call.session();
	auto& db = call.db();
	auto row = db.query("SELECT onboarding_complete, preferred_plan FROM users WHERE id = ?", session.user_id);
	if (!row.step()) throw HttpError(401, "Not signed in");
	if (row.integer(0) != 0) return json{{"redirectTo", "/dashboard"}};
	const auto plan = row.optional_text(1);
	const auto organisation = db.text(
		"SELECT o.name FROM users u JOIN organisations o ON o.id = u.active_organisation_id WHERE u.id = ?", session.user_id);
	return http::ok({{"user", user_record(db, session.user_id)}, {"organisationName", nullable(organisation)},
		{"preferredPlan", nullable(plan)}});
}

json onboarding_profile(Call& call) {
	const auto& session = call.session();
	const auto& body = call.body();
	const auto first = validation::trim(http::required_text(body, "firstName"));
	const auto last = validation::trim(http::required_text(body, "lastName"));
	if (first.size() < 2 || last.size() < 2) throw HttpError(400, "Must be at least 2 characters");
	const auto job = optional_trimmed(body, "jobTitle", 100, "Job title must be at most 100 characters.");
	const auto phone = optional_trimmed(body, "phoneNumber", 40, "Phone number must be at most 40 characters.");
	const bool complete = http::optional_bool(body, "complete").value_or(false);
	call.db().run(
		"UPDATE users SET first_name = ?, last_name = ?, job_title = ?, phone_number = ?, "
		"onboarding_complete = MAX(onboarding_complete, ?) WHERE id = ?",
		first, last, job, phone, complete, session.user_id);
	return http::ok();
}

json upload_avatar(Call& call) {
	const auto& session = call.session();
	const auto key = images::store_upload(call, "users/" + session.user_id + "/avatar");
	const auto address = "/api/users/image/" + key;
	call.db().run("UPDATE users SET avatar_url = ? WHERE id = ?", address, session.user_id);
	return json{{"success", true}, {"avatarUrl", address}};
}

json remove_avatar(Call& call) {
	call.db().run("UPDATE users SET avatar_url = NULL WHERE id = ?", call.session().user_id);
	return http::ok();
}

}  // namespace

void register_organisations(http::Router& router) {
	router.get("/api/organisations/search", search);
	router.post("/api/organisations", create);
	router.patch(R"(/api/organisations/([A-Za-z0-9_-]+))", update);
	router.post(R"(/api/organisations/([A-Za-z0-9_-]+)/settings/address)", save_address);
	router.post("/api/tool-defaults", tool_defaults);
	router.post("/api/organisations/image", upload_logo);
	router.del("/api/organisations/image", remove_logo);
	router.get(R"(/api/organisations/image/(.+))", [](Call& call) { return images::serve(call, call.match(1)); });
	router.get(R"(/api/users/image/(.+))", [](Call& call) { return images::serve(call, call.match(1)); });
	router.post("/api/organisations/join", join);
	router.get("/api/user/applications", applications);
	router.post("/api/user/applications/revoke", revoke);
	router.get("/api/onboarding/layout", onboarding_layout);
	router.post("/api/onboarding/profile", onboarding_profile);
	router.post("/api/settings/account/profile/avatar", upload_avatar);
	router.del("/api/settings/account/profile/avatar", remove_avatar);
}

}  // namespace quenby::modules
