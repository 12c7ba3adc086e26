#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "util/unique_fd.h"

namespace quenby {

// A response body on its way to the page: a ring of shared memory (a memfd) that the transfer's
// thread fills and the reader drains one contiguous region at a time. A region handed out stays
// untouched until the next read or cancellation, so another process holding a read-only
// descriptor of the file (the page channel's web process) can copy it out in the meantime. A full
// ring makes the writer wait until a read frees room: memory stays bounded however large the body.
class BodyRing {
 public:
  struct Region {
    uint64_t offset = 0;  // in the shared file
    size_t length = 0;
    bool end = false;  // the body is complete after this region
    // The last bytes of a body (up to kCopiedTail) come copied out rather than in place.
    bool inPlace = true;
    std::string copied;
  };
  static constexpr size_t kCopiedTail = 64 * 1024;

  // Throws std::runtime_error when no shared memory can be had.
  explicit BodyRing(size_t capacity);
  ~BodyRing();
  BodyRing(const BodyRing&) = delete;
  BodyRing& operator=(const BodyRing&) = delete;

  // Writer side: copies all of `data` in, waiting for room as needed. False when cancelled.
  bool write(const char* data, size_t size);
  // The body ended: complete when `error` is empty, else failed after what was written.
  void finish(std::string error);
  // Wakes both sides for good: writes fail and reads throw from now on.
  void cancel();

  // Frees the region handed out before, waits for data, the end or cancellation, and hands out
  // the next region: at most `maxLength` bytes, waiting up to `gather` for that many while the
  // body goes on. Reads of one body are sequential: a region is valid until the next read. Throws std::runtime_error
  // when cancelled, or with the body's error once every byte before it has been handed out.
  Region next(size_t maxLength, std::chrono::milliseconds gather);
  // The same without waiting: a region when `maxLength` bytes, the end, an error or the
  // cancellation are there already, else nothing (and the region before is freed all the same).
  std::optional<Region> nextReady(size_t maxLength);
  // A new read-only descriptor of the shared file.
  UniqueFd readOnlyFd() const;
  size_t capacity() const { return capacity_; }

 private:
  friend class BodyRingPool;
  // With the lock held: frees the region handed out before; then whether a full region is there.
  bool freePrevious(size_t maxLength);
  Region take(size_t maxLength);
  // Wipes what was written and makes the ring new. Only with no reader or writer left.
  void reset();

  size_t capacity_;
  UniqueFd readOnly_;
  char* memory_ = nullptr;

  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t written_ = 0;  // bytes written since the start
  uint64_t freed_ = 0;    // bytes read and freed since the start
  size_t handedOut_ = 0;  // the region being read, after `freed_`
  bool finished_ = false;
  bool cancelled_ = false;
  std::string error_;
};

// Hands out body rings and keeps a few that bodies have finished with, wiped, for the next bodies:
// shared memory costs far more to touch the first time than again (several times the copy itself
// on virtualised machines), and a ring of a large body has been touched all through.
class BodyRingPool {
 public:
  BodyRingPool(size_t capacity, size_t kept);
  // A kept ring or a new one; it comes back when its last owner lets go.
  std::shared_ptr<BodyRing> take();
  size_t keptCount() const;

 private:
  struct Shelf {
    std::mutex mutex;
    std::vector<std::unique_ptr<BodyRing>> rings;
  };
  size_t capacity_;
  size_t kept_;
  std::shared_ptr<Shelf> shelf_;
};

}  // namespace quenby
