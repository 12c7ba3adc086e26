/*
 * Helpers for a tree of named rows where each row has an id, a parent_id, a name and a stored
 * slash-joined path, with a scope column partitioning the rows; the Table descriptor supplies the
 * table name, the scope column and the noun used in messages. Names are validated and kept unique
 * per parent without regard to case. relocate renames or moves a node and rewrites the stored
 * paths below it. subtree, children and breadcrumbs read the tree back.
 */
#include "modules/tree.h"

#include "core/validation.h"

namespace quenby::modules::tree {

using http::HttpError;
using http::json;

namespace {

// Replaces each "{t}" with the table name and each "{s}" with the scope column. Skipping two
// characters, plus the loop's own step, passes over the whole three-character placeholder.
std::string sql(const Table& table, const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "{t}") == 0) {
      out += table.table;
      i += 2;
    } else if (text.compare(i, 3, "{s}") == 0) {
      out += table.scope;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// The name is trimmed before every check, so " a " is stored as "a". The 255 limit counts bytes,
// not characters. Text is invalid UTF-8 when repairing it would change it.
std::string checked_name(const std::string& name, const Table& table) {
  const auto trimmed = validation::trim(name);
  const std::string kind = table.what;
  if (trimmed.empty()) throw HttpError(400, "Enter a name for the " + kind);
  if (trimmed.size() > 255) throw HttpError(400, "The " + kind + " name is too long");
  if (trimmed.find('/') != std::string::npos) throw HttpError(400, "The " + kind + " name cannot contain \"/\"");
  for (const unsigned char c : trimmed)
    if (c < 0x20 || c == 0x7f) throw HttpError(400, "The " + kind + " name cannot contain control characters");
  if (validation::repaired_utf8(trimmed) != trimmed) throw HttpError(400, "The " + kind + " name is not valid text");
  return trimmed;
}

void require_unique(store::Connection& db, const Table& table, const std::string& scope,
                    const std::optional<std::string>& parent_id, const std::string& name, const std::string& except) {
  // "parent_id IS ?" also matches a null parent, which covers the top level. The except id leaves
  // out the node itself, so renaming a node to a different case of its own name passes.
  if (db.exists(sql(table, "SELECT 1 FROM {t} WHERE {s} = ? AND parent_id IS ? AND lower(name) = lower(?) AND id != ?"),
                scope, parent_id, name, except))
    throw HttpError(409, "A" + std::string(table.what[0] == 'a' ? "n " : " ") + table.what + " named \"" + name +
                             "\" already exists here");
}

std::string path_below(store::Connection& db, const Table& table, const std::optional<std::string>& parent_id,
                       const std::string& name) {
  // A top-level path is just the name. A parent id with no row yields "/name".
  if (!parent_id) return name;
  return db.text(sql(table, "SELECT path FROM {t} WHERE id = ?"), *parent_id).value_or("") + "/" + name;
}

// Walks parent links upward from candidate and reports whether node is candidate itself or one of
// its ancestors. The 1024 cap ends the walk on a cyclic chain, and the result is then false.
bool within(store::Connection& db, const Table& table, const std::string& candidate, const std::string& node) {
  std::optional<std::string> current = candidate;
  for (int depth = 0; current && depth < 1024; ++depth) {
    if (*current == node) return true;
    auto row = db.query(sql(table, "SELECT parent_id FROM {t} WHERE id = ?"), *current);
    current = row.step() ? row.optional_text(0) : std::nullopt;
  }
  return false;
}

void relocate(store::Connection& db, const Table& table, const std::string& scope, const std::string& node_id,
              const std::optional<std::string>& parent_id, const std::string& name, const std::string& now) {
  // Moving a node under itself or under a descendant would make a cycle.
  if (parent_id && within(db, table, *parent_id, node_id))
    throw HttpError(409, "A " + std::string(table.what) + " cannot be moved into itself or one of its sub-" +
                             table.what + "s");
  require_unique(db, table, scope, parent_id, name, node_id);
  // The old path is read before the update, because the descendant rewrite below matches on it.
  const auto old_path = db.text(sql(table, "SELECT path FROM {t} WHERE id = ?"), node_id).value_or("");
  const auto new_path = path_below(db, table, parent_id, name);
  db.run(sql(table, "UPDATE {t} SET parent_id = ?, name = ?, path = ?, date_modified = ? WHERE id = ?"), parent_id,
         name, new_path, now, node_id);
  // Swaps the old prefix in descendants' paths: with old "a/b" and new "c/b", "a/b/d" becomes
  // "c/b/d". The trailing '/' keeps a sibling such as "a/bx" unchanged.
  db.run(sql(table, "UPDATE {t} SET path = ?1 || substr(path, length(?2) + 1) WHERE {s} = ?3 AND "
                    "substr(path, 1, length(?2) + 1) = ?2 || '/'"),
         new_path, old_path, scope);
}

// Breadth-first: node_id comes first, then each level in turn, ordered by name within each parent.
std::vector<std::string> subtree(store::Connection& db, const Table& table, const std::string& node_id) {
  std::vector<std::string> nodes{node_id};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    auto rows = db.query(sql(table, "SELECT id FROM {t} WHERE parent_id = ? ORDER BY name"), nodes[i]);
    while (rows.step()) nodes.push_back(rows.text(0));
  }
  return nodes;
}

json children(store::Connection& db, const Table& table, const std::string& scope,
              const std::optional<std::string>& parent_id) {
  auto rows = db.query(
      sql(table, "SELECT id, name, path, parent_id FROM {t} WHERE {s} = ? AND parent_id IS ? ORDER BY lower(name)"),
      scope, parent_id);
  auto list = json::array();
  while (rows.step())
    list.push_back({{"id", rows.text(0)}, {"name", rows.text(1)}, {"path", rows.text(2)},
                    {"parentId", or_null(rows.optional_text(3))}});
  return list;
}

// Each ancestor is inserted at the front, so the root comes first and node_id last. The walk stops
// at a missing row.
json breadcrumbs(store::Connection& db, const Table& table, const std::string& node_id) {
  auto crumbs = json::array();
  std::optional<std::string> current = node_id;
  for (int depth = 0; current && depth < 1024; ++depth) {
    auto row = db.query(sql(table, "SELECT name, parent_id FROM {t} WHERE id = ?"), *current);
    if (!row.step()) break;
    crumbs.insert(crumbs.begin(), json{{"id", *current}, {"name", row.text(0)}});
    current = row.optional_text(1);
  }
  return crumbs;
}

}  // namespace quenby::modules::tree
