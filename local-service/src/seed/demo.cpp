/*
 * Fills a store that has no users with demo data, all inside one transaction. It writes two
 * organisations with their default permission templates, the demo users and their memberships, and
 * two projects with their first members. It then adds open items, activity, a favourite, a pending
 * join request and two stored files. Last it calls the portfolio, directory, documents, library
 * and photo seeders, which look up rows made here. Every time is an offset from ctx.now(), so the
 * data looks current whenever the store is created. demo_accounts() only describes the accounts;
 * the seeding does not read it.
 */
#include "seed/demo.h"

#include <array>

#include "access/access.h"
#include "core/crypto.h"
#include "core/time.h"

namespace quenby::seed {
namespace {

// One demo user row; `onboarded` becomes onboarding_complete, so a person with false lands in
// onboarding.
struct Person {
  const char* id;
  const char* email;
  const char* first;
  const char* last;
  const char* job;
  const char* active_organisation;
  bool onboarded;
};

// Each id serves as the user id and as the suffix of that person's membership id, which has the
// form "<organisation>-<id>". The fifth account that demo_accounts lists is not here;
// seed_directory creates it.
constexpr std::array kPeople{
    Person{"ava", "ava@harbourline.test", "Ava", "Mitchell", "Project Director", kHostOrganisation, true},
    Person{"liam", "liam@harbourline.test", "Liam", "Chen", "Site Engineer", kHostOrganisation, true},
    Person{"grace", "grace@northgate.test", "Grace", "Okafor", "Lead Architect", kGuestOrganisation, true},
    Person{"noah", "noah@quenby.test", "Noah", "Fielding", "", nullptr, false},
};

// A one-page PDF with a line of text, offsets computed so readers accept it.
std::string minimal_pdf(const std::string& line) {
  // The content stream shows the line in font F1 at 24 pt, 72 points from the left and 720 points
  // up on a 612 × 792 page.
  const std::string stream = "BT /F1 24 Tf 72 720 Td (" + line + ") Tj ET";
  // Objects are numbered 1 to 5 by their position, and the references "2 0 R", "3 0 R", "4 0 R"
  // and "5 0 R" depend on that order.
  const std::array<std::string, 5> objects{
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  // Each offset is taken before its object is appended, so it is the byte where "N 0 obj" begins,
  // which is what the xref table records.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const auto xref = pdf.size();
  // Entry 0 is the free entry that the xref format requires, so the table and /Size count objects
  // + 1, which is 6 here.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const auto offset : offsets) {
    char entry[24];
    // Each entry is exactly 20 bytes: a 10-digit offset, the generation 00000, "n" and a newline.
    // The first object follows the 9-byte "%PDF-1.4\n" header, so it prints 0000000009 00000 n.
    // The 24-byte buffer holds one entry plus its terminator.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  // startxref gives the byte offset of the "xref" keyword, so a reader can find the table from the
  // end of the file.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A 2 × 2 PNG, enough for thumbnails and previews to show something real.
std::string small_png() {
  static constexpr unsigned char kBytes[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x12, 0x49,
      0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x90, 0xcb, 0x3b, 0xf1, 0x61, 0x8b, 0x06, 0x03, 0x84, 0x02, 0x00, 0x2a, 0xa2,
      0x06, 0x41, 0x78, 0x68, 0x35, 0x90, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The array has no terminator, so sizeof gives the exact byte count of the returned binary
  // string.
  return {reinterpret_cast<const char*>(kBytes), sizeof kBytes};
}

// Streams the bytes to blob storage and commits them, then records a files row that points at the
// returned blob. The row always belongs to kHostOrganisation, whatever project is given, and
// content_length is the byte count as a 64-bit integer.
void store_file(store::Connection& db, Context& ctx, const std::string& key, const std::string& name,
                const std::string& type, const std::string& bytes, const char* project, const char* user,
                const std::string& now) {
  auto writer = ctx.blobs.writer();
  writer.write(bytes.data(), bytes.size());
  const auto blob = ctx.blobs.commit(writer);
  db.run(
      "INSERT INTO files (id, storage_key, blob_id, file_name, content_type, content_length, organisation_id, "
      "project_id, uploaded_by, date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      crypto::random_id(), key, blob, name, type, static_cast<std::int64_t>(bytes.size()), kHostOrganisation, project,
      user, now);
}

}  // namespace

// Built once, on the first call, as a function-local static; every call returns the same vector.
const std::vector<DemoAccount>& demo_accounts() {
  static const std::vector<DemoAccount> accounts{
      {"ava@harbourline.test", "Ava Mitchell", "owner of Harbourline Constructions (host); runs both projects"},
      {"liam@harbourline.test", "Liam Chen", "member of Harbourline; project member of Riverside Apartments"},
      {"grace@northgate.test", "Grace Okafor", "owner of Northgate Design Studio (guest); guest on Riverside"},
      {"noah@quenby.test", "Noah Fielding", "no organisation yet; lands in onboarding"},
      {"olivia@harbourline.test", "Olivia Brooks", "project administrator of both projects (not their owner)"},
  };
  return accounts;
}

bool seed_demo_if_empty(store::Connection& db, Context& ctx) {
  // Any existing user means the store is already in use, so nothing is seeded at all.
  if (db.integer("SELECT COUNT(*) FROM users") > 0) return false;
  const auto now_ms = ctx.now();
  const auto now = iso_timestamp(now_ms);
  // days(n) shifts now by n times kDay; a negative n gives a time in the past.
  const auto days = [now_ms](int n) { return iso_timestamp(now_ms + n * kDay); };
  // Hashed once; every demo user shares this hash, including those that seed_directory creates.
  const auto password = crypto::hash_password(ctx.config.demo_password);
  // Every write below, including those of the seed functions called at the end, comes before the
  // single commit at the bottom.
  store::Transaction transaction(db);

  db.run(
      "INSERT INTO organisations (id, name, business_number, description, account_type, discipline, mail_prefix, "
      "street_address1, city, state, postal_code, country, date_created) VALUES "
      "(?, 'Harbourline Constructions', '51824753556', 'Commercial and residential builder', 'host', "
      "'head_contractor', 'HLC', "
      "'12 Quay Street', 'Sydney', 'NSW', '2000', 'Australia', ?), "
      "(?, 'Northgate Design Studio', '33102417032', 'Architecture and interiors', 'guest', 'architect', 'NDS', "
      "'88 Flinders Lane', 'Melbourne', 'VIC', '3000', 'Australia', ?)",
      kHostOrganisation, now, kGuestOrganisation, now);
  // Each call returns the ids of that organisation's default templates. The host's templates serve
  // the memberships and project places below. From the guest's set, only the organisation owner
  // template is used.
  const auto host = access::create_default_templates(db, kHostOrganisation, "host", now);
  const auto guest = access::create_default_templates(db, kGuestOrganisation, "guest", now);

  for (const auto& person : kPeople) {
    db.run(
        "INSERT INTO users (id, email, password_hash, first_name, last_name, verified, job_title, "
        "onboarding_complete, date_created) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)",
        person.id, person.email, password, person.first, person.last, person.job, person.onboarded, now);
  }
  // The membership id is the organisation id, a dash, then the user id; organisation "o" and user
  // "u" give "o-u". The call also makes that organisation the user's active one.
  const auto join = [&](const char* user, const char* organisation, const std::string& template_id, const char* role) {
    const std::string id = std::string(organisation) + "-" + user;
    db.run(
        "INSERT INTO organisation_users (id, organisation_id, user_id, template_id, role, date_joined) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        id, organisation, user, template_id, role, now);
    db.run("UPDATE users SET active_organisation_id = ? WHERE id = ?", organisation, user);
    return id;
  };
  const auto ava = join("ava", kHostOrganisation, host.organisation_owner, "Owner");
  const auto liam = join("liam", kHostOrganisation, host.organisation_member, "Member");
  const auto grace = join("grace", kGuestOrganisation, guest.organisation_owner, "Owner");

  // The projects are dated 120 and 30 days back; seed_directory gives members with no join date
  // those same dates.
  db.run(
      "INSERT INTO projects (id, organisation_id, name, code, description, project_start_date, project_end_date, "
      "project_type, project_status, street_address1, city, state, postal_code, country, latitude, longitude, "
      "dashboard_message, date_created) VALUES "
      "(?, ?, 'Riverside Apartments', 'RSA-001', 'Eight-storey residential building with 64 apartments', "
      "'2026-02-02', '2027-11-30', 'Residential', 'Active', '40 River Road', 'Parramatta', 'NSW', '2150', "
      "'Australia', -33.8150, 151.0011, '<p>Concrete pour for level 5 is booked for Thursday. Site access via Gate "
      "B.</p>', ?), "
      "(?, ?, 'Kings Wharf Offices', 'KWO-002', 'Refurbishment of a heritage wharf into offices', "
      "'2026-06-01', '2027-08-31', 'Commercial', 'Active', '1 Kings Wharf', 'Brisbane', 'QLD', '4000', "
      "'Australia', -27.4705, 153.0260, NULL, ?)",
      kDemoProject, kHostOrganisation, days(-120), kSecondProject, kHostOrganisation, days(-30));
  const auto member = [&](const char* project, const std::string& organisation_user, const std::string& template_id,
                          const char* role) {
    db.run("INSERT INTO project_members (project_id, organisation_user_id, template_id, role) VALUES (?, ?, ?, ?)",
           project, organisation_user, template_id, role);
  };
  // Every place uses one of the host's project templates, even the guest organisation's owner, who
  // gets project_guest. These optional ids are dereferenced, so they must be present.
  member(kDemoProject, ava, *host.project_owner, "Project Director");
  member(kDemoProject, liam, *host.project_member, "Site Engineer");
  member(kDemoProject, grace, *host.project_guest, "Architect");
  member(kSecondProject, ava, *host.project_owner, "Project Director");

  struct Item {
    const char* type;
    const char* title;
    const char* status;
    int due_in_days;
    const char* url;
    const char* assignee;
  };
  // due_in_days counts from now; -2 gives a due date two days before now.
  for (const auto& item : std::array{
           Item{"mail", "RFI-012 Balcony balustrade fixing detail", "Awaiting response", 3, "/mail", "ava"},
           Item{"document", "Structural drawings S-201 Rev C for review", "In review", -2, "/documents/register",
                "liam"},
           Item{"contract", "Progress claim 4 approval", "Pending approval", 12, "/contracts/register", "ava"},
           Item{"procurement", "Facade package tender close", "Tendering", 35, "/procurement", "ava"},
           Item{"mail", "Instruction 007 Level 5 slab set-out", "Open", 9, "/mail", "grace"},
       }) {
    db.run(
        "INSERT INTO open_items (id, project_id, type, title, status, due_date, url, assigned_user_id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        crypto::random_id(), kDemoProject, item.type, item.title, item.status, days(item.due_in_days), item.url,
        item.assignee);
  }

  struct Activity {
    const char* type;
    const char* title;
    const char* action;
    const char* user;
    int hours_ago;
    const char* url;
  };
  for (const auto& entry : std::array{
           Activity{"mail", "RFI-012 Balcony balustrade fixing detail", "sent", "ava", 2, "/mail"},
           Activity{"document", "A-101 Ground floor plan Rev D", "uploaded", "grace", 20, "/documents/register"},
           Activity{"photo", "Level 4 slab reinforcement", "added", "liam", 50, "/quality-safety"},
           Activity{"contract", "Concrete supply subcontract", "updated", "ava", 100, "/contracts/register"},
           Activity{"progress_claim", "Progress claim 3", "approved", "ava", 400, "/contracts/register"},
           Activity{"variation", "Variation 2 Additional basement drainage", "submitted", "liam", 900,
                    "/contracts/register"},
       }) {
    // hours_ago * kHour is subtracted from now, so 400 hours puts the entry about 16.7 days back.
    db.run(
        "INSERT INTO activity (id, project_id, type, title, action, user_id, timestamp, url) VALUES (?, ?, ?, ?, ?, ?, "
        "?, ?)",
        crypto::random_id(), kDemoProject, entry.type, entry.title, entry.action, entry.user,
        iso_timestamp(now_ms - entry.hours_ago * kHour), entry.url);
  }

  // The URL is built from the fixed ids as /<host organisation>/<demo project>/dashboard.
  db.run("INSERT INTO favourites (id, user_id, name, url, description, date_created) VALUES (?, 'ava', ?, ?, ?, ?)",
         crypto::random_id(), "Riverside dashboard",
         std::string("/") + kHostOrganisation + "/" + kDemoProject + "/dashboard", "Daily check-in", now);
  // The seeded person with no organisation gets a pending request to join the host.
  db.run(
      "INSERT INTO join_applications (id, organisation_id, user_id, status, message, date_created) "
      "VALUES (?, ?, 'noah', 'pending', 'I start as a cadet on the Riverside site next week.', ?)",
      crypto::random_id(), kHostOrganisation, now);

  // Both files are stored under fixed storage keys with the generated PDF and PNG bytes.
  store_file(db, ctx, "documents/DemoSitePlanUploadId0001-Site-plan.pdf", "Site-plan.pdf", "application/pdf",
             minimal_pdf("Riverside Apartments - Site plan"), kDemoProject, "ava", now);
  store_file(db, ctx, "documents/DemoSitePhotoUploadId01-Site-photo.png", "Site-photo.png", "image/png", small_png(),
             kDemoProject, "liam", now);
  // These run last because they use rows written above: seed_directory fetches the host's
  // templates by name and rebuilds membership ids.
  seed_portfolio(db, now_ms);
  seed_directory(db, password, now_ms);
  seed_documents(db, ctx, now_ms);
  seed_library_and_photos(db, ctx, now_ms);
  transaction.commit();
  return true;
}

}  // namespace quenby::seed
