#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/listener_registry.h"
#include "ipc/command.h"
#include "platform/platform.h"

namespace quenby {

// The app's open windows by label, each owned here from opening until it is closed.
class WindowSet {
 public:
  using Open = std::function<std::unique_ptr<platform::Window>(const platform::WindowOptions&, platform::WindowEvents)>;

  // `open` makes a window through the platform; `opened` and `events` are what the application
  // does with every window (restore its state, save it, tell the facilities). A closed window
  // leaves the set after its `closed` handler ran.
  WindowSet(Open open, std::function<void(platform::Window&)> opened, platform::WindowEvents events);

  platform::Window& open(const platform::WindowOptions& options);
  platform::Window* find(std::string_view label) const;
  // The window a command acts on: the one labelled `label`, else the caller's own. Throws
  // CommandArgumentError when there is none.
  platform::Window& target(const Caller& caller, const std::optional<std::string>& label) const;
  std::vector<std::string> labels() const;
  std::vector<platform::Window*> all() const;
  void emitTo(const std::string& label, const std::string& event, const nlohmann::json& payload);  // if it is open
  void emitToAll(const std::string& event, const nlohmann::json& payload);
  // The event to the window of every listener of `kind`, with the listener's id in the payload.
  void emitToListeners(const ListenerRegistry& registry, const std::string& kind, const std::string& event,
                       nlohmann::json payload);
  // Destroys every window without telling the facilities (the process is ending).
  void clear() { windows_.clear(); }

 private:
  Open open_;
  std::function<void(platform::Window&)> opened_;
  platform::WindowEvents events_;
  std::map<std::string, std::unique_ptr<platform::Window>, std::less<>> windows_;
};

}  // namespace quenby
