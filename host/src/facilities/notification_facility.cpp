// Notifications: notification.*.
#include "facilities/notification_facility.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "facilities/windows.h"

namespace quenby {
namespace {

using nlohmann::json;

// A monotonic wait can oversleep a suspend: scheduled notifications are checked at least this often.
constexpr int64_t kLongestWaitMs = 60'000;

struct ShowArgs {
  Notification notification;
  // The whole argument object is read as the notification.
  static ShowArgs parse(ArgReader& in) { return {notificationFrom(in.json())}; }
};

struct BatchArgs {
  std::vector<Notification> notifications;
  static BatchArgs parse(ArgReader& in) {
    const json* list = in.find("notifications");
    if (!list || !list->is_array()) throw CommandArgumentError("Argument `notifications` must be a list");
    BatchArgs out;
    for (const auto& entry : *list) out.notifications.push_back(notificationFrom(entry));
    return out;
  }
};

// Entries outside int32 throw, so -2147483649 is rejected; an empty list gives no ids.
struct IdsArgs {
  std::vector<int32_t> ids;
  static IdsArgs parse(ArgReader& in) {
    const json* list = in.find("ids");
    auto malformed = [] { return CommandArgumentError("Argument `ids` must be a list of notification ids"); };
    if (!list || !list->is_array()) throw malformed();
    IdsArgs out;
    for (const auto& id : *list) {
      if (!id.is_number_integer() || id.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
          id.get<int64_t>() > std::numeric_limits<int32_t>::max())
        throw malformed();
      out.ids.push_back(static_cast<int32_t>(id.get<int64_t>()));
    }
    return out;
  }
};

struct ChannelArgs {
  NotificationChannel channel;
  static ChannelArgs parse(ArgReader& in) { return {channelFrom(in.json())}; }
};

struct ChannelIdArgs {
  std::string id;
  static ChannelIdArgs parse(ArgReader& in) { return {in.string("id")}; }
};

struct ActionTypesArgs {
  std::vector<ActionType> types;
  static ActionTypesArgs parse(ArgReader& in) {
    const json* types = in.find("types");
    // An absent `types` is passed on as JSON null.
    return {actionTypesFrom(types ? *types : json())};
  }
};

json listOf(const std::vector<Notification>& notifications) {
  json out = json::array();
  for (const auto& notification : notifications) out.push_back(notification.toJson());
  return out;
}

}  // namespace

// Both event callbacks are set before the notifier is created and capture this. notifier_ is a
// member, so it goes away with the facility.
NotificationFacility::NotificationFacility(WindowSet& windows, const PlatformServices& services)
    : windows_(windows), services_(services) {
  platform::NotifierEvents events;
  events.action = [this](int32_t id, const std::string& actionId) {
    // Actions reach only the windows listening for "action", as "notification-action" with the id
    // and action id.
    windows_.emitToListeners(listeners_, "action", "notification-action", {{"id", id}, {"actionId", actionId}});
  };
  events.closed = [this](int32_t id, const std::string& reason) {
    // One the app closed has left the active list already, and its id may be in use again.
    if (reason != "closed") registry_.closed(id);
    // Every close is emitted, whatever the reason.
    windows_.emitToListeners(listeners_, "closed", "notification-closed", {{"id", id}, {"reason", reason}});
  };
  notifier_ = services_.createNotifier(std::move(events));
}

void NotificationFacility::registerCommands(CommandRegistry& c) {
  c.add<NoArgs>("notification.is_permission_granted", [this] { return notifier_->available(); });
  c.add<NoArgs>("notification.request_permission", [this] { return notifier_->available() ? "granted" : "denied"; });
  // The one notification is delivered as a one-element batch; at(0) is its id.
  auto showOne = [this](ShowArgs& args) { return deliver({std::move(args.notification)}).at(0); };
  c.add<ShowArgs>("notification.notify", showOne);
  c.add<ShowArgs>("notification.show", showOne);
  c.add<BatchArgs>("notification.batch", [this](BatchArgs& args) { return deliver(std::move(args.notifications)); });
  c.add<IdsArgs>("notification.cancel", [this](IdsArgs& args) {
    // The timer is re-armed after the cancel, since the next due notification may be gone.
    registry_.cancel(args.ids);
    armScheduleTimer();
  });
  c.add<NoArgs>("notification.pending", [this] { return listOf(registry_.pending()); });
  c.add<NoArgs>("notification.active", [this] { return listOf(registry_.active()); });
  c.add<IdsArgs>("notification.remove_active", [this](IdsArgs& args) {
    for (int32_t id : args.ids) {
      // Ids that are not active are skipped. The registry drops the entry before the notifier
      // closes it.
      if (!registry_.findActive(id)) continue;
      registry_.closed(id);
      notifier_->close(id);
    }
  });

  c.add<ChannelArgs>("notification.create_channel",
                     [this](ChannelArgs& args) { registry_.createChannel(args.channel); });
  c.add<ChannelIdArgs>("notification.delete_channel",
                       [this](ChannelIdArgs& args) { registry_.deleteChannel(args.id); });
  c.add<NoArgs>("notification.list_channels", [this] {
    json out = json::array();
    for (const auto& channel : registry_.channels()) out.push_back(channel.toJson());
    return out;
  });
  c.add<ActionTypesArgs>("notification.register_action_types",
                         [this](ActionTypesArgs& args) { registry_.registerActionTypes(args.types); });

  c.add<ListenerKindArgs>("notification.register_listener", [this](const Caller& caller, ListenerKindArgs& args) {
    return listeners_.add(caller.label, args.event);
  });
  c.add<ListenerIdArgs>("notification.remove_listener", [this](const Caller& caller, ListenerIdArgs& args) {
    listeners_.remove(caller.label, args.id);
  });
}

// Closing a window drops the listeners that window registered.
void NotificationFacility::windowClosed(const std::string& label) {
  listeners_.forgetWindow(label);
}

// Ids are returned in the order of the prepared list. Each notification whose time is later than
// now is scheduled; all others, untimed or already due, are shown at once. For example, at == now
// shows it, and at == now + 1 schedules it. The timer is armed once, after the whole batch.
json NotificationFacility::deliver(std::vector<Notification> notifications) {
  auto prepared = registry_.prepare(std::move(notifications));
  json ids = json::array();
  int64_t now = services_.now();
  for (const auto& notification : prepared) {
    ids.push_back(notification.id);
    // A newer notification under an id replaces whatever waits under it.
    registry_.cancel({notification.id});
    if (notification.at && *notification.at > now) {
      registry_.schedule(notification);
    } else {
      showNow(notification);
    }
  }
  armScheduleTimer();
  return ids;
}

void NotificationFacility::showNow(const Notification& notification) {
  // Urgency and actions are looked up through the registry when the notification is shown, not
  // when it is delivered.
  platform::NotificationContent content{notification.id, notification.title, notification.body,
                                        registry_.urgencyOf(notification), registry_.actionsOf(notification)};
  notifier_->show(content);
  // The notification is recorded as shown only after notifier_->show returns. If show throws, the
  // registry is left as it was.
  registry_.shown(notification);
}

void NotificationFacility::showDue() {
  // Each due notification is shown on its own. A failure is logged to stderr and the rest are
  // still shown.
  for (const auto& notification : registry_.takeDue(services_.now())) {
    try {
      showNow(notification);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quenby: scheduled notification %d: %s\n", notification.id, error.what());
    }
  }
  // The timer is armed again for whatever is due next.
  armScheduleTimer();
}

void NotificationFacility::armScheduleTimer() {
  // The old timer is dropped first, so at most one is pending, and none is left when nothing is
  // due.
  scheduleTimer_.reset();
  auto due = registry_.nextDue();
  if (!due) return;
  // The wait is clamped. Something due 5 s ago gives 0 and fires at once. Something due in 10
  // minutes gives 60000 ms; showDue then finds nothing due and arms the timer again.
  int64_t wait = std::clamp<int64_t>(*due - services_.now(), 0, kLongestWaitMs);
  scheduleTimer_ = services_.startTimer(std::chrono::milliseconds(wait), [this] { showDue(); });
}

}  // namespace quenby
