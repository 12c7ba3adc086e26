// The signed-in user's own settings: profile, preferences, organisations, e-mail and password
// changes by code, provider links and deleting the account.
#include <array>

#include "access/access.h"
#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "http/sessions.h"
#include "modules/directory/membership.h"
#include "modules/files/stored_files.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Codes for e-mail and password changes expire after 15 minutes, as the mail text says, and allow
// five guesses.
constexpr std::int64_t kCodeLifetime = 15 * kMinute;
constexpr int kCodeAttempts = 5;
constexpr const char* kSecurityPage = "/settings/account/security";

// Maps an absent value to JSON null rather than an empty string.
json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

// The zones the preferences picker offers (several cities share one zone).
constexpr std::array kPreferenceZones{"Pacific/Honolulu",
                                      "America/Anchorage",
                                      "America/Los_Angeles",
                                      "America/Vancouver",
                                      "America/Phoenix",
                                      "America/Denver",
                                      "America/Chicago",
                                      "America/Mexico_City",
                                      "America/New_York",
                                      "America/Toronto",
                                      "America/Bogota",
                                      "America/Lima",
                                      "America/Santiago",
                                      "America/Caracas",
                                      "America/Halifax",
                                      "America/Sao_Paulo",
                                      "America/Argentina/Buenos_Aires",
                                      "Europe/London",
                                      "Europe/Dublin",
                                      "Europe/Lisbon",
                                      "Europe/Paris",
                                      "Europe/Berlin",
                                      "Europe/Amsterdam",
                                      "Europe/Rome",
                                      "Europe/Madrid",
                                      "Europe/Zurich",
                                      "Europe/Stockholm",
                                      "Europe/Vienna",
                                      "Europe/Warsaw",
                                      "Europe/Prague",
                                      "Europe/Athens",
                                      "Europe/Helsinki",
                                      "Europe/Istanbul",
                                      "Europe/Moscow",
                                      "Africa/Lagos",
                                      "Africa/Cairo",
                                      "Africa/Johannesburg",
                                      "Asia/Tel_Aviv",
                                      "Africa/Nairobi",
                                      "Asia/Riyadh",
                                      "Asia/Dubai",
                                      "Asia/Karachi",
                                      "Asia/Kolkata",
                                      "Asia/Dhaka",
                                      "Asia/Bangkok",
                                      "Asia/Jakarta",
                                      "Asia/Ho_Chi_Minh",
                                      "Asia/Singapore",
                                      "Asia/Kuala_Lumpur",
                                      "Asia/Hong_Kong",
                                      "Asia/Shanghai",
                                      "Asia/Taipei",
                                      "Asia/Manila",
                                      "Asia/Seoul",
                                      "Asia/Tokyo",
                                      "Australia/Perth",
                                      "Australia/Darwin",
                                      "Australia/Adelaide",
                                      "Australia/Brisbane",
                                      "Australia/Sydney",
                                      "Australia/Melbourne",
                                      "Australia/Hobart",
                                      "Pacific/Auckland",
                                      "Pacific/Fiji",
                                      "UTC"};

// save_language accepts only these codes.
constexpr std::array kLanguages{"en", "fr", "de", "es", "pt", "ru", "ja", "ko", "zh"};

// Pairs each JSON field with its users column. preferences reads the columns at positions 2 to 6
// in this order. save_communication builds its UPDATE from these column names, which come only
// from this table and never from the request.
constexpr std::array kCommunicationColumns{
    std::pair{"transactionalEmails", "transactional_emails"}, std::pair{"securityEmails", "security_emails"},
    std::pair{"marketingEmails", "marketing_emails"}, std::pair{"newsletterEmails", "newsletter_emails"},
    std::pair{"productUpdates", "product_updates"}};

// ---- Profile -----------------------------------------------------------------------------------

json profile_form(store::Connection& db, const std::string& user_id) {
  auto row =
      db.query("SELECT first_name, last_name, job_title, phone_number, date_of_birth FROM users WHERE id = ?", user_id);
  // A session whose user row no longer exists is answered as not signed in.
  if (!row.step()) throw HttpError(401, "Not signed in");
  // The job title reads as an empty string when unset, while phone number and date of birth read
  // as null.
  return {{"firstName", row.text(0)},
          {"lastName", row.text(1)},
          {"jobTitle", row.optional_text(2).value_or("")},
          {"phoneNumber", nullable(row.optional_text(3))},
          {"dateOfBirth", nullable(row.optional_text(4))}};
}

