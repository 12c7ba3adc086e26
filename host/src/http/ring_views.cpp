/*
 * Copies regions of files sealed against shrinking out of read-only shared mappings, which are
 * kept in a list with the most recently used first so that repeated reads of one file reuse its
 * mapping. copy maps the file on a miss and stamps each use. releaseUsedBefore unmaps views by
 * that stamp, and the destructor unmaps them all.
 */
#include "http/ring_views.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace quenby {

RingViews::~RingViews() {
  releaseUsedBefore(std::chrono::steady_clock::time_point::max());
}

bool RingViews::copy(int fd, uint64_t offset, size_t length, void* into) {
  struct stat about {};
  int seals = fcntl(fd, F_GET_SEALS);
  if (seals < 0 || !(seals & F_SEAL_SHRINK) || fstat(fd, &about) != 0 || about.st_size <= 0) return false;
  const auto size = static_cast<size_t>(about.st_size);
  // Testing length > size - offset after offset <= size means neither the sum nor the subtraction
  // can wrap; for example, size 100, offset 90 and length 20 is refused.
  if (offset > size || length > size - offset) return false;
  // A view matches only at the same device, inode and size, so a file that has grown gets a new
  // mapping covering its full length.
  auto found = std::find_if(views_.begin(), views_.end(), [&](const View& view) {
    return view.device == about.st_dev && view.inode == about.st_ino && view.size == size;
  });
  if (found == views_.end()) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return false;
    // Eviction happens only after the new mmap succeeded, so a failed mapping leaves the list as
    // it was.
    if (views_.size() >= kept_ && !views_.empty()) {
      munmap(const_cast<char*>(views_.back().data), views_.back().size);
      views_.pop_back();
    }
    views_.insert(views_.begin(), View{about.st_dev, about.st_ino, size, static_cast<const char*>(mapped), {}});
  } else {
    // This moves the found view to the front without reordering the rest, so front() below is the
    // view in use on either branch.
    std::rotate(views_.begin(), found, found + 1);
  }
  views_.front().used = std::chrono::steady_clock::now();
  std::memcpy(into, views_.front().data + offset, length);
  return true;
}

void RingViews::releaseUsedBefore(std::chrono::steady_clock::time_point cutoff) {
  std::erase_if(views_, [&](const View& view) {
    if (view.used >= cutoff) return false;
    munmap(const_cast<char*>(view.data), view.size);
    return true;
  });
}

}  // namespace quenby
