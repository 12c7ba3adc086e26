// Site photos: a tree of albums per project and the photos in them, with the date taken, GPS
// position and camera read from each file's EXIF data, thumbnails, and JPEG copies of HEIC
// photos for display. Project people view and upload; moving, renaming and deleting belong to
// the uploader (or the album's creator) and the project's administrators.
#include "core/crypto.h"
#include "core/time.h"
#include "files/images.h"
#include "modules/files/storage.h"
#include "modules/modules.h"
#include "modules/tree.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Largest photo accepted, 50 MiB (52,428,800 bytes). The file part is capped at exactly this. The
// whole request may declare up to 64 KiB more before it is refused on its Content-Length.
constexpr std::int64_t kMaxPhoto = 50LL * 1024 * 1024;

std::string now_text(Call& call) { return iso_timestamp(call.ctx.now()); }

const std::string& project_id(Call& call) { return call.project().project_id; }

// Fetches the name and email to embed in album and photo JSON. An absent id is looked up as the
// empty string. Whenever no row comes back, the person is JSON null rather than an error.
json person(store::Connection& db, const std::optional<std::string>& user_id) {
  auto row = db.query("SELECT first_name, last_name, email FROM users WHERE id = ?", user_id.value_or(""));
  if (!row.step()) return nullptr;
  return {{"firstName", row.text(0)}, {"lastName", row.text(1)}, {"email", row.text(2)}};
}

// The uploader or creator, or whoever administers the project.
void require_owner_or_admin(Call& call, const std::optional<std::string>& owner) {
  // A null owner never matches, so a row without a recorded uploader or creator can only be
  // changed by an administrator.
  if (owner && *owner == call.session().user_id) return;
  // Here "administrator" means holding can_manage_project_settings in the settings area of this
  // project's permissions.
  if (access::holds(call.project().permissions, "settings", "can_manage_project_settings")) return;
  throw HttpError(403, "Only the uploader or a project administrator can change this");
}

// Turns a client-supplied album reference into the project root (nullopt) when it is absent, empty
// or the literal text "null". Any other id must name an album of this call's project, or the call
// fails with 404. This keeps ids from other projects out of every query that uses the result.
std::optional<std::string> album_in(Call& call, const std::optional<std::string>& id) {
  if (!id || id->empty() || *id == "null") return std::nullopt;
  if (!call.db().exists("SELECT 1 FROM photo_albums WHERE id = ? AND project_id = ?", *id, project_id(call)))
    throw HttpError(404, "No such album");
  return id;
}

// A missing or JSON-null body field means the root. Any other value must be text and is checked by
// album_in.
std::optional<std::string> body_album(Call& call, const char* field) {
  const auto& body = call.body();
  if (!body.contains(field) || body[field].is_null()) return std::nullopt;
  return album_in(call, http::required_text(body, field));
}

// Reads columns by position, in the order page selects them: id, name, description, path,
// parent_id, date_created, date_modified, created_by.
json album_json(store::Statement& row, store::Connection& db) {
  return {{"id", row.text(0)},          {"name", row.text(1)},          {"description", or_null(row.optional_text(2))},
          {"path", row.text(3)},        {"parentId", or_null(row.optional_text(4))}, {"dateCreated", row.text(5)},
          {"dateModified", row.text(6)}, {"createdBy", person(db, row.optional_text(7))}};
}

// p.id is also the id of the photo's original file row, which is what the inner join on files
// relies on. The thumbnail file is left-joined, so a photo without one still appears with null
// thumbnail columns. Callers append their own WHERE clause, hence the trailing space.
constexpr const char* kPhotoColumns =
    "SELECT p.id, p.file_name, f.file_name, f.content_type, f.content_length, p.date_created, p.date_modified, "
    "p.uploaded_by, f.storage_key, t.storage_key, p.exif, p.date_taken, p.latitude, p.longitude, p.description, "
    "p.tags, p.album_id FROM photos p JOIN files f ON f.id = p.id LEFT JOIN files t ON t.id = p.thumbnail_file_id ";

