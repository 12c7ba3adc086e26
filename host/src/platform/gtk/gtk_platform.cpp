#include "platform/gtk/gtk_platform.h"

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
