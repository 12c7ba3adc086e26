#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

// Lexical path operations on POSIX paths ("/"-separated); none touches the file system.
// "." segments and repeated "/" go; ".." removes the segment before it, stays at the front of a
// relative path and stops at the root of an absolute one. An empty result is ".".
std::string normalizePath(std::string_view path);
// The segments joined by "/" and normalised; empty segments are skipped.
std::string joinPaths(const std::vector<std::string>& segments);
// The last segment ("" for the root), without `extension` when it ends with it and is not all of it.
std::string baseName(std::string_view path, std::string_view extension = {});
// All but the last segment: "." when there is none before it, "/" at the root.
std::string dirName(std::string_view path);

// The user's folders, as the platform reports them (empty when the system has none).
struct UserDirectories {
  std::string home, cache, config, data, download, picture, document, temp;
};

// The folder of `kind` (home, cache, config, data, download, picture, document, temp) with the
// relative `path` below it. Throws CommandArgumentError for an unknown kind, a folder the system
// does not have, or a path that is absolute or climbs out of the folder.
std::string resolveDirectory(const UserDirectories& folders, std::string_view kind, std::string_view path = {});
// A relative path that stays below its base, normalised; throws CommandArgumentError otherwise.
std::string relativeBelow(std::string_view path);

}  // namespace quenby
