// Harbourline's document library (folders, a few versioned files, one grant and one live public
// link) and each demo project's site photos: albums with real JPEGs carrying EXIF data.
#include "core/crypto.h"
#include "core/time.h"
#include "files/images.h"
#include "files/pdf.h"
#include "seed/demo.h"

namespace quenby::seed {
namespace {

// Stores bytes for library documents and photos. Each add commits a blob and writes a files row;
// thumbnail reads a stored file back to make a second file, so a file must be added before its
// thumbnail is requested.
class Files {
 public:
  // now is the creation time written into every files row of this instance.
  Files(store::Connection& db, Context& ctx, std::string now) : db_(db), ctx_(ctx), now_(std::move(now)) {}

  // A stored file of the place; answers its id.
  std::string add(const std::string& key, const std::string& name, const std::string& type, const std::string& bytes,
                  const char* organisation, const char* project, const char* user) {
    // The blob is committed before the row is written so that the row can name its blob id.
    auto writer = ctx_.blobs.writer();
    writer.write(bytes.data(), bytes.size());
    const auto blob = ctx_.blobs.commit(writer);
    const auto id = crypto::random_id();
    // A null project stores NULL, as the organisation's library files belong to no project.
    db_.run(
        "INSERT INTO files (id, storage_key, blob_id, file_name, content_type, content_length, organisation_id, "
        "project_id, uploaded_by, date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        id, key, blob, name, type, static_cast<std::int64_t>(bytes.size()), organisation,
        project == nullptr ? std::optional<std::string>() : std::optional<std::string>(project), user, now_);
    return id;
  }

  // Maps a file id to its blob's path on disk through the blob id in its row; an unknown file id
  // passes an empty blob id on.
  std::filesystem::path path_of(const std::string& file_id) {
    return ctx_.blobs.blob_path(db_.text("SELECT blob_id FROM files WHERE id = ?", file_id).value_or(""));
  }

  // A JPEG thumbnail of a stored file, as a file of its own.
  std::string thumbnail(const std::string& file_id, const std::string& key, const char* organisation,
                        const char* project, const char* user) {
    // The thumbnail is made from the bytes as stored, with the image kind detected from the file.
    // It is saved under the given key as thumbnail.jpg, in the same organisation and project.
    const auto path = path_of(file_id);
    return add(key, "thumbnail.jpg", "image/jpeg", files::jpeg_thumbnail(path, files::detect_image_file(path), 320),
               organisation, project, user);
  }

