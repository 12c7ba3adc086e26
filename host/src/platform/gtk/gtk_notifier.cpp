#include <libnotify/notify.h>

#include <stdexcept>

#include "platform/gtk/gtk_platform.h"

namespace quenby {
namespace {

class LibnotifyNotifier final : public Notifier {
 public:
  explicit LibnotifyNotifier(const std::string& name) { notify_init(name.c_str()); }
  ~LibnotifyNotifier() override { notify_uninit(); }

  bool available() override {
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *spec = nullptr;
    bool answered = notify_get_server_info(&name, &vendor, &version, &spec);
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(spec);
    return answered;
  }

  void notify(const std::string& title, const std::string& body) override {
    NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), "com.quenby.app");
    GError* error = nullptr;
    bool shown = notify_notification_show(notification, &error);
    g_object_unref(notification);
    if (!shown) {
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      throw std::runtime_error("Cannot show the notification: " + message);
    }
  }
};

}  // namespace

std::unique_ptr<Notifier> createNotifier(const std::string& applicationName) {
  return std::make_unique<LibnotifyNotifier>(applicationName);
}

}  // namespace quenby
