// More of the host organisation's work, so the dashboards have a portfolio to show: projects
// across the country (one still without an address), with mail due at every distance and a
// history of activity.
#include <array>

#include "core/crypto.h"
#include "core/time.h"
#include "seed/demo.h"

namespace quenby::seed {
namespace {

// A portfolio project's details. Empty address strings mark a site with no address, and its
// coordinates are then ignored.
struct Site {
  const char* id;
  const char* name;
  const char* description;
  const char* street;
  const char* city;
  const char* state;
  const char* postal_code;
  double latitude;
  double longitude;
};

// Nine sites; only the last has no address.
constexpr std::array kSites{
    Site{"southbank-tower", "Southbank Tower", "32-level mixed-use tower", "7 City Road", "Melbourne", "VIC", "3006",
         -37.8226, 144.9631},
    Site{"bayside-school", "Bayside Primary School", "New classroom block and hall", "15 Beach Road", "Brighton", "VIC",
         "3186", -37.9056, 144.9864},
    Site{"north-hospital", "Northern Hospital Stage 2", "Emergency department extension", "185 Cooper Street", "Epping",
         "VIC", "3076", -37.6509, 145.0127},
    Site{"harbour-hotel", "Harbour Hotel Refit", "Refurbishment of 210 hotel rooms", "61 Macquarie Street", "Sydney",
         "NSW", "2000", -33.8615, 151.2122},
    Site{"swan-bridge", "Swan River Footbridge", "Pedestrian bridge and landings", "1 Riverside Drive", "Perth", "WA",
         "6000", -31.9606, 115.8640},
    Site{"adelaide-labs", "Adelaide Research Labs", "Laboratory fit-out over three floors", "100 North Terrace",
         "Adelaide", "SA", "5000", -34.9205, 138.6040},
    Site{"hobart-wharf", "Hobart Wharf Sheds", "Adaptive reuse of heritage sheds", "2 Hunter Street", "Hobart", "TAS",
         "7000", -42.8818, 147.3318},
    Site{"darwin-depot", "Darwin Bus Depot", "Depot, workshop and charging bays", "12 Export Drive", "Darwin", "NT",
         "0820", -12.4422, 130.8601},
    Site{"canberra-offices", "Canberra Offices", "Fit-out of a government office", "", "", "", "", 0, 0},
};

}  // namespace

void seed_portfolio(store::Connection& db, std::int64_t now_ms) {
  // stamp shifts now by milliseconds and gives a timestamp; date shifts it by whole days and gives
  // a calendar date.
  const auto stamp = [now_ms](std::int64_t offset) { return iso_timestamp(now_ms + offset); };
  const auto date = [now_ms](int days) { return iso_date(now_ms + days * kDay); };
  // The organisation user for ava must already exist, because the lookup result is dereferenced
  // without a check.
  const auto ava =
      *db.text("SELECT id FROM organisation_users WHERE organisation_id = ? AND user_id = 'ava'", kHostOrganisation);
  const auto owner = db.text("SELECT id FROM permission_templates WHERE organisation_id = ? AND name = 'Project Owner'",
                             kHostOrganisation);
  // index counts from 1, so project codes run from HLC-101 to HLC-109.
  int index = 0;
  for (const auto& site : kSites) {
    ++index;
    // A site counts as located only when its street is non-empty; otherwise every address field
    // and coordinate goes in as NULL.
    const bool located = site.street[0] != '\0';
    // Creation dates step back 20 days per site: 20 days for the first site and 180 for Canberra
    // Offices.
    db.run(
        "INSERT INTO projects (id, organisation_id, name, code, description, project_status, street_address1, city, "
        "state, postal_code, country, latitude, longitude, date_created) VALUES (?, ?, ?, ?, ?, 'Active', ?, ?, ?, ?, "
        "?, ?, ?, ?)",
        site.id, kHostOrganisation, site.name, "HLC-" + std::to_string(100 + index), site.description,
        located ? std::optional<std::string>(site.street) : std::nullopt,
        located ? std::optional<std::string>(site.city) : std::nullopt,
        located ? std::optional<std::string>(site.state) : std::nullopt,
        located ? std::optional<std::string>(site.postal_code) : std::nullopt,
        located ? std::optional<std::string>("Australia") : std::nullopt,
        located ? std::optional<double>(site.latitude) : std::nullopt,
        located ? std::optional<double>(site.longitude) : std::nullopt,
        stamp(-static_cast<std::int64_t>(index) * 20 * kDay));
    // ava joins each site as Project Director under the Project Owner template.
    db.run(
        "INSERT INTO project_members (project_id, organisation_user_id, template_id, role) VALUES (?, ?, ?, 'Project "
        "Director')",
        site.id, ava, owner);
    // Mail with responses due at each distance: calendar dates, as mail due dates are.
    for (const int due : {-3, 2, 5 + index % 3, 14, 40}) {
      // The due offsets give one item overdue by 3 days and others due in 2, 5 to 7, 14 and 40
      // days. Titles are numbered index times 10 plus due plus 3, so the first site has RFI-10 for
      // due -3 and RFI-53 for due 40. Even offsets go to ava and odd ones to liam; -3 goes to
      // liam, since -3 % 2 is -1.
      db.run(
          "INSERT INTO open_items (id, project_id, type, title, status, due_date, url, assigned_user_id) "
          "VALUES (?, ?, 'mail', ?, 'Awaiting response', ?, '/mail/inbox', ?)",
          crypto::random_id(), site.id, "RFI-" + std::to_string(index * 10 + due + 3) + " " + site.name, date(due),
          due % 2 == 0 ? "ava" : "liam");
    }
    // Two activity rows per site: a mail sent index times 7 hours ago and a document uploaded
    // index times 30 hours ago, for example 14 and 60 hours for the second site.
    db.run(
        "INSERT INTO activity (id, project_id, type, title, action, user_id, timestamp, url) VALUES "
        "(?, ?, 'mail', ?, 'sent', 'ava', ?, '/mail/inbox'), (?, ?, 'document', ?, 'uploaded', 'liam', ?, "
        "'/documents/register')",
        crypto::random_id(), site.id, std::string("Site instruction for ") + site.name, stamp(-(index * 7) * kHour),
        crypto::random_id(), site.id, std::string("General arrangement plans ") + site.name,
        stamp(-(index * 30) * kHour));
  }
  // The demo project's own mail, with calendar due dates around today and in a week.
  for (const auto& [title, due] :
       std::array<std::pair<const char*, int>, 3>{{{"RFI-014 Stair pressurisation fan location", 0},
                                                   {"RFI-015 Lift pit waterproofing", 7},
                                                   {"RFI-016 Façade bracket spacing", 21}}}) {
    // The demo project's own mail, all assigned to ava, due today, in 7 days and in 21 days.
    db.run(
        "INSERT INTO open_items (id, project_id, type, title, status, due_date, url, assigned_user_id) "
        "VALUES (?, ?, 'mail', ?, 'Awaiting response', ?, '/mail/inbox', 'ava')",
        crypto::random_id(), kDemoProject, title, date(due));
  }
}

}  // namespace quenby::seed
