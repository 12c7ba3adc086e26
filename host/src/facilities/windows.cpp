/*
 * Keeps each open window in a map from its label to the window it owns. `open` wraps the
 * application's `closed` handler so a window leaves the map after that handler runs, and it hands
 * each new window to `opened` while the window is still hidden. `target` resolves the window a
 * command acts on, and the emit helpers route events by label, silently skipping labels that are
 * no longer open.
 */
#include "facilities/windows.h"

namespace quenby {

WindowSet::WindowSet(Open open, std::function<void(platform::Window&)> opened, platform::WindowEvents events)
    : open_(std::move(open)), opened_(std::move(opened)), events_(std::move(events)) {}

platform::Window& WindowSet::open(const platform::WindowOptions& options) {
  platform::WindowEvents events = events_;
  // The pointer comparison ensures that only the entry holding this very window is removed. If
  // another window under the same label has replaced it in the map, that window stays.
  events.closed = [this](platform::Window& window) {
    if (events_.closed) events_.closed(window);
    auto found = windows_.find(window.label());
    if (found != windows_.end() && found->second.get() == &window) windows_.erase(found);
  };
  // Opened hidden and shown once its saved state is applied, so it never shows at the default
  // size first and then jumps.
  platform::WindowOptions hidden = options;
  hidden.visible = false;
  // The window is stored before `opened_` runs, so that code can already find it by its label.
  auto window = open_(hidden, std::move(events));
  platform::Window& opened = *window;
  windows_[options.label] = std::move(window);
  if (opened_) opened_(opened);
  // Only a window asked for as visible is shown and focused; one opened hidden stays hidden.
  if (options.visible) {
    opened.show();
    opened.focus();
  }
  return opened;
}

platform::Window* WindowSet::find(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

platform::Window& WindowSet::target(const Caller& caller, const std::optional<std::string>& label) const {
  // An explicit label wins, even when it names another window. Otherwise the caller's own label is
  // used.
  const std::string& wanted = label ? *label : caller.label;
  auto* window = find(wanted);
  if (!window) throw CommandArgumentError("No window labelled `" + wanted + "`");
  return *window;
}

std::vector<std::string> WindowSet::labels() const {
  std::vector<std::string> out;
  for (const auto& [label, window] : windows_) out.push_back(label);
  return out;
}

std::vector<platform::Window*> WindowSet::all() const {
  std::vector<platform::Window*> out;
  for (const auto& [label, window] : windows_) out.push_back(window.get());
  return out;
}

void WindowSet::emitTo(const std::string& label, const std::string& event, const nlohmann::json& payload) {
  if (auto* window = find(label)) window->emit(event, payload);
}

void WindowSet::emitToAll(const std::string& event, const nlohmann::json& payload) {
  for (auto* window : all()) window->emit(event, payload);
}

void WindowSet::emitToListeners(const ListenerRegistry& registry, const std::string& kind, const std::string& event,
                                nlohmann::json payload) {
  // `payload` is a copy, and its `listener` field is overwritten for each listener. For example,
  // listeners 3 and 7 in the same window receive two events, one carrying 3 and one carrying 7.
  for (const auto& listener : registry.listeners(kind)) {
    payload["listener"] = listener.id;
    emitTo(listener.window, event, payload);
  }
}

}  // namespace quenby
