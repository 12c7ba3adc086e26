// Who may store, read and delete a stored file.
#include "access/access.h"
#include "files/storage_keys.h"
#include "modules/files/storage.h"

namespace quenby::modules::storage {

using http::Call;
using http::HttpError;
using http::json;

Placement authorise_upload(Call& call, const std::string& key, const std::string& organisation_id,
                           const std::string& project_id) {
  const auto& session = call.session();
  if (!files::is_valid_storage_key(key)) throw HttpError(400, "key is not a valid storage key");
  const auto space = files::key_namespace(key);
  auto& db = call.db();
  if (space == "organisations" || space == "projects" || space == "avatars")
    throw HttpError(403, "Pictures are stored through the image operations");
  if (!project_id.empty()) {
    const auto access = access::project_access(db, session.user_id, project_id);
    if (!organisation_id.empty() && organisation_id != access.organisation_id)
      throw HttpError(404, "Project not found");
    if (space == "documents") access::require(access.permissions, "documents", "can_upload_documents");
    if (space == "mail-attachments") access::require(access.permissions, "mail", "can_send_mail");
    if (space == "contracts" && !access::holds(access.permissions, "contracts", "can_edit_contracts") &&
        !access::holds(access.permissions, "contracts", "can_create_contracts"))
      throw HttpError(403, "You do not have permission to do this");
    if (space == "organisation-documents") throw HttpError(400, "Organisation documents belong to no project");
    return {access.organisation_id, project_id};
  }
  if (organisation_id.empty()) throw HttpError(400, "projectId or organisationId is required");
  const auto access = access::organisation_membership(db, session.user_id, organisation_id);
  access::require(access.permissions, "documents", "can_upload_org_documents");
  return {organisation_id, std::nullopt};
}

void check_quota(store::Connection& db, const std::optional<std::string>& organisation_id, std::int64_t incoming) {
  if (!organisation_id) return;
  const auto limit = db.integer("SELECT storage_limit FROM organisations WHERE id = ?", *organisation_id);
  const auto used =
      db.integer("SELECT COALESCE(SUM(content_length), 0) FROM files WHERE organisation_id = ?", *organisation_id);
  if (used + incoming > limit) throw HttpError(403, "Storage limit exceeded");
}

void authorise_read(Call& call, const StoredFile& file) {
  const auto& session = call.session();
  if (file.uploaded_by && *file.uploaded_by == session.user_id) return;
  const auto space = files::key_namespace(file.storage_key);
  if (space == "organisations" || space == "projects" || space == "avatars") return;
  auto& db = call.db();
  if (file.project_id) {
    const auto access = access::project_access(db, session.user_id, *file.project_id);
    const std::string category = space == "mail-attachments" ? "mail"
                                 : space == "contracts"      ? "contracts"
                                                             : "documents";
    if (!access::holds_category(access.permissions, category))
      throw HttpError(403, "You do not have access to this file");
    return;
  }
  if (file.organisation_id) {
    access::organisation_membership(db, session.user_id, *file.organisation_id);
    return;
  }
  throw HttpError(403, "You do not have access to this file");
}

void authorise_delete(Call& call, const StoredFile& file) {
  const auto& session = call.session();
  if (file.uploaded_by && *file.uploaded_by == session.user_id) return;
  auto& db = call.db();
  if (file.project_id) {
    const auto access = access::project_access(db, session.user_id, *file.project_id);
    access::require(access.permissions, "documents", "can_delete_documents");
    return;
  }
  if (file.organisation_id) {
    const auto access = access::organisation_membership(db, session.user_id, *file.organisation_id);
    access::require(access.permissions, "documents", "can_upload_org_documents");
    return;
  }
  throw HttpError(403, "You do not have permission to do this");
}

}  // namespace quenby::modules::storage
