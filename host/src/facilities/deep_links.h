#pragma once
#include <optional>
#include <string>
#include <vector>

#include "facilities/facilities.h"

namespace quenby {

// quenby:// links: the ones the app was started with wait for deep_link.get_current; a second
// launch's are pushed to every window as "deep-link-received".
class DeepLinks {
 public:
  explicit DeepLinks(WindowSet& windows) : windows_(windows) {}

  void registerCommands(CommandRegistry& registry);
  void launched(const std::vector<std::string>& arguments);
  void relaunched(const std::vector<std::string>& arguments);

 private:
  WindowSet& windows_;
  std::optional<std::vector<std::string>> current_;
};

}  // namespace quenby
