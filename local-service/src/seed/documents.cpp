// The demo projects' document control: organisation templates activated into the projects,
// a register per project with revisions of real multi-page PDFs (some sent by mail, some
// obsolete), temporary uploads and document workflow templates.
#include <array>

#include "core/crypto.h"
#include "core/time.h"
#include "files/pdf.h"
#include "modules/documents/documents.h"
#include "seed/demo.h"

namespace quenby::seed {
namespace {

using modules::documents::ListKind;
using json = nlohmann::json;

// One row of the table that seeding walks. The name and type are looked up as organisation list
// entries for each revision, the code goes into every document number, and the revision labels and
// titles are picked by index.
struct Discipline {
  // Name of the discipline list entry that each revision of this discipline is filed under.
  const char* name;
  // Middle part of the discipline's document numbers, as in RSA-AR-101.
  const char* code;
  // Labels for the first to fourth revision of a number, indexed by revision position. Both
  // register generators make at most 4 revisions per number, so the index stays within 0 to 3.
  std::array<const char*, 4> revisions;
  // One title per number. seed_register makes one number per title; seed_large_register picks
  // title n modulo 10.
  std::array<const char*, 10> titles;
  // Name of the type list entry that every revision of the discipline gets, whatever its title.
  const char* type;
};

// Each discipline numbers its revisions its own way, as design teams do.
constexpr std::array kDisciplines{
    Discipline{"Architecture", "AR", {"A", "B", "C", "D"},
               {"Site plan", "Ground floor plan", "Level 1 plan", "Level 2 plan", "Roof plan", "North elevation",
                "South elevation", "Section A-A", "Door schedule", "Facade details"},
               "Drawing"},
    Discipline{"Structural", "ST", {"1", "2", "3", "4"},
               {"General notes", "Footing layout", "Level 1 slab", "Level 2 slab", "Roof framing", "Column schedule",
                "Core walls", "Stair details", "Retaining wall", "Connection details"},
               "Drawing"},
    Discipline{"Civil", "CV", {"P1", "P2", "P3", "P4"},
               {"Bulk earthworks", "Stormwater layout", "Sediment control", "Driveway levels", "Pavement details",
                "Sewer connection", "Water main", "Kerb details", "Civil specification", "Flood report"},
               "Drawing"},
    Discipline{"Mechanical", "ME", {"01", "02", "03", "04"},
               {"Ventilation layout", "Car park exhaust", "Plant room", "Ductwork level 1", "Ductwork level 2",
                "Mechanical schedule", "Controls diagram", "Kitchen exhaust", "Mechanical specification",
                "Energy report"},
               "Specification"},
    Discipline{"Electrical", "EL", {"1A", "1B", "1C", "1D"},
               {"Lighting level 1", "Lighting level 2", "Power layout", "Switchboard", "Single line diagram",
                "Emergency lighting", "Fire detection", "Security", "Electrical specification", "Lighting report"},
               "Drawing"},
    Discipline{"Hydraulic", "HY", {"A", "B", "C", "D"},
               {"Water supply", "Sanitary drainage", "Rainwater harvesting", "Hot water plant", "Fire hydrants",
                "Sprinkler layout", "Gas services", "Hydraulic schedule", "Hydraulic specification",
                "Hydraulic report"},
               "Report"},
};

// Project a register is seeded into, and the prefix that starts its document numbers, such as RSA
// or KWO.
struct Place {
  const char* project;
  const char* code;
};

// Finds the organisation-wide entry (one with no project) of the given kind and name, so
// project-only entries such as the demo project's Landscape discipline are never picked. Answers
// an empty id when no such row exists, so the organisation's default entries have to be created
// before any revision is added.
std::string entry_id(store::Connection& db, const char* organisation, ListKind kind, const std::string& name) {
  return db
      .text("SELECT id FROM document_list_entries WHERE organisation_id = ? AND project_id IS NULL AND kind = ? "
            "AND name = ?",
            organisation, modules::documents::kind_name(kind), name)
      .value_or("");
}

// Writes register revisions for every project in the seed through one instance. The registration
// order it hands out therefore keeps rising across projects and calls, and the last registered
// revision of a number holds that number's highest order.
class Register {
 public:
  // now_ms is the instant from which every days_ago offset is subtracted.
  Register(store::Connection& db, Context& ctx, std::int64_t now_ms) : db_(db), ctx_(ctx), now_ms_(now_ms) {}

