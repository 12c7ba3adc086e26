#include "ipc/command_registry.h"

namespace quenby {

void CommandRegistry::insert(std::string name, Entry entry) {
  // Two facilities claiming one name is a mistake in the host, found at start-up.
  if (commands_.contains(name)) throw std::logic_error("The command `" + name + "` is registered twice");
  commands_.emplace(std::move(name), std::move(entry));
}

const CommandRegistry::Entry* CommandRegistry::find(std::string_view name) const {
  auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : &found->second;
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : commands_) out.push_back(name);
  return out;
}

}  // namespace quenby