// Combines the user record, its active memberships sorted by name without regard to case, and the
// editable form. availableOrganisations is always an empty array here.
json profile(Call& call) {
  const auto& user_id = call.session().user_id;
  auto& db = call.db();
  auto user = user_record(db, user_id);
  // The flat organisationId and orgName fields are folded into one object, or null when the user
  // has no organisation.
  user["organisation"] = user["organisationId"].is_null()
                             ? json(nullptr)
                             : json{{"id", user["organisationId"]}, {"name", user["orgName"]}};
  auto memberships = json::array();
  auto rows = db.query(
      "SELECT ou.organisation_id, o.name, ou.role FROM organisation_users ou JOIN organisations o "
      "ON o.id = ou.organisation_id WHERE ou.user_id = ? AND ou.status = 'active' ORDER BY o.name COLLATE NOCASE",
      user_id);
  while (rows.step())
    memberships.push_back({{"organisationId", rows.text(0)},
                           {"organisation", {{"id", rows.text(0)}, {"name", rows.text(1)}}},
                           {"role", rows.optional_text(2).value_or("Member")}});
  return http::ok({{"user", user},
                   {"userOrganisations", memberships},
                   {"availableOrganisations", json::array()},
                   {"form", profile_form(db, user_id)}});
}

// An empty name passes. Otherwise 2 to 30 characters as validation::characters counts them: "Al"
// passes, "A" fails.
void check_name(json& errors, const char* field, const std::string& text, const char* label) {
  const auto length = validation::characters(text);
  if (length == 0) return;
  if (length < 2)
    errors[field] = {std::string(label) + " must be at least 2 characters."};
  else if (length > 30)
    errors[field] = {std::string(label) + " must not be longer than 30 characters"};
}

// Trims every field and collects all field errors before failing, so the form can show every
// problem at once. Empty phone number and date of birth are stored as NULL, while empty names and
// job title are stored as empty strings.
json save_profile(Call& call) {
  const auto& body = call.body();
  const auto text = [&](const char* field) { return validation::trim(http::optional_text(body, field).value_or("")); };
  const auto first = text("firstName");
  const auto last = text("lastName");
  const auto job = text("jobTitle");
  const auto phone = text("phoneNumber");
  const auto birth = text("dateOfBirth");
  json errors = json::object();
  check_name(errors, "firstName", first, "First name");
  check_name(errors, "lastName", last, "Last name");
  if (validation::characters(job) > 100) errors["jobTitle"] = {"Job title must not be longer than 100 characters"};
  // Phone length is counted in bytes: 10 to 15 when given, so "555-0100" (8) is refused.
  if (!phone.empty() && phone.size() < 10) errors["phoneNumber"] = {"Phone number must be at least 10 characters."};
  if (phone.size() > 15) errors["phoneNumber"] = {"Phone number must not be longer than 15 characters"};
  if (!birth.empty() && !validation::is_iso_date(birth)) errors["dateOfBirth"] = {"Please select a valid date."};
  if (!errors.empty()) http::fail_form(400, errors);
  const auto or_null = [](const std::string& value) {
    return value.empty() ? std::nullopt : std::optional<std::string>(value);
  };
  call.db().run(
      "UPDATE users SET first_name = ?, last_name = ?, job_title = ?, phone_number = ?, date_of_birth = ? WHERE id = ?",
      first, last, job, or_null(phone), or_null(birth), call.session().user_id);
  return http::ok();
}

// ---- Preferences -------------------------------------------------------------------------------

json preferences(Call& call) {
  auto row = call.db().query(
      "SELECT language, time_zone, transactional_emails, security_emails, marketing_emails, newsletter_emails, "
      "product_updates FROM users WHERE id = ?",
      call.session().user_id);
  if (!row.step()) throw HttpError(401, "Not signed in");
  json communication = json::object();
  for (std::size_t i = 0; i < kCommunicationColumns.size(); ++i)
    communication[kCommunicationColumns[i].first] = row.integer(static_cast<int>(i) + 2) != 0;
  return http::ok({{"languageForm", {{"language", row.text(0)}}},
                   {"timezoneForm", {{"timezone", nullable(row.optional_text(1))}}},
                   {"communicationForm", communication}});
}

