// Organisation and project settings: details, addresses, administrators and deletion.
//
// Administrators are the holders of the owner template (organisation or project scope): the
// template grants every key, the settings right among them, so the lists these pages edit are the
// same records the permission maps are built from.
#include <algorithm>

#include "access/access.h"
#include "core/validation.h"
#include "modules/files/stored_files.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Absent text becomes JSON null.
json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

// The fields of one settings form: each is trimmed, an empty optional text becomes null, and every
// problem is collected under its field before the form is refused as a whole.
class Form {
 public:
  // Holds a reference to the body, so the body must outlive the form.
  explicit Form(const json& body) : body_(body) {}

  // Returns the trimmed text, or nullopt when the field is missing or blank. An over-long value is
  // still returned, with its error recorded, so refuse_if_invalid must run before the value is
  // used.
  std::optional<std::string> optional(const char* field, std::size_t limit, const std::string& too_long) {
    const auto raw = http::optional_text(body_, field);
    if (!raw) return std::nullopt;
    const auto text = validation::trim(*raw);
    if (text.empty()) return std::nullopt;
    if (validation::characters(text) > limit) add(field, too_long);
    return text;
  }

  // A required name: a missing field reads as empty and fails the two-character minimum. Length is
  // counted with validation::characters after trimming, so "  A " has length 1 and is refused.
  std::string name(const char* field, const std::string& too_short, const std::string& too_long) {
    const auto text = validation::trim(http::optional_text(body_, field).value_or(""));
    const auto length = validation::characters(text);
    if (length < 2) add(field, too_short);
    if (length > 100) add(field, too_long);
    return text;
  }

  // Keeps only the first message for each field; later problems with the same field are ignored.
  void add(const char* field, const std::string& message) {
    if (!errors_.contains(field)) errors_[field] = json::array({message});
  }
  // Lets a caller skip a cross-field check once one of its fields has already failed.
  bool has(const char* field) const { return errors_.contains(field); }

  // Answers 400 with every collected field error at once, and does nothing when there are none.
  void refuse_if_invalid() const {
    if (!errors_.empty()) http::fail_form(400, errors_);
  }

 private:
  const json& body_;
  json errors_ = json::object();
};

// For example, at_most(200) gives "Must be at most 200 characters".
std::string at_most(std::size_t limit) {
  return "Must be at most " + std::to_string(limit) + " characters";
}

// Address fields shared by the organisation office and the project address; only the organisation
// fills name.
struct Office {
  std::string name;
  std::optional<std::string> street1, street2, city, state, postal_code, country;
};

// Records every address problem on the form; a null name_field skips the name and leaves it empty.
Office read_office(Form& form, const char* name_field, const std::string& too_short) {
  Office office;
  if (name_field) office.name = form.name(name_field, too_short, "Must be at most 100 characters");
  office.street1 = form.optional("streetAddress1", 200, at_most(200));
  office.street2 = form.optional("streetAddress2", 200, at_most(200));
  office.city = form.optional("city", 100, at_most(100));
  office.state = form.optional("state", 100, at_most(100));
  office.postal_code = form.optional("postalCode", 20, at_most(20));
  office.country = form.optional("country", 50, at_most(50));
  return office;
}

// Stored files whose bytes may go once the records holding them are deleted.
std::vector<std::string> blobs_where(store::Connection& db, const std::string& condition, const std::string& id) {
  std::vector<std::string> blobs;
  // The condition text is spliced into the SQL and the single id is bound, so a condition refers
  // to it as ?1 when it uses it more than once. It must run before the deletions, while the file
  // rows still name their blobs.
  auto rows = db.query("SELECT DISTINCT blob_id FROM files WHERE " + condition, id);
  while (rows.step()) blobs.push_back(rows.text(0));
  return blobs;
}

// Removes the bytes no file refers to any more; called after the deletion is committed.
void release_blobs(Call& call, const std::vector<std::string>& blobs) {
  // A blob is removed only when no remaining files row refers to it. For example, a blob used both
  // by a deleted project file and by a surviving organisation file is kept.
  for (const auto& blob : blobs)
    if (!call.db().exists("SELECT 1 FROM files WHERE blob_id = ?", blob)) call.ctx.blobs.remove_blob(blob);
}

