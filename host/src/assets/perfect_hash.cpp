/*
 * Builds and queries a hash-and-displace minimal perfect hash: n distinct keys map to n slots with
 * no collisions. Lookup hashes a key with seed 0 to pick a bucket, then rehashes it with that
 * bucket's stored displacement to pick the slot. The same perfectHashSlot serves the builder and
 * readers holding raw displacement arrays.
 */
#include "assets/perfect_hash.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace quenby {

uint64_t seededHash(std::string_view key, uint32_t seed) {
  // The seed is mixed into the starting state; an FNV-1a style byte loop follows, then a
  // xor-shift-multiply finalizer to spread the bits before the modulo.
  uint64_t hash = 14695981039346656037ull ^ (static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull);
  for (unsigned char byte : key) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  hash ^= hash >> 33;
  return hash;
}

size_t perfectHashSlot(std::string_view key, const uint32_t* displacements, size_t buckets, size_t slots) {
  // An empty table has no slots; returning 0 avoids reading displacements and dividing by zero.
  if (slots == 0) return 0;
  uint32_t displacement = displacements[seededHash(key, 0) % buckets];
  return seededHash(key, displacement) % slots;
}

PerfectHash PerfectHash::build(const std::vector<std::string>& keys) {
  // Equal keys would collide under every displacement, so the search below would never finish for
  // their bucket.
  if (std::set<std::string>(keys.begin(), keys.end()).size() != keys.size())
    throw std::invalid_argument("perfect hash keys must be distinct");
  PerfectHash table;
  table.slots = keys.size();
  // About two keys per bucket: 5 keys give 3 buckets, and 0 keys still give 1.
  size_t buckets = std::max<size_t>(1, (keys.size() + 1) / 2);
  table.displacements.assign(buckets, 0);
  std::vector<std::vector<size_t>> members(buckets);
  for (size_t i = 0; i < keys.size(); ++i) members[seededHash(keys[i], 0) % buckets].push_back(i);

  std::vector<size_t> order(buckets);
  for (size_t i = 0; i < buckets; ++i) order[i] = i;
  // Fullest buckets are placed first, while most slots are still free; stable_sort keeps equal
  // sizes in bucket order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return members[a].size() > members[b].size(); });

  std::vector<bool> taken(keys.size(), false);
  for (size_t bucket : order) {
    if (members[bucket].empty()) continue;
    // Displacements are tried from 1 upward until every key in the bucket lands in a free,
    // distinct slot. Empty buckets keep 0.
    for (uint32_t displacement = 1;; ++displacement) {
      // Wrapping around to 0 means every 32-bit displacement failed.
      if (displacement == 0) throw std::runtime_error("no perfect hash found");
      std::vector<size_t> chosen;
      bool fits = true;
      for (size_t member : members[bucket]) {
        size_t slot = seededHash(keys[member], displacement) % table.slots;
        if (taken[slot] || std::find(chosen.begin(), chosen.end(), slot) != chosen.end()) {
          fits = false;
          break;
        }
        chosen.push_back(slot);
      }
      if (!fits) continue;
      for (size_t slot : chosen) taken[slot] = true;
      table.displacements[bucket] = displacement;
      break;
    }
  }
  return table;
}

size_t PerfectHash::slotOf(std::string_view key) const {
  return perfectHashSlot(key, displacements.data(), displacements.size(), slots);
}

}  // namespace quenby
