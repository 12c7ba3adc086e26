#include "platform/gtk/gtk_platform.h"

#include <algorithm>

namespace quenby {

std::vector<MonitorInfo> monitors() {
  std::vector<MonitorInfo> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    const char* model = gdk_monitor_get_model(monitor);
    out.push_back({model ? model : "", {area.x, area.y, area.width, area.height}, static_cast<double>(gdk_monitor_get_scale_factor(monitor))});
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

}  // namespace quenby

namespace quenby {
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

}  // namespace

std::unique_ptr<Timer> startTimer(std::chrono::milliseconds delay, std::function<void()> fire) {
  return std::make_unique<GlibTimer>(delay, std::move(fire));
}

}  // namespace quenby
