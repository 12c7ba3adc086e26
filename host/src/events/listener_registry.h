#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quenby {

// Listeners the page registers with the host for a fixed set of event kinds, each owned by the
// window that registered it and forgotten with it. The host pushes an event to every listener's
// window; the listener id in the payload tells the page which registration it answers.
class ListenerRegistry {
 public:
  explicit ListenerRegistry(std::set<std::string> kinds) : kinds_(std::move(kinds)) {}

  struct Listener {
    uint32_t id;
    std::string window;
  };

  // Throws CommandArgumentError for an unknown kind.
  uint32_t add(const std::string& window, const std::string& kind);
  // Throws CommandArgumentError when `id` is not one of this window's listeners.
  void remove(const std::string& window, int64_t id);
  void forgetWindow(const std::string& window);
  std::vector<Listener> listeners(const std::string& kind) const;
  const std::set<std::string>& kinds() const { return kinds_; }

 private:
  struct Entry {
    std::string window;
    std::string kind;
  };
  std::set<std::string> kinds_;
  std::map<uint32_t, Entry> entries_;
  uint32_t next_ = 1;
};

}  // namespace quenby
