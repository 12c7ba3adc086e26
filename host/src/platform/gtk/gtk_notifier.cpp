#include <libnotify/notify.h>

#include <map>
#include <stdexcept>

#include "platform/gtk/gtk_platform.h"
#include "util/gobject_ptr.h"

namespace quenby {
namespace {

class LibnotifyNotifier final : public Notifier {
 public:
  LibnotifyNotifier(const std::string& name, NotifierEvents events) : events_(std::move(events)) { notify_init(name.c_str()); }
  ~LibnotifyNotifier() override {
    for (auto& [id, notification] : shown_) g_signal_handlers_disconnect_by_data(notification.get(), this);
    shown_.clear();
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
    // A notification shown again under its id is updated in place on the server.
    GObjectPtr<NotifyNotification> notification;
    if (auto found = shown_.find(content.id); found != shown_.end()) {
      notification = found->second;
      notify_notification_update(notification.get(), content.title.c_str(), content.body.c_str(), "com.quenby.app");
      notify_notification_clear_actions(notification.get());
    } else {
      notification = GObjectPtr<NotifyNotification>::adopt(notify_notification_new(content.title.c_str(), content.body.c_str(), "com.quenby.app"));
      g_object_set_data(G_OBJECT(notification.get()), "quenby-id", GINT_TO_POINTER(content.id));
      g_signal_connect(notification.get(), "closed", G_CALLBACK(onClosed), this);
    }
    notify_notification_set_urgency(notification.get(), content.urgency == Urgency::Low        ? NOTIFY_URGENCY_LOW
                                                        : content.urgency == Urgency::Critical ? NOTIFY_URGENCY_CRITICAL
                                                                                               : NOTIFY_URGENCY_NORMAL);
    // "default" is the server's action for a click on the notification itself.
    notify_notification_add_action(notification.get(), "default", "Open", onAction, this, nullptr);
    for (const auto& action : content.actions)
      notify_notification_add_action(notification.get(), action.id.c_str(), action.title.c_str(), onAction, this, nullptr);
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
    GError* error = nullptr;
    notify_notification_close(found->second.get(), &error);
    g_clear_error(&error);  // already gone from the server: its closed signal has come or will not matter
  }

 private:
  static int32_t idOf(NotifyNotification* notification) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(notification), "quenby-id")); }

  static void onClosed(NotifyNotification* notification, gpointer data) {
    auto* self = static_cast<LibnotifyNotifier*>(data);
    int32_t id = idOf(notification);
    auto found = self->shown_.find(id);
    if (found == self->shown_.end() || found->second.get() != notification) return;
    static const char* kReasons[] = {"undefined", "expired", "dismissed", "closed", "undefined"};
    int reason = notify_notification_get_closed_reason(notification);
    std::string why = reason >= 1 && reason <= 3 ? kReasons[reason] : "undefined";
    auto keep = found->second;  // alive until the handler returns
    self->shown_.erase(found);
    if (self->events_.closed) self->events_.closed(id, why);
  }

  static void onAction(NotifyNotification* notification, char* action, gpointer data) {
    auto* self = static_cast<LibnotifyNotifier*>(data);
    if (self->events_.action && action) self->events_.action(idOf(notification), action);
  }

  NotifierEvents events_;
  std::map<int32_t, GObjectPtr<NotifyNotification>> shown_;
};

}  // namespace

std::unique_ptr<Notifier> createNotifier(const std::string& applicationName, NotifierEvents events) {
  return std::make_unique<LibnotifyNotifier>(applicationName, std::move(events));
}

}  // namespace quenby