// Returns null when the organisation user no longer exists; both callers pass the organisation
// user id as id too.
json person(store::Connection& db, const std::string& id, const std::string& organisation_user_id) {
  auto row = db.query(
      "SELECT u.first_name, u.last_name, u.email FROM organisation_users ou JOIN users u ON u.id = ou.user_id "
      "WHERE ou.id = ?",
      organisation_user_id);
  if (!row.step()) return nullptr;
  return {{"id", id},
          {"organisationUserId", organisation_user_id},
          {"user", {{"firstName", row.text(0)}, {"lastName", row.text(1)}, {"email", row.text(2)}}}};
}

// ---- Organisation ------------------------------------------------------------------------------

constexpr const char* kOrganisationAdmins =
    "SELECT ou.id FROM organisation_users ou JOIN permission_templates t ON t.id = ou.template_id "
    "JOIN users u ON u.id = ou.user_id WHERE ou.organisation_id = ? AND ou.status = 'active' AND t.is_owner = 1 "
    "ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE, u.email";

// Administrators are active members whose template is marked owner, in name order; the ids are
// organisation_users ids.
std::vector<std::string> organisation_admin_ids(store::Connection& db, const std::string& organisation_id) {
  std::vector<std::string> ids;
  auto rows = db.query(kOrganisationAdmins, organisation_id);
  while (rows.step()) ids.push_back(rows.text(0));
  return ids;
}

// Builds the image route for a stored key: space organisations with key k gives
// /api/organisations/image/k. An absent key gives an empty string, though the callers check the
// key first.
std::string image_address(const char* space, const std::optional<std::string>& key) {
  if (!key) return "";
  return std::string("/api/") + space + "/image/" + *key;
}

// Feeds the organisation settings page: the defaults of both forms plus the image addresses.
json organisation_settings(Call& call) {
  const auto& organisation_id = call.organisation().organisation_id;
  auto row = call.db().query(
      "SELECT name, description, business_number, discipline, office_name, street_address1, street_address2, city, "
      "state, postal_code, country, logo, photo_url, mail_prefix FROM organisations WHERE id = ?",
      organisation_id);
  if (!row.step()) throw HttpError(404, "Organisation not found");
  // Description and business number are read as plain text, so an empty stored value is sent as
  // null.
  const auto blank_as_null = [](const std::string& text) { return text.empty() ? json(nullptr) : json(text); };
  // Any one of office name, first street line, city or country counts as an existing address;
  // street2, state or postal code alone do not.
  const bool has_address = !row.is_null(4) || !row.is_null(5) || !row.is_null(7) || !row.is_null(10);
  const auto logo = row.optional_text(11);
  const auto photo = row.optional_text(12);
  // An unset office name defaults to Main Office in the address form.
  return http::ok({{"infoFormDefaults",
                    {{"name", row.text(0)},
                     {"description", blank_as_null(row.text(1))},
                     {"businessNumber", blank_as_null(row.text(2))},
                     {"discipline", nullable(row.optional_text(3))}}},
                   {"addressFormDefaults",
                    {{"name", row.optional_text(4).value_or("Main Office")},
                     {"streetAddress1", nullable(row.optional_text(5))},
                     {"streetAddress2", nullable(row.optional_text(6))},
                     {"city", nullable(row.optional_text(7))},
                     {"state", nullable(row.optional_text(8))},
                     {"postalCode", nullable(row.optional_text(9))},
                     {"country", nullable(row.optional_text(10))}}},
                   {"organisationId", organisation_id},
                   {"hasExistingAddress", has_address},
                   {"organisationLogoUrl", logo ? json(image_address("organisations", logo)) : json(nullptr)},
                   {"organisationPhotoUrl", photo ? json(image_address("organisations", photo)) : json(nullptr)},
                   {"organisationMailPrefix", nullable(row.optional_text(13))}});
}

