// Notifications: permission, show (now or at a time), batches, pending and active lists,
// channels, action types and listeners.
#include <limits>

#include "facilities/facilities.h"
#include "util/json_args.h"

namespace quenby {
namespace {

using nlohmann::json;

// Missing or non-array `ids` throws, and so does any entry that is not an integer within int32.
// For example, 2147483648 is rejected. An empty list is accepted and gives no ids.
std::vector<int32_t> idsFrom(const json& args) {
  auto found = args.find("ids");
  if (found == args.end() || !found->is_array()) throw CommandArgumentError("Argument `ids` must be a list of notification ids");
  std::vector<int32_t> ids;
  for (const auto& id : *found) {
    if (!id.is_number_integer() || id.get<int64_t>() < std::numeric_limits<int32_t>::min() || id.get<int64_t>() > std::numeric_limits<int32_t>::max())
      throw CommandArgumentError("Argument `ids` must be a list of notification ids");
    ids.push_back(static_cast<int32_t>(id.get<int64_t>()));
  }
  return ids;
}

json listOf(const std::vector<Notification>& notifications) {
  json out = json::array();
  for (const auto& notification : notifications) out.push_back(notification.toJson());
  return out;
}

}  // namespace

void Facilities::registerNotificationCommands(CommandChannel& c) {
  // Permission is taken from whether the notifier is available. request_permission shows no
  // prompt; it only maps availability to "granted" or "denied".
  c.add("notification.is_permission_granted", [this](CommandCall&) { return Answer::of(notifier_->available()); });
  c.add("notification.request_permission", [this](CommandCall&) { return Answer::of(notifier_->available() ? "granted" : "denied"); });
  // One notification is delivered as a one-element batch, and at(0) is its id in deliver's list of
  // ids.
  auto showOne = [this](CommandCall& call) { return Answer::of(deliver({notificationFrom(call.args)}).at(0)); };
  c.add("notification.notify", showOne);
  c.add("notification.show", showOne);
  c.add("notification.batch", [this](CommandCall& call) {
    auto list = call.args.find("notifications");
    if (list == call.args.end() || !list->is_array()) throw CommandArgumentError("Argument `notifications` must be a list");
    std::vector<Notification> notifications;
    // Each entry is parsed before anything is delivered, so one bad entry throws and none of the
    // batch is shown.
    for (const auto& entry : *list) notifications.push_back(notificationFrom(entry));
    return Answer::of(deliver(std::move(notifications)));
  });
  c.add("notification.cancel", [this](CommandCall& call) {
    notifications_.cancel(idsFrom(call.args));
    // The timer is re-armed because the cancelled notification may have been the next one due.
    armScheduleTimer();
    return Answer::of(nullptr);
  });
  c.add("notification.pending", [this](CommandCall&) { return Answer::of(listOf(notifications_.pending())); });
  c.add("notification.active", [this](CommandCall&) { return Answer::of(listOf(notifications_.active())); });
  c.add("notification.remove_active", [this](CommandCall& call) {
    // Ids that are not active are skipped. For active ones the registry entry is closed before the
    // notifier is asked to close it.
    for (int32_t id : idsFrom(call.args)) {
      if (!notifications_.findActive(id)) continue;
      notifications_.closed(id);
      notifier_->close(id);
    }
    return Answer::of(nullptr);
  });

  c.add("notification.create_channel", [this](CommandCall& call) {
    notifications_.createChannel(channelFrom(call.args));
    return Answer::of(nullptr);
  });
  c.add("notification.delete_channel", [this](CommandCall& call) {
    notifications_.deleteChannel(requireString(call.args, "id"));
    return Answer::of(nullptr);
  });
  c.add("notification.list_channels", [this](CommandCall&) {
    json out = json::array();
    for (const auto& channel : notifications_.channels()) out.push_back(channel.toJson());
    return Answer::of(out);
  });
  c.add("notification.register_action_types", [this](CommandCall& call) {
    auto types = call.args.find("types");
    // An absent `types` is passed to actionTypesFrom as JSON null.
    notifications_.registerActionTypes(actionTypesFrom(types == call.args.end() ? json() : *types));
    return Answer::of(nullptr);
  });

  c.add("notification.register_listener",
        [this](CommandCall& call) { return Answer::of(notificationListeners_.add(call.label, requireString(call.args, "event"))); });
  c.add("notification.remove_listener", [this](CommandCall& call) {
    notificationListeners_.remove(call.label, requireInteger(call.args, "id"));
    return Answer::of(nullptr);
  });
}

}  // namespace quenby
