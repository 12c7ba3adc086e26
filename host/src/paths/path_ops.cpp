/*
 * Splits POSIX paths into their non-empty segments and rebuilds them as text, without touching the
 * file system. normalizePath is the core step, and joinPaths, relativeBelow and resolveDirectory
 * all pass through it, while baseName and dirName work on the raw segments and do not normalise.
 * resolveDirectory picks one of the user's folders by kind and appends a relative path that
 * relativeBelow has checked stays inside it, reporting bad input as CommandArgumentError.
 */
#include "paths/path_ops.h"

#include "ipc/command_error.h"

namespace quenby {
namespace {

// Empty segments are dropped, so leading, trailing and repeated slashes vanish: "/a//b/" gives
// {"a","b"}. Looping while start <= size still takes the text after the last slash, and the views
// point into path, so path must outlive the result.
std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) out.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

}  // namespace

std::string normalizePath(std::string_view path) {
  bool absolute = path.starts_with('/');
  std::vector<std::string_view> kept;
  for (auto segment : split(path)) {
    if (segment == ".") continue;
    // A ".." cancels the last kept name but never an earlier "..", which a relative path keeps at
    // its front: "../../a/.." gives "../..". In an absolute path a ".." with nothing to cancel is
    // dropped, so "/../x" gives "/x".
    if (segment == "..") {
      if (!kept.empty() && kept.back() != "..")
        kept.pop_back();
      else if (!absolute)
        kept.push_back(segment);
      continue;
    }
    kept.push_back(segment);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i) out += '/';
    out += kept[i];
  }
  return out.empty() ? "." : out;
}

std::string joinPaths(const std::vector<std::string>& segments) {
  std::string joined;
  for (const auto& segment : segments) {
    // Empty segments add no stray slash, and a later segment that starts with "/" is folded in:
    // {"a", "/b"} becomes "a//b" and normalises to "a/b".
    if (segment.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += segment;
  }
  return normalizePath(joined);
}

std::string baseName(std::string_view path, std::string_view extension) {
  auto segments = split(path);
  std::string name = segments.empty() ? "" : std::string(segments.back());
  // The extension is stripped only from a longer name, so baseName("x/.txt", ".txt") stays ".txt".
  if (!extension.empty() && name.size() > extension.size() && name.ends_with(extension))
    name.resize(name.size() - extension.size());
  return name;
}

std::string dirName(std::string_view path) {
  bool absolute = path.starts_with('/');
  auto segments = split(path);
  // split already dropped trailing slashes, so dirName("a/b/") is "a"; "/" keeps only the root and
  // a single relative name gives ".".
  if (!segments.empty()) segments.pop_back();
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) out += '/';
    out += segments[i];
  }
  return out.empty() ? "." : out;
}

std::string relativeBelow(std::string_view path) {
  if (path.starts_with('/')) throw CommandArgumentError("`" + std::string(path) + "` must be a relative path");
  // Normalising keeps any climb above the base as leading ".." segments: "a/../../b" gives "../b"
  // and is refused, while "a/../b" gives "b".
  std::string normal = normalizePath(path);
  if (normal == ".." || normal.starts_with("../"))
    throw CommandArgumentError("`" + std::string(path) + "` leaves its folder");
  return normal;
}

std::string resolveDirectory(const UserDirectories& folders, std::string_view kind, std::string_view path) {
  // A kind that matches none of these eight names falls through to the error below.
  const std::pair<const char*, const std::string*> kinds[] = {
      {"home", &folders.home},         {"cache", &folders.cache},       {"config", &folders.config},
      {"data", &folders.data},         {"download", &folders.download}, {"picture", &folders.picture},
      {"document", &folders.document}, {"temp", &folders.temp}};
  for (const auto& [name, folder] : kinds) {
    if (kind != name) continue;
    if (folder->empty()) throw CommandArgumentError("This system has no " + std::string(kind) + " folder");
    // An empty path, or one that normalises to ".", names the folder itself; otherwise the checked
    // part is appended, so "data" with "x/./y" gives the data folder followed by "/x/y".
    if (path.empty()) return normalizePath(*folder);
    std::string below = relativeBelow(path);
    return below == "." ? normalizePath(*folder) : joinPaths({*folder, below});
  }
  throw CommandArgumentError("Unknown folder `" + std::string(kind) +
                             "`: one of home, cache, config, data, download, picture, document, temp");
}

}  // namespace quenby
