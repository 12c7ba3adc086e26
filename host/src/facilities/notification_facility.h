#pragma once
#include <memory>
#include <string>
#include <vector>

#include "events/listener_registry.h"
#include "facilities/facilities.h"
#include "notifications/notification_registry.h"

namespace quenby {

// Notifications: permission, show (now or at a time), batches, pending and active lists,
// channels, action types and listeners. Runs on the main thread.
class NotificationFacility {
 public:
  NotificationFacility(WindowSet& windows, const PlatformServices& services);
  NotificationFacility(const NotificationFacility&) = delete;
  NotificationFacility& operator=(const NotificationFacility&) = delete;

  void registerCommands(CommandRegistry& registry);
  void windowClosed(const std::string& label);

 private:
  // Shows them now or keeps them until their time; returns their ids.
  nlohmann::json deliver(std::vector<Notification> notifications);
  void showNow(const Notification& notification);
  void showDue();
  void armScheduleTimer();

  WindowSet& windows_;
  const PlatformServices& services_;
  NotificationRegistry registry_;
  ListenerRegistry listeners_{{"action", "closed"}};
  std::unique_ptr<platform::Notifier> notifier_;
  std::unique_ptr<platform::Timer> scheduleTimer_;
};

}  // namespace quenby
