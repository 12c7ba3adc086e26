/*
 * Reads notifications, channels and action types from the page's JSON and keeps the host's
 * notification state. A NotificationRegistry holds four maps: channels and action types, which
 * notifications refer to by id; pending notifications, which wait for their time; and active
 * notifications, which are currently shown. prepare is meant to run first, checking what each
 * notification names and assigning ids. takeDue then moves due notifications out of the pending
 * map, and shown and closed keep the active map current. Urgency and buttons are looked up when
 * asked for, so they follow the channel and action type as they stand at that moment.
 */
#include "notifications/notification_registry.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

#include "ipc/command_args.h"
#include "ipc/command_error.h"
#include "notifications/timestamp.h"

namespace quenby {
namespace {

using nlohmann::json;

// A missing, non-string or empty value all raise the same message, such as "A channel needs a
// non-empty string `id`".
std::string requireText(const json& value, const char* name, const char* what) {
  auto found = value.find(name);
  if (found == value.end() || !found->is_string() || found->get<std::string>().empty())
    throw CommandArgumentError(std::string(what) + " needs a non-empty string `" + name + "`");
  return found->get<std::string>();
}

// The map gives id order. The stable sort then orders by time, and notifications with equal times
// stay in id order. A notification without a time sorts as 0, ahead of all the others.
std::vector<Notification> sortedByTime(const std::map<int32_t, Notification>& notifications) {
  std::vector<Notification> out;
  for (const auto& [id, notification] : notifications) out.push_back(notification);
  std::stable_sort(out.begin(), out.end(),
                   [](const Notification& a, const Notification& b) { return a.at.value_or(0) < b.at.value_or(0); });
  return out;
}

}  // namespace

// Importance 0–2 gives Low, 3 gives Normal, and 4 or more gives Critical. channelFrom limits
// stored importance to 0–4.
Urgency urgencyFor(int importance) {
  if (importance <= 2) return Urgency::Low;
  if (importance == 3) return Urgency::Normal;
  return Urgency::Critical;
}

json NotificationChannel::toJson() const {
  return {{"id", id}, {"name", name}, {"description", description}, {"importance", importance}};
}

json Notification::toJson() const {
  json out = {{"id", id}, {"title", title}, {"body", body}};
  if (channelId) out["channelId"] = *channelId;
  if (actionTypeId) out["actionTypeId"] = *actionTypeId;
  // The time is written in UTC form by formatTimestamp, so an input such as "+01:00" comes back
  // ending in "Z".
  if (at) out["schedule"] = {{"at", formatTimestamp(*at)}};
  return out;
}

Notification notificationFrom(const json& value) {
  if (!value.is_object()) throw CommandArgumentError("A notification must be an object");
  ArgReader in(value, {});
  Notification out;
  if (auto id = in.optionalInteger("id")) {
    // The range is checked before the cast so that an id such as 4294967296 is refused instead of
    // being cut down to 32 bits. An explicit id of 0 is stored as 0, and prepare treats it the
    // same as no id.
    if (*id < std::numeric_limits<int32_t>::min() || *id > std::numeric_limits<int32_t>::max())
      throw CommandArgumentError("A notification `id` must be a 32-bit integer");
    out.id = static_cast<int32_t>(*id);
  }
  out.title = in.string("title");
  out.body = in.optionalString("body").value_or("");
  out.channelId = in.optionalString("channelId");
  out.actionTypeId = in.optionalString("actionTypeId");
  if (auto schedule = value.find("schedule"); schedule != value.end() && !schedule->is_null()) {
    if (!schedule->is_object()) throw CommandArgumentError("A notification's `schedule` must be {at: \"date-time\"}");
    // A bad date or a missing `at` throws here, while the JSON is being read, before any registry
    // call.
    out.at = parseTimestamp(ArgReader(*schedule, {}).string("at"));
  }
  return out;
}

NotificationChannel channelFrom(const json& value) {
  if (!value.is_object()) throw CommandArgumentError("A channel must be an object");
  ArgReader in(value, {});
  NotificationChannel channel;
  channel.id = requireText(value, "id", "A channel");
  channel.name = requireText(value, "name", "A channel");
  channel.description = in.optionalString("description").value_or("");
  // When importance is absent, the channel keeps the default of 3, which urgencyFor maps to
  // Normal.
  if (auto importance = in.optionalInteger("importance")) {
    if (*importance < 0 || *importance > 4)
      throw CommandArgumentError("A channel's `importance` runs from 0 (none) to 4 (high)");
    channel.importance = static_cast<int>(*importance);
  }
  return channel;
}

std::vector<ActionType> actionTypesFrom(const json& value) {
  if (!value.is_array()) throw CommandArgumentError("Argument `types` must be a list of {id, actions: [{id, title}]}");
  std::vector<ActionType> out;
  std::set<std::string> ids;
  for (const auto& type : value) {
    if (!type.is_object()) throw CommandArgumentError("An action type must be an object");
    ActionType parsed;
    parsed.id = requireText(type, "id", "An action type");
    // Type ids must be unique within one call. An id that is already registered is still accepted,
    // and registerActionTypes replaces the old type with it.
    if (!ids.insert(parsed.id).second) throw CommandArgumentError("Action type `" + parsed.id + "` is given twice");
    auto actions = type.find("actions");
    if (actions == type.end() || !actions->is_array())
      throw CommandArgumentError("Action type `" + parsed.id + "` needs a list `actions`");
    std::set<std::string> actionIds;
    for (const auto& action : *actions) {
      if (!action.is_object()) throw CommandArgumentError("An action must be an object");
      NotificationAction entry{requireText(action, "id", "An action"), requireText(action, "title", "An action")};
      // "default" is the server's name for a click on the notification itself.
      if (entry.id == "default")
        throw CommandArgumentError("The action id `default` is reserved for a click on the notification");
      if (!actionIds.insert(entry.id).second)
        throw CommandArgumentError("Action `" + entry.id + "` is given twice in `" + parsed.id + "`");
      parsed.actions.push_back(std::move(entry));
    }
    out.push_back(std::move(parsed));
  }
  return out;
}

// A channel that is replaced keeps its id, and notifications name channels only by id, so
// notifications already pending take their urgency from the new importance.
void NotificationRegistry::createChannel(NotificationChannel channel) {
  channels_[channel.id] = std::move(channel);
}

// Notifications that name the deleted channel are left untouched; urgencyOf gives them Normal from
// then on.
void NotificationRegistry::deleteChannel(const std::string& id) {
  if (!channels_.erase(id)) throw CommandArgumentError("No notification channel `" + id + "`");
}

std::vector<NotificationChannel> NotificationRegistry::channels() const {
  std::vector<NotificationChannel> out;
  for (const auto& [id, channel] : channels_) out.push_back(channel);
  return out;
}

void NotificationRegistry::registerActionTypes(const std::vector<ActionType>& types) {
  for (const auto& type : types) actionTypes_[type.id] = type;
}

// Works in two passes. The first pass only checks, so any refusal throws before an id is assigned
// or nextId_ moves.
std::vector<Notification> NotificationRegistry::prepare(std::vector<Notification> notifications) {
  std::set<int32_t> given;
  for (const auto& notification : notifications) {
    if (notification.channelId && !channels_.contains(*notification.channelId))
      throw CommandArgumentError("No notification channel `" + *notification.channelId + "`");
    if (notification.actionTypeId && !actionTypes_.contains(*notification.actionTypeId))
      throw CommandArgumentError("No action type `" + *notification.actionTypeId + "`");
    // Explicit ids need only be unique within this batch. An id matching a pending or active
    // notification is accepted, and schedule or shown later replaces that entry.
    if (notification.id != 0 && !given.insert(notification.id).second)
      throw CommandArgumentError("Notification id " + std::to_string(notification.id) + " is given twice");
  }
  int32_t next = nextId_;
  for (auto& notification : notifications) {
    if (notification.id != 0) continue;
    // Skips ids held by pending or active notifications and ids given explicitly in this batch.
    // After INT32_MAX it wraps to 1, so 0 and negative ids are never assigned. Example: with
    // nextId_ 5, pending id 5 and an explicit 6 in the batch, the first notification without an id
    // gets 7.
    while (next <= 0 || inUse(next) || given.contains(next))
      next = next == std::numeric_limits<int32_t>::max() ? 1 : next + 1;
    notification.id = next;
    given.insert(next);
    next = next == std::numeric_limits<int32_t>::max() ? 1 : next + 1;
  }
  // Ids run on, so the page does not soon meet a closed notification's id again.
  nextId_ = next;
  return notifications;
}

// Gives Normal when there is no channel, or when the named channel has since been deleted.
Urgency NotificationRegistry::urgencyOf(const Notification& notification) const {
  if (!notification.channelId) return Urgency::Normal;
  auto found = channels_.find(*notification.channelId);
  return found == channels_.end() ? Urgency::Normal : urgencyFor(found->second.importance);
}

// Returns a copy of the type's buttons. An absent or unregistered action type gives no buttons.
std::vector<NotificationAction> NotificationRegistry::actionsOf(const Notification& notification) const {
  if (!notification.actionTypeId) return {};
  auto found = actionTypes_.find(*notification.actionTypeId);
  return found == actionTypes_.end() ? std::vector<NotificationAction>{} : found->second.actions;
}

// The map is keyed by id, so scheduling an id a second time replaces the earlier entry.
void NotificationRegistry::schedule(Notification notification) {
  if (!notification.at)
    throw CommandArgumentError("Notification " + std::to_string(notification.id) + " has no time to be shown at");
  pending_[notification.id] = std::move(notification);
}

void NotificationRegistry::cancel(const std::vector<int32_t>& ids) {
  for (int32_t id : ids) pending_.erase(id);
}

std::vector<Notification> NotificationRegistry::pending() const {
  return sortedByTime(pending_);
}

// Dereferences `at` without a check; this relies on schedule refusing any notification that has no
// time.
std::optional<int64_t> NotificationRegistry::nextDue() const {
  std::optional<int64_t> soonest;
  for (const auto& [id, notification] : pending_)
    if (!soonest || *notification.at < *soonest) soonest = notification.at;
  return soonest;
}

// Takes every notification due at or before `now`, including one due exactly at `now`. erase
// returns the next iterator, which keeps the walk valid while entries are removed.
std::vector<Notification> NotificationRegistry::takeDue(int64_t now) {
  std::map<int32_t, Notification> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (*it->second.at <= now) {
      due.insert(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  return sortedByTime(due);
}

void NotificationRegistry::shown(const Notification& notification) {
  // Stores a copy keyed by id, replacing any earlier active entry with that id. Until closed is
  // called, prepare treats the id as in use.
  active_[notification.id] = notification;
}

// An unknown id is ignored.
void NotificationRegistry::closed(int32_t id) {
  active_.erase(id);
}

std::vector<Notification> NotificationRegistry::active() const {
  std::vector<Notification> out;
  for (const auto& [id, notification] : active_) out.push_back(notification);
  return out;
}

// The pointer stays valid until closed erases that entry.
const Notification* NotificationRegistry::findActive(int32_t id) const {
  auto found = active_.find(id);
  return found == active_.end() ? nullptr : &found->second;
}

}  // namespace quenby
