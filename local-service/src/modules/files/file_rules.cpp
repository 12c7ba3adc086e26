// Who may store, read and delete a stored file. Every right is the permission map's as it stands
// now: an uploader who has left the place of a file has no right to it left.
#include <array>

#include "access/access.h"
#include "core/time.h"
#include "files/storage_keys.h"
#include "modules/files/storage.h"
#include "modules/library/library.h"

namespace quenby::modules::storage {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Pictures of organisations, projects and avatars: any signed-in caller may read them, none may be
// uploaded through authorise_upload, and deleting them has its own rules.
bool is_picture(const std::string& space) {
  return space == "organisations" || space == "projects" || space == "avatars";
}

// Pictures put into formatted text: whoever may write some formatted text in the project.
constexpr std::array<const char*, 7> kFormattedTextWriters{
    "can_send_mail",        "can_manage_project_settings", "can_upload_documents", "can_create_procurement",
    "can_edit_procurement", "can_create_contracts",        "can_edit_contracts"};

// True as soon as any one of the seven keys is held; a key missing from the permission registry is
// skipped rather than failing.
bool writes_formatted_text(const json& permissions) {
  for (const auto* key : kFormattedTextWriters) {
    const auto* permission = access::find_permission(key);
    if (permission != nullptr && access::holds(permissions, permission->category, key)) return true;
  }
  return false;
}

// The key that opens a project file of this namespace; nothing for the project's pictures in text.
struct ReadKey {
  const char* category;
  const char* key;
};
// Mail attachments and contracts need their category's view key, editor images and photos need
// nothing beyond project access, and every other namespace falls back to can_view_documents.
std::optional<ReadKey> project_read_key(const std::string& space) {
  if (space == "mail-attachments") return ReadKey{"mail", "can_view_mail"};
  if (space == "contracts") return ReadKey{"contracts", "can_view_contracts"};
  if (space == "editor-images" || space == "photos") return std::nullopt;
  return ReadKey{"documents", "can_view_documents"};
}

}  // namespace

Placement authorise_upload(Call& call, const std::string& key, const std::string& organisation_id,
                           const std::string& project_id) {
  const auto& session = call.session();
  if (!files::is_valid_storage_key(key)) throw HttpError(400, "key is not a valid storage key");
  const auto space = files::key_namespace(key);
  auto& db = call.db();
  // Pictures and photos are refused whatever project or organisation is named, before any
  // membership lookup.
  if (is_picture(space)) throw HttpError(403, "Pictures are stored through the image operations");
  if (space == "photos") throw HttpError(403, "Photos are uploaded to the project's photos");
  if (!project_id.empty()) {
    const auto access = access::project_access(db, session.user_id, project_id);
    // A project named with an organisation it does not belong to answers 404, like an unknown
    // project.
    if (!organisation_id.empty() && organisation_id != access.organisation_id)
      throw HttpError(404, "Project not found");
    // Each listed namespace adds its own key, and contracts accept either the edit key or the
    // create key; namespaces not named here need only project access.
    if (space == "documents") access::require(access.permissions, "documents", "can_upload_documents");
    if (space == "mail-attachments") access::require(access.permissions, "mail", "can_send_mail");
    if (space == "contracts" && !access::holds(access.permissions, "contracts", "can_edit_contracts") &&
        !access::holds(access.permissions, "contracts", "can_create_contracts"))
      throw HttpError(403, "You do not have permission to do this");
    if (space == "editor-images" && !writes_formatted_text(access.permissions))
      throw HttpError(403, "You do not have permission to do this");
    if (space == "organisation-documents") throw HttpError(400, "Organisation documents belong to no project");
    // The placement takes the organisation from the project's access, not from the request.
    return {access.organisation_id, project_id};
  }
  if (organisation_id.empty()) throw HttpError(400, "projectId or organisationId is required");
  const auto access = access::organisation_membership(db, session.user_id, organisation_id);
  // Without a project, every remaining namespace needs can_upload_org_documents, mail attachments
  // and contracts included.
  access::require(access.permissions, "documents", "can_upload_org_documents");
  return {organisation_id, std::nullopt};
}

