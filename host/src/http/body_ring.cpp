#include "http/body_ring.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quenby {

BodyRing::BodyRing(size_t capacity) : capacity_(capacity) {
  if (capacity == 0) throw std::invalid_argument("A body ring needs room");
  UniqueFd file(memfd_create("quenby-body", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!file || ftruncate(file.get(), static_cast<off_t>(capacity)) != 0)
    throw std::runtime_error(std::string("No shared memory for a response body: ") + std::strerror(errno));
  // The host's own writable view comes first: the seals below forbid any later one.
  void* memory = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
  if (memory == MAP_FAILED)
    throw std::runtime_error(std::string("Cannot map a response body's memory: ") + std::strerror(errno));
  // Sealed at its size, so a reader that maps the file can rely on every byte of it being there,
  // and against new writable mappings and writes, so a reader that reopens its read-only
  // descriptor through /proc for writing gets nothing it can write with. F_SEAL_SEAL goes last:
  // once set, no other seal can be added.
  if (fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE) != 0 ||
      fcntl(file.get(), F_ADD_SEALS, F_SEAL_SEAL) != 0) {
    munmap(memory, capacity);
    throw std::runtime_error(std::string("Cannot seal a response body's memory: ") + std::strerror(errno));
  }
  // The descriptor other processes get is opened read-only as well.
  std::string path = "/proc/self/fd/" + std::to_string(file.get());
  readOnly_.reset(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!readOnly_) {
    munmap(memory, capacity);
    throw std::runtime_error(std::string("Cannot share a response body's memory: ") + std::strerror(errno));
  }
  memory_ = static_cast<char*>(memory);
}

BodyRing::~BodyRing() {
  munmap(memory_, capacity_);
}

bool BodyRing::write(const char* data, size_t size) {
  std::unique_lock lock(mutex_);
  while (size > 0) {
    changed_.wait(lock, [&] { return cancelled_ || written_ - freed_ < capacity_; });
    if (cancelled_) return false;
    size_t at = written_ % capacity_;
    size_t taken = std::min({size, capacity_ - static_cast<size_t>(written_ - freed_), capacity_ - at});
    // The copy happens outside the lock: only this writer touches the free part of the ring.
    lock.unlock();
    std::memcpy(memory_ + at, data, taken);
    lock.lock();
    written_ += taken;
    data += taken;
    size -= taken;
    changed_.notify_all();
  }
  return true;
}

void BodyRing::finish(std::string error) {
  std::lock_guard lock(mutex_);
  finished_ = true;
  error_ = std::move(error);
  changed_.notify_all();
}

void BodyRing::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

bool BodyRing::freePrevious(size_t maxLength) {
  freed_ += handedOut_;
  handedOut_ = 0;
  changed_.notify_all();
  size_t wanted = std::min(maxLength, capacity_ - static_cast<size_t>(freed_ % capacity_));
  return cancelled_ || finished_ || written_ - freed_ >= wanted;
}

BodyRing::Region BodyRing::next(size_t maxLength, std::chrono::milliseconds gather) {
  std::unique_lock lock(mutex_);
  if (!freePrevious(maxLength)) {
    size_t wanted = std::min(maxLength, capacity_ - static_cast<size_t>(freed_ % capacity_));
    changed_.wait(lock, [&] { return cancelled_ || finished_ || written_ > freed_; });
    // Every read is a round trip to the page: a moment's wait for more data makes the regions
    // large enough that the round trips do not bound the throughput.
    changed_.wait_for(lock, gather, [&] { return cancelled_ || finished_ || written_ - freed_ >= wanted; });
  }
  return take(maxLength);
}

std::optional<BodyRing::Region> BodyRing::nextReady(size_t maxLength) {
  std::lock_guard lock(mutex_);
  if (!freePrevious(maxLength)) return std::nullopt;
  return take(maxLength);
}

BodyRing::Region BodyRing::take(size_t maxLength) {
  size_t at = freed_ % capacity_;
  size_t wanted = std::min(maxLength, capacity_ - at);
  if (cancelled_) throw std::runtime_error("Body cancelled");
  uint64_t left = written_ - freed_;
  if (left == 0 && !error_.empty()) throw std::runtime_error(error_);
  // An error after some data: the data now, the error on the next read.
  bool complete = finished_ && error_.empty();
  size_t tail = std::min(kCopiedTail, maxLength);
  Region region;
  region.offset = at;
  if (complete && left <= tail) {
    // The end of a body is copied out, never left in place: the ring holds nothing the page
    // may still be reading once the body is done, and can serve another body.
    region.length = static_cast<size_t>(left);
    region.end = true;
    region.inPlace = false;
    region.copied.resize(region.length);
    size_t first = std::min(region.length, capacity_ - at);
    std::memcpy(region.copied.data(), memory_ + at, first);
    std::memcpy(region.copied.data() + first, memory_, region.length - first);
    freed_ += left;
    return region;
  }
  region.length = static_cast<size_t>(std::min<uint64_t>(left, wanted));
  if (complete && region.length == left) region.length -= tail;
  handedOut_ = region.length;
  return region;
}

void BodyRing::reset() {
  std::memset(memory_, 0, static_cast<size_t>(std::min<uint64_t>(written_, capacity_)));
  written_ = freed_ = 0;
  handedOut_ = 0;
  finished_ = cancelled_ = false;
  error_.clear();
}

UniqueFd BodyRing::readOnlyFd() const {
  UniqueFd copy(fcntl(readOnly_.get(), F_DUPFD_CLOEXEC, 0));
  if (!copy) throw std::runtime_error(std::string("Cannot share a response body: ") + std::strerror(errno));
  return copy;
}

BodyRingPool::BodyRingPool(size_t capacity, size_t kept)
    : capacity_(capacity), kept_(kept), shelf_(std::make_shared<Shelf>()) {}

std::shared_ptr<BodyRing> BodyRingPool::take() {
  std::unique_ptr<BodyRing> ring;
  {
    std::lock_guard lock(shelf_->mutex);
    if (!shelf_->rings.empty()) {
      ring = std::move(shelf_->rings.back());
      shelf_->rings.pop_back();
    }
  }
  if (!ring) ring = std::make_unique<BodyRing>(capacity_);
  // The shelf may be gone by the time the ring comes back (the client shut down): then it goes.
  return std::shared_ptr<BodyRing>(ring.release(),
                                   [weak = std::weak_ptr<Shelf>(shelf_), kept = kept_](BodyRing* returned) {
                                     std::unique_ptr<BodyRing> owned(returned);
                                     auto shelf = weak.lock();
                                     if (!shelf) return;
                                     // A ring whose region may still be read elsewhere (a body cancelled mid-read) is
                                     // not reused.
                                     if (owned->handedOut_ > 0) return;
                                     owned->reset();
                                     std::lock_guard lock(shelf->mutex);
                                     if (shelf->rings.size() < kept) shelf->rings.push_back(std::move(owned));
                                   });
}

size_t BodyRingPool::keptCount() const {
  std::lock_guard lock(shelf_->mutex);
  return shelf_->rings.size();
}

}  // namespace quenby
