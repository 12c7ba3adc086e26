/*
 * Owns a single file descriptor, can only be moved, and closes it on destruction or reset.
 * readFully does positional reads that loop until the whole requested length has arrived.
 */
#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace quenby {

// Owns a file descriptor and closes it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // A self-move is skipped, so the descriptor is not closed and then adopted. Otherwise the old
    // one is closed and other is left at -1.
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  // Any negative value counts as empty; -1 is the one the class stores.
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Reads exactly `length` bytes at `offset`; false on failure or a short file.
inline bool readFully(int fd, void* into, size_t length, uint64_t offset) {
  auto* at = static_cast<char*>(into);
  while (length > 0) {
    ssize_t got = ::pread(fd, at, length, static_cast<off_t>(offset));
    // An interrupted pread is retried. A return of 0 means the file ended before length bytes
    // arrived, so the next line fails the read.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    offset += static_cast<uint64_t>(got);
    length -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace quenby
