#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenby {

// The reading side of body rings, in another process: read-only mappings of the rings' shared
// files, kept while their bodies go on. Copying out of pages that stay mapped costs a fraction of
// reading them through the kernel, or of mapping them afresh for every region. Only files sealed
// against shrinking are mapped, so a copy can never run past the end of one. A view keeps its file
// alive (also one the host has dropped), so the owner lets go of views that are no longer used.
class RingViews {
 public:
  explicit RingViews(size_t kept) : kept_(kept) {}
  ~RingViews();
  RingViews(const RingViews&) = delete;
  RingViews& operator=(const RingViews&) = delete;

  // Copies `length` bytes at `offset` of the file behind `fd` into `into`. False when the file is
  // not sealed, the region lies outside it or it cannot be mapped.
  bool copy(int fd, uint64_t offset, size_t length, void* into);
  // Unmaps the views last used before `cutoff`.
  void releaseUsedBefore(std::chrono::steady_clock::time_point cutoff);
  size_t mappedCount() const { return views_.size(); }

 private:
  struct View {
    dev_t device;
    ino_t inode;
    size_t size;
    const char* data;
    std::chrono::steady_clock::time_point used;
  };
  size_t kept_;
  std::vector<View> views_;  // the most recently used first
};

}  // namespace quenby