json save_language(Call& call) {
  const auto language = http::required_text(call.body(), "language");
  if (std::find(kLanguages.begin(), kLanguages.end(), language) == kLanguages.end())
    http::fail_form(400, {{"language", {"Please select a language"}}});
  call.db().run("UPDATE users SET language = ? WHERE id = ?", language, call.session().user_id);
  return http::ok();
}

json save_preferred_zone(Call& call) {
  // A missing timezone becomes "", which is not in the list and so is refused.
  const auto zone = http::optional_text(call.body(), "timezone").value_or("");
  if (std::find(kPreferenceZones.begin(), kPreferenceZones.end(), zone) == kPreferenceZones.end())
    http::fail_form(400, {{"timezone", {"Please select a timezone"}}});
  call.db().run("UPDATE users SET time_zone = ? WHERE id = ?", zone, call.session().user_id);
  return http::ok();
}

json save_communication(Call& call) {
  const auto& body = call.body();
  auto& db = call.db();
  // The five updates share one transaction that is committed only after every field has been
  // checked and written.
  store::Transaction transaction(db);
  for (const auto& [field, column] : kCommunicationColumns) {
    const auto value = http::optional_bool(body, field);
    if (!value) throw HttpError(400, std::string(field) + " must be true or false");
    // The column name is spliced into the SQL, which is why it comes from the fixed table.
    db.run(std::string("UPDATE users SET ") + column + " = ? WHERE id = ?", *value, call.session().user_id);
  }
  transaction.commit();
  return http::ok();
}

// ---- Organisations -----------------------------------------------------------------------------

json my_organisations(Call& call) {
  // Answers a bare array, not wrapped by http::ok like the other handlers.
  auto list = json::array();
  auto rows = call.db().query(
      "SELECT o.id, o.name, o.logo FROM organisation_users ou JOIN organisations o ON o.id = ou.organisation_id "
      "WHERE ou.user_id = ? AND ou.status = 'active' ORDER BY o.name COLLATE NOCASE",
      call.session().user_id);
  while (rows.step())
    list.push_back({{"id", rows.text(0)}, {"name", rows.text(1)}, {"logo", nullable(rows.optional_text(2))}});
  return list;
}

bool active_member(store::Connection& db, const std::string& organisation_id, const std::string& user_id) {
  return db.exists("SELECT 1 FROM organisation_users WHERE organisation_id = ? AND user_id = ? AND status = 'active'",
                   organisation_id, user_id);
}

json change_primary(Call& call) {
  const auto& user_id = call.session().user_id;
  // The user id in the path must be the caller's own.
  if (call.param("userId") != user_id) throw HttpError(403, "You can only change your own organisation");
  const auto organisation_id = http::required_text(call.body(), "organisationId");
  auto& db = call.db();
  // Only an active membership can become the primary organisation.
  if (!active_member(db, organisation_id, user_id)) throw HttpError(403, "You are not a member of this organisation");
  db.run("UPDATE users SET active_organisation_id = ? WHERE id = ?", organisation_id, user_id);
  return http::ok();
}

// The organisation the user is the last holder of the owner template in, if any.
std::optional<std::string> last_owned(store::Connection& db, const std::string& user_id,
                                      const std::optional<std::string>& only = std::nullopt) {
  // Returns the name of an organisation where the user actively holds an owner template and no
  // other active user does. With only set, just that organisation is checked; left null (?2 IS
  // NULL), any organisation. Two active owners in one organisation mean neither is its last owner.
  return db.text(
      "SELECT o.name FROM organisation_users ou JOIN permission_templates t ON t.id = ou.template_id "
      "JOIN organisations o ON o.id = ou.organisation_id WHERE ou.user_id = ?1 AND ou.status = 'active' "
      "AND t.is_owner = 1 AND (?2 IS NULL OR ou.organisation_id = ?2) AND NOT EXISTS (SELECT 1 FROM "
      "organisation_users other JOIN permission_templates ot ON ot.id = other.template_id WHERE "
      "other.organisation_id = ou.organisation_id AND other.user_id <> ?1 AND other.status = 'active' "
      "AND ot.is_owner = 1) LIMIT 1",
      user_id, only);
}