// Positions follow kPhotoColumns. Parsing is done with exceptions off, so stored exif or tags text
// that is not valid JSON becomes an empty object or empty array instead of failing the whole
// listing.
json photo_json(store::Statement& row, store::Connection& db) {
  auto exif = json::parse(row.text(10), nullptr, false);
  auto tags = json::parse(row.text(15), nullptr, false);
  return {{"id", row.text(0)},
          {"fileName", row.text(1)},
          {"originalFileName", row.text(2)},
          {"contentType", row.text(3)},
          {"contentLength", row.integer(4)},
          {"dateCreated", row.text(5)},
          {"dateModified", row.text(6)},
          {"uploadedBy", person(db, row.optional_text(7))},
          {"storageKey", row.text(8)},
          {"thumbnailStorageKey", or_null(row.optional_text(9))},
          {"hasThumbnail", !row.is_null(9)},
          {"exifData", exif.is_discarded() ? json::object() : exif},
          {"dateTaken", or_null(row.optional_text(11))},
          {"location", nullptr},
          {"latitude", or_null(row.optional_real(12))},
          {"longitude", or_null(row.optional_real(13))},
          {"description", or_null(row.optional_text(14))},
          {"tags", tags.is_discarded() ? json::array() : tags},
          {"albumId", or_null(row.optional_text(16))}};
}

// Lists one level of the tree: the albums and photos directly under ?album, or under the root when
// it is absent. Binding nullopt to "IS ?" matches NULL parent and album columns, which "= ?" would
// never do.
json page(Call& call) {
  auto& db = call.db();
  const auto album = album_in(call, call.has_query("album") ? std::optional(call.query("album")) : std::nullopt);
  auto albums = json::array();
  auto rows = db.query(
      "SELECT id, name, description, path, parent_id, date_created, date_modified, created_by FROM photo_albums "
      "WHERE project_id = ? AND parent_id IS ? ORDER BY lower(name)",
      project_id(call), album);
  while (rows.step()) albums.push_back(album_json(rows, db));
  auto photos = json::array();
  auto photo_rows = db.query(std::string(kPhotoColumns) +
                                 "WHERE p.project_id = ? AND p.album_id IS ? ORDER BY lower(p.file_name)",
                             project_id(call), album);
  while (photo_rows.step()) photos.push_back(photo_json(photo_rows, db));
  // Breadcrumbs and currentAlbum are only filled when inside an album; at the root they are an
  // empty array and null.
  return http::ok({{"albums", std::move(albums)},
                   {"photos", std::move(photos)},
                   {"breadcrumbs", album ? tree::breadcrumbs(db, tree::kAlbums, *album) : json::array()},
                   {"currentAlbum", album ? json(*album) : json(nullptr)},
                   {"organisationId", call.project().organisation_id},
                   {"projectId", project_id(call)}});
}

// Same root rules as page: no parent, an empty one or "null" lists top-level albums.
json list_albums(Call& call) {
  const auto parent = album_in(call, call.has_query("parent") ? std::optional(call.query("parent")) : std::nullopt);
  return http::ok({{"data", tree::children(call.db(), tree::kAlbums, project_id(call), parent)}});
}

json create_album(Call& call) {
  auto& db = call.db();
  const auto& body = call.body();
  // The name is validated before the transaction, so a bad name fails without touching the
  // database.
  const auto name = tree::checked_name(http::required_text(body, "name"), tree::kAlbums);
  const auto description = http::optional_text(body, "description");
  const auto parent = body_album(call, "parentAlbumId");
  store::Transaction transaction(db);
  // The duplicate-name check and the insert run in the same transaction. The name is checked among
  // siblings under the same parent only.
  tree::require_unique(db, tree::kAlbums, project_id(call), parent, name);
  const auto id = crypto::random_id();
  const auto now = now_text(call);
  // An empty description is stored as NULL. The path is derived from the parent's path and the new
  // name by tree::path_below.
  db.run(
      "INSERT INTO photo_albums (id, project_id, parent_id, name, description, path, created_by, date_created, "
      "date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, project_id(call), parent, name, description && !description->empty() ? description : std::nullopt,
      tree::path_below(db, tree::kAlbums, parent, name), call.session().user_id, now, now);
  transaction.commit();
  return http::ok({{"id", id}});
}

