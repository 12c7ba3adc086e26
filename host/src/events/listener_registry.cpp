/*
 * Keeps registered listeners in an id-ordered map, validated against the fixed kind set.
 */
#include "events/listener_registry.h"

#include "ipc/command_error.h"

namespace quenby {

uint32_t ListenerRegistry::add(const std::string& window, const std::string& kind) {
  if (!kinds_.contains(kind)) {
    std::string known;
    // Lists the known kinds in the set's sorted order for the error message.
    for (const auto& name : kinds_) known += (known.empty() ? "" : ", ") + name;
    throw CommandArgumentError("Unknown event `" + kind + "`: one of " + known);
  }
  // Ids start at 1 and only grow, so a removed id is not handed out again.
  uint32_t id = next_++;
  entries_[id] = {window, kind};
  return id;
}

void ListenerRegistry::remove(const std::string& window, int64_t id) {
  // Ids outside 1..UINT32_MAX are treated as not found. The window check stops one window from
  // removing another's listener.
  auto found = id > 0 && id <= UINT32_MAX ? entries_.find(static_cast<uint32_t>(id)) : entries_.end();
  if (found == entries_.end() || found->second.window != window)
    throw CommandArgumentError("No listener " + std::to_string(id) + " in this window");
  entries_.erase(found);
}

void ListenerRegistry::forgetWindow(const std::string& window) {
  std::erase_if(entries_, [&](const auto& entry) { return entry.second.window == window; });
}

std::vector<ListenerRegistry::Listener> ListenerRegistry::listeners(const std::string& kind) const {
  std::vector<Listener> out;
  // Results follow ascending id order.
  for (const auto& [id, entry] : entries_)
    if (entry.kind == kind) out.push_back({id, entry.window});
  return out;
}

}  // namespace quenby