json leave(Call& call) {
  const auto& user_id = call.session().user_id;
  const auto organisation_id = http::required_text(call.body(), "organisationId");
  auto& db = call.db();
  store::Transaction transaction(db);
  // The membership is found whatever its status, so pending or inactive memberships can be left
  // too.
  const auto membership =
      db.text("SELECT id FROM organisation_users WHERE organisation_id = ? AND user_id = ?", organisation_id, user_id);
  if (!membership) throw HttpError(404, "You are not a member of this organisation");
  // The primary organisation must be changed first, so active_organisation_id never names an
  // organisation the user has left.
  if (db.exists("SELECT 1 FROM users WHERE id = ? AND active_organisation_id = ?", user_id, organisation_id))
    throw HttpError(409, "You cannot leave your primary organisation. Please change your primary organisation first.");
  if (const auto name = last_owned(db, user_id, organisation_id))
    throw HttpError(409, "You are the last owner of " + *name + ". Make someone else an owner first.");
  // Each project of this membership goes to directory::keep_an_owner before the membership row is
  // deleted.
  auto places = db.query("SELECT project_id FROM project_members WHERE organisation_user_id = ?", *membership);
  while (places.step()) directory::keep_an_owner(db, places.text(0), *membership);
  // The name is read before the deletion, for the reply message.
  const auto name = db.text("SELECT name FROM organisations WHERE id = ?", organisation_id).value_or("");
  db.run("DELETE FROM organisation_users WHERE id = ?", *membership);
  transaction.commit();
  return http::ok({{"message", "You have left " + name}});
}

json delete_account(Call& call) {
  const auto& user_id = call.session().user_id;
  auto& db = call.db();
  std::optional<StoredFile> avatar;
  {
    store::Transaction transaction(db);
    // Refused while the user is the last owner anywhere, before anything is changed.
    if (const auto name = last_owned(db, user_id))
      throw HttpError(
          409, "You are the last owner of " + *name + ". Make someone else an owner or delete the organisation first.");
    auto places = db.query(
        "SELECT pm.project_id, pm.organisation_user_id FROM project_members pm JOIN organisation_users ou "
        "ON ou.id = pm.organisation_user_id WHERE ou.user_id = ?",
        user_id);
    while (places.step()) directory::keep_an_owner(db, places.text(0), places.text(1));
    if (const auto key = db.text("SELECT avatar_url FROM users WHERE id = ?", user_id)) {
      // "/api/files/storage/" is 19 characters long, so the key "/api/files/storage/abc" becomes
      // "abc"; any other value is looked up unchanged.
      avatar = find_file_by_key(db, key->rfind("/api/files/storage/", 0) == 0 ? key->substr(19) : *key);
      // Only the file row goes inside the transaction; the blob is handled after the commit below.
      if (avatar) db.run("DELETE FROM files WHERE id = ?", avatar->id);
    }
    // Deletes this request's session row and clears its cookie before the user row goes.
    http::end_session(db, call.ctx, call.request, call.response);
    // Documents and mail the account wrote in projects stay; they show as by a deleted user.
    db.run("DELETE FROM users WHERE id = ?", user_id);
    transaction.commit();
  }
  // The blob is removed after the commit and only when no remaining file row points at it.
  if (avatar && !db.exists("SELECT 1 FROM files WHERE blob_id = ?", avatar->blob_id))
    call.ctx.blobs.remove_blob(avatar->blob_id);
  return http::ok();
}

// ---- E-mail and password changes ---------------------------------------------------------------

std::string code_hash(const Context& ctx, const std::string& user_id, const std::string& purpose,
                      const std::string& code) {
  // The signature covers purpose and user id, so a code issued for one user or purpose never
  // matches another.
  return crypto::sign(ctx.signing_key, "account-code:" + purpose + ":" + user_id + ":" + code);
}