json change_album(Call& call) {
  auto& db = call.db();
  const auto& body = call.body();
  // album_in also rejects ids outside the project with 404. Because the id is required text here,
  // the root ("null" or empty) yields nullopt, and dereferencing it below assumes a real album id
  // was sent.
  const auto id = album_in(call, http::required_text(body, "id"));
  auto row = db.query("SELECT name, parent_id, created_by FROM photo_albums WHERE id = ?", *id);
  // The step result is not checked because album_in has just confirmed the row exists.
  row.step();
  require_owner_or_admin(call, row.optional_text(2));
  auto name = row.text(0);
  auto parent = row.optional_text(1);
  // Fields left out of the body keep their stored values. A parentAlbumId of null moves the album
  // to the root.
  if (body.contains("name")) name = tree::checked_name(http::required_text(body, "name"), tree::kAlbums);
  if (body.contains("parentAlbumId")) parent = body_album(call, "parentAlbumId");
  store::Transaction transaction(db);
  // relocate receives the merged name and parent, so a rename alone and a move alone take the same
  // path.
  tree::relocate(db, tree::kAlbums, project_id(call), *id, parent, name, now_text(call));
  transaction.commit();
  return http::ok();
}

// Removes photos' records and answers their stored files (original, thumbnail, display copy).
std::vector<StoredFile> remove_photos(store::Connection& db, const std::vector<std::string>& ids) {
  // Ids without a photo row are skipped. A photo's own id doubles as its original file's id, so
  // each list starts with it, followed by whichever of the thumbnail and display file ids are set.
  std::vector<StoredFile> files;
  for (const auto& id : ids) {
    auto row = db.query("SELECT thumbnail_file_id, display_file_id FROM photos WHERE id = ?", id);
    if (!row.step()) continue;
    std::vector<std::string> file_ids{id};
    for (int column = 0; column < 2; ++column)
      if (!row.is_null(column)) file_ids.push_back(row.text(column));
    db.run("DELETE FROM photos WHERE id = ?", id);
    // Only file rows still present are deleted and returned. Their blobs are left for the caller
    // to remove once the transaction has committed.
    for (const auto& file_id : file_ids)
      if (auto file = find_file_by_id(db, file_id)) {
        db.run("DELETE FROM files WHERE id = ?", file_id);
        files.push_back(*file);
      }
  }
  return files;
}

json delete_album(Call& call) {
  auto& db = call.db();
  const auto id = album_in(call, call.query("id"));
  // Needed because album_in maps a missing or empty id to nullopt instead of failing.
  if (!id) throw HttpError(400, "id is required");
  require_owner_or_admin(call, db.text("SELECT created_by FROM photo_albums WHERE id = ?", *id));
  // The photo ids of every album in the subtree are gathered first. Albums are then deleted in the
  // reverse of subtree's order, so any album listed before its descendants is deleted after them.
  const auto nodes = tree::subtree(db, tree::kAlbums, *id);
  std::vector<std::string> photo_ids;
  for (const auto& node : nodes) {
    auto rows = db.query("SELECT id FROM photos WHERE album_id = ?", node);
    while (rows.step()) photo_ids.push_back(rows.text(0));
  }
  store::Transaction transaction(db);
  const auto dropped = remove_photos(db, photo_ids);
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) db.run("DELETE FROM photo_albums WHERE id = ?", *node);
  transaction.commit();
  // Blobs go only after commit. A failed transaction therefore leaves every file's bytes in place
  // for rows that still exist.
  for (const auto& file : dropped) call.ctx.blobs.remove_blob(file.blob_id);
  return http::ok();
}

struct PhotoRow {
  std::string id;
  std::optional<std::string> uploaded_by;
  std::optional<std::string> display_file_id;
  std::optional<std::string> thumbnail_file_id;
  std::string file_name;
};
// Scoped to the call's project, so a photo id from another project gives 404 just like an unknown
// one.
PhotoRow photo_of(Call& call, const std::string& id) {
  auto row = call.db().query(
      "SELECT id, uploaded_by, display_file_id, thumbnail_file_id, file_name FROM photos WHERE id = ? AND project_id = ?",
      id, project_id(call));
  if (!row.step()) throw HttpError(404, "No such photo");
  return {row.text(0), row.optional_text(1), row.optional_text(2), row.optional_text(3), row.text(4)};
}

