#include "updater/installer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "util/atomic_file.h"

namespace quenby {

void installPackage(const std::filesystem::path& target, std::string_view package) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0)
    throw std::runtime_error("Cannot install the update: " + target.string() + " was not found");
  if (package.empty()) throw std::runtime_error("Cannot install the update: the package is empty");
  std::filesystem::path folder = target.parent_path();
  if (::access(folder.c_str(), W_OK) != 0)
    throw std::runtime_error("Cannot install the update: " + folder.string() + " is not writable");
  try {
    writeFileAtomically(target, package, (info.st_mode & 07777) | S_IXUSR);
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("Cannot install the update: ") + error.what());
  }
}

}  // namespace quenby
