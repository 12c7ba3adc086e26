#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

// Hash-and-displace perfect hashing: a key's first hash picks a bucket, the bucket's displacement
// seeds a second hash that picks the key's slot. Built once at build time; lookups verify the key.
uint64_t seededHash(std::string_view key, uint32_t seed);

struct PerfectHash {
  std::vector<uint32_t> displacements;  // one per bucket
  size_t slots = 0;                     // == number of keys

  static PerfectHash build(const std::vector<std::string>& keys);
  size_t slotOf(std::string_view key) const;
};

size_t perfectHashSlot(std::string_view key, const uint32_t* displacements, size_t buckets, size_t slots);

}  // namespace quenby
