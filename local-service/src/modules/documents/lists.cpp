// The lists a project classifies its documents by (types, statuses with badge styles,
// disciplines), the organisation templates a project activates, defaults, and the document
// workflow templates.
#include <array>
#include <regex>

#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/documents/documents.h"

namespace quenby::modules::documents {

using http::Call;
using http::HttpError;

namespace {

// The names of one list kind, used for the `kind` column, URL segments, JSON keys and error
// messages.
struct KindInfo {
  ListKind kind;
  const char* name;        // "type"
  const char* path;        // "types"
  const char* defaults;    // "document-types"
  const char* list_field;  // "documentTypes"
  const char* id_field;    // "documentTypeId"
  const char* label;       // "document type"
};

// This order (type, status, discipline) is the order in which page answers are filled and routes
// are registered.
constexpr std::array kKinds{
    KindInfo{ListKind::Type, "type", "types", "document-types", "documentTypes", "documentTypeId", "document type"},
    KindInfo{ListKind::Status, "status", "statuses", "document-statuses", "documentStatuses", "documentStatusId",
             "document status"},
    KindInfo{ListKind::Discipline, "discipline", "disciplines", "document-disciplines", "documentDisciplines",
             "documentDisciplineId", "document discipline"},
};

// Raises logic_error only for a ListKind value that has no entry in kKinds.
const KindInfo& info(ListKind kind) {
  for (const auto& entry : kKinds)
    if (entry.kind == kind) return entry;
  throw std::logic_error("unknown list kind");
}

// A null description is stored as NULL. Types and disciplines always use "default" as their style.
struct DefaultEntry {
  const char* name;
  const char* description;
  const char* style;
};

std::vector<DefaultEntry> default_entries(ListKind kind) {
  switch (kind) {
    case ListKind::Type:
      return {{"Drawing", "Plans, sections, elevations and details", "default"},
              {"Specification", "Written requirements for materials and workmanship", "default"},
              {"Report", "Reports, assessments and studies", "default"},
              {"Schedule", "Door, finish and equipment schedules", "default"},
              {"Model", "Building information models", "default"}};
    case ListKind::Status:
      return {{"For Information", nullptr, "secondary"}, {"For Review", nullptr, "warning"},
              {"Approved", nullptr, "success"},          {"For Construction", nullptr, "default"},
              {"Rejected", nullptr, "destructive"},      {"Superseded", nullptr, "outline"}};
    case ListKind::Discipline:
      return {{"Architecture", nullptr, "default"}, {"Structural", nullptr, "default"},
              {"Civil", nullptr, "default"},        {"Mechanical", nullptr, "default"},
              {"Electrical", nullptr, "default"},   {"Hydraulic", nullptr, "default"}};
  }
  // Reached only for a ListKind value outside the three the switch handles.
  return {};
}

// The badge styles a status may carry. style_of accepts exactly these, case-sensitively.
constexpr std::array kStyles{"default", "secondary", "destructive", "warning", "success", "outline"};

json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

// entry_json reads columns 0 to 5 in this order. Callers append one more column after the trailing
// space, which is read at index 6.
constexpr const char* kEntryColumns = "SELECT e.id, e.name, e.description, e.organisation_id, e.project_id, e.style ";

// Only statuses get documentStatusStyle. A NULL description or project_id becomes JSON null.
json entry_json(store::Statement& row, ListKind kind) {
  json entry{{"id", row.text(0)},
             {"name", row.text(1)},
             {"description", nullable(row.optional_text(2))},
             {"organisationId", row.text(3)},
             {"projectId", nullable(row.optional_text(4))}};
  if (kind == ListKind::Status) entry["documentStatusStyle"] = row.text(5);
  return entry;
}

// Entry ids are chosen by the client. For example, "type-01" passes, while "a b" or 65 characters
// are refused.
bool valid_client_id(const std::string& id) {
  static const std::regex pattern("^[A-Za-z0-9_-]{1,64}$");
  return std::regex_match(id, pattern);
}

// An absent style becomes "default", and any other unknown value is a 400.
std::string style_of(const json& body) {
  const auto style = http::optional_text(body, "documentStatusStyle").value_or("default");
  for (const auto* known : kStyles)
    if (style == known) return style;
  throw HttpError(400, "documentStatusStyle must be one of default, secondary, destructive, warning, success, outline");
}

// The description is trimmed. A blank one becomes nullopt and is stored as NULL. Over 500 bytes
// after trimming is a 400; std::string size counts bytes, so multi-byte characters count more than
// once.
std::optional<std::string> description_of(const json& body) {
  auto description = http::optional_text(body, "description");
  if (description) {
    *description = validation::trim(*description);
    if (description->empty()) return std::nullopt;
    if (description->size() > 500) throw HttpError(400, "Description must be at most 500 characters");
  }
  return description;
}

// The name is required and trimmed, and must be 1 to 100 bytes.
std::string name_of(const json& body) {
  const auto name = validation::trim(http::required_text(body, "name"));
  if (name.empty()) throw HttpError(400, "Name is required");
  if (name.size() > 100) throw HttpError(400, "Name must be at most 100 characters");
  return name;
}

// Who may change the entries of a place: the project's or the organisation's tools key.
void require_tools(Call& call, const std::string& organisation_id, const std::optional<std::string>& project_id) {
  auto& db = call.db();
  const auto& user = call.session().user_id;
  // Project entries need the project's tools key. Organisation-level entries, with no project,
  // need the organisation's tools key.
  if (project_id) {
    const auto access = access::project_access(db, user, organisation_id, *project_id);
    access::require(access.permissions, "tools", "can_manage_project_tools");
  } else {
    const auto access = access::organisation_membership(db, user, organisation_id);
    access::require(access.permissions, "tools", "can_manage_organisation_tools");
  }
}

struct Place {
  std::string organisation_id;
  std::optional<std::string> project_id;
};

// The kind is part of the lookup, so an id of another kind is a 404. For example, a status id on
// the types route answers "No such document type".
Place place_of_entry(store::Connection& db, const std::string& id, ListKind kind) {
  auto row = db.query("SELECT organisation_id, project_id FROM document_list_entries WHERE id = ? AND kind = ?", id,
                      kind_name(kind));
  if (!row.step()) throw HttpError(404, "No such " + std::string(info(kind).label));
  return {row.text(0), row.optional_text(1)};
}

// There is no kind filter and the step is unchecked. Callers use this only for an id just inserted
// or found by place_of_entry.
json read_entry(store::Connection& db, const std::string& id, ListKind kind) {
  auto row = db.query(std::string(kEntryColumns) + "FROM document_list_entries e WHERE e.id = ?", id);
  row.step();
  return entry_json(row, kind);
}

// Checks run in this order: id format, permission on the stated place, then name, description and
// style, then a 409 for an id that is already taken, of any kind.
json create_entry(Call& call, ListKind kind) {
  const auto& body = call.body();
  const auto id = http::required_text(body, "id");
  if (!valid_client_id(id)) throw HttpError(400, "id must be 1 to 64 letters, digits, '-' or '_'");
  const auto organisation_id = http::required_text(body, "organisationId");
  auto project_id = http::optional_text(body, "projectId");
  // An empty projectId means an organisation-level entry.
  if (project_id && project_id->empty()) project_id.reset();
  require_tools(call, organisation_id, project_id);
  const auto name = name_of(body);
  const auto description = description_of(body);
  const auto style = kind == ListKind::Status ? style_of(body) : std::string("default");
  auto& db = call.db();
  if (db.exists("SELECT 1 FROM document_list_entries WHERE id = ?", id))
    throw HttpError(409, "An entry with this id already exists");
  db.run(
      "INSERT INTO document_list_entries (id, kind, organisation_id, project_id, name, description, style, "
      "date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      id, kind_name(kind), organisation_id, project_id, name, description, style, iso_timestamp(call.ctx.now()));
  // The same entry is answered under both `data` and `entry`.
  return http::ok({{"data", read_entry(db, id, kind)}, {"entry", read_entry(db, id, kind)}});
}

// Each update needs a name. The description is replaced, so leaving it out clears it to NULL.
json update_entry(Call& call, ListKind kind) {
  const auto id = call.param("id");
  auto& db = call.db();
  const auto place = place_of_entry(db, id, kind);
  require_tools(call, place.organisation_id, place.project_id);
  const auto& body = call.body();
  const auto name = name_of(body);
  const auto description = description_of(body);
  // The style changes only for statuses, and only when the body names it.
  if (kind == ListKind::Status && body.contains("documentStatusStyle"))
    db.run("UPDATE document_list_entries SET style = ? WHERE id = ?", style_of(body), id);
  db.run("UPDATE document_list_entries SET name = ?, description = ? WHERE id = ?", name, description, id);
  return http::ok({{"data", read_entry(db, id, kind)}});
}

json delete_entry(Call& call, ListKind kind) {
  const auto id = call.param("id");
  auto& db = call.db();
  const auto place = place_of_entry(db, id, kind);
  require_tools(call, place.organisation_id, place.project_id);
  db.run("DELETE FROM document_list_entries WHERE id = ?", id);
  return http::ok();
}

// The organisation comes from the request body through the route's access check. The tools
// permission is checked here.
json organisation_defaults(Call& call, ListKind kind) {
  const auto& access = call.organisation();
  access::require(access.permissions, "tools", "can_manage_organisation_tools");
  auto& db = call.db();
  // The transaction commits all of one call's defaults together.
  store::Transaction transaction(db);
  auto created = create_default_entries(db, access.organisation_id, std::nullopt, kind, iso_timestamp(call.ctx.now()));
  transaction.commit();
  // The created entries are answered under the kind's list key, for example "documentStatuses".
  return http::ok({{info(kind).list_field, created}});
}

// The route already requires can_manage_project_tools on the project.
json project_defaults(Call& call, ListKind kind) {
  const auto& access = call.project();
  auto& db = call.db();
  store::Transaction transaction(db);
  auto created =
      create_default_entries(db, access.organisation_id, access.project_id, kind, iso_timestamp(call.ctx.now()));
  transaction.commit();
  return http::ok({{info(kind).list_field, created}});
}

// The activation requests name only the project, in the body.
access::ProjectAccess tools_project(Call& call) {
  const auto project_id = http::required_text(call.body(), "projectId");
  // This is the overload that takes only the user and the project; the organisation comes back in
  // the access.
  auto access = access::project_access(call.db(), call.session().user_id, project_id);
  access::require(access.permissions, "tools", "can_manage_project_tools");
  return access;
}

// The id is read from the kind's field, for example documentStatusId. isActive defaults to true.
json activate_entry(Call& call, ListKind kind) {
  const auto access = tools_project(call);
  const auto& body = call.body();
  const auto id = http::required_text(body, info(kind).id_field);
  const auto active = http::optional_bool(body, "isActive").value_or(true);
  auto& db = call.db();
  const auto place = place_of_entry(db, id, kind);
  // Only organisation-level entries of the project's own organisation can be activated. Project
  // entries and other organisations' entries are a 404.
  if (place.project_id || place.organisation_id != access.organisation_id)
    throw HttpError(404, "No such organisation " + std::string(info(kind).label));
  // INSERT OR IGNORE makes a repeated activation do nothing. Deactivating an inactive entry
  // deletes nothing. Either way the requested state is answered.
  if (active)
    db.run("INSERT OR IGNORE INTO document_list_activations (entry_id, project_id) VALUES (?, ?)", id,
           access.project_id);
  else
    db.run("DELETE FROM document_list_activations WHERE entry_id = ? AND project_id = ?", id, access.project_id);
  return http::ok({{"isActive", active}});
}

json activate_all(Call& call) {
  const auto& access = call.project();
  auto& db = call.db();
  // Only list entries of any kind count as templates here. An organisation with workflow templates
  // alone gets this 400.
  if (!has_organisation_templates(db, access.organisation_id))
    throw HttpError(400, "Your organisation has no document templates to activate");
  store::Transaction transaction(db);
  const auto activated = activate_all_templates(db, access.organisation_id, access.project_id);
  transaction.commit();
  return http::ok({{"activated", activated}});
}

// ---- Workflow templates (shared storage with the contract workflow templates) ----

json workflow_templates(store::Connection& db, const std::string& organisation_id,
                        const std::optional<std::string>& project_id, const std::optional<std::string>& activation,
                        const std::string& type) {
  // With a project_id, the query picks that project's own templates, since `t.project_id = ?`
  // never matches NULL. Without one, it picks the organisation-level templates. `activation` only
  // feeds the EXISTS column.
  auto rows = db.query(
      "SELECT t.id, t.name, t.steps, t.organisation_id, t.project_id, "
      "EXISTS (SELECT 1 FROM workflow_template_activations a WHERE a.template_id = t.id AND a.project_id = ?) "
      "FROM workflow_templates t WHERE t.organisation_id = ? AND t.template_type = ? "
      "AND ((? IS NULL AND t.project_id IS NULL) OR t.project_id = ?) ORDER BY t.name, t.id",
      activation.value_or(""), organisation_id, type, project_id, project_id);
  auto list = json::array();
  while (rows.step()) {
    // Steps are stored as JSON text and parsed without throwing. A value that does not parse, or
    // is not an array, is answered as [].
    auto steps = json::parse(rows.text(2), nullptr, false);
    json entry{{"id", rows.text(0)},
               {"name", rows.text(1)},
               {"steps", steps.is_array() ? steps : json::array()},
               {"organisationId", rows.text(3)},
               {"projectId", nullable(rows.optional_text(4))},
               {"templateType", type}};
    // isActive is added only when the activation state for a project was asked for.
    if (activation) entry["isActive"] = rows.integer(5) != 0;
    list.push_back(std::move(entry));
  }
  return list;
}

json activate_workflow_template(Call& call) {
  const auto access = tools_project(call);
  const auto& body = call.body();
  const auto id = http::required_text(body, "workflowTemplateId");
  // The contract screens send `isActive`, the document screens `activate`.
  const auto active = http::optional_bool(body, "activate").value_or(http::optional_bool(body, "isActive").value_or(true));
  auto& db = call.db();
  // Only organisation-level templates of the project's organisation are accepted, whatever their
  // template_type.
  if (!db.exists("SELECT 1 FROM workflow_templates WHERE id = ? AND organisation_id = ? AND project_id IS NULL", id,
                 access.organisation_id))
    throw HttpError(404, "No such organisation workflow template");
  if (active)
    db.run("INSERT OR IGNORE INTO workflow_template_activations (template_id, project_id) VALUES (?, ?)", id,
           access.project_id);
  else
    db.run("DELETE FROM workflow_template_activations WHERE template_id = ? AND project_id = ?", id, access.project_id);
  return http::ok({{"isActive", active}});
}

json delete_workflow_template(Call& call) {
  const auto id = call.param("id");
  auto& db = call.db();
  auto row = db.query("SELECT organisation_id, project_id FROM workflow_templates WHERE id = ?", id);
  if (!row.step()) throw HttpError(404, "No such workflow template");
  // Permission follows the template's place, as with list entries.
  require_tools(call, row.text(0), row.optional_text(1));
  db.run("DELETE FROM workflow_templates WHERE id = ?", id);
  return http::ok();
}

// ---- Page data ----

json project_tools_layout(Call& call) {
  const auto& access = call.project();
  auto& db = call.db();
  // workflowTemplates holds the project's own document templates. orgWorkflowTemplates holds the
  // organisation's templates, each with isActive for this project.
  json answer{{"hasDocumentSettings", has_document_settings(db, access.project_id)},
              {"hasOrgTemplates", has_organisation_templates(db, access.organisation_id)},
              {"workflowTemplates", workflow_templates(db, access.organisation_id, access.project_id, std::nullopt,
                                                       "document")},
              {"orgWorkflowTemplates", workflow_templates(db, access.organisation_id, std::nullopt,
                                                          access.project_id, "document")}};
  for (const auto& kind : kKinds) {
    auto own = db.query(std::string(kEntryColumns) +
                            "FROM document_list_entries e WHERE e.project_id = ? AND e.kind = ? ORDER BY e.name, e.id",
                        access.project_id, kind.name);
    auto list = json::array();
    while (own.step()) list.push_back(entry_json(own, kind.kind));
    answer[kind.list_field] = std::move(list);
    // The key is built by capitalising the list key, for example "documentTypes" →
    // "orgDocumentTypes". This relies on every list_field starting with "d".
    std::string org_field = kind.list_field;
    org_field[0] = 'D';
    answer["org" + org_field] = organisation_lists(db, access.organisation_id, kind.kind, access.project_id);
  }
  return http::ok(std::move(answer));
}

json organisation_settings_page(Call& call) {
  const auto& access = call.organisation();
  auto& db = call.db();
  json answer = json::object();
  for (const auto& kind : kKinds)
    answer[kind.list_field] = organisation_lists(db, access.organisation_id, kind.kind, std::nullopt);
  return http::ok(std::move(answer));
}

// The lists for forms: a project's lists in use, or the organisation's templates.
json read_lists(Call& call, bool with_level) {
  auto& db = call.db();
  const auto& user = call.session().user_id;
  const auto organisation_id = call.query("organisationId");
  const auto project_id = call.query("projectId");
  json lists = json::object();
  // projectId takes precedence over organisationId. When organisationId is given as well, it is
  // passed to the project lookup.
  if (!project_id.empty()) {
    const auto access = organisation_id.empty() ? access::project_access(db, user, project_id)
                                                : access::project_access(db, user, organisation_id, project_id);
    // Any permission in the documents category is enough to read the lists.
    if (!access::holds_category(access.permissions, "documents"))
      throw HttpError(403, "You do not have permission to do this");
    for (const auto& kind : kKinds) lists[kind.list_field] = lists_in_use(db, project_id, kind.kind, with_level);
  } else {
    if (organisation_id.empty()) throw HttpError(400, "organisationId or projectId is required");
    // The membership check runs before the organisation's templates are read. Its returned access
    // is not used.
    access::organisation_membership(db, user, organisation_id);
    for (const auto& kind : kKinds) {
      auto entries = organisation_lists(db, organisation_id, kind.kind, std::nullopt);
      if (with_level)
        for (auto& entry : entries) entry["level"] = "organisation";
      lists[kind.list_field] = std::move(entries);
    }
  }
  return lists;
}

}  // namespace


const char* kind_name(ListKind kind) {
  return info(kind).name;
}

// The result combines the project's own entries with the organisation entries activated for it.
// Column 6 is 1 for organisation entries. Ordering by `project_id IS NOT NULL` puts organisation
// entries first. For example, an activated organisation "Approved" comes before a project "Draft",
// and names sort within each group.
json lists_in_use(store::Connection& db, const std::string& project_id, ListKind kind, bool with_level) {
  auto rows = db.query(std::string(kEntryColumns) +
                           ", e.project_id IS NULL FROM document_list_entries e WHERE e.kind = ? AND (e.project_id = ? "
                           "OR (e.project_id IS NULL AND EXISTS (SELECT 1 FROM document_list_activations a "
                           "WHERE a.entry_id = e.id AND a.project_id = ?))) ORDER BY e.project_id IS NOT NULL, e.name, "
                           "e.id",
                       kind_name(kind), project_id, project_id);
  auto list = json::array();
  while (rows.step()) {
    auto entry = entry_json(rows, kind);
    // The level is taken from column 6: "organisation" for entries without a project, "project"
    // otherwise.
    if (with_level) entry["level"] = rows.integer(6) != 0 ? "organisation" : "project";
    list.push_back(std::move(entry));
  }
  return list;
}

json organisation_lists(store::Connection& db, const std::string& organisation_id, ListKind kind,
                        const std::optional<std::string>& project_for_activation) {
  auto rows = db.query(std::string(kEntryColumns) +
                           ", EXISTS (SELECT 1 FROM document_list_activations a WHERE a.entry_id = e.id AND "
                           "a.project_id = ?) FROM document_list_entries e WHERE e.organisation_id = ? AND e.project_id "
                           "IS NULL AND e.kind = ? ORDER BY e.name, e.id",
                       project_for_activation.value_or(""), organisation_id, kind_name(kind));
  auto list = json::array();
  while (rows.step()) {
    auto entry = entry_json(rows, kind);
    if (project_for_activation) entry["isActive"] = rows.integer(6) != 0;
    list.push_back(std::move(entry));
  }
  return list;
}

// Upload needs at least one type and one status in use. Disciplines may be empty.
bool has_document_settings(store::Connection& db, const std::string& project_id) {
  return !lists_in_use(db, project_id, ListKind::Type, false).empty() &&
         !lists_in_use(db, project_id, ListKind::Status, false).empty();
}

// An organisation-level entry of any kind counts.
bool has_organisation_templates(store::Connection& db, const std::string& organisation_id) {
  return db.exists("SELECT 1 FROM document_list_entries WHERE organisation_id = ? AND project_id IS NULL",
                   organisation_id);
}

int activate_all_templates(store::Connection& db, const std::string& organisation_id, const std::string& project_id) {
  // INSERT OR IGNORE skips entries and templates that are already active. The two statements'
  // results are added together. All list entries count, but only workflow templates of type
  // 'document'.
  const int entries = db.run(
      "INSERT OR IGNORE INTO document_list_activations (entry_id, project_id) SELECT id, ? FROM document_list_entries "
      "WHERE organisation_id = ? AND project_id IS NULL",
      project_id, organisation_id);
  const int workflows = db.run(
      "INSERT OR IGNORE INTO workflow_template_activations (template_id, project_id) SELECT id, ? FROM "
      "workflow_templates WHERE organisation_id = ? AND project_id IS NULL AND template_type = 'document'",
      project_id, organisation_id);
  return entries + workflows;
}

json create_default_entries(store::Connection& db, const std::string& organisation_id,
                            const std::optional<std::string>& project_id, ListKind kind, const std::string& now) {
  auto created = json::array();
  for (const auto& entry : default_entries(kind)) {
    // A second request (a retry after a partial failure) adds only what is missing.
    if (db.exists("SELECT 1 FROM document_list_entries WHERE organisation_id = ? AND project_id IS ? AND kind = ? AND "
                  "name = ? COLLATE NOCASE",
                  organisation_id, project_id, kind_name(kind), entry.name))
      continue;
    // Defaults get random ids. Only the newly created entries are answered, so repeating a
    // complete call answers [].
    const auto id = crypto::random_id();
    db.run(
        "INSERT INTO document_list_entries (id, kind, organisation_id, project_id, name, description, style, "
        "date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        id, kind_name(kind), organisation_id, project_id, entry.name,
        entry.description ? std::optional<std::string>(entry.description) : std::nullopt, entry.style, now);
    created.push_back(read_entry(db, id, kind));
  }
  return created;
}

void register_list_routes(http::Router& router) {
  using namespace access;
  router.get("/api/organisation/:organisationId/tools/document-templates", organisation_member(),
             with_message(organisation_settings_page));
  router.get("/api/project/:organisationId/:projectId/tools/layout", project_member("can_manage_project_tools"),
             with_message(project_tools_layout));
  router.get("/api/documents/templates", signed_in(), with_message([](Call& call) { return http::ok(read_lists(call, false)); }));
  router.get("/api/documents/templates/load-for-upload", signed_in(),
             with_message([](Call& call) { return http::ok({{"data", read_lists(call, true)}}); }));
  for (const auto& kind : kKinds) {
    const auto k = kind.kind;
    const std::string base = std::string("/api/documents/templates/") + kind.path;
    // These routes only require a signed-in user. require_tools inside each handler checks the
    // entry's organisation or project.
    router.post(base, signed_in(), with_message([k](Call& call) { return create_entry(call, k); }));
    router.put(base + "/:id", signed_in(), with_message([k](Call& call) { return update_entry(call, k); }));
    router.del(base + "/:id", signed_in(), with_message([k](Call& call) { return delete_entry(call, k); }));
    // The organisation comes from the request body. The handler checks the tools permission.
    router.post(std::string("/api/documents/templates/") + kind.defaults + "/defaults",
                organisation_member().from_body(), with_message([k](Call& call) { return organisation_defaults(call, k); }));
    router.post(std::string("/api/projects/:projectId/documents/templates/") + kind.defaults + "/defaults",
                project_member("can_manage_project_tools"),
                with_message([k](Call& call) { return project_defaults(call, k); }));
    // Activation takes the project from the body in tools_project, for example
    // "/api/documents/document-statuses/activate".
    router.post(std::string("/api/documents/") + kind.defaults + "/activate", signed_in(),
                with_message([k](Call& call) { return activate_entry(call, k); }));
  }
  router.post("/api/projects/:projectId/activate-templates/documents", project_member("can_manage_project_tools"),
              with_message(activate_all));
  // Both the contract and the document screens use this route, which is why it accepts either flag
  // name.
  router.post("/api/contracts/templates/workflow-templates/activate", signed_in(),
              with_message(activate_workflow_template));
  router.del("/api/contracts/templates/workflow-templates/:id", signed_in(), with_message(delete_workflow_template));
}

}  // namespace quenby::modules::documents
