#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace quenby {

// Replaces `path` with `contents` so that readers see either the old or the new file, never a
// torn one: write a temporary file beside it, fsync, rename over, fsync the folder.
// Throws std::runtime_error on failure; the old file is then left untouched.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents, unsigned mode = 0600);

// Reads the whole file into `out`; false when it cannot be opened.
bool readWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace quenby