  // One revision: its stored file and its document row, registered in the order of the calls.
  std::string add(const char* project, const std::string& number, const std::string& title,
                  const std::string& revision, const Discipline& discipline, const std::string& status,
                  const char* owner, const char* author, int days_ago, const std::string& pdf, bool registered,
                  const std::string& extension = "pdf", const std::string& content_type = "application/pdf") {
    // The same random id keys both the files row and the documents row, which ties the revision to
    // its stored bytes.
    const auto id = crypto::random_id();
    // For example, days_ago 6 gives a timestamp six days before now_ms; its first ten characters
    // become the revision date below.
    const auto when = iso_timestamp(now_ms_ - static_cast<std::int64_t>(days_ago) * kDay);
    // The bytes go to blob storage and are committed before any row names the blob id. The
    // parameter is named pdf, but any bytes are stored as given.
    auto writer = ctx_.blobs.writer();
    writer.write(pdf.data(), pdf.size());
    const auto blob = ctx_.blobs.commit(writer);
    // For example, number RSA-AR-101 with revision B gives RSA-AR-101_B.pdf.
    const auto file_name = number + "_" + revision + "." + extension;
    // A fresh random part goes ahead of the file name in the storage key, so revisions with equal
    // file names still get different keys. The files row always names the host organisation, even
    // when the document belongs to the guest.
    db_.run(
        "INSERT INTO files (id, storage_key, blob_id, file_name, content_type, content_length, organisation_id, "
        "project_id, uploaded_by, date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        id, "documents/" + crypto::random_id() + "-" + file_name, blob, file_name, content_type,
        static_cast<std::int64_t>(pdf.size()), kHostOrganisation, project, author, when);
    // A registered revision takes the next value of order_ (1, 2, 3 and so on, in call order). An
    // unregistered one stores NULL and leaves the counter untouched. Type, status and discipline
    // ids are resolved by name through entry_id on every call.
    db_.run(
        "INSERT INTO documents (id, project_id, owner_organisation_id, registered, registration_order, "
        "document_number, title, revision, revision_date, type_id, status_id, discipline_id, author_id, "
        "date_created, date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        id, project, owner, registered ? 1 : 0, registered ? std::optional<std::int64_t>(++order_) : std::nullopt,
        number, title, revision, when.substr(0, 10), entry_id(db_, kHostOrganisation, ListKind::Type, discipline.type),
        entry_id(db_, kHostOrganisation, ListKind::Status, status),
        entry_id(db_, kHostOrganisation, ListKind::Discipline, discipline.name), author, when, when);
    // Callers use the returned id to mail the revision or to attach markups to it.
    return id;
  }

  // Records that a document went out as a transmittal from the sender's organisation to the
  // recipient's, dated days_ago before now_ms. The mail item id is built from the mail number, so
  // two calls with the same number name the same mail item.
  void send(const std::string& document, const std::string& mail_number, const std::string& subject,
            const char* sender, const char* sender_organisation, const char* recipient, int days_ago) {
    db_.run(
        "INSERT INTO mail_references (mail_item_id, document_id, recipient_organisation_id, mail_number, subject, "
        "mail_type, sender_user_id, sender_organisation_id, date_sent) VALUES (?, ?, ?, ?, ?, 'Transmittal', ?, ?, ?)",
        "mail-" + mail_number, document, recipient, mail_number, subject, sender, sender_organisation,
        iso_timestamp(now_ms_ - static_cast<std::int64_t>(days_ago) * kDay));
  }

