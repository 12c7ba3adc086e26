#pragma once
#include <filesystem>
#include <string_view>

namespace quenby {

// Replaces the executable at `target` with `package` atomically: a temporary file in the same
// folder, the old file's mode (run bit included, set-user-id and set-group-id dropped), fsync,
// rename over. Throws std::runtime_error with a clear message when the target is not a regular
// file (a symbolic link is refused) or the folder is not writable; `target` is then unchanged.
void installPackage(const std::filesystem::path& target, std::string_view package);

}  // namespace quenby
