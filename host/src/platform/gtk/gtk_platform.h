#pragma once
// The Linux backend's factories for the platform facilities besides windows.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ipc/command_error.h"

namespace quenby {

// A tray item through AppIndicator (StatusNotifierItem). The host cannot see a left click there:
// the tray host opens the menu itself, so "Show Quenby" in the menu is how the window comes back.
// The item's secondary activation (middle click) selects the first entry, "Show Quenby".
// Pictures the page gives the tray are written beside `iconFile`: the tray host reads files.
std::unique_ptr<Tray> createTray(const std::string& id, const std::string& tooltip, const std::filesystem::path& iconFile,
                                 const std::vector<TrayMenuEntry>& entries, std::function<void(const std::string& id)> onSelect);

std::unique_ptr<Notifier> createNotifier(const std::string& applicationName, NotifierEvents events);
std::unique_ptr<Timer> startTimer(std::chrono::milliseconds delay, std::function<void()> fire);
// Decodes a PNG picture; throws CommandArgumentError for anything else or a picture larger than
// Image::kMaxSide a side (refused from its header, before any pixel is decoded).
Image decodeImage(std::string_view bytes);
UserDirectories userDirectories();
std::unique_ptr<Opener> createOpener();
Folders applicationFolders(const std::string& identifier);
std::vector<MonitorInfo> monitors();
// The pointer position on the screen, in physical pixels.
std::pair<int, int> cursorPosition();

// Flags for the GtkApplication: unique through D-Bus when a session bus answers, so a second
// launch reaches the running instance; without a bus the app still starts, on its own.
GApplicationFlags singleInstanceFlags();

}  // namespace quenby
