// The Linux backend's small services: monitors, the pointer, timers and the main-thread queue on
// the GLib main loop, the web view's version and what the running program is.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/platform.h"

namespace quenby::platform {
namespace {

class GlibTimer final : public Timer {
 public:
  GlibTimer(std::chrono::milliseconds delay, std::function<void()> fire) : fire_(std::move(fire)) {
    auto milliseconds = std::clamp<int64_t>(delay.count(), 0, G_MAXUINT);
    source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(milliseconds), onFire, this, nullptr);
  }
  ~GlibTimer() override {
    if (source_) g_source_remove(source_);
  }

 private:
  static gboolean onFire(gpointer data) {
    auto* self = static_cast<GlibTimer*>(data);
    self->source_ = 0;
    // The callback may destroy this timer: nothing of it is touched afterwards.
    auto fire = self->fire_;
    fire();
    return G_SOURCE_REMOVE;
  }

  std::function<void()> fire_;
  guint source_ = 0;
};

// Posts to the default main context. Work carries a shared flag that the queue clears when it
// goes, so work still waiting then never runs.
class GlibMainThread final : public MainThread {
 public:
  ~GlibMainThread() override { *open_ = false; }

  void post(std::function<void()> work) override {
    auto* task = new Task{open_, std::move(work)};
    g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        [](gpointer data) -> gboolean {
          auto* task = static_cast<Task*>(data);
          if (*task->open) task->work();
          return G_SOURCE_REMOVE;
        },
        task, [](gpointer data) { delete static_cast<Task*>(data); });
  }

 private:
  struct Task {
    std::shared_ptr<std::atomic<bool>> open;
    std::function<void()> work;
  };
  std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace

std::unique_ptr<Timer> startTimer(std::chrono::milliseconds delay, std::function<void()> fire) {
  return std::make_unique<GlibTimer>(delay, std::move(fire));
}

std::unique_ptr<MainThread> createMainThread() {
  return std::make_unique<GlibMainThread>();
}

std::vector<MonitorInfo> monitors() {
  std::vector<MonitorInfo> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    const char* model = gdk_monitor_get_model(monitor);
    out.push_back({model ? model : "",
                   {area.x, area.y, area.width, area.height},
                   static_cast<double>(gdk_monitor_get_scale_factor(monitor))});
  }
  return out;
}

std::pair<int, int> cursorPosition() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return {0, 0};
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return {x, y};
}

std::string webViewVersion() {
  return "WebKitGTK " + std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
         "." + std::to_string(webkit_get_micro_version());
}

std::filesystem::path executablePath() {
  // The running file itself, never what the environment names: an update writes here.
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

std::string bundleType() {
  // The only bundle the project builds; the environment does not choose it.
  return "deb";
}

}  // namespace quenby::platform
