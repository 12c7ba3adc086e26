#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "http/api.h"
#include "modules/files/stored_files.h"

// The organisation's document library: a tree of folders holding versioned files, access grants
// per folder or file to the organisation's templates, and public links.
namespace quenby::modules::library {

using http::json;

// Access levels, each including the ones before it; grants combine to the highest.
enum Level : int { kNoAccess = -1, kView = 0, kDownload = 1, kEdit = 2, kDelete = 3, kManage = 4 };
inline constexpr const char* kLevelNames[] = {"view", "download", "edit", "delete", "manage"};
// -1 for a text that names no level.
int level_of(const std::string& name);

// The caller inside the organisation the route names.
struct Caller {
  std::string user_id;
  std::string organisation_id;
  std::optional<std::string> template_id;
  // Holders of the organisation's owner template have every level on everything.
  bool owner = false;
};
Caller caller_of(http::Call& call);

struct Folder {
  std::string id;
  std::optional<std::string> parent_id;
  std::string name;
  std::optional<std::string> description;
  std::string path;
  std::optional<std::string> created_by;
  std::string date_created;
  std::string date_modified;
};

struct Document {
  std::string id;  // also the id of its stored file
  std::optional<std::string> folder_id;
  std::string lineage_id;  // shared by every version; grants and links name it
  std::int64_t version = 1;
  bool active = true;
  std::string file_name;
  std::optional<std::string> uploaded_by;
  std::optional<std::string> thumbnail_file_id;
};

std::optional<Folder> find_folder(store::Connection& db, const std::string& organisation_id, const std::string& id);
std::optional<Document> find_document(store::Connection& db, const std::string& organisation_id,
                                      const std::string& id);
// The active version of a lineage.
std::optional<Document> active_version(store::Connection& db, const std::string& lineage_id);
// 404 when the id is no folder (or document) of the caller's organisation.
Folder folder_of(http::Call& call, const std::string& id);
Document document_of(http::Call& call, const std::string& id);
// The folder and its descendants, the folder first.
std::vector<std::string> subtree(store::Connection& db, const std::string& folder_id);
// Active documents directly in a folder (nothing: the root), by name.
std::vector<Document> documents_in(store::Connection& db, const std::string& organisation_id,
                                   const std::optional<std::string>& folder_id);
std::vector<Folder> folders_in(store::Connection& db, const std::string& organisation_id,
                               const std::optional<std::string>& parent_id);

// Levels: items without grants take their folder's; root items without grants are viewable and
// downloadable by every member; the uploader (or the folder's creator) has every level.
int folder_level(store::Connection& db, const Caller& caller, const std::optional<std::string>& folder_id);
int document_level(store::Connection& db, const Caller& caller, const Document& document);
// 403 unless `held` reaches `needed`.
void require(int held, int needed);

json folder_json(store::Connection& db, const Folder& folder);
json document_json(store::Connection& db, const Document& document);

// For the storage operations: 404/403 unless the caller may download the library file (or its
// thumbnail) with this id; nothing when the file belongs to no library document.
bool authorise_library_file(http::Call& call, const std::string& file_id);

// Writes the documents, and folders with their contents under their names, to a ZIP answer.
struct ZipItem {
  std::vector<std::string> folders;
  StoredFile file;
};
void send_zip(http::Call& call, const std::vector<ZipItem>& items, const std::string& file_name);
// Each active document in the folder's subtree, under the path from `folder_id` down.
void collect_folder(store::Connection& db, const std::string& organisation_id, const Folder& folder,
                    std::vector<std::string> above, std::vector<ZipItem>& items,
                    const std::function<bool(const Document&)>& include);

void register_item_routes(http::Router& router);
void register_access_routes(http::Router& router);
void register_public_routes(http::Router& router);

}  // namespace quenby::modules::library
