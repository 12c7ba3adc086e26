// The demo projects' directories: consultants and trades from several companies, one person per
// kind of template, a membership awaiting its organisation's approval and one it turned down.
#include <array>
#include <string_view>

#include "access/access.h"
#include "core/crypto.h"
#include "core/time.h"
#include "seed/demo.h"

namespace quenby::seed {
namespace {

// A further organisation; its `id` is also the prefix of its people's membership ids.
struct Company {
  const char* id;
  const char* name;
  const char* business_number;
  const char* description;
  const char* discipline;
  const char* city;
  const char* state;
};

// Each entry becomes a guest organisation with its own default templates. People's `organisation`
// fields refer to these ids or to the two demo organisations.
constexpr std::array kCompanies{
    Company{"coastal", "Coastal Structural Engineers", "61004112983", "Structural and civil engineering consultants",
            "structural_engineer", "Brisbane", "QLD"},
    Company{"meridian", "Meridian Property Group", "27150099314", "Developer of Riverside Apartments", "developer",
            "Sydney", "NSW"},
    Company{"apex", "Apex Electrical Services", "80611925040", "Electrical contractor for residential towers",
            "electrician", "Parramatta", "NSW"},
    Company{"summit", "Summit Hydraulics", "45123987601", "Hydraulic design and certification", "hydraulic_engineer",
            "Newcastle", "NSW"},
};

// `organisation_owner` picks the owner or the non-owner organisation template and sets the role to
// "Owner" or "Member".
struct Person {
  const char* id;
  const char* email;
  const char* first;
  const char* last;
  const char* job;
  const char* organisation;
  bool organisation_owner;
  // "active", "pending" (awaiting the organisation's approval) or "unaffiliated" (turned down).
  const char* status;
};

// Only people whose status is "active" get an active organisation and a template on their
// membership. The "pending" and "unaffiliated" people are stored with neither, yet they are still
// placed on projects below.
constexpr std::array kPeople{
    Person{"olivia", "olivia@harbourline.test", "Olivia", "Brooks", "Project Manager", kHostOrganisation, false,
           "active"},
    Person{"ethan", "ethan@harbourline.test", "Ethan", "Walker", "Site Supervisor", kHostOrganisation, false, "active"},
    Person{"mia", "mia@harbourline.test", "Mia", "Santos", "Contracts Administrator", kHostOrganisation, false,
           "active"},
    Person{"jack", "jack@harbourline.test", "Jack", "Turner", "Cadet Engineer", kHostOrganisation, false, "active"},
    Person{"daniel", "daniel@northgate.test", "Daniel", "Kim", "Senior Architect", kGuestOrganisation, false, "active"},
    Person{"sofia", "sofia@northgate.test", "Sofia", "Rossi", "Interior Designer", kGuestOrganisation, false, "active"},
    Person{"hannah", "hannah@coastaleng.test", "Hannah", "Lee", "Principal Structural Engineer", "coastal", true,
           "active"},
    Person{"ravi", "ravi@coastaleng.test", "Ravi", "Patel", "Civil Engineer", "coastal", false, "active"},
    Person{"charlotte", "charlotte@meridianproperty.test", "Charlotte", "Evans", "Development Manager", "meridian",
           true, "active"},
    Person{"marcus", "marcus@apexelectrical.test", "Marcus", "Reid", "Electrical Foreman", "apex", true, "active"},
    Person{"zoe", "zoe@apexelectrical.test", "Zoe", "Nguyen", "Electrician", "apex", false, "pending"},
    Person{"oscar", "oscar@summithydraulics.test", "Oscar", "Hale", "Director", "summit", true, "active"},
    Person{"tom", "tom@summithydraulics.test", "Tom", "Fraser", "Hydraulic Consultant", "summit", false,
           "unaffiliated"},
    Person{"isla", "isla@harbourline.test", "Isla", "Morgan", "Graduate Engineer", kHostOrganisation, false, "pending"},
};

// A distribution group of one project with up to three members, looked up by e-mail.
struct Group {
  const char* project;
  const char* name;
  const char* description;
  std::array<const char*, 3> members;  // e-mail addresses; unused places are null
};

// Each address must belong to someone who is a member of that group's project. An address that
// matches no member adds nothing, and no error is raised.
constexpr std::array kGroups{
    Group{kDemoProject,
          "Design Team",
          "Architecture and engineering consultants",
          {"daniel@northgate.test", "hannah@coastaleng.test", "ravi@coastaleng.test"}},
    Group{kDemoProject,
          "Site Management",
          "Everyone who runs the site day to day",
          {"olivia@harbourline.test", "ethan@harbourline.test", nullptr}},
    Group{kDemoProject,
          "Client Reporting",
          nullptr,
          {"ava@harbourline.test", "charlotte@meridianproperty.test", nullptr}},
    Group{kSecondProject,
          "Project Team",
          "Harbourline's people on the wharf",
          {"olivia@harbourline.test", "ethan@harbourline.test", "mia@harbourline.test"}},
    Group{kSecondProject, "Structural", nullptr, {"hannah@coastaleng.test", nullptr, nullptr}},
};

}  // namespace

// Runs inside seed_demo_if_empty's transaction, after the host's default templates, the demo users
// and the projects' first members exist; it looks these up by name and id.
void seed_directory(store::Connection& db, const std::string& password_hash, std::int64_t now_ms) {
  // The same day offsets as in the demo seed: days(-20) is 20 days before now.
  const auto days = [now_ms](int n) { return iso_timestamp(now_ms + n * kDay); };
  // Fetches a host template that belongs to no single project (project_id IS NULL) by name. It
  // expects the template to exist, since the result is dereferenced.
  const auto host_template = [&](const char* name) {
    return *db.text("SELECT id FROM permission_templates WHERE organisation_id = ? AND project_id IS NULL AND name = ?",
                    kHostOrganisation, name);
  };
  // Dated 150 days back, before either project's start at 120 and 30 days back.
  const auto created = days(-150);

  // Has no project id, so it can be given on both projects, as the places below do.
  const auto administrator = access::create_template(
      db,
      {kHostOrganisation, std::nullopt, access::Scope::Project, "Project Administrator",
       "Runs the project day to day: people, documents, mail, packages and settings", "Shield"},
      {"can_view_directory", "can_add_people", "can_remove_people", "can_view_documents", "can_upload_documents",
       "can_delete_documents", "can_view_mail", "can_send_mail", "can_use_ai_chat", "can_view_procurement",
       "can_create_procurement", "can_edit_procurement", "can_view_contracts", "can_create_contracts",
       "can_edit_contracts", "can_manage_project_settings", "can_manage_project_tools",
       "can_manage_project_permissions"},
      created);
  // A template of this project alone; its name contains "owner" but it grants far from everything.
  const auto representative = access::create_template(
      db,
      {kHostOrganisation, std::string(kDemoProject), access::Scope::Project, "Owner's Representative",
       "The client's representative: reads the project and approves claims", "Briefcase"},
      {"can_view_directory", "can_view_documents", "can_view_mail", "can_send_mail", "can_view_contracts",
       "can_approve_progress_claims"},
      created);
  // These are among the host's default templates, created in seed_demo_if_empty.
  const auto member = host_template("Project Member");
  const auto guest = host_template("Project Guest");

  // Must come before the users and memberships, which refer to these organisations.
  for (const auto& company : kCompanies) {
    db.run(
        "INSERT INTO organisations (id, name, business_number, description, account_type, discipline, city, state, "
        "country, date_created) VALUES (?, ?, ?, ?, 'guest', ?, ?, ?, 'Australia', ?)",
        company.id, company.name, company.business_number, company.description, company.discipline, company.city,
        company.state, created);
  }
  // People who are not active get a null active organisation, so they have no organisation to land
  // in.
  for (const auto& person : kPeople) {
    const bool active = std::string_view(person.status) == "active";
    db.run(
        "INSERT INTO users (id, email, password_hash, first_name, last_name, verified, job_title, "
        "active_organisation_id, onboarding_complete, date_created) VALUES (?, ?, ?, ?, ?, 1, ?, ?, 1, ?)",
        person.id, person.email, password_hash, person.first, person.last, person.job,
        active ? std::optional<std::string>(person.organisation) : std::nullopt, created);
  }
  // Templates of the new companies, then each person's membership with their organisation's template.
  for (const auto& company : kCompanies) access::create_default_templates(db, company.id, "guest", created);
  for (const auto& person : kPeople) {
    // Takes the organisation's earliest organisation-scope template whose owner flag matches the
    // person's. The bool binds as 0 or 1, and `(is_owner = 1) = ?` compares it. The query also
    // runs for people who are not active, so the template must exist for them too.
    const auto organisation_template = *db.text(
        "SELECT id FROM permission_templates WHERE organisation_id = ? AND scope = 'organisation' AND "
        "(is_owner = 1) = ? ORDER BY date_created LIMIT 1",
        person.organisation, person.organisation_owner);
    const bool active = std::string_view(person.status) == "active";
    // The membership id takes the form "<organisation>-<person id>" used in demo.cpp, which the
    // project places below rebuild. template_id is null unless the person is active, and status
    // stores "active", "pending" or "unaffiliated" as given.
    db.run(
        "INSERT INTO organisation_users (id, organisation_id, user_id, template_id, role, status, date_joined) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        std::string(person.organisation) + "-" + person.id, person.organisation, person.id,
        active ? std::optional(organisation_template) : std::nullopt, person.organisation_owner ? "Owner" : "Member",
        person.status, created);
  }

  // One project membership to add: project, person id, template id and how many days ago they
  // joined.
  struct Place {
    const char* project;
    const char* person;
    std::string template_id;
    int joined_days_ago;
  };
  // joined_days_ago becomes date_joined: 118 means 118 days before now, just after the demo
  // project began 120 days back.
  const std::array places{
      Place{kDemoProject, "olivia", administrator, 118},
      Place{kDemoProject, "ethan", member, 110},
      Place{kDemoProject, "daniel", guest, 100},
      Place{kDemoProject, "hannah", guest, 96},
      Place{kDemoProject, "ravi", guest, 90},
      Place{kDemoProject, "charlotte", representative, 115},
      Place{kDemoProject, "marcus", guest, 60},
      Place{kDemoProject, "zoe", guest, 12},
      Place{kDemoProject, "tom", guest, 40},
      Place{kSecondProject, "olivia", administrator, 29},
      Place{kSecondProject, "ethan", member, 25},
      Place{kSecondProject, "mia", member, 28},
      Place{kSecondProject, "hannah", guest, 20},
      Place{kSecondProject, "isla", member, 6},
  };
  for (const auto& place : places) {
    // Finds the person's organisation to rebuild the membership id; each person here has exactly
    // one organisation membership.
    const auto organisation =
        *db.text("SELECT organisation_id FROM organisation_users WHERE user_id = ?", place.person);
    db.run(
        "INSERT INTO project_members (project_id, organisation_user_id, template_id, date_joined) VALUES (?, ?, ?, ?)",
        place.project, organisation + "-" + place.person, place.template_id, days(-place.joined_days_ago));
  }
  // The people seeded with the projects joined when the projects began.
  db.run("UPDATE project_members SET date_joined = ? WHERE project_id = ? AND date_joined IS NULL", days(-120),
         kDemoProject);
  // Only rows still NULL change, that is, the members demo.cpp inserted without a date. Thirty
  // days back matches the second project's creation date.
  db.run("UPDATE project_members SET date_joined = ? WHERE project_id = ? AND date_joined IS NULL", days(-30),
         kSecondProject);

  // Zoe awaits Apex's approval; Summit turned Tom down, and he keeps his place on the project.
  db.run(
      "INSERT INTO join_applications (id, organisation_id, user_id, status, source, project_id, requested_by, "
      "date_created) VALUES (?, 'apex', 'zoe', 'pending', 'project_admin', ?, 'ava', ?)",
      crypto::random_id(), kDemoProject, days(-12));
  // A rejected application carries the organisation's response and reviewed_at, two days after the
  // request (40 and 38 days back).
  db.run(
      "INSERT INTO join_applications (id, organisation_id, user_id, status, source, project_id, requested_by, "
      "response, reviewed_at, date_created) VALUES (?, 'summit', 'tom', 'rejected', 'project_admin', ?, 'ava', "
      "'Tom consults to us on a contract basis only.', ?, ?)",
      crypto::random_id(), kDemoProject, days(-38), days(-40));
  // Olivia placed Isla on Kings Wharf; Harbourline's administrators have yet to approve her.
  db.run(
      "INSERT INTO join_applications (id, organisation_id, user_id, status, source, project_id, requested_by, "
      "date_created) VALUES (?, ?, 'isla', 'pending', 'project_admin', ?, 'olivia', ?)",
      crypto::random_id(), kHostOrganisation, kSecondProject, days(-6));

  // Each group gets a fresh random id, which its member rows below refer to.
  for (const auto& group : kGroups) {
    const auto group_id = crypto::random_id();
    // A null description is stored as NULL rather than as text.
    db.run(
        "INSERT INTO distribution_groups (id, project_id, name, description, created_by, date_created) "
        "VALUES (?, ?, ?, ?, 'ava', ?)",
        group_id, group.project, group.name,
        group.description ? std::optional<std::string>(group.description) : std::nullopt, days(-20));
    // Null entries mark the unused places in the fixed array and are skipped.
    for (const auto* email : group.members) {
      if (!email) continue;
      // INSERT ... SELECT turns the e-mail into a project membership: the user with that e-mail,
      // then their organisation membership, then the project_members row for this project. The row
      // takes project_id and organisation_user_id from that member. If nothing matches, no row is
      // inserted.
      db.run(
          "INSERT INTO distribution_group_members (id, group_id, project_id, organisation_user_id, date_created) "
          "SELECT ?, ?, pm.project_id, pm.organisation_user_id, ? FROM project_members pm JOIN organisation_users ou "
          "ON ou.id = pm.organisation_user_id JOIN users u ON u.id = ou.user_id WHERE pm.project_id = ? AND u.email = "
          "?",
          crypto::random_id(), group_id, days(-20), group.project, email);
    }
  }
}

}  // namespace quenby::seed
