#include "facilities/facilities.h"

#include <algorithm>
#include <cstdio>

namespace quenby {
namespace {

// A monotonic wait can oversleep a suspend: scheduled notifications are checked at least this often.
constexpr int64_t kLongestWaitMs = 60'000;

}  // namespace

Facilities::Facilities(FacilityHost host) : host_(std::move(host)) {
  NotifierEvents events;
  events.action = [this](int32_t id, const std::string& actionId) {
    emitToListeners(notificationListeners_, "action", "notification-action", {{"id", id}, {"actionId", actionId}});
  };
  events.closed = [this](int32_t id, const std::string& reason) {
    // One the app closed has left the active list already, and its id may be in use again.
    if (reason != "closed") notifications_.closed(id);
    emitToListeners(notificationListeners_, "closed", "notification-closed", {{"id", id}, {"reason", reason}});
  };
  notifier_ = host_.createNotifier(std::move(events));
}

void Facilities::registerCommands(CommandChannel& channel) {
  registerAppCommands(channel);
  registerNotificationCommands(channel);
  registerResourceCommands(channel);
  registerTrayCommands(channel);
  registerPathCommands(channel);
}

void Facilities::windowClosed(const std::string& label) {
  resources_.closeAll(label);
  appListeners_.forgetWindow(label);
  notificationListeners_.forgetWindow(label);
  if (trayMenuOwner_ == label) trayMenuOwner_.clear();
}

void Facilities::reopened() { emitToListeners(appListeners_, "reopened", "app-reopened", nlohmann::json::object()); }

void Facilities::mainVisibilityChanged(bool visible) {
  if (visible == mainVisible_) return;
  mainVisible_ = visible;
  emitToListeners(appListeners_, visible ? "shown" : "hidden", visible ? "app-shown" : "app-hidden", nlohmann::json::object());
}

void Facilities::traySelected(const std::string& id) {
  if (!trayMenuOwner_.empty()) host_.emitTo(trayMenuOwner_, "tray-menu-item-clicked", {{"id", id}});
}

void Facilities::emitToListeners(const ListenerRegistry& registry, const std::string& kind, const std::string& event, nlohmann::json payload) {
  for (const auto& listener : registry.listeners(kind)) {
    payload["listener"] = listener.id;
    host_.emitTo(listener.window, event, payload);
  }
}

Tray& Facilities::tray() {
  Tray* tray = host_.tray();
  if (!tray) throw std::runtime_error("The tray item is not there yet");
  return *tray;
}

nlohmann::json Facilities::deliver(std::vector<Notification> notifications) {
  auto prepared = notifications_.prepare(std::move(notifications));
  nlohmann::json ids = nlohmann::json::array();
  int64_t now = host_.now();
  for (const auto& notification : prepared) {
    ids.push_back(notification.id);
    // A newer notification under an id replaces whatever waits under it.
    notifications_.cancel({notification.id});
    if (notification.at && *notification.at > now) {
      notifications_.schedule(notification);
    } else {
      showNow(notification);
    }
  }
  armScheduleTimer();
  return ids;
}

void Facilities::showNow(const Notification& notification) {
  NotificationContent content{notification.id, notification.title, notification.body, notifications_.urgencyOf(notification),
                              notifications_.actionsOf(notification)};
  notifier_->show(content);
  notifications_.shown(notification);
}

void Facilities::showDue() {
  for (const auto& notification : notifications_.takeDue(host_.now())) {
    try {
      showNow(notification);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quenby: scheduled notification %d: %s\n", notification.id, error.what());
    }
  }
  armScheduleTimer();
}

void Facilities::armScheduleTimer() {
  scheduleTimer_.reset();
  auto due = notifications_.nextDue();
  if (!due) return;
  int64_t wait = std::clamp<int64_t>(*due - host_.now(), 0, kLongestWaitMs);
  scheduleTimer_ = host_.startTimer(std::chrono::milliseconds(wait), [this] { showDue(); });
}

void Facilities::refreshTrayMenu(const std::string& owner, int64_t rid) {
  if (owner != trayMenuOwner_ || rid != trayMenuRid_) return;
  if (Tray* tray = host_.tray()) tray->setMenu(resources_.get<Menu>(owner, rid)->items());
}

}  // namespace quenby
