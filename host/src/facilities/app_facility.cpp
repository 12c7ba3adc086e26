// Application info and lifecycle listeners: app.*.
#include "facilities/app_facility.h"

#include "app/app_config.h"
#include "facilities/windows.h"

namespace quenby {

// Only references are kept, so config, windows and services must outlive the facility.
AppFacility::AppFacility(const AppConfig& config, WindowSet& windows, const PlatformServices& services)
    : config_(config), windows_(windows), services_(services) {}

void AppFacility::registerCommands(CommandRegistry& c) {
  // Identity values are read from config or services on each call, not cached.
  c.add<NoArgs>("app.name", [this] { return config_.productName; });
  c.add<NoArgs>("app.version", [this] { return config_.version; });
  c.add<NoArgs>("app.identifier", [this] { return config_.identifier; });
  c.add<NoArgs>("app.bundle_type", [this] { return services_.bundleType(); });
  c.add<NoArgs>("app.shell_version", [this] { return services_.webViewVersion(); });
  c.add<ListenerKindArgs>("app.register_listener", [this](const Caller& caller, ListenerKindArgs& args) {
    return listeners_.add(caller.label, args.event);
  });
  c.add<ListenerIdArgs>("app.remove_listener", [this](const Caller& caller, ListenerIdArgs& args) {
    listeners_.remove(caller.label, args.id);
  });
}

// Listeners of kind "reopened" receive the event named "app-reopened" with an empty object
// payload.
void AppFacility::reopened() {
  windows_.emitToListeners(listeners_, "reopened", "app-reopened", nlohmann::json::object());
}

void AppFacility::mainVisibilityChanged(bool visible) {
  // mainVisible_ starts false, so a first report of hidden sends nothing, and repeats of the
  // current state are dropped. Only real changes emit "app-shown" or "app-hidden".
  if (visible == mainVisible_) return;
  mainVisible_ = visible;
  windows_.emitToListeners(listeners_, visible ? "shown" : "hidden", visible ? "app-shown" : "app-hidden",
                           nlohmann::json::object());
}

// Called on close so the registry holds no listeners for a window that no longer exists.
void AppFacility::windowClosed(const std::string& label) {
  listeners_.forgetWindow(label);
}

}  // namespace quenby
