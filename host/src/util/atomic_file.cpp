/*
 * Writes a file by way of a uniquely named temporary beside it, which is filled, flushed to disk
 * and renamed over the target; also reads a file whole. FileDescriptor closes a descriptor when a
 * step throws, and the fail helper deletes the temporary, so a failed write leaves only the old
 * file.
 */
#include "util/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quenby {
namespace {

std::runtime_error ioError(const std::string& what, const std::filesystem::path& path) {
  // strerror reads errno, so this must be built right after the failing call, before anything else
  // can change errno.
  return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view contents, unsigned mode) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::random_device random;
  // The temporary sits in the same folder so that the rename stays on one filesystem; for
  // "bin/app" it is a hidden "bin/.app.tmp-<number>".
  std::filesystem::path temporary = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(random()));

  // O_EXCL fails on any existing name, a link included, instead of writing through it.
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (file.get() < 0) throw ioError("cannot create", temporary);
  auto fail = [&](const char* what) {
    // The error is built before unlink, which could otherwise overwrite errno.
    auto error = ioError(what, temporary);
    ::unlink(temporary.c_str());
    return error;
  };
  // The umask may have narrowed the mode; the file's mode is part of the contract.
  if (::fchmod(file.get(), mode) != 0) throw fail("cannot set the mode of");
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    // write may store fewer bytes than asked; the loop advances past what was written, and it
    // retries when a signal interrupts the call.
    ssize_t written = ::write(file.get(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw fail("cannot write");
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  if (::fsync(file.get()) != 0) throw fail("cannot sync");
  // Released and closed by hand so that a close error is reported and the destructor does not
  // close the descriptor a second time.
  if (::close(file.release()) != 0) throw fail("cannot close");
  if (::rename(temporary.c_str(), path.c_str()) != 0) throw fail("cannot replace");
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Makes the rename itself durable; by this point the target is already replaced, so a failure
  // here is not reported.
  if (directory.get() >= 0) ::fsync(directory.get());
}

bool readWholeFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

}  // namespace quenby
