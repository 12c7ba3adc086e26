// The page data of the personal, organisation and project dashboards and their settings.
#include <algorithm>
#include <set>

#include "access/access.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// The six card ids a layout may name. Their order here is the order default_layout numbers them
// in, and save_layout refuses any id not in this list.
const std::vector<std::string>& card_ids() {
  static const std::vector<std::string> ids{"team", "open-items", "recent", "message", "weather", "program"};
  return ids;
}

// Builds the layout used when a project has none stored: every card visible, numbered from 0 in
// card_ids order, so "team" gets order 0 and "program" gets order 5.
json default_layout() {
  auto layout = json::array();
  int order = 0;
  for (const auto& id : card_ids()) layout.push_back({{"cardId", id}, {"visible", true}, {"order", order++}});
  return layout;
}

// Turns an absent column value into JSON null instead of an empty string.
json text_or_null(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

// Counts a project's mail open items by due date against now. Before now is overdue, within the
// next seven days is soon, and anything later is later. The query already leaves out items with no
// due date, and dates parse_iso cannot read are skipped. Example: a due date exactly at now counts
// as soon, since it is not below now, and one exactly at now + 7 * kDay counts as later.
json mail_statistics(store::Connection& db, const std::string& project_id, std::int64_t now) {
  std::int64_t overdue = 0, soon = 0, later = 0;
  auto rows = db.query(
      "SELECT due_date FROM open_items WHERE project_id = ? AND type = 'mail' AND due_date IS NOT NULL", project_id);
  while (rows.step()) {
    std::int64_t due = 0;
    if (!parse_iso(rows.text(0), due)) continue;
    if (due < now)
      ++overdue;
    else if (due < now + 7 * kDay)
      ++soon;
    else
      ++later;
  }
  // total is the sum of the three buckets rather than the row count, so it only counts dates that
  // were classified.
  return {{"total", overdue + soon + later}, {"overdue", overdue}, {"due0to7Days", soon}, {"due7PlusDays", later}};
}

// Builds the signed-in user's home page: each organisation with that organisation's projects and
// their mail statistics, then the user record and view preferences.
json personal_dashboard(Call& call) {
  const auto& session = call.session();
  auto& db = call.db();
  const auto now = call.ctx.now();
  // The user's organisations, and the hosts of projects they take part in.
  auto organisations = json::array();
  // The UNION takes organisations where the user has an active membership and organisations that
  // own a project the user is a member of. The second path does not filter on membership status.
  // IN over the UNION yields each organisation once, sorted by name ignoring case.
  auto rows = db.query(
      "SELECT o.id, o.name, o.logo, o.photo_url FROM organisations o WHERE o.id IN ("
      "SELECT organisation_id FROM organisation_users WHERE user_id = ?1 AND status = 'active' UNION "
      "SELECT p.organisation_id FROM projects p JOIN project_members pm ON pm.project_id = p.id "
      "JOIN organisation_users ou ON ou.id = pm.organisation_user_id WHERE ou.user_id = ?1) ORDER BY o.name COLLATE "
      "NOCASE",
      session.user_id);
  // Fetched once and filtered per organisation below. An organisation with no matching summaries
  // still appears, with an empty projects list.
  const auto projects = project_summaries(db, session.user_id);
  while (rows.step()) {
    const auto organisation_id = rows.text(0);
    auto list = json::array();
    for (const auto& summary : projects) {
      if (summary["organisationId"] != organisation_id) continue;
      // Each listed project costs a project_record lookup plus a mail statistics query.
      const auto project = project_record(db, summary["projectId"]);
      list.push_back(
          {{"id", project["id"]},
           {"name", project["name"]},
           {"description", project["description"]},
           {"projectPhoto", project["projectPhotoUrl"]},
           {"dateCreated", project["dateCreated"]},
           {"location",
            {{"latitude", project["latitude"]}, {"longitude", project["longitude"]}, {"address", project["address"]}}},
           {"mailStatistics", mail_statistics(db, project["id"], now)}});
    }
    organisations.push_back({{"id", organisation_id},
                             {"name", rows.text(1)},
                             {"logo", text_or_null(rows.optional_text(2))},
                             {"photoUrl", text_or_null(rows.optional_text(3))},
                             {"projects", list}});
  }
  // The stored view mode is passed through unchanged, and any nonzero dismissed_profile_card
  // becomes true.
  auto preferences =
      db.query("SELECT dashboard_view_mode, dismissed_profile_card FROM users WHERE id = ?", session.user_id);
  preferences.step();
  return http::ok(
      {{"organisations", organisations},
       {"user", user_record(db, session.user_id)},
       {"userPreferences",
        {{"dashboardViewMode", preferences.text(0)}, {"dismissedProfileCard", preferences.integer(1) != 0}}}});
}

// Both fields are optional and are handled separately. A body with neither changes nothing and
// still answers ok. A refused view mode throws before the profile-card field is looked at.
json save_preferences(Call& call) {
  const auto& session = call.session();
  const auto& body = call.body();
  auto& db = call.db();
  if (const auto mode = http::optional_text(body, "dashboardViewMode")) {
    if (*mode != "list" && *mode != "tile" && *mode != "detailed" && *mode != "map")
      throw HttpError(400, "dashboardViewMode must be list, tile, detailed or map");
    db.run("UPDATE users SET dashboard_view_mode = ? WHERE id = ?", *mode, session.user_id);
  }
  if (body.contains("dismissedProfileCard")) {
    const auto& value = body["dismissedProfileCard"];
    // Accepts a JSON boolean or an integer. Any nonzero integer counts as dismissed, so 2 stores
    // true and 0 stores false. A string such as "1" is refused.
    if (!value.is_number_integer() && !value.is_boolean()) throw HttpError(400, "dismissedProfileCard must be 1");
    db.run("UPDATE users SET dismissed_profile_card = ? WHERE id = ?",
           value.is_boolean() ? value.get<bool>() : value.get<int>() != 0, session.user_id);
  }
  return http::ok();
}

// Reads five organisation setup steps in one query and reports how many are done. ?1 is bound once
// and reused for the organisation row and for both counts.
json organisation_setup(store::Connection& db, const std::string& organisation_id) {
  auto row = db.query(
      "SELECT logo IS NOT NULL, street_address1 IS NOT NULL OR city IS NOT NULL, tool_defaults_created, "
      "(SELECT COUNT(*) FROM projects WHERE organisation_id = ?1), (SELECT COUNT(*) FROM organisation_users WHERE "
      "organisation_id = ?1 AND status = 'active') "
      "FROM organisations WHERE id = ?1",
      organisation_id);
  row.step();
  // Item links are full routes inside the organisation.
  const auto base = "/" + organisation_id;
  // "project" is complete with at least one project. "people" is complete only with more than one
  // active organisation user, so an organisation with a single active user still shows it open.
  const json items = json::array({
      {{"id", "logo"}, {"title", "Upload a logo"}, {"completed", row.integer(0) != 0}, {"href", base + "/settings"}},
      {{"id", "address"},
       {"title", "Add the main office address"},
       {"completed", row.integer(1) != 0},
       {"href", base + "/settings"}},
      {{"id", "tools"},
       {"title", "Set up tool defaults"},
       {"completed", row.integer(2) != 0},
       {"href", base + "/tools"}},
      {{"id", "project"}, {"title", "Create a project"}, {"completed", row.integer(3) > 0}, {"href", "/add-project"}},
      {{"id", "people"},
       {"title", "Invite your team"},
       {"completed", row.integer(4) > 1},
       {"href", base + "/directory"}},
  });
  // The percentage uses integer division and rounds down: 2 of 5 gives 40 and 3 of 5 gives 60.
  int done = 0;
  for (const auto& item : items) done += item["completed"].get<bool>() ? 1 : 0;
  return {{"completed", done},
          {"total", items.size()},
          {"percentage", done * 100 / static_cast<int>(items.size())},
          {"items", items}};
}

// Organisation page: the caller's projects in this organisation and the organisation record.
// Callers holding the settings right who have not dismissed the setup checklist also get it.
json organisation_dashboard(Call& call) {
  const auto& session = call.session();
  auto& db = call.db();
  const auto& access = call.organisation();
  const auto& organisation_id = access.organisation_id;
  auto projects = json::array();
  // Projects come from project_summaries for the caller. Each is kept only when its organisationId
  // matches the route's organisation.
  for (const auto& summary : project_summaries(db, session.user_id)) {
    if (summary["organisationId"] != organisation_id) continue;
    const auto project = project_record(db, summary["projectId"]);
    projects.push_back({{"id", project["id"]},
                        {"name", project["name"]},
                        {"description", project["description"]},
                        {"dateCreated", project["dateCreated"]}});
  }
  const auto organisation = organisation_record(db, organisation_id);
  const bool admin = access::holds(access.permissions, "settings", "can_manage_organisation_settings");
  // Dismissal is stored on the organisation row, so one dismissal hides the checklist for every
  // admin of that organisation.
  const bool dismissed = db.integer("SELECT dismissed_setup FROM organisations WHERE id = ?", organisation_id) != 0;
  json answer{{"organisation", organisation},
              {"organisationPhotoUrl", organisation["photoUrl"]},
              {"projects", projects},
              {"accountType", access.account_type},
              {"userActiveOrgId", user_record(db, session.user_id)["organisationId"]},
              {"isOrgAdmin", admin}};
  // When the caller is not an admin or the checklist was dismissed, setupProgress is left out of
  // the answer entirely rather than set to null.
  if (admin && !dismissed) answer["setupProgress"] = organisation_setup(db, organisation_id);
  return http::ok(answer);
}

// Sets the flag that stops organisation_dashboard from adding setupProgress. Nothing in this
// module clears it.
json dismiss_organisation_setup(Call& call) {
  call.db().run("UPDATE organisations SET dismissed_setup = 1 WHERE id = ?", call.organisation().organisation_id);
  return http::ok();
}

// Always returns an object that has layout and customLinks keys. A missing column value, text that
// is not valid JSON, or JSON that is not an object all fall back to an empty object before the
// defaults are filled in. With exceptions off, parse returns a discarded value, which is not an
// object. Other keys, such as visibleTeamMembers, appear only when they are stored.
json stored_config(store::Connection& db, const std::string& project_id) {
  const auto stored = db.text("SELECT dashboard_config FROM projects WHERE id = ?", project_id);
  auto config = stored ? json::parse(*stored, nullptr, false) : json::object();
  if (!config.is_object()) config = json::object();
  if (!config.contains("layout")) config["layout"] = default_layout();
  if (!config.contains("customLinks")) config["customLinks"] = json::array();
  return config;
}

// Item addresses are stored relative to the project ("/mail"); the client gets the full route.
std::string item_url(const std::string& organisation_id, const std::string& project_id, const std::string& url) {
  const bool relative = url.rfind('/', 0) == 0 && url.rfind("//", 0) != 0;
  return relative && url.rfind("/" + organisation_id + "/", 0) != 0 ? "/" + organisation_id + "/" + project_id + url
                                                                    : url;
}

// Custom links are opened by everyone on the project: web addresses only, so a stored link can
// never run script.
bool is_web_address(const std::string& url) {
  std::string scheme = url.substr(0, 8);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool web = scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0;
  const auto host = url.find("//") + 2;
  return web && host < url.size() && url[host] != '/' &&
         std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

// Lists every open item of the project. Dated items come first, by ascending due date, and undated
// items come last, since "due_date IS NULL" sorts false before true.
json open_items(store::Connection& db, const std::string& organisation_id, const std::string& project_id,
                const std::string& user_id) {
  auto items = json::array();
  // The first bound value goes to the assigned_user_id comparison and the second to project_id,
  // matching their order in the SQL text.
  auto rows = db.query(
      "SELECT id, type, title, status, due_date, url, assigned_user_id = ? FROM open_items WHERE project_id = ? "
      "ORDER BY due_date IS NULL, due_date",
      user_id, project_id);
  // assignedToUser is true only when the comparison yields 1, that is, when the item's assigned
  // user is the caller.
  while (rows.step())
    items.push_back({{"id", rows.text(0)},
                     {"type", rows.text(1)},
                     {"title", rows.text(2)},
                     {"status", rows.text(3)},
                     {"dueDate", text_or_null(rows.optional_text(4))},
                     {"url", item_url(organisation_id, project_id, rows.text(5))},
                     {"assignedToUser", rows.integer(6) == 1}});
  return items;
}

// Returns the project's 200 newest activity entries. The LEFT JOIN keeps entries whose user row is
// missing, and the trimmed concatenation then yields an empty name. A user with only a first name
// gets no trailing space.
json recent_activity(store::Connection& db, const std::string& organisation_id, const std::string& project_id,
                     const std::string& user_id) {
  auto items = json::array();
  auto rows = db.query(
      "SELECT a.id, a.type, a.title, a.action, trim(COALESCE(u.first_name, '') || ' ' || COALESCE(u.last_name, '')), "
      "a.timestamp, a.url, a.user_id = ? FROM activity a LEFT JOIN users u ON u.id = a.user_id WHERE a.project_id = ? "
      "ORDER BY a.timestamp DESC LIMIT 200",
      user_id, project_id);
  while (rows.step())
    items.push_back({{"id", rows.text(0)},
                     {"type", rows.text(1)},
                     {"title", rows.text(2)},
                     {"action", rows.text(3)},
                     {"userName", rows.text(4)},
                     {"timestamp", rows.text(5)},
                     {"url", item_url(organisation_id, project_id, rows.text(6))},
                     {"assignedToUser", rows.integer(7) == 1}});
  return items;
}

// Project setup checklist, built the same way as organisation_setup. The columns are selected in a
// different order from the items: "details" reads column 2 (code present) and "address" reads
// column 0. "people" needs more than one project member. The percentage rounds down: 3 of 4 gives
// 75 and 1 of 4 gives 25.
json project_setup(store::Connection& db, const std::string& organisation_id, const std::string& project_id) {
  auto row = db.query(
      "SELECT street_address1 IS NOT NULL, templates_activated, code IS NOT NULL, "
      "(SELECT COUNT(*) FROM project_members WHERE project_id = ?1) FROM projects WHERE id = ?1",
      project_id);
  row.step();
  const auto base = "/" + organisation_id + "/" + project_id;
  const json items = json::array({
      {{"id", "details"},
       {"title", "Add project details"},
       {"completed", row.integer(2) != 0},
       {"href", base + "/settings"}},
      {{"id", "address"},
       {"title", "Add the site address"},
       {"completed", row.integer(0) != 0},
       {"href", base + "/settings"}},
      {{"id", "templates"},
       {"title", "Activate templates"},
       {"completed", row.integer(1) != 0},
       {"href", base + "/tools"}},
      {{"id", "people"},
       {"title", "Add people"},
       {"completed", row.integer(3) > 1},
       {"href", base + "/directory/people"}},
  });
  int done = 0;
  for (const auto& item : items) done += item["completed"].get<bool>() ? 1 : 0;
  return {{"completed", done},
          {"total", items.size()},
          {"percentage", done * 100 / static_cast<int>(items.size())},
          {"items", items}};
}

// Project page for a member: project record, team, open items, recent activity, message and stored
// config. Callers holding the settings right who have not dismissed it also get the setup
// checklist.
json project_dashboard(Call& call) {
  const auto& session = call.session();
  auto& db = call.db();
  const auto& access = call.project();
  const auto project = project_record(db, access.project_id);
  auto team = json::array();
  // Every project member, with their organisation and role, sorted by first name ignoring case.
  // avatarStorageKey is always null here.
  auto rows = db.query(
      "SELECT ou.id, u.first_name, u.last_name, u.email, u.avatar_url, o.name, pm.role FROM project_members pm "
      "JOIN organisation_users ou ON ou.id = pm.organisation_user_id JOIN users u ON u.id = ou.user_id "
      "JOIN organisations o ON o.id = ou.organisation_id WHERE pm.project_id = ? ORDER BY u.first_name COLLATE NOCASE",
      access.project_id);
  while (rows.step())
    team.push_back({{"organisationUserId", rows.text(0)},
                    {"firstName", rows.text(1)},
                    {"lastName", rows.text(2)},
                    {"email", rows.text(3)},
                    {"avatarUrl", text_or_null(rows.optional_text(4))},
                    {"avatarStorageKey", nullptr},
                    {"organisationName", rows.text(5)},
                    {"role", text_or_null(rows.optional_text(6))}});
  // A project without a stored message gets an empty content string rather than null.
  const auto message = db.text("SELECT dashboard_message FROM projects WHERE id = ?", access.project_id);
  const bool dismissed = db.integer("SELECT dismissed_setup FROM projects WHERE id = ?", access.project_id) != 0;
  // dashboardConfig carries any stored visibleTeamMembers choice, while teamMembers above is the
  // full member list.
  json answer{{"project", project},
              {"projectPhotoUrl", project["projectPhotoUrl"]},
              {"projectAddress", project["address"]},
              {"teamMembers", team},
              {"openItems", open_items(db, access.organisation_id, access.project_id, session.user_id)},
              {"recentActivity", recent_activity(db, access.organisation_id, access.project_id, session.user_id)},
              {"dashboardMessage", {{"content", message.value_or("")}}},
              {"dashboardConfig", stored_config(db, access.project_id)}};
  if (access::holds(access.permissions, "settings", "can_manage_project_settings") && !dismissed)
    answer["setupProgress"] = project_setup(db, access.organisation_id, access.project_id);
  return http::ok(answer);
}

// Sets or removes one key of a project's config. Because stored_config fills in missing layout and
// customLinks, the first save of any field also writes those defaults into the stored JSON. A null
// value erases the key, which is how save_team clears visibleTeamMembers.
void save_config(Call& call, const std::string& project_id, const std::string& field, const json& value) {
  // Read and written in one step, so saving the layout never undoes a change saved meanwhile.
  store::Transaction transaction(call.db());
  auto config = stored_config(call.db(), project_id);
  if (value.is_null())
    config.erase(field);
  else
    config[field] = value;
  call.db().run("UPDATE projects SET dashboard_config = ? WHERE id = ?", config.dump(), project_id);
  transaction.commit();
}

// Every card is checked before anything is written. The body must hold a layout array of objects,
// each with a known, unrepeated cardId, a visible flag and an integer order. Cards are stored in
// the order sent, with their order values as given rather than renumbered. Cards left out are
// simply absent from the stored layout.
json save_layout(Call& call) {
  const auto& access = call.project();
  const auto& layout = http::required_array(call.body(), "layout");
  std::set<std::string> seen;
  auto cleaned = json::array();
  for (const auto& card : layout) {
    if (!card.is_object()) throw HttpError(400, "layout must list {cardId, visible, order}");
    const auto id = http::required_text(card, "cardId");
    const auto visible = http::optional_bool(card, "visible");
    const auto order = http::optional_integer(card, "order");
    // seen.insert(...).second is false for a repeat, so listing "team" twice is refused even
    // though both entries name a known card.
    if (std::find(card_ids().begin(), card_ids().end(), id) == card_ids().end() || !seen.insert(id).second)
      throw HttpError(400, "layout names an unknown or repeated card");
    if (!visible || !order) throw HttpError(400, "layout must list {cardId, visible, order}");
    cleaned.push_back({{"cardId", id}, {"visible", *visible}, {"order", *order}});
  }
  save_config(call, access.project_id, "layout", cleaned);
  return http::ok();
}

// Replaces the whole customLinks list. More than 50 entries is refused before any link is
// examined.
json save_links(Call& call) {
  const auto& access = call.project();
  const auto& links = http::required_array(call.body(), "customLinks");
  if (links.size() > 50) throw HttpError(400, "At most 50 links");
  auto cleaned = json::array();
  for (const auto& link : links) {
    if (!link.is_object()) throw HttpError(400, "customLinks must list {id, name, url}");
    const auto name = validation::trim(http::required_text(link, "name"));
    const auto url = validation::trim(http::required_text(link, "url"));
    if (name.empty() || url.empty()) throw HttpError(400, "Links need a name and an address");
    if (!is_web_address(url)) throw HttpError(400, "Link addresses must start with http:// or https://");
    // A link sent without an id takes its trimmed name as its id.
    cleaned.push_back({{"id", http::optional_text(link, "id").value_or(name)}, {"name", name}, {"url", url}});
  }
  save_config(call, access.project_id, "customLinks", cleaned);
  return http::ok();
}

json save_message(Call& call) {
  const auto& access = call.project();
  const auto content = http::required_text(call.body(), "content");
  // size() counts bytes, so a message of multi-byte characters reaches the limit with fewer
  // characters.
  if (content.size() > 100000) throw HttpError(400, "The message is too long");
  call.db().run("UPDATE projects SET dashboard_message = ? WHERE id = ?", content, access.project_id);
  return http::ok();
}

// An explicit null removes the stored visibleTeamMembers. Otherwise the field must be an array of
// strings, which is stored as sent.
json save_team(Call& call) {
  const auto& access = call.project();
  const auto& body = call.body();
  if (body.contains("visibleTeamMembers") && body["visibleTeamMembers"].is_null()) {
    save_config(call, access.project_id, "visibleTeamMembers", nullptr);
    return http::ok();
  }
  const auto& members = http::required_array(body, "visibleTeamMembers");
  for (const auto& id : members)
    if (!id.is_string()) throw HttpError(400, "visibleTeamMembers must list organisation-user ids");
  save_config(call, access.project_id, "visibleTeamMembers", members);
  return http::ok();
}

// Sets the project's flag so project_dashboard stops adding setupProgress for every member.
json dismiss_project_setup(Call& call) {
  const auto& access = call.project();
  call.db().run("UPDATE projects SET dismissed_setup = 1 WHERE id = ?", access.project_id);
  return http::ok();
}

// No weather source is reachable from here: a steady made-up forecast for projects with an address.
json weather(Call& call) {
  // A project whose address has neither a city nor a first street line gets hasAddress false and
  // an empty list.
  const auto project = project_record(call.db(), call.project().project_id);
  const auto& address = project["address"];
  if (address["city"].is_null() && address["streetAddress1"].is_null())
    return json{{"hasAddress", false}, {"message", "No address configured"}, {"weather", json::array()}};
  static const char* conditions[] = {"sunny", "partly-cloudy", "cloudy", "rainy", "stormy"};
  // today is a day number. Each of the 14 days derives a seed from 0 to 10 from its own day number
  // only, so the values never depend on the project. Example: day number 20000 gives 140000 % 11 =
  // 3, so high 21, temperature 18, low 13, condition "rainy", humidity 54 and wind speed 11.
  const auto today = call.ctx.now() / kDay;
  auto days = json::array();
  for (std::int64_t day = 0; day < 14; ++day) {
    const auto seed = static_cast<int>((today + day) * 7 % 11);
    const int high = 18 + seed;
    days.push_back({{"date", iso_date((today + day) * kDay)},
                    {"condition", conditions[seed % 5]},
                    {"temperature", high - 3},
                    {"high", high},
                    {"low", high - 8},
                    {"humidity", 45 + seed * 3},
                    {"windSpeed", 8 + seed}});
  }
  return json{{"hasAddress", true}, {"weather", days}};
}

}  // namespace

// Wires each dashboard handler to its route behind the access guard that route lists. Project
// reads need project membership, and project writes use the guard that also asks for the project
// settings right.
void register_dashboard(http::Router& router) {
  using namespace access;
  router.get("/api/dashboard", signed_in(), personal_dashboard);
  router.post("/api/settings/dashboard/preferences", signed_in(), save_preferences);
  router.get("/api/organisation/:organisationId/dashboard", in_organisation(), organisation_dashboard);
  router.post("/api/organisation/:organisationId/dismiss-setup", organisation_admin(), dismiss_organisation_setup);
  router.get("/api/project/:organisationId/:projectId/dashboard", project_member(), project_dashboard);
  // Dashboard changes are shared by everyone on the project, so they need the settings right.
  const auto project_admin = project_member("can_manage_project_settings");
  router.post("/api/projects/:projectId/dismiss-setup", project_admin, dismiss_project_setup);
  router.post("/api/projects/:projectId/dashboard/links", project_admin, save_links);
  router.post("/api/projects/:projectId/dashboard/message", project_admin, save_message);
  router.post("/api/projects/:projectId/dashboard/layout", project_admin, save_layout);
  router.post("/api/projects/:projectId/dashboard/team", project_admin, save_team);
  router.get("/api/weather/:projectId", project_member(), weather);
  // These two routes return the same lists the project dashboard embeds, on their own under
  // openItemsData and recentActivityData.
  router.get("/api/project/:organisationId/:projectId/open-items", project_member(), [](Call& call) {
    const auto& access = call.project();
    return http::ok(
        {{"openItemsData", open_items(call.db(), access.organisation_id, access.project_id, call.session().user_id)}});
  });
  router.get("/api/project/:organisationId/:projectId/recent-activity", project_member(), [](Call& call) {
    const auto& access = call.project();
    return http::ok({{"recentActivityData",
                      recent_activity(call.db(), access.organisation_id, access.project_id, call.session().user_id)}});
  });
}

}  // namespace quenby::modules