 private:
  // Connection through which every insert and list lookup of the register runs.
  store::Connection& db_;
  // Context whose blob storage receives the revision bytes.
  Context& ctx_;
  std::int64_t now_ms_;
  // Last registration order handed out. It starts at 0, so the first registered revision gets 1.
  std::int64_t order_ = 0;
};

// Builds a PDF of `pages` sheets, each carrying three text lines: number and title, revision, and
// a sheet count. For example, pages 3 runs from Sheet 1 of 3 to Sheet 3 of 3.
std::string drawing(const std::string& number, const std::string& title, const std::string& revision, int pages) {
  std::vector<std::vector<std::string>> content;
  for (int page = 1; page <= pages; ++page)
    content.push_back({number + " " + title, "Revision " + revision,
                       "Sheet " + std::to_string(page) + " of " + std::to_string(pages)});
  return files::make_pdf(content);
}

// About 60 numbers in 6 disciplines with 2 to 4 revisions each. Architecture comes from the guest
// design studio (sent to the builder by mail); the builder sends some structural revisions out.
void seed_register(Register& reg, const Place& place, bool with_guest) {
  // One counter numbers all mail of this register. Disciplines are walked in table order, so the
  // architectural transmittals come first and the structural ones after.
  int mail = 0;
  for (std::size_t d = 0; d < kDisciplines.size(); ++d) {
    const auto& discipline = kDisciplines[d];
    for (std::size_t t = 0; t < discipline.titles.size(); ++t) {
      // For example, code RSA with Architecture and t 0 gives RSA-AR-101; the ten titles give 101
      // to 110.
      const auto number = std::string(place.code) + "-" + discipline.code + "-" + std::to_string(101 + t);
      // Between 2 and 4 revisions. Architecture gives 2 for t 0, 3 for t 1 and 4 for t 2;
      // Structural at t 1 gives 2 + (2 % 3) = 4. The cap of 4 matches the revision label arrays.
      const int revisions = 2 + static_cast<int>((d + t) % 3);
      // Only the Architecture numbers of a project seeded with the guest come from the guest
      // organisation.
      const bool guest = with_guest && d == 0;
      for (int r = 0; r < revisions; ++r) {
        const bool last = r + 1 == revisions;
        // Every revision but the last is Superseded. The latest one cycles through four statuses
        // by title index; for example, t 5 gives Approved.
        const std::string status = !last ? "Superseded" : t % 4 == 0 ? "For Review" : t % 4 == 1 ? "Approved"
                                                           : t % 4 == 2 ? "For Construction"
                                                                        : "For Information";
        // Each later revision is 25 days younger and each later title one day younger. Ages
        // therefore range from 90 days down to 6 (t 9 at r 3), all in the past.
        const int days_ago = 90 - r * 25 - static_cast<int>(t);
        // Host-owned numbers alternate between two authors by title parity. The PDF alternates
        // between 2 and 3 sheets by revision.
        const auto id = reg.add(place.project, number, discipline.titles[t], discipline.revisions[r], discipline,
                                status, guest ? kGuestOrganisation : kHostOrganisation,
                                guest ? "grace" : (t % 2 ? "liam" : "ava"), days_ago,
                                drawing(number, discipline.titles[t], discipline.revisions[r], 2 + r % 2), true);
        // Every guest revision is mailed except the latest revision of titles 2, 5 and 8, which
        // stays unsent. Of the 29 architectural revisions this sends 26, numbered NDS-TRN-101 to
        // NDS-TRN-126, each dated a day after its revision.
        if (guest && (!last || t % 3 != 2)) {
          ++mail;
          reg.send(id, "NDS-TRN-" + std::to_string(100 + mail), "Architectural issue " + std::to_string(mail),
                   "grace", kGuestOrganisation, kHostOrganisation, days_ago - 1);
        }
        // The first revision of the first five structural numbers goes from the host to the guest.
        // The counter continues from the architectural mail, so these are numbered HLC-TRN-227 to
        // HLC-TRN-231.
        if (with_guest && d == 1 && t < 5 && r == 0) {
          ++mail;
          reg.send(id, "HLC-TRN-" + std::to_string(200 + mail), "Structural issue for coordination", "ava",
                   kHostOrganisation, kGuestOrganisation, days_ago - 1);
        }
      }
    }
  }
}

// The generator for a large register: `revisions` revisions, 2 to 4 per number.
void seed_large_register(Register& reg, const Place& place, std::size_t revisions) {
  // Only three PDFs, of 1 to 3 sheets, are built, and every revision takes one of them in turn.
  // Their text names the place code rather than each number.
  std::vector<std::string> pdfs;
  for (int pages = 1; pages <= 3; ++pages) pdfs.push_back(drawing(place.code, "Generated sheet", "A", pages));
  std::size_t made = 0;
  // Runs until exactly `revisions` rows exist; the caller calls this only with a positive count.
  for (std::size_t n = 0; made < revisions; ++n) {
    const auto& discipline = kDisciplines[n % kDisciplines.size()];
    // Numbers start at 10000 (RSA-AR-10000, RSA-ST-10001 and so on), so they differ from the
    // viewer example numbers and from RSA-AR-201.
    const auto number = std::string(place.code) + "-" + discipline.code + "-" + std::to_string(10000 + n);
    // The last number is cut short so the total comes out exactly. For 10 revisions, numbers 0 to
    // 2 take 2, 3 and 4 revisions, and number 3 takes the single one left.
    const auto count = std::min<std::size_t>(2 + n % 3, revisions - made);
    // Ages run from 200 days down to no less than 61. The shared PDF chosen shifts with both n and
    // r.
    for (std::size_t r = 0; r < count; ++r, ++made)
      reg.add(place.project, number, discipline.titles[n % discipline.titles.size()], discipline.revisions[r],
              discipline, r + 1 == count ? "For Review" : "Superseded", kHostOrganisation, "ava",
              static_cast<int>(200 - r * 30 - n % 50), pdfs[(n + r) % pdfs.size()], true);
  }
}

// Sheets for the viewer: a single-page plan with two later revisions to compare, whose notes and
// text name another drawing by number, and an equipment schedule longer than the grid shows.
void seed_viewer_examples(store::Connection& db, Register& reg, const std::string& now) {
  // These revisions go into the demo project beside its register and take the next registration
  // orders.
  const auto& architecture = kDisciplines[0];
  const auto& structural = kDisciplines[1];
  // S-205 is added first so that the number named in the plan's text exists in the register.
  reg.add(kDemoProject, "S-205", "Transfer beam details", "1", structural, "For Construction", kHostOrganisation,
          "liam", 40, drawing("S-205", "Transfer beam details", "1", 1), true);
  std::string plan;
  for (const auto* revision : {"A", "B", "C"}) {
    // A is 60 days old, B 30 and C 5. Only C keeps For Review; when the loop ends, plan holds C's
    // id, so the markups below attach to the newest revision.
    const int age = revision[0] == 'A' ? 60 : revision[0] == 'B' ? 30 : 5;
    plan = reg.add(kDemoProject, "A-101", "Coordination plan", revision, architecture,
                   revision[0] == 'C' ? "For Review" : "Superseded", kHostOrganisation, "ava", age,
                   files::make_pdf({{"A-101 Coordination plan", std::string("Revision ") + revision,
                                     "Transfer beam to S-205", revision[0] == 'A' ? "" : "Added riser at grid C"}}),
                   true);
  }
  // Inserts a markup on page 1 of revision C at opacity 100, created by ava, with its geometry and
  // styling stored as JSON text.
  const auto markup = [&](const char* type, const char* colour, const std::optional<std::string>& content,
                          const json& data) {
    db.run(
        "INSERT INTO document_annotations (id, document_id, page_number, annotation_type, content, color, opacity, "
        "annotation_data, created_by, date_created, date_modified) VALUES (?, ?, 1, ?, ?, ?, 100, ?, 'ava', ?, ?)",
        crypto::random_id(), plan, type, content, colour, data.dump(), now, now);
  };
  // A rectangle with no text content; its position and size are given as values between 0 and 1.
  markup("rectangle", "#4ECDC4", std::nullopt,
         {{"x", 0.1}, {"y", 0.12}, {"width", 0.35}, {"height", 0.18}, {"borderColor", "#4ECDC4"}, {"borderWidth", 2},
          {"fillColor", "#4ECDC4"}, {"fillOpacity", 0.1}});
  markup("text", "#000000", "Check riser clearance with S-205",
         {{"x", 0.5}, {"y", 0.55}, {"width", 0.4}, {"height", 0.1}, {"borderColor", "#cccccc"}, {"borderWidth", 1},
          {"fillColor", "#ffffff"}, {"fillOpacity", 1}, {"fontSize", 14}, {"fontFamily", "Arial, sans-serif"},
          {"textAlign", "left"}, {"fontWeight", "normal"}, {"fontStyle", "normal"}});
  // CSV text of 12000 rows. Level is 1 plus row mod 12, capacity is 2 plus row mod 7, and every
  // third row is TRUE, so row 1 reads EQ-1,Fan coil unit,2,3.5,FALSE and row 12 reads EQ-12,Fan
  // coil unit,1,7.5,TRUE.
  std::string sheet = "Tag,Equipment,Level,Capacity kW,Installed\n";
  for (int row = 1; row <= 12000; ++row)
    sheet += "EQ-" + std::to_string(row) + ",Fan coil unit," + std::to_string(1 + row % 12) + "," +
             std::to_string(2 + row % 7) + ".5," + (row % 3 == 0 ? "TRUE" : "FALSE") + "\n";
  // The CSV is stored with its own extension and content type. As a Mechanical document, it takes
  // that discipline's Specification type.
  reg.add(kDemoProject, "RSA-ME-901", "Equipment schedule", "01", kDisciplines[3], "For Information",
          kHostOrganisation, "liam", 10, sheet, true, "csv", "text/csv");
}

// A null project makes the template organisation-wide; the steps are stored as JSON text.
void workflow_template(store::Connection& db, const char* project, const char* name, const json& steps,
                       const std::string& now) {
  db.run(
      "INSERT INTO workflow_templates (id, template_type, organisation_id, project_id, name, steps, date_created) "
      "VALUES (?, 'document', ?, ?, ?, ?, ?)",
      crypto::random_id(), kHostOrganisation, project ? std::optional<std::string>(project) : std::nullopt, name,
      steps.dump(), now);
}

}  // namespace

void seed_documents(store::Connection& db, Context& ctx, std::int64_t now_ms) {
  using modules::documents::create_default_entries;
  // One timestamp is shared by every list entry, workflow template and markup created here.
  const auto now = iso_timestamp(now_ms);
  // The organisation's default types, statuses and disciplines must exist before any revision is
  // added, since entry_id resolves each revision's ids from them.
  for (const auto kind : {ListKind::Type, ListKind::Status, ListKind::Discipline})
    create_default_entries(db, kHostOrganisation, std::nullopt, kind, now);
  // Both demo projects get the organisation's templates activated and are flagged as activated.
  for (const auto* project : {kDemoProject, kSecondProject}) {
    modules::documents::activate_all_templates(db, kHostOrganisation, project);
    db.run("UPDATE projects SET templates_activated = 1 WHERE id = ?", project);
  }
  // A project's own entries beside the organisation's.
  db.run(
      "INSERT INTO document_list_entries (id, kind, organisation_id, project_id, name, description, style, "
      "date_created) VALUES (?, 'type', ?, ?, 'Shop Drawing', 'Fabrication drawings from trades', 'default', ?), "
      "(?, 'status', ?, ?, 'Issued for Tender', NULL, 'outline', ?), (?, 'discipline', ?, ?, 'Landscape', NULL, "
      "'default', ?)",
      crypto::random_id(), kHostOrganisation, kDemoProject, now, crypto::random_id(), kHostOrganisation, kDemoProject,
      now, crypto::random_id(), kHostOrganisation, kDemoProject, now);

  // Two steps in sequence, neither allowing parallel work. This organisation-wide template is the
  // one activated for the demo project below.
  const json review = json::array({{{"name", "Design review"}, {"order", 1}, {"allowParallel", false}},
                                   {{"name", "Project manager approval"}, {"order", 2}, {"allowParallel", false}}});
  workflow_template(db, nullptr, "Standard document review", review, now);
  workflow_template(db, nullptr, "Consultant coordination", json::array({{{"name", "Consultant review"}, {"order", 1}}}),
                    now);
  // The only project-scoped template, tied to the demo project.
  workflow_template(db, kDemoProject, "Structural check",
                    json::array({{{"name", "Engineer check"}, {"order", 1}}, {{"name", "Builder sign-off"}, {"order", 2}}}),
                    now);
  // Activates by name, so every template named Standard document review gets an activation for the
  // demo project.
  db.run(
      "INSERT INTO workflow_template_activations (template_id, project_id) SELECT id, ? FROM workflow_templates "
      "WHERE name = 'Standard document review'",
      kDemoProject);

  // A single register serves every project, so registration orders rise through both registers and
  // then the viewer examples.
  Register reg(db, ctx, now_ms);
  const Place riverside{kDemoProject, "RSA"};
  // A positive configured count replaces the demo project's regular register with a generated one
  // of that size. In that case no RSA-CV-109 exists, and the later obsolete update marks only
  // KWO-ME-110. The second project always gets the regular register, without guest mail.
  if (ctx.config.demo_register_revisions > 0)
    seed_large_register(reg, riverside, ctx.config.demo_register_revisions);
  else
    seed_register(reg, riverside, true);
  seed_register(reg, Place{kSecondProject, "KWO"}, false);
  // Runs after both registers, so the viewer sheets take the next orders.
  seed_viewer_examples(db, reg, now);
  // Two numbers whose latest revision was withdrawn.
  db.run(
      "UPDATE documents SET obsolete = 1 WHERE id IN (SELECT id FROM documents d WHERE d.document_number IN "
      "('RSA-CV-109', 'KWO-ME-110') AND d.registration_order = (SELECT MAX(registration_order) FROM documents e "
      "WHERE e.project_id = d.project_id AND e.document_number = d.document_number))");

  // Uploads waiting to be registered: the two files already stored, and one from the design studio.
  for (const auto* key :
       {"documents/DemoSitePlanUploadId0001-Site-plan.pdf", "documents/DemoSitePhotoUploadId01-Site-photo.png"})
    db.run(
        "INSERT INTO documents (id, project_id, owner_organisation_id, title, author_id, date_created, date_modified) "
        "SELECT id, project_id, ?, '', uploaded_by, date_created, date_created FROM files WHERE storage_key = ?",
        kHostOrganisation, key);
  // Passing false for registered leaves registration_order NULL, so this guest upload waits
  // outside the register. It is added after the obsolete update and consumes no order.
  reg.add(kDemoProject, "RSA-AR-201", "Landscape concept", "A", kDisciplines[0], "For Review", kGuestOrganisation,
          "grace", 1, drawing("RSA-AR-201", "Landscape concept", "A", 2), false);
}

}  // namespace quenby::seed