// Keeps one pending code per user and purpose: a new request replaces the old code and resets its
// attempts to 0. The mail goes out before the commit, so a send that throws leaves no code behind
// to guess at.
void send_code(Call& call, const std::string& purpose, const std::string& to,
               const std::optional<std::string>& new_email, const std::string& subject) {
  const auto& user_id = call.session().user_id;
  // Six random digits.
  const auto code = crypto::random_digits(6);
  auto& db = call.db();
  store::Transaction transaction(db);
  db.run(
      "INSERT INTO account_codes (user_id, purpose, code_hash, new_email, expires_at, attempts) "
      "VALUES (?, ?, ?, ?, ?, 0) ON CONFLICT (user_id, purpose) DO UPDATE SET code_hash = excluded.code_hash, "
      "new_email = excluded.new_email, expires_at = excluded.expires_at, attempts = 0",
      user_id, purpose, code_hash(call.ctx, user_id, purpose, code), new_email, call.ctx.now() + kCodeLifetime);
  call.ctx.outbox.send({to, subject, "Your verification code is " + code + ". It expires in 15 minutes."},
                       call.ctx.now());
  transaction.commit();
}

// Counts the guess in a statement of its own, so a wrong guess stays counted when the request
// fails and parallel guesses all count. An e-mail change's code is good only with the address it
// was sent to. The code is used up once accepted.
void accept_code(Call& call, const std::string& purpose, const std::string& code,
                 const std::optional<std::string>& address = std::nullopt) {
  const auto& user_id = call.session().user_id;
  auto& db = call.db();
  // Counts the guess and reads the code in one statement. The attempts < 5 condition makes a sixth
  // guess match no row.
  auto row = db.query(
      "UPDATE account_codes SET attempts = attempts + 1 WHERE user_id = ? AND purpose = ? AND attempts < ? "
      "RETURNING code_hash, expires_at, new_email",
      user_id, purpose, kCodeAttempts);
  // No code at all and a used-up code give the same answer.
  if (!row.step()) throw HttpError(400, "Invalid OTP");
  const auto stored = row.text(0);
  const auto expires = row.integer(1);
  const auto new_email = row.optional_text(2);
  // Steps the statement through to its end before other statements run on the connection.
  while (row.step()) {
  }
  // Expiry is checked after the guess is counted, so guesses at an expired code still count.
  if (expires <= call.ctx.now()) throw HttpError(410, "The code has expired. Request a new one.");
  // Both the code and the address must match. For a password change both address values are empty,
  // so they always agree.
  if (!crypto::same_secret(stored, code_hash(call.ctx, user_id, purpose, code)) || new_email != address)
    throw HttpError(400, "Invalid OTP");
  // Deleting the row uses up the code, so the same code cannot be accepted twice.
  db.run("DELETE FROM account_codes WHERE user_id = ? AND purpose = ?", user_id, purpose);
}

// Google sorts before Microsoft, so a user linked to both is told Google.
std::optional<std::string> linked_provider(store::Connection& db, const std::string& user_id) {
  return db.text(
      "SELECT CASE provider WHEN 'google' THEN 'Google' ELSE 'Microsoft' END FROM provider_identities "
      "WHERE user_id = ? AND provider IN ('google', 'microsoft') ORDER BY provider LIMIT 1",
      user_id);
}

json start_email_change(Call& call) {
  const auto& user_id = call.session().user_id;
  auto& db = call.db();
  // The error also carries redirectTo, pointing the client at the security page.
  if (const auto provider = linked_provider(db, user_id))
    throw HttpError(403, "You cannot change your email because you are using " + *provider + " to sign in.",
                    {{"message", "You cannot change your email because you are using " + *provider + " to sign in."},
                     {"redirectTo", kSecurityPage}});
  const auto email = validation::normalise_email(http::required_text(call.body(), "email"));
  if (!validation::is_email(email)) throw HttpError(400, "Invalid email address");
  // Checked again on verification, since the address may be taken in the meantime.
  if (db.exists("SELECT 1 FROM users WHERE email = ?", email))
    throw HttpError(409, "An account with this email already exists");
  // The code goes to the new address, and the same address is stored with it for accept_code to
  // match.
  send_code(call, "change_email", email, email, "Confirm your new Quenby email address");
  return http::ok();
}

