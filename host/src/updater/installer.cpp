#include "updater/installer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "util/atomic_file.h"

namespace quenby {

void installPackage(const std::filesystem::path& target, std::string_view package) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0)
    throw std::runtime_error("Cannot install the update: " + target.string() + " was not found");
  // A link would have the update written over whatever it points to.
  if (!S_ISREG(info.st_mode))
    throw std::runtime_error("Cannot install the update: " + target.string() + " is not a regular file");
  if (package.empty()) throw std::runtime_error("Cannot install the update: the package is empty");
  std::filesystem::path folder = target.parent_path();
  if (::access(folder.c_str(), W_OK) != 0)
    throw std::runtime_error("Cannot install the update: " + folder.string() + " is not writable");
  try {
    // Never set-user-id or set-group-id, whatever the old file was.
    writeFileAtomically(target, package, (info.st_mode & 01777) | S_IXUSR);
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("Cannot install the update: ") + error.what());
  }
}

}  // namespace quenby
