#include <libnotify/notify.h>

#include <map>
#include <optional>
#include <stdexcept>

#include "platform/gtk/gobject_ptr.h"
#include "platform/platform.h"

namespace quenby::platform {
namespace {

class LibnotifyNotifier final : public Notifier {
 public:
  LibnotifyNotifier(const std::string& name, NotifierEvents events) : events_(std::move(events)) {
    notify_init(name.c_str());
  }
  ~LibnotifyNotifier() override {
    for (auto& [id, notification] : shown_) g_signal_handlers_disconnect_by_data(notification.get(), this);
    for (auto& [raw, notification] : closing_) g_signal_handlers_disconnect_by_data(notification.get(), this);
    shown_.clear();
    closing_.clear();
    notify_uninit();
  }

  bool available() override {
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *spec = nullptr;
    bool answered = notify_get_server_info(&name, &vendor, &version, &spec);
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(spec);
    return answered;
  }

  void show(const NotificationContent& content) override {
    std::string body = plainBody(content.body);
    // A notification shown again under its id is updated in place on the server.
    GObjectPtr<NotifyNotification> notification;
    if (auto found = shown_.find(content.id); found != shown_.end()) {
      notification = found->second;
      notify_notification_update(notification.get(), content.title.c_str(), body.c_str(), "com.quenby.app");
      notify_notification_clear_actions(notification.get());
    } else {
      notification = GObjectPtr<NotifyNotification>::adopt(
          notify_notification_new(content.title.c_str(), body.c_str(), "com.quenby.app"));
      g_object_set_data(G_OBJECT(notification.get()), "quenby-id", GINT_TO_POINTER(content.id));
      g_signal_connect(notification.get(), "closed", G_CALLBACK(onClosed), this);
    }
    notify_notification_set_urgency(notification.get(), content.urgency == Urgency::Low        ? NOTIFY_URGENCY_LOW
                                                        : content.urgency == Urgency::Critical ? NOTIFY_URGENCY_CRITICAL
                                                                                               : NOTIFY_URGENCY_NORMAL);
    // "default" is the server's action for a click on the notification itself.
    notify_notification_add_action(notification.get(), "default", "Open", onAction, this, nullptr);
    for (const auto& action : content.actions)
      notify_notification_add_action(notification.get(), action.id.c_str(), action.title.c_str(), onAction, this,
                                     nullptr);
    GError* error = nullptr;
    if (!notify_notification_show(notification.get(), &error)) {
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      throw std::runtime_error("Cannot show the notification: " + message);
    }
    shown_[content.id] = notification;
  }

  void close(int32_t id) override {
    auto found = shown_.find(id);
    if (found == shown_.end()) return;
    // Kept apart until the server confirms, so the id is free for a new notification meanwhile.
    auto notification = found->second;
    shown_.erase(found);
    closing_[notification.get()] = notification;
    GError* error = nullptr;
    if (!notify_notification_close(notification.get(), &error))
      closing_.erase(notification.get());  // gone from the server already
    g_clear_error(&error);
  }

 private:
  // Bodies are plain text: a server that reads markup in them gets them escaped, so text such as
  // "a < b" or a project named "<b>" shows as written and cannot add links or pictures.
  std::string plainBody(const std::string& body) {
    if (!bodyMarkup_) {
      bool markup = false;
      GList* caps = notify_get_server_caps();
      if (!caps) return body;  // no server answered: the show fails anyway
      for (GList* cap = caps; cap; cap = cap->next)
        if (g_strcmp0(static_cast<const char*>(cap->data), "body-markup") == 0) markup = true;
      g_list_free_full(caps, g_free);
      bodyMarkup_ = markup;
    }
    if (!*bodyMarkup_) return body;
    gchar* escaped = g_markup_escape_text(body.c_str(), static_cast<gssize>(body.size()));
    std::string out(escaped);
    g_free(escaped);
    return out;
  }

  static int32_t idOf(NotifyNotification* notification) {
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(notification), "quenby-id"));
  }

  static void onClosed(NotifyNotification* notification, gpointer data) {
    auto* self = static_cast<LibnotifyNotifier*>(data);
    int32_t id = idOf(notification);
    GObjectPtr<NotifyNotification> keep;  // alive until the handler returns
    if (auto closing = self->closing_.find(notification); closing != self->closing_.end()) {
      keep = closing->second;
      self->closing_.erase(closing);
    } else if (auto shown = self->shown_.find(id); shown != self->shown_.end() && shown->second.get() == notification) {
      keep = shown->second;
      self->shown_.erase(shown);
    } else {
      return;
    }
    static const char* kReasons[] = {"undefined", "expired", "dismissed", "closed"};
    int reason = notify_notification_get_closed_reason(notification);
    if (self->events_.closed) self->events_.closed(id, reason >= 1 && reason <= 3 ? kReasons[reason] : "undefined");
  }

  static void onAction(NotifyNotification* notification, char* action, gpointer data) {
    auto* self = static_cast<LibnotifyNotifier*>(data);
    if (self->events_.action && action) self->events_.action(idOf(notification), action);
  }

  NotifierEvents events_;
  std::optional<bool> bodyMarkup_;  // whether the server reads markup in bodies; asked once
  std::map<int32_t, GObjectPtr<NotifyNotification>> shown_;
  std::map<NotifyNotification*, GObjectPtr<NotifyNotification>> closing_;  // closed by the app, not yet confirmed
};

}  // namespace

std::unique_ptr<Notifier> createNotifier(const std::string& applicationName, NotifierEvents events) {
  return std::make_unique<LibnotifyNotifier>(applicationName, std::move(events));
}

}  // namespace quenby::platform