// Every field is validated before the update, so one bad field leaves the row untouched.
json save_organisation_info(Call& call) {
  Form form(call.body());
  const auto name = form.name("name", "Organisation name must be at least 2 characters.",
                              "Organisation name must be at most 100 characters.");
  const auto description = form.optional("description", 500, at_most(500));
  // Numbers are compared without their spacing, so "12 345" and "12345" are one organisation.
  const auto number = form.optional("businessNumber", 50, at_most(50));
  const auto discipline = form.optional("discipline", 100, at_most(100));
  form.refuse_if_invalid();
  // An absent description or business number is stored as an empty string, not null, while an
  // absent discipline is stored as null.
  call.db().run("UPDATE organisations SET name = ?, description = ?, business_number = ?, discipline = ? WHERE id = ?",
                name, description.value_or(""), validation::normalise_business_number(number.value_or("")), discipline,
                call.organisation().organisation_id);
  return http::ok();
}

// Overwrites every office column, so an address field left out of the body is cleared to null.
json save_organisation_office(Call& call) {
  Form form(call.body());
  const auto office = read_office(form, "name", "Office name must be at least 2 characters.");
  form.refuse_if_invalid();
  call.db().run(
      "UPDATE organisations SET office_name = ?, street_address1 = ?, street_address2 = ?, city = ?, state = ?, "
      "postal_code = ?, country = ? WHERE id = ?",
      office.name, office.street1, office.street2, office.city, office.state, office.postal_code, office.country,
      call.organisation().organisation_id);
  return http::ok();
}

