#pragma once
#include <optional>
#include <string>
#include <vector>

#include "http/api.h"

// Named trees whose nodes carry their path of names from the top ("Site/Level 2/Slab"): the
// library's folders and the photo albums. Names hold no "/" and are unique among siblings, so a
// path names one node; a node never moves into itself or below itself.
namespace quenby::modules {

// A value that may be missing, as JSON: null when it is.
template <typename T>
http::json or_null(const std::optional<T>& value) {
  return value ? http::json(*value) : http::json(nullptr);
}

}  // namespace quenby::modules

namespace quenby::modules::tree {

struct Table {
  const char* table;
  const char* scope;  // the column of the place the tree belongs to
  const char* what;   // "folder", "album": for messages
};
inline constexpr Table kFolders{"library_folders", "organisation_id", "folder"};
inline constexpr Table kAlbums{"photo_albums", "project_id", "album"};

// The name trimmed; 400 when it is empty, longer than 255 bytes, or holds "/" or control characters.
std::string checked_name(const std::string& name, const Table& table);
// 409 when a sibling (other than `except`) has the name, whatever its case.
void require_unique(store::Connection& db, const Table& table, const std::string& scope,
                    const std::optional<std::string>& parent_id, const std::string& name,
                    const std::string& except = {});
// The path a node of this name gets under the parent (the top level: the name alone).
std::string path_below(store::Connection& db, const Table& table, const std::optional<std::string>& parent_id,
                       const std::string& name);
// Whether `candidate` is `node` or lies below it.
bool within(store::Connection& db, const Table& table, const std::string& candidate, const std::string& node);
// Gives the node a new parent and name, and every node below it its new path. 409 for a target
// inside the node itself.
void relocate(store::Connection& db, const Table& table, const std::string& scope, const std::string& node_id,
              const std::optional<std::string>& parent_id, const std::string& name, const std::string& now);
// The node and every node below it, the node first and each parent before its children.
std::vector<std::string> subtree(store::Connection& db, const Table& table, const std::string& node_id);
// {id, name, path, parentId} of the children (of the top level without a parent), by name.
http::json children(store::Connection& db, const Table& table, const std::string& scope,
                    const std::optional<std::string>& parent_id);
// {id, name} from the top down to the node.
http::json breadcrumbs(store::Connection& db, const Table& table, const std::string& node_id);

}  // namespace quenby::modules::tree