 private:
  store::Connection& db_;
  Context& ctx_;
  std::string now_;
};

// Turns a null description into NULL for the row.
std::optional<std::string> text_or_nothing(const char* text) {
  return text == nullptr ? std::nullopt : std::optional<std::string>(text);
}

// Stores the folder's full path. A root folder's path is its name; a child's is the parent path, a
// slash and its name, as in Safety/Site Inductions. Parent id and parent path are passed
// separately, and the caller must keep them in step.
std::string folder(store::Connection& db, const std::optional<std::string>& parent, const std::string& parent_path,
                   const std::string& name, const char* description, const std::string& now) {
  const auto id = crypto::random_id();
  db.run(
      "INSERT INTO library_folders (id, organisation_id, parent_id, name, description, path, created_by, "
      "date_created, date_modified) VALUES (?, ?, ?, ?, ?, ?, 'ava', ?, ?)",
      id, kHostOrganisation, parent, name, text_or_nothing(description), parent_path.empty() ? name : parent_path + "/" + name, now,
      now);
  return id;
}

void seed_library(store::Connection& db, Files& stored, const std::string& now) {
  const auto policies = folder(db, std::nullopt, "", "Company Policies", "Policies every team member follows", now);
  const auto safety = folder(db, std::nullopt, "", "Safety", "Site safety management", now);
  const auto inductions = folder(db, safety, "Safety", "Site Inductions", nullptr, now);
  const auto templates = folder(db, std::nullopt, "", "Templates", "Forms and letters", now);
  // Contracts holds no entries, so its id is not kept.
  folder(db, templates, "Templates", "Contracts", nullptr, now);

  // One library document: its folder (none for the root), the file name every version keeps, the
  // text on its PDFs, how many versions to store, and the uploader.
  struct Entry {
    std::optional<std::string> folder;
    const char* name;
    const char* title;
    int versions;
    const char* user;
  };
  const Entry entries[] = {
      {policies, "Quality Policy.pdf", "Quality Policy", 2, "ava"},
      {policies, "Environmental Policy.pdf", "Environmental Policy", 1, "ava"},
      {safety, "Safety Management Plan.pdf", "Safety Management Plan", 3, "olivia"},
      {inductions, "Induction Checklist.pdf", "Site Induction Checklist", 1, "olivia"},
      {templates, "Letter Template.pdf", "Letter Template", 1, "liam"},
      {std::nullopt, "Company Profile.pdf", "Harbourline Constructions - Company Profile", 1, "ava"},
  };
  // Lineage of the first entry, Quality Policy, which the public link below shares.
  std::string shared_lineage;
  for (const auto& entry : entries) {
    std::string lineage;
    // Each version gets its own PDF, stored file, thumbnail and library row.
    for (int version = 1; version <= entry.versions; ++version) {
      const auto pdf = files::make_pdf({{entry.title, "Version " + std::to_string(version), "Harbourline Constructions"}});
      const auto key = "organisation-documents/" + std::string(kHostOrganisation) + "/" + crypto::random_id();
      const auto id = stored.add(key, entry.name, "application/pdf", pdf, kHostOrganisation, nullptr, entry.user);
      const auto thumbnail = stored.thumbnail(id, key + "-thumbnail.jpg", kHostOrganisation, nullptr, entry.user);
      // A lineage is named by the id of its first version.
      if (lineage.empty()) lineage = id;
      // Before a version is inserted, every earlier row of the lineage is made inactive, so only
      // the newest stays active. For Safety Management Plan, version 2 clears version 1 and
      // version 3 clears version 2. For version 1 no row has the lineage yet, so nothing changes.
      db.run("UPDATE library_documents SET is_active = 0 WHERE lineage_id = ?", lineage);
      db.run(
          "INSERT INTO library_documents (id, organisation_id, folder_id, lineage_id, version, is_active, file_name, "
          "thumbnail_file_id, thumbnail_generated_at, uploaded_by, date_created, date_modified) "
          "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
          id, kHostOrganisation, entry.folder, lineage, version, entry.name, thumbnail, now, entry.user, now, now);
    }
    if (shared_lineage.empty()) shared_lineage = lineage;
  }
  // The organisation's members may download the safety folder but change nothing in it.
  const auto member_template =
      db.text("SELECT template_id FROM organisation_users WHERE id = ?", std::string(kHostOrganisation) + "-liam");
  // The grant goes to whatever permission template is held by the organisation user row whose id
  // is the organisation id followed by -liam. Holders of that template may view and download in
  // Safety.
  db.run(
      "INSERT INTO library_grants (id, organisation_id, folder_id, template_id, levels, date_created) "
      "VALUES (?, ?, ?, ?, 'view,download', ?)",
      crypto::random_id(), kHostOrganisation, safety, member_template, now);
  // One live link, shared with a client: its token was handed over once and is kept only hashed.
  const auto hash = crypto::token_hash(crypto::random_token());
  // expires is filled from now by parse_iso, and the link expires 30 days after that instant.
  std::int64_t expires = 0;
  parse_iso(now, expires);
  // Only the token's hash is stored; the access count starts at 3.
  db.run(
      "INSERT INTO library_links (token_hash, organisation_id, created_by, expires_at, access_count, date_created) "
      "VALUES (?, ?, 'ava', ?, 3, ?)",
      hash, kHostOrganisation, expires + 30 * kDay, now);
  // The link covers both the Quality Policy lineage and the whole Company Policies folder.
  db.run("INSERT INTO library_link_items (token_hash, lineage_id) VALUES (?, ?)", hash, shared_lineage);
  db.run("INSERT INTO library_link_items (token_hash, folder_id) VALUES (?, ?)", hash, policies);
}

// Uses the same path rule as folder, but scoped to a project and created by olivia.
std::string album(store::Connection& db, const char* project, const std::optional<std::string>& parent,
                  const std::string& parent_path, const std::string& name, const char* description,
                  const std::string& now) {
  const auto id = crypto::random_id();
  db.run(
      "INSERT INTO photo_albums (id, project_id, parent_id, name, description, path, created_by, date_created, "
      "date_modified) VALUES (?, ?, ?, ?, ?, ?, 'olivia', ?, ?)",
      id, project, parent, name, text_or_nothing(description), parent_path.empty() ? name : parent_path + "/" + name, now, now);
  return id;
}

void seed_photos(store::Connection& db, Files& stored, const char* project, double latitude, double longitude,
                 const std::string& now) {
  const auto inspections = album(db, project, std::nullopt, "", "Site Inspections", "Weekly quality inspections", now);
  // Level 1 sits inside Site Inspections, so its path is Site Inspections/Level 1.
  const auto level1 = album(db, project, inspections, "Site Inspections", "Level 1", nullptr, now);
  const auto safety = album(db, project, std::nullopt, "", "Safety Walks", "Monthly safety walk findings", now);
  // One photo: its album (none for the project root), its file name, its EXIF capture time in
  // year:month:day form, the single colour of the image, and whether it carries a position.
  struct Shot {
    std::optional<std::string> album;
    const char* name;
    const char* taken;
    std::uint8_t red, green, blue;
    bool located;
  };
  const Shot shots[] = {
      {inspections, "Formwork north core.jpg", "2026:11:02 09:14:05", 180, 140, 90, true},
      {level1, "Slab pour level 1.jpg", "2026:11:09 07:42:31", 120, 130, 140, true},
      {level1, "Reinforcement check.jpg", "2026:11:09 08:05:12", 150, 90, 70, false},
      {safety, "Edge protection east.jpg", "2026:11:20 13:30:00", 230, 180, 40, true},
      {std::nullopt, "Site overview.jpg", "2026:10:28 16:45:20", 90, 160, 200, true},
  };
  // n counts every shot, located or not, so positions spread by list place. Shot 0 sits at the
  // given point, and the fourth shot (n 3) gets 0.0012 added to latitude and 0.0009 to longitude,
  // even though the third shot has no position.
  int n = 0;
  for (const auto& shot : shots) {
    // Camera make, model and capture time are set for every shot; latitude and longitude stay
    // empty unless the shot is located.
    files::ExifFixture exif{"Harbourline", "FieldCam 4", shot.taken, std::nullopt, std::nullopt};
    if (shot.located) {
      exif.latitude = latitude + 0.0004 * n;
      exif.longitude = longitude + 0.0003 * n;
    }
    ++n;
    // A 640 by 480 image of one colour.
    const auto jpeg = files::make_jpeg(640, 480, shot.red, shot.green, shot.blue, exif);
    const auto key = "photos/" + std::string(project) + "/" + crypto::random_id();
    const auto id = stored.add(key, shot.name, "image/jpeg", jpeg, kHostOrganisation, project, "olivia");
    const auto thumbnail = stored.thumbnail(id, key + "-thumbnail.jpg", kHostOrganisation, project, "olivia");
    // Read back like any upload, so the demo shows what the reader makes of real files.
    const auto details = files::read_photo_details(stored.path_of(id), files::ImageKind::Jpeg);
    // The photo row reuses the file id. Its date, position and EXIF come from what the reader
    // found in the stored file, not from the fixture.
    db.run(
        "INSERT INTO photos (id, project_id, album_id, file_name, date_taken, latitude, longitude, exif, "
        "thumbnail_file_id, uploaded_by, date_created, date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'olivia', ?, ?)",
        id, project, shot.album, shot.name, details.date_taken, details.latitude, details.longitude,
        details.exif.dump(), thumbnail, now, now);
  }
}

}  // namespace

// Seeds the library first, then the photos of both projects at their own coordinates. A single
// Files instance gives every row the same creation time.
void seed_library_and_photos(store::Connection& db, Context& ctx, std::int64_t now_ms) {
  const auto now = iso_timestamp(now_ms);
  Files stored(db, ctx, now);
  seed_library(db, stored, now);
  seed_photos(db, stored, kDemoProject, -33.86785, 151.20732, now);
  seed_photos(db, stored, kSecondProject, -33.85462, 151.20395, now);
}

}  // namespace quenby::seed
