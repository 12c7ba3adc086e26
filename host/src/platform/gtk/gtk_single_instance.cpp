/*
 * Chooses the GtkApplication flags by probing the session bus. With a bus, launches are unique and
 * forward their command line and environment to the running instance; without one, each launch
 * runs alone.
 */
#include <gio/gio.h>

#include "platform/gtk/gtk_platform.h"

namespace quenby {

GApplicationFlags singleInstanceFlags() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_printerr("quenby: no session bus (%s); running without single-instance handling\n", error ? error->message : "unknown");
    g_clear_error(&error);
    return static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_NON_UNIQUE);
  }
  g_object_unref(bus);
  return static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_SEND_ENVIRONMENT);
}

}  // namespace quenby