json change_photo(Call& call) {
  auto& db = call.db();
  const auto photo = photo_of(call, call.param("photoId"));
  require_owner_or_admin(call, photo.uploaded_by);
  const auto& body = call.body();
  // Each present field is its own update and refreshes date_modified. The file name goes through
  // the same stored_file_name normalisation as at upload.
  if (body.contains("fileName")) {
    db.run("UPDATE photos SET file_name = ?, date_modified = ? WHERE id = ?",
           storage::stored_file_name(http::required_text(body, "fileName")), now_text(call), photo.id);
  }
  // An albumId of null moves the photo to the root; any other value must be an album of this
  // project.
  if (body.contains("albumId"))
    db.run("UPDATE photos SET album_id = ?, date_modified = ? WHERE id = ?", body_album(call, "albumId"),
           now_text(call), photo.id);
  return http::ok();
}

json delete_photo(Call& call) {
  auto& db = call.db();
  // Unlike change_photo, the id comes from the query string, because this route has no :photoId
  // segment.
  const auto photo = photo_of(call, call.query("photoId"));
  require_owner_or_admin(call, photo.uploaded_by);
  store::Transaction transaction(db);
  const auto dropped = remove_photos(db, {photo.id});
  transaction.commit();
  for (const auto& file : dropped) call.ctx.blobs.remove_blob(file.blob_id);
  return http::ok();
}

json upload(Call& call, const httplib::ContentReader& reader) {
  const auto length = call.request.get_header_value<std::uint64_t>("Content-Length");
  // Rejects on the declared length before any body is read. For example, 52,428,800 + 65,536 =
  // 52,494,336 bytes is the largest length accepted.
  if (length > static_cast<std::uint64_t>(kMaxPhoto + 64 * 1024)) throw HttpError(413, "Maximum file size: 50MB");
  storage::ReceivedPart part;
  try {
    part = storage::receive_file_field(call, reader, kMaxPhoto);
  } catch (const HttpError& error) {
    // Overruns found while streaming get the same message as the header check. Other receive
    // errors pass through unchanged.
    if (error.status == 413) throw HttpError(413, "Maximum file size: 50MB");
    throw;
  }
  auto& db = call.db();
  std::vector<StoredFile> stored;
  // From here on, any exception removes the received blob and the blobs of every derived file
  // already stored, then rethrows.
  try {
    const auto album = album_in(call, part.fields.contains("albumId") ? std::optional(part.fields["albumId"])
                                                                       : std::nullopt);
    // What the bytes are decides, never the name or the declared type.
    const auto path = call.ctx.blobs.blob_path(part.blob_id);
    const auto kind = files::detect_image_file(path);
    if (!files::is_photo(kind)) throw HttpError(400, "Only image files are supported");
    files::PhotoDetails details;
    std::string thumbnail;
    std::string display;
    try {
      details = files::read_photo_details(path, kind);
      thumbnail = files::jpeg_thumbnail(path, kind, 320);
      // Only HEIC gets a JPEG display copy, so display stays empty for every other kind and no
      // display file is stored.
      if (kind == files::ImageKind::Heic) display = files::jpeg_copy(path, kind);
    } catch (const files::ImageError& error) {
      throw HttpError(400, std::string("The photo cannot be read: ") + error.what());
    }
    // One random base per upload keys all of its files: the original under the base itself, and
    // the thumbnail and display copy under suffixed keys.
    const auto id_base = "photos/" + project_id(call) + "/" + crypto::random_id();
    StoredFile file;
    file.storage_key = id_base;
    file.blob_id = part.blob_id;
    // An upload with an empty client file name is stored as "photo" before normalisation.
    file.file_name = storage::stored_file_name(part.file_name.empty() ? "photo" : part.file_name);
    file.content_type = files::content_type_of(kind);
    file.content_length = part.size;
    file.organisation_id = call.project().organisation_id;
    file.project_id = project_id(call);
    file.uploaded_by = call.session().user_id;
    store::Transaction transaction(db);
    // The quota check covers the original plus both derived byte strings. It runs inside the
    // transaction, before any file row is inserted.
    storage::check_quota(call, file.organisation_id, file.content_length + static_cast<std::int64_t>(
                                                                              thumbnail.size() + display.size()));
    const auto original = storage::insert_file(call, std::move(file));
    stored.push_back(original);
    const auto thumb = store_bytes(call, original, id_base + "-thumbnail.jpg", "thumbnail.jpg", "image/jpeg", thumbnail);
    stored.push_back(thumb);
    std::optional<std::string> display_id;
    if (!display.empty()) {
      display_id = store_bytes(call, original, id_base + "-display.jpg", "display.jpg", "image/jpeg", display).id;
      stored.push_back(*find_file_by_id(db, *display_id));
    }
    const auto now = now_text(call);
    // The photo row takes the original file's id as its own, which kPhotoColumns' join and
    // remove_photos depend on.
    db.run(
        "INSERT INTO photos (id, project_id, album_id, file_name, date_taken, latitude, longitude, exif, "
        "thumbnail_file_id, display_file_id, uploaded_by, date_created, date_modified) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        original.id, project_id(call), album, original.file_name, details.date_taken, details.latitude,
        details.longitude, details.exif.dump(), thumb.id, display_id, call.session().user_id, now, now);
    transaction.commit();
    return http::ok({{"id", original.id}});
  } catch (...) {
    // The original shares part.blob_id, so the loop skips it to avoid removing the same blob
    // twice.
    call.ctx.blobs.remove_blob(part.blob_id);
    for (const auto& file : stored)
      if (file.blob_id != part.blob_id) call.ctx.blobs.remove_blob(file.blob_id);
    throw;
  }
}