// Sets or clears the organisation's mail prefix and echoes the stored value.
json save_mail_prefix(Call& call) {
  const auto& body = call.body();
  std::optional<std::string> prefix;
  // A missing or null field clears the prefix. Otherwise the value is trimmed and upper-cased, and
  // a blank result also clears it: " ab1 " becomes "AB1".
  if (body.contains("mailPrefix") && !body["mailPrefix"].is_null()) {
    prefix = validation::trim(http::required_text(body, "mailPrefix"));
    for (auto& c : *prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (prefix->empty()) prefix.reset();
  }
  // Refused with a plain 400 error rather than a form error; the limit applies to the trimmed
  // value.
  if (prefix && validation::characters(*prefix) > 8) throw HttpError(400, "Mail prefix must be at most 8 characters");
  call.db().run("UPDATE organisations SET mail_prefix = ? WHERE id = ?", prefix, call.organisation().organisation_id);
  return http::ok({{"mailPrefix", nullable(prefix)}});
}

// Returns a bare array of person objects, not wrapped by http::ok.
json organisation_admins(Call& call) {
  auto& db = call.db();
  auto list = json::array();
  for (const auto& id : organisation_admin_ids(db, call.organisation().organisation_id))
    list.push_back(person(db, id, id));
  return list;
}

// Active members only, sorted like the administrator list and returned as a bare array.
json organisation_users(Call& call) {
  auto list = json::array();
  auto rows = call.db().query(
      "SELECT ou.id, u.first_name, u.last_name, u.email FROM organisation_users ou JOIN users u ON u.id = ou.user_id "
      "WHERE ou.organisation_id = ? AND ou.status = 'active' "
      "ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE, u.email",
      call.organisation().organisation_id);
  while (rows.step())
    list.push_back(
        {{"id", rows.text(0)}, {"firstName", rows.text(1)}, {"lastName", rows.text(2)}, {"email", rows.text(3)}});
  return list;
}

// Both scopes look up the organisation-level template (no project id) marked owner; a missing one
// fails with 409 before anything is written.
std::string owner_template_of(store::Connection& db, const std::string& organisation_id, const char* scope) {
  const auto id = db.text(
      "SELECT id FROM permission_templates WHERE organisation_id = ? AND scope = ? AND project_id IS NULL "
      "AND is_owner = 1",
      organisation_id, scope);
  if (!id) throw HttpError(409, "This organisation has no owner template");
  return *id;
}

// The template an administrator goes back to: the scope's member template, else none.
std::optional<std::string> member_template_of(store::Connection& db, const std::string& organisation_id,
                                              const char* scope, const char* name) {
  // Matched by exact name; no match yields nullopt, which the callers bind as the new template id.
  return db.text(
      "SELECT id FROM permission_templates WHERE organisation_id = ? AND scope = ? AND project_id IS NULL "
      "AND is_owner = 0 AND name = ?",
      organisation_id, scope, name);
}

json add_organisation_admin(Call& call) {
  const auto& organisation_id = call.organisation().organisation_id;
  const auto member = http::required_text(call.body(), "organisationUserId");
  auto& db = call.db();
  // The person must be an active member of this organisation, else 404.
  if (!db.exists("SELECT 1 FROM organisation_users WHERE id = ? AND organisation_id = ? AND status = 'active'", member,
                 organisation_id))
    throw HttpError(404, "This user is not a member of the organisation");
  const auto admins = organisation_admin_ids(db, organisation_id);
  // Someone already holding the owner template gets 409, so the update below always changes the
  // template.
  if (std::find(admins.begin(), admins.end(), member) != admins.end())
    throw HttpError(409, "This user is already an administrator");
  // Becoming an administrator means switching the membership to the owner template; the former
  // template is not kept anywhere.
  db.run("UPDATE organisation_users SET template_id = ? WHERE id = ?",
         owner_template_of(db, organisation_id, "organisation"), member);
  return http::ok();
}

json remove_organisation_admin(Call& call) {
  const auto& organisation_id = call.organisation().organisation_id;
  const auto admin = call.query("adminId");
  auto& db = call.db();
  // The lookup, the checks and the update share one transaction, so the one-administrator rule is
  // checked against the same state the update changes.
  store::Transaction transaction(db);
  const auto admins = organisation_admin_ids(db, organisation_id);
  if (std::find(admins.begin(), admins.end(), admin) == admins.end()) throw HttpError(404, "Administrator not found");
  // With two administrators one may be removed; with only one, the call fails with 409.
  if (admins.size() <= 1) throw HttpError(409, "The organisation must keep at least one administrator");
  // The former administrator falls back to the Organisation Member template, or to null if that
  // template does not exist.
  db.run("UPDATE organisation_users SET template_id = ? WHERE id = ?",
         member_template_of(db, organisation_id, "organisation", "Organisation Member"), admin);
  transaction.commit();
  return http::ok();
}

// Removes the organisation's files and dependent records in one transaction, then frees
// unreferenced blob bytes after commit.
json delete_organisation(Call& call) {
  const auto& organisation_id = call.organisation().organisation_id;
  auto& db = call.db();
  std::vector<std::string> blobs;
  {
    store::Transaction transaction(db);
    // Blob ids are gathered first, covering files of the organisation, of its projects and of
    // documents it owns, because the deletions below remove the rows that name them.
    blobs = blobs_where(db,
                        "organisation_id = ?1 OR project_id IN (SELECT id FROM projects WHERE organisation_id = ?1) "
                        "OR id IN (SELECT id FROM documents WHERE owner_organisation_id = ?1)",
                        organisation_id);
    // Members working in it move on to another of their organisations, or to none.
    db.run(
        "UPDATE users SET active_organisation_id = (SELECT ou.organisation_id FROM organisation_users ou "
        "WHERE ou.user_id = users.id AND ou.organisation_id <> ?1 AND ou.status = 'active' "
        "ORDER BY ou.date_joined LIMIT 1) WHERE active_organisation_id = ?1",
        organisation_id);
    // Library documents and photos are rows of `files` too: their records go first.
    db.run("DELETE FROM library_documents WHERE organisation_id = ?1", organisation_id);
    db.run("DELETE FROM library_folders WHERE organisation_id = ?1", organisation_id);
    // Photo records of the organisation's projects, then their albums, go before the file rows
    // below.
    db.run("DELETE FROM photos WHERE project_id IN (SELECT id FROM projects WHERE organisation_id = ?1)", organisation_id);
    db.run("DELETE FROM photo_albums WHERE project_id IN (SELECT id FROM projects WHERE organisation_id = ?1)",
           organisation_id);
    db.run("DELETE FROM files WHERE id IN (SELECT id FROM documents WHERE owner_organisation_id = ?1)",
           organisation_id);
    // The remaining files of the organisation itself or of any of its projects.
    db.run(
        "DELETE FROM files WHERE organisation_id = ?1 OR project_id IN (SELECT id FROM projects WHERE "
        "organisation_id = ?1)",
        organisation_id);
    // The organisation row goes last, after every files row that points at it.
    db.run("DELETE FROM organisations WHERE id = ?", organisation_id);
    transaction.commit();
  }
  // Runs only after the transaction block has completed, so a deletion that throws never reaches
  // the blob removal.
  release_blobs(call, blobs);
  return http::ok({{"redirectTo", "/dashboard"}});
}

// ---- Project -----------------------------------------------------------------------------------

// The project's administrators: its people holding the owner template.
std::vector<std::string> project_admin_ids(store::Connection& db, const std::string& project_id) {
  std::vector<std::string> ids;
  // Ids are organisation_users ids, the same kind the organisation admin list holds, so
  // remove_project_admin can compare the two lists directly.
  auto rows = db.query(
      "SELECT pm.organisation_user_id FROM project_members pm JOIN permission_templates t ON t.id = pm.template_id "
      "JOIN organisation_users ou ON ou.id = pm.organisation_user_id JOIN users u ON u.id = ou.user_id "
      "WHERE pm.project_id = ? AND t.is_owner = 1 "
      "ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE, u.email",
      project_id);
  while (rows.step()) ids.push_back(rows.text(0));
  return ids;
}

// Returns the defaults of the project info and address forms.
json project_settings(Call& call) {
  const auto& project = call.project();
  auto& db = call.db();
  auto row = db.query(
      "SELECT p.name, p.description, p.code, p.project_value, p.project_type, p.project_status, p.project_stage, "
      "p.project_category, p.project_currency, p.project_start_date, p.project_end_date, p.project_owner, "
      "p.project_manager_id, p.street_address1, p.street_address2, p.city, p.state, p.postal_code, p.country, "
      "p.time_zone, p.latitude, p.longitude, p.logo, p.photo_url FROM projects p WHERE p.id = ?",
      project.project_id);
  if (!row.step()) throw HttpError(404, "Project not found");
  // Formats a real column without trailing zeros. std::to_string gives six decimals, so -33.865
  // becomes -33.865000 and is trimmed to -33.865, while 151 goes from 151.000000 to 151. and then
  // to 151.
  const auto number = [&](int column) {
    const auto value = row.optional_real(column);
    if (!value) return json(nullptr);
    auto text = std::to_string(*value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return json(text);
  };
  const auto logo = row.optional_text(22);
  const auto photo = row.optional_text(23);
  // projectValue is read as text, unlike the coordinates, and projectCurrency as plain text, so
  // that field is never null.
  return http::ok({{"infoForm",
                    {{"name", row.text(0)},
                     {"description", nullable(row.optional_text(1))},
                     {"projectCode", nullable(row.optional_text(2))},
                     {"projectValue", nullable(row.optional_text(3))},
                     {"projectType", nullable(row.optional_text(4))},
                     {"projectStatus", nullable(row.optional_text(5))},
                     {"projectStage", nullable(row.optional_text(6))},
                     {"projectCategory", nullable(row.optional_text(7))},
                     {"projectCurrency", row.text(8)},
                     {"projectStartDate", nullable(row.optional_text(9))},
                     {"projectEndDate", nullable(row.optional_text(10))},
                     {"projectOwner", nullable(row.optional_text(11))},
                     {"projectManager", nullable(row.optional_text(12))}}},
                   {"addressForm",
                    {{"streetAddress1", nullable(row.optional_text(13))},
                     {"streetAddress2", nullable(row.optional_text(14))},
                     {"city", nullable(row.optional_text(15))},
                     {"state", nullable(row.optional_text(16))},
                     {"postalCode", nullable(row.optional_text(17))},
                     {"country", nullable(row.optional_text(18))},
                     {"projectTimeZone", nullable(row.optional_text(19))},
                     {"projectLatitude", number(20)},
                     {"projectLongitude", number(21)}}},
                   {"projectId", project.project_id},
                   {"organisationId", project.organisation_id},
                   {"projectLogoUrl", logo ? json(image_address("projects", logo)) : json(nullptr)},
                   {"projectPhotoUrl", photo ? json(image_address("projects", photo)) : json(nullptr)}});
}

// An optional date of at most ten characters that must pass validation::is_iso_date; the value is
// returned even when wrong, with its error recorded.
std::optional<std::string> checked_date(Form& form, const char* field) {
  auto value = form.optional(field, 10, "Please select a valid date.");
  if (value && !validation::is_iso_date(*value)) form.add(field, "Please select a valid date.");
  return value;
}

// Validates the whole info form, resolves the manager to an organisation user id, updates the
// project and returns its fresh record.
json save_project_info(Call& call) {
  const auto& project = call.project();
  auto& db = call.db();
  Form form(call.body());
  const auto name =
      form.name("name", "Project name must be at least 2 characters.", "Project name must be at most 100 characters.");
  const auto description = form.optional("description", 500, at_most(500));
  const auto code = form.optional("projectCode", 50, at_most(50));
  const auto value = form.optional("projectValue", 50, at_most(50));
  // Only digits and points are allowed, so "1,000" is refused while "1000.50" passes.
  if (value && value->find_first_not_of("0123456789.") != std::string::npos)
    form.add("projectValue", "Project value may hold only digits and a decimal point");
  const auto type = form.optional("projectType", 50, at_most(50));
  const auto status = form.optional("projectStatus", 50, at_most(50));
  const auto stage = form.optional("projectStage", 50, at_most(50));
  const auto category = form.optional("projectCategory", 50, at_most(50));
  // An absent currency defaults to AUD.
  const auto currency = form.optional("projectCurrency", 5, at_most(5)).value_or("AUD");
  const auto start = checked_date(form, "projectStartDate");
  const auto end = checked_date(form, "projectEndDate");
  // Compared only when both dates passed their own checks; dates in YYYY-MM-DD form order
  // correctly as strings, so a plain string comparison decides.
  if (start && end && !form.has("projectStartDate") && !form.has("projectEndDate") && *end < *start)
    form.add("projectEndDate", "End date cannot be before start date");
  const auto owner = form.optional("projectOwner", 100, at_most(100));
  auto manager = form.optional("projectManager", 100, at_most(100));
  form.refuse_if_invalid();
  // The manager is kept as the person's place in the organisation; a name chosen earlier is
  // matched to the project's people.
  if (manager) {
    // Accepts either a project member's organisation user id or a full name equal to the trimmed
    // first name, a space and the last name; when several members share that name, the first row
    // found wins.
    const auto found = db.text(
        "SELECT ou.id FROM project_members pm JOIN organisation_users ou ON ou.id = pm.organisation_user_id "
        "JOIN users u ON u.id = ou.user_id WHERE pm.project_id = ?1 AND (ou.id = ?2 OR "
        "trim(u.first_name || ' ' || u.last_name) = ?2) LIMIT 1",
        project.project_id, *manager);
    // This refusal can come only after every other field has passed, since the form was checked
    // above.
    if (!found) http::fail_form(400, {{"projectManager", {"Choose a person from the project directory"}}});
    manager = found;
  }
  // Every column is overwritten, so fields left out of the body are cleared.
  db.run(
      "UPDATE projects SET name = ?, description = ?, code = ?, project_value = ?, project_type = ?, "
      "project_status = ?, project_stage = ?, project_category = ?, project_currency = ?, project_start_date = ?, "
      "project_end_date = ?, project_owner = ?, project_manager_id = ? WHERE id = ?",
      name, description, code, value, type, status, stage, category, currency, start, end, owner, manager,
      project.project_id);
  return http::ok({{"project", project_record(db, project.project_id)}});
}

// Parses a coordinate within plus or minus limit. The whole text must be consumed, so "12abc" is
// refused, and the exceptions std::stod throws for non-numbers or overflow fall through to the
// same error.
std::optional<double> coordinate(Form& form, const char* field, double limit) {
  const auto text = form.optional(field, 20, at_most(20));
  if (!text) return std::nullopt;
  try {
    std::size_t used = 0;
    const double value = std::stod(*text, &used);
    if (used == text->size() && value >= -limit && value <= limit) return value;
  } catch (const std::exception&) {
  }
  // The message uses whole numbers: a limit of 90 gives "Enter a number between -90 and 90".
  form.add(field, "Enter a number between -" + std::to_string(static_cast<int>(limit)) + " and " +
                      std::to_string(static_cast<int>(limit)));
  return std::nullopt;
}

// Project addresses have no name field, so read_office gets a null name field.
json save_project_address(Call& call) {
  Form form(call.body());
  const auto office = read_office(form, nullptr, "");
  const auto zone = form.optional("projectTimeZone", 50, at_most(50));
  const auto latitude = coordinate(form, "projectLatitude", 90);
  const auto longitude = coordinate(form, "projectLongitude", 180);
  form.refuse_if_invalid();
  call.db().run(
      "UPDATE projects SET street_address1 = ?, street_address2 = ?, city = ?, state = ?, postal_code = ?, "
      "country = ?, time_zone = ?, latitude = ?, longitude = ? WHERE id = ?",
      office.street1, office.street2, office.city, office.state, office.postal_code, office.country, zone, latitude,
      longitude, call.project().project_id);
  return http::ok();
}

// A bare array of person objects, like the organisation list.
json project_admins(Call& call) {
  auto& db = call.db();
  auto list = json::array();
  for (const auto& id : project_admin_ids(db, call.project().project_id)) list.push_back(person(db, id, id));
  return list;
}

// The project's people, for the manager picker.
json project_users(Call& call) {
  auto list = json::array();
  auto rows = call.db().query(
      "SELECT ou.id, u.first_name, u.last_name, u.email FROM project_members pm JOIN organisation_users ou "
      "ON ou.id = pm.organisation_user_id JOIN users u ON u.id = ou.user_id WHERE pm.project_id = ? "
      "ORDER BY u.first_name COLLATE NOCASE, u.last_name COLLATE NOCASE, u.email",
      call.project().project_id);
  while (rows.step())
    list.push_back({{"organisationUserId", rows.text(0)},
                    {"firstName", rows.text(1)},
                    {"lastName", rows.text(2)},
                    {"email", rows.text(3)}});
  // Unlike the administrator lists, this one is wrapped by http::ok under users.
  return http::ok({{"users", list}});
}

// Makes an active member of the project's organisation a project administrator, adding them to the
// project if they are not yet on it.
json add_project_admin(Call& call) {
  const auto& project = call.project();
  const auto member = http::required_text(call.body(), "organisationUserId");
  auto& db = call.db();
  if (!db.exists("SELECT 1 FROM organisation_users WHERE id = ? AND organisation_id = ? AND status = 'active'", member,
                 project.organisation_id))
    throw HttpError(404, "This user is not a member of the host organisation");
  const auto owner = owner_template_of(db, project.organisation_id, "project");
  // The upsert inserts a new member with the role Project Owner, or switches an existing member's
  // template while keeping their role. Its WHERE skips the update when the template is already the
  // owner one, leaving a change count of 0.
  const auto changed = db.run(
      "INSERT INTO project_members (project_id, organisation_user_id, template_id, role, date_joined) "
      "VALUES (?, ?, ?, 'Project Owner', ?) ON CONFLICT (project_id, organisation_user_id) DO UPDATE SET "
      "template_id = excluded.template_id WHERE template_id IS NOT excluded.template_id",
      project.project_id, member, owner, iso_timestamp(call.ctx.now()));
  // A zero count means the person already held the owner template.
  if (changed == 0) throw HttpError(409, "This user is already an administrator");
  return http::ok();
}

// Checks run in this order: not an administrator (404), an organisation administrator (409), the
// last administrator (409).
json remove_project_admin(Call& call) {
  const auto& project = call.project();
  const auto admin = call.query("adminId");
  auto& db = call.db();
  store::Transaction transaction(db);
  const auto admins = project_admin_ids(db, project.project_id);
  if (std::find(admins.begin(), admins.end(), admin) == admins.end()) throw HttpError(404, "Administrator not found");
  const auto organisation_admins = organisation_admin_ids(db, project.organisation_id);
  // Organisation administrators are compared by organisation user id, which project_admin_ids also
  // returns.
  if (std::find(organisation_admins.begin(), organisation_admins.end(), admin) != organisation_admins.end())
    throw HttpError(409, "Organisation admins cannot be removed from project admin list");
  if (admins.size() <= 1) throw HttpError(409, "The project must keep at least one administrator");
  // Demotion sets the Project Member template, or null when that template is missing, and resets
  // the role.
  db.run(
      "UPDATE project_members SET template_id = ?, role = 'Project Member' WHERE project_id = ? AND "
      "organisation_user_id = ?",
      member_template_of(db, project.organisation_id, "project", "Project Member"), project.project_id, admin);
  transaction.commit();
  return http::ok();
}

// Follows the same pattern as organisation deletion, limited to the project's files, photos and
// albums.
json delete_project(Call& call) {
  const auto& project_id = call.project().project_id;
  auto& db = call.db();
  std::vector<std::string> blobs;
  {
    store::Transaction transaction(db);
    blobs = blobs_where(db, "project_id = ?1", project_id);
    // Photos are rows of `files` too: their records go first.
    db.run("DELETE FROM photos WHERE project_id = ?", project_id);
    db.run("DELETE FROM photo_albums WHERE project_id = ?", project_id);
    db.run("DELETE FROM files WHERE project_id = ?", project_id);
    // The project row is removed last, after its file rows.
    db.run("DELETE FROM projects WHERE id = ?", project_id);
    transaction.commit();
  }
  release_blobs(call, blobs);
  return http::ok();
}

}  // namespace

void register_settings(http::Router& router) {
  using namespace access;
  // One guard, requiring can_manage_project_settings, serves every project settings route; routes
  // whose path carries no project id use its from_query or from_body variant.
  const auto project_admin = project_member("can_manage_project_settings");
  router.get("/api/organisation/:organisationId/settings", organisation_admin(), organisation_settings);
  router.post("/api/organisations/:organisationId/settings/info", organisation_admin(), save_organisation_info);
  router.post("/api/organisations/:organisationId/settings/address", organisation_admin(), save_organisation_office);
  router.put("/api/organisations/:organisationId/mail-prefix", organisation_admin(), save_mail_prefix);
  // Project administrators read these too: the organisation's administrators stay on every project.
  router.get("/api/organisations/admins", organisation_member().from_query(), organisation_admins);
  router.get("/api/organisations/users", organisation_member().from_query(), organisation_users);
  router.post("/api/organisations/admins", organisation_admin().from_body(), add_organisation_admin);
  router.del("/api/organisations/admins", organisation_admin().from_query(), remove_organisation_admin);
  router.del("/api/organisations/delete", organisation_admin().from_body(), delete_organisation);

  router.get("/api/project/:organisationId/:projectId/settings", project_admin, project_settings);
  router.post("/api/projects/:projectId/settings/info", project_admin, save_project_info);
  router.post("/api/projects/:projectId/settings/address", project_admin, save_project_address);
  router.get("/api/projects/admins", project_admin.from_query(), project_admins);
  // The user list needs only can_view_directory, not settings rights.
  router.get("/api/directory/:projectId/users", project_member("can_view_directory"), project_users);
  router.post("/api/projects/admins", project_admin.from_body(), add_project_admin);
  router.del("/api/projects/admins", project_admin.from_query(), remove_project_admin);
  router.del("/api/projects/delete", project_admin.from_body(), delete_project);
}

}  // namespace quenby::modules
