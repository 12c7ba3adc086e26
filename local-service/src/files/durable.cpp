/*
 * Makes crash-safe writes from POSIX calls. DurableFile owns one newly created descriptor: write
 * loops until every byte is out, and finish fsyncs and then closes. write_durably puts these
 * together with a rename from a randomly named sibling file and a folder fsync, the same order
 * BlobStore::Writer follows in separate steps.
 */
#include "files/durable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/crypto.h"

namespace quenby::files {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  // errno is read straight after the failing call, so the message names the system error.
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

DurableFile::DurableFile(const std::filesystem::path& path)
    : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)), path_(path) {
  if (fd_ < 0) fail("cannot create", path);
}

DurableFile::~DurableFile() {
  if (fd_ >= 0) ::close(fd_);
}

DurableFile::DurableFile(DurableFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

void DurableFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    const auto written = ::write(fd_, data, size);
    // An interrupted write is retried; a short write moves the pointer on and loops for the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail("cannot write", path_);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void DurableFile::finish() {
  if (::fsync(fd_) != 0) fail("cannot flush", path_);
  const int fd = fd_;
  // fd_ is cleared before close so the destructor never closes this descriptor a second time, even
  // when close fails.
  fd_ = -1;
  if (::close(fd) != 0) fail("cannot close", path_);
}

void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", folder);
  const int synced = ::fsync(fd);
  ::close(fd);
  if (synced != 0) fail("cannot flush", folder);
}

void write_durably(const std::filesystem::path& target, std::string_view data) {
  auto temporary = target;
  temporary += ".tmp-" + crypto::random_id();
  try {
    DurableFile file(temporary);
    file.write(data.data(), data.size());
    file.finish();
    std::filesystem::rename(temporary, target);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
  sync_folder(target.parent_path());
}

}  // namespace quenby::files
