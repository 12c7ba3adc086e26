#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "assets/asset_table.h"
#include "events/listener_registry.h"
#include "ipc/command_channel.h"
#include "notifications/notification_registry.h"
#include "paths/path_ops.h"
#include "platform/platform.h"
#include "resources/resource_table.h"

namespace quenby {

// What the facilities need from the application and the platform backend.
struct FacilityHost {
  // Pushes an event to the window with that label, if it is open.
  std::function<void(const std::string& label, const std::string& event, const nlohmann::json& payload)> emitTo;
  std::function<Tray*()> tray;                     // null until the start-up hook has made it
  std::function<const AssetTable*()> assets;       // the read-only asset table
  std::function<std::string()> appOrigin;          // the page's origin, which serves the asset table
  std::string trayId;
  std::function<std::unique_ptr<Notifier>(NotifierEvents)> createNotifier;
  std::function<std::unique_ptr<Timer>(std::chrono::milliseconds, std::function<void()>)> startTimer;
  std::function<Image(std::string_view)> decodeImage;
  std::function<UserDirectories()> userDirectories;
  std::function<int64_t()> now;  // ms since the epoch
};

// Application lifecycle listeners, notifications, the page's resources (images, menus) and the
// tray and path operations on them. Everything here runs on the main thread.
class Facilities {
 public:
  explicit Facilities(FacilityHost host);
  Facilities(const Facilities&) = delete;
  Facilities& operator=(const Facilities&) = delete;

  void registerCommands(CommandChannel& channel);

  // Hooks from the application.
  void windowClosed(const std::string& label);
  void reopened();                             // a second launch reached the running app
  void mainVisibilityChanged(bool visible);
  void traySelected(const std::string& id);    // a tray entry the host does not act on itself

 private:
  void registerAppCommands(CommandChannel& channel);
  void registerNotificationCommands(CommandChannel& channel);
  void registerResourceCommands(CommandChannel& channel);
  void registerTrayCommands(CommandChannel& channel);
  void registerPathCommands(CommandChannel& channel);

  void emitToListeners(const ListenerRegistry& registry, const std::string& kind, const std::string& event, nlohmann::json payload);
  // Shows them now or keeps them until their time; returns their ids.
  nlohmann::json deliver(std::vector<Notification> notifications);
  void showNow(const Notification& notification);
  void showDue();
  void armScheduleTimer();
  Tray& tray();
  void refreshTrayMenu(const std::string& owner, int64_t rid);

  FacilityHost host_;
  std::unique_ptr<Notifier> notifier_;
  NotificationRegistry notifications_;
  std::unique_ptr<Timer> scheduleTimer_;
  ListenerRegistry appListeners_{{"reopened", "shown", "hidden"}};
  ListenerRegistry notificationListeners_{{"action", "closed"}};
  ResourceTable resources_;
  bool mainVisible_ = false;
  // The menu the tray shows, kept in step with changes its window makes to it.
  std::string trayMenuOwner_;
  int64_t trayMenuRid_ = 0;
};

}  // namespace quenby
