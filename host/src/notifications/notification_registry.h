#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenby {

// How insistently the notification server presents a notification.
enum class Urgency { Low, Normal, Critical };

// Linux has no notification channels: the host keeps them and maps a channel's importance
// (0 none, 1 min, 2 low, 3 default, 4 high) to the urgency of the notifications that name it.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;
  nlohmann::json toJson() const;
};
Urgency urgencyFor(int importance);

struct NotificationAction {
  std::string id;
  std::string title;
};

// A named set of buttons a notification can carry.
struct ActionType {
  std::string id;
  std::vector<NotificationAction> actions;
};

struct Notification {
  int32_t id = 0;
  std::string title;
  std::string body;
  std::optional<std::string> channelId;
  std::optional<std::string> actionTypeId;
  std::optional<int64_t> at;  // when to show it, in ms since the epoch; shown at once without
  nlohmann::json toJson() const;
};

// What a notification is given as: {id?, title, body?, channelId?, actionTypeId?, schedule?: {at}}.
// The id is optional here; NotificationRegistry::prepare assigns one. Throws CommandArgumentError.
Notification notificationFrom(const nlohmann::json& value);
NotificationChannel channelFrom(const nlohmann::json& value);
std::vector<ActionType> actionTypesFrom(const nlohmann::json& value);

// The host's bookkeeping of notifications, free of any notification server: channels, action
// types, scheduled notifications not yet shown (pending) and shown ones not yet closed (active).
class NotificationRegistry {
 public:
  void createChannel(NotificationChannel channel);  // replaces one with the same id
  void deleteChannel(const std::string& id);        // throws CommandArgumentError when unknown
  std::vector<NotificationChannel> channels() const;
  void registerActionTypes(const std::vector<ActionType>& types);  // replaces those with the same ids

  // Checks what the notifications name and gives those without an id a free one. All or none:
  // throws CommandArgumentError, assigning nothing, when any is refused.
  std::vector<Notification> prepare(std::vector<Notification> notifications);

  Urgency urgencyOf(const Notification& notification) const;
  std::vector<NotificationAction> actionsOf(const Notification& notification) const;

  // Pending: a notification with a time. Scheduling again under the same id replaces it.
  void schedule(Notification notification);
  void cancel(const std::vector<int32_t>& ids);  // unknown ids are ignored
  std::vector<Notification> pending() const;     // soonest first
  std::optional<int64_t> nextDue() const;
  // Removes and returns the pending notifications due at `now`, soonest first.
  std::vector<Notification> takeDue(int64_t now);

  // Active: shown and not yet closed.
  void shown(const Notification& notification);
  void closed(int32_t id);
  std::vector<Notification> active() const;
  const Notification* findActive(int32_t id) const;

 private:
  bool inUse(int32_t id) const { return pending_.contains(id) || active_.contains(id); }

  std::map<std::string, NotificationChannel> channels_;
  std::map<std::string, ActionType> actionTypes_;
  std::map<int32_t, Notification> pending_;
  std::map<int32_t, Notification> active_;
  int32_t nextId_ = 1;
};

}  // namespace quenby
