/*
 * Maps ids to an owner label and an object. Every lookup and close checks the owner, so another
 * window's id fails exactly like an unknown one.
 */
#include "resources/resource_table.h"

#include "ipc/command_error.h"

namespace quenby {

uint32_t ResourceTable::add(const std::string& owner, std::shared_ptr<Resource> resource) {
  // Ids are never reused within a run, so a stale id cannot reach a newer object.
  if (next_ == 0) throw std::runtime_error("Out of resource ids");
  uint32_t rid = next_++;
  entries_[rid] = {owner, std::move(resource)};
  return rid;
}

std::shared_ptr<Resource> ResourceTable::find(const std::string& owner, int64_t rid) const {
  // Ids outside 1..UINT32_MAX count as unknown rather than being cast, which would wrap 2^32+1 to
  // 1.
  auto found = rid > 0 && rid <= UINT32_MAX ? entries_.find(static_cast<uint32_t>(rid)) : entries_.end();
  if (found == entries_.end() || found->second.owner != owner)
    throw CommandArgumentError("No resource " + std::to_string(rid) + " in this window");
  return found->second.resource;
}

void ResourceTable::close(const std::string& owner, int64_t rid) {
  // This call is made for its throw: a foreign or unknown id fails instead of being erased.
  find(owner, rid);
  entries_.erase(static_cast<uint32_t>(rid));
}

void ResourceTable::closeAll(const std::string& owner) {
  std::erase_if(entries_, [&](const auto& entry) { return entry.second.owner == owner; });
}

}  // namespace quenby