void check_quota(Call& call, const std::optional<std::string>& organisation_id, std::int64_t incoming) {
  // Files with no organisation are counted against no limit.
  if (!organisation_id) return;
  auto& db = call.db();
  const auto now = call.ctx.now();
  const auto limit = db.integer("SELECT storage_limit FROM organisations WHERE id = ?", *organisation_id);
  // Stored files, form uploads under way and the declared sizes of open multipart uploads.
  const auto used = db.integer(
      "SELECT (SELECT COALESCE(SUM(content_length), 0) FROM files WHERE organisation_id = ?1) + "
      "(SELECT COALESCE(SUM(bytes), 0) FROM upload_reservations WHERE organisation_id = ?1 AND expires_at > ?2) + "
      "(SELECT COALESCE(SUM(file_size), 0) FROM multipart_uploads WHERE organisation_id = ?1 AND expires_at > ?2)",
      *organisation_id, now);
  // Reservations and open uploads count only until their expires_at passes. Only going past the
  // limit fails: with a limit of 1000 and 900 used, 100 incoming makes exactly 1000 and passes,
  // while 101 fails.
  if (used + incoming > limit) throw HttpError(403, "Storage limit exceeded");
}

void authorise_read(Call& call, const StoredFile& file) {
  const auto& session = call.session();
  const auto space = files::key_namespace(file.storage_key);
  // Pictures are readable by any signed-in caller, with no membership check.
  if (is_picture(space)) return;
  // Library files follow the library's grants, not the organisation's key alone.
  if (library::authorise_library_file(call, file.id)) return;
  auto& db = call.db();
  if (file.project_id) {
    const auto access = access::project_access(db, session.user_id, *file.project_id);
    const auto key = project_read_key(space);
    // A project file is judged only by the project, even when it also has an organisation.
    if (key && !access::holds(access.permissions, key->category, key->key))
      throw HttpError(403, "You do not have access to this file");
    return;
  }
  if (file.organisation_id) {
    const auto access = access::organisation_membership(db, session.user_id, *file.organisation_id);
    access::require(access.permissions, "documents", "can_view_org_documents");
    return;
  }
  // A file with neither a project nor an organisation is readable only as a picture or through the
  // library.
  throw HttpError(403, "You do not have access to this file");
}

void authorise_delete(Call& call, const StoredFile& file) {
  const auto& session = call.session();
  // The refusal below also covers any file that serves as a library document's thumbnail, not only
  // the documents themselves.
  const auto space = files::key_namespace(file.storage_key);
  // Library documents and photos go with their records, through their own operations.
  if (space == "photos" || call.db().exists("SELECT 1 FROM library_documents WHERE id = ?1 OR thumbnail_file_id = ?1",
                                            file.id))
    throw HttpError(403, "Delete it where it is kept");
  auto& db = call.db();
  const bool uploader = file.uploaded_by && *file.uploaded_by == session.user_id;
  // An avatar may be deleted only by its uploader; a file with no recorded uploader counts as
  // nobody's.
  if (space == "avatars") {
    if (!uploader) throw HttpError(403, "You do not have permission to do this");
    return;
  }
  // Project pictures need the project settings key. A project picture without a project, and every
  // organisation picture, falls to the organisation settings key below.
  if (space == "projects" && file.project_id) {
    const auto access = access::project_access(db, session.user_id, *file.project_id);
    access::require(access.permissions, "settings", "can_manage_project_settings");
    return;
  }
  if (space == "organisations" || space == "projects") {
    if (!file.organisation_id) throw HttpError(403, "You do not have permission to do this");
    const auto access = access::organisation_membership(db, session.user_id, *file.organisation_id);
    access::require(access.permissions, "settings", "can_manage_organisation_settings");
    return;
  }
  // Membership is looked up before the uploader shortcut; anyone else needs can_delete_documents.
  if (file.project_id) {
    const auto access = access::project_access(db, session.user_id, *file.project_id);
    if (!uploader) access::require(access.permissions, "documents", "can_delete_documents");
    return;
  }
  if (file.organisation_id) {
    const auto access = access::organisation_membership(db, session.user_id, *file.organisation_id);
    // Deleting another member's organisation file takes the upload key, not a delete key.
    if (!uploader) access::require(access.permissions, "documents", "can_upload_org_documents");
    return;
  }
  // Files with neither a project nor an organisation can be deleted only as avatars.
  throw HttpError(403, "You do not have permission to do this");
}

}  // namespace quenby::modules::storage