json verify_email_change(Call& call) {
  const auto& body = call.body();
  const auto email = validation::normalise_email(http::required_text(body, "email"));
  const auto otp = http::required_text(body, "otp");
  auto& db = call.db();
  // Called before the transaction opens, so its counted guess stays counted when a later step
  // fails.
  accept_code(call, "change_email", otp, email);
  store::Transaction transaction(db);
  // Another account may have taken the address since the code was sent.
  if (db.exists("SELECT 1 FROM users WHERE email = ? AND id <> ?", email, call.session().user_id))
    throw HttpError(409, "An account with this email already exists");
  db.run("UPDATE users SET email = ? WHERE id = ?", email, call.session().user_id);
  transaction.commit();
  return http::ok();
}

json start_password_change(Call& call) {
  // A password change code goes to the account's current address.
  const auto email = call.db().text("SELECT email FROM users WHERE id = ?", call.session().user_id);
  if (!email) throw HttpError(401, "Not signed in");
  send_code(call, "change_password", *email, std::nullopt, "Your Quenby password change code");
  return http::ok();
}

json verify_password_change(Call& call) {
  const auto& body = call.body();
  const auto password = http::required_text(body, "password");
  const auto otp = http::required_text(body, "otp");
  // The password is checked before the code is accepted, so a weak password does not use up the
  // code.
  const auto problems = validation::password_problems(password, validation::PasswordRules::SignUp);
  if (!problems.empty()) http::fail_form(400, {{"password", problems}});
  const auto user_id = call.session().user_id;
  auto& db = call.db();
  accept_code(call, "change_password", otp);
  store::Transaction transaction(db);
  db.run("UPDATE users SET password_hash = ? WHERE id = ?", crypto::hash_password(password), user_id);
  // Other sessions end with the old password; this one goes on under a new token.
  http::end_all_sessions(db, user_id);
  // The new session is created in the same transaction that ended the old ones, and its cookie
  // replaces the current one.
  http::start_session(db, call.ctx, user_id, call.response);
  transaction.commit();
  return http::ok();
}

// Unlinking is refused when it would leave the user with no way to sign in: no password and no
// other provider.
json unlink(Call& call, const std::string& provider) {
  const auto& user_id = call.session().user_id;
  auto& db = call.db();
  store::Transaction transaction(db);
  if (!db.exists("SELECT 1 FROM provider_identities WHERE user_id = ? AND provider = ?", user_id, provider))
    throw HttpError(404, "This account is not linked");
  // Counted inside the transaction together with the delete below.
  const bool has_password = db.exists("SELECT 1 FROM users WHERE id = ? AND password_hash IS NOT NULL", user_id);
  const auto others =
      db.integer("SELECT COUNT(*) FROM provider_identities WHERE user_id = ? AND provider <> ?", user_id, provider);
  if (!has_password && others == 0)
    throw HttpError(409, "You cannot unlink your only sign-in method. Set a password first.");
  db.run("DELETE FROM provider_identities WHERE user_id = ? AND provider = ?", user_id, provider);
  transaction.commit();
  return http::ok();
}

}  // namespace

void register_account(http::Router& router) {
  using namespace access;
  router.get("/api/settings/account/profile", signed_in(), profile);
  router.post("/api/settings/profile", signed_in(), save_profile);
  router.get("/api/settings/account/preferences", signed_in(), preferences);
  router.post("/api/settings/preferences/language", signed_in(), save_language);
  router.post("/api/settings/preferences/timezone", signed_in(), save_preferred_zone);
  router.post("/api/settings/preferences/communication", signed_in(), save_communication);
  router.get("/api/organisations", signed_in(), my_organisations);
  router.patch("/api/users/:userId/organisation", signed_in(), change_primary);
  router.post("/api/settings/profile/organisation/leave", signed_in(), leave);
  router.del("/api/settings/account/delete", signed_in(), delete_account);
  router.post("/api/auth/change-email", signed_in(), start_email_change);
  router.post("/api/auth/change-email/verify", signed_in(), verify_email_change);
  router.post("/api/auth/change-password", signed_in(), start_password_change);
  router.post("/api/auth/change-password/verify", signed_in(), verify_password_change);
  // Each route's lambda captures its own copy of the provider name.
  for (const std::string provider : {"google", "microsoft", "apple"})
    router.post("/api/auth/" + provider + "/unlink", signed_in(),
                [provider](Call& call) { return unlink(call, provider); });
}

}  // namespace quenby::modules