json download(Call& call) {
  const auto photo = photo_of(call, call.param("photoId"));
  auto& db = call.db();
  // Browsers cannot show every format a camera writes; the preview asks for the display copy.
  const bool display = call.query("display") == "true" && photo.display_file_id;
  auto file = *find_file_by_id(db, display ? *photo.display_file_id : photo.id);
  // The original is sent under the photo's current name, so renames made through change_photo
  // apply. The display copy keeps its own name.
  if (!display) file.file_name = photo.file_name;
  // The display copy is always inline. For the original, the request chooses how it is delivered.
  send_stored_file(call, file, display ? Delivery::Inline : storage::delivery_asked(call));
  return json();
}

json thumbnail(Call& call) {
  const auto photo = photo_of(call, call.param("photoId"));
  if (!photo.thumbnail_file_id) throw HttpError(404, "This photo has no thumbnail");
  send_stored_file(call, *find_file_by_id(call.db(), *photo.thumbnail_file_id), Delivery::Inline);
  // Lets the browser reuse a thumbnail privately for 300 seconds.
  call.response.set_header("Cache-Control", "private, max-age=300");
  return json();
}

}  // namespace

void register_photos(http::Router& router) {
  using access::project_member;
  // Every route only requires project membership. Owner and administrator checks happen inside the
  // handlers that change data.
  const auto member = project_member();
  router.get("/api/project/:organisationId/:projectId/quality-safety/photos", member, page);
  router.get("/api/:organisationId/:projectId/photos/albums", member, list_albums);
  router.post("/api/:organisationId/:projectId/photos/albums", member, create_album);
  router.patch("/api/:organisationId/:projectId/photos/albums", member, change_album);
  router.del("/api/:organisationId/:projectId/photos/albums", member, delete_album);
  router.post_streaming("/api/:organisationId/:projectId/photos/upload", member, upload);
  router.del("/api/:organisationId/:projectId/photos/upload", member, delete_photo);
  router.patch("/api/:organisationId/:projectId/photos/photos/:photoId", member, change_photo);
  router.get("/api/:organisationId/:projectId/photos/photos/:photoId/download", member, download);
  router.get("/api/:organisationId/:projectId/photos/photos/:photoId/thumbnail", member, thumbnail);
}

}  // namespace quenby::modules
