/*
 * Puts the app into the system tray as an AppIndicator item whose GTK menu is rebuilt whole on
 * each change. Every menu activation carries the item's id back through one callback. Pictures the
 * page sets are re-encoded as PNG files in the icon folder, under a fresh name each time. The
 * indicator is switched to the new name before the previous page file is deleted. The constructor
 * builds the first menu from plain entries, where an empty id means a separator.
 */
#include <gdk/gdkkeysyms.h>
#include <libayatana-appindicator/app-indicator.h>

#include <stdexcept>

#include "platform/gtk/gobject_ptr.h"
#include "platform/platform.h"
#include "util/atomic_file.h"

namespace quenby::platform {
namespace {

// GTK's key and modifiers for an accelerator, shown beside the entry.
std::pair<guint, GdkModifierType> gtkAccelerator(const Accelerator& accelerator) {
  // Named keys override any single-character or function-key reading; names must match exactly,
  // case included.
  static const std::pair<const char*, guint> kNamed[] = {
      {"Enter", GDK_KEY_Return},   {"Escape", GDK_KEY_Escape},       {"Space", GDK_KEY_space},
      {"Tab", GDK_KEY_Tab},        {"Backspace", GDK_KEY_BackSpace}, {"Delete", GDK_KEY_Delete},
      {"Insert", GDK_KEY_Insert},  {"Home", GDK_KEY_Home},           {"End", GDK_KEY_End},
      {"PageUp", GDK_KEY_Page_Up}, {"PageDown", GDK_KEY_Page_Down},  {"Up", GDK_KEY_Up},
      {"Down", GDK_KEY_Down},      {"Left", GDK_KEY_Left},           {"Right", GDK_KEY_Right},
      {"Plus", GDK_KEY_plus},      {"Minus", GDK_KEY_minus},         {"Comma", GDK_KEY_comma},
      {"Period", GDK_KEY_period}};
  guint key = 0;
  const std::string& name = accelerator.key;
  // A single character maps through its lowercase code point, so "A" and "a" give the same keyval,
  // and shift travels only as a modifier.
  if (name.size() == 1)
    key = gdk_unicode_to_keyval(static_cast<guint32>(g_ascii_tolower(name[0])));
  else if (name[0] == 'F' && g_ascii_isdigit(name[1]))
    key = GDK_KEY_F1 + static_cast<guint>(std::stoi(name.substr(1)) - 1);
  for (const auto& [named, value] : kNamed)
    if (name == named) key = value;
  // primary maps to Control and alt to Mod1. A name that nothing matches leaves key 0.
  int modifiers = (accelerator.primary ? GDK_CONTROL_MASK : 0) | (accelerator.shift ? GDK_SHIFT_MASK : 0) |
                  (accelerator.alt ? GDK_MOD1_MASK : 0);
  return {key, static_cast<GdkModifierType>(modifiers)};
}

class IndicatorTray final : public Tray {
 public:
  IndicatorTray(const std::string& id, const std::string& tooltip, const std::filesystem::path& iconFile,
                const std::vector<TrayMenuEntry>& entries, std::function<void(const std::string&)> onSelect)
      : iconFolder_(iconFile.parent_path()), onSelect_(std::move(onSelect)) {
    // The indicator looks up its icon by file stem in the icon's folder: a file ".../tray.png" is
    // found as the icon name "tray".
    indicator_ = app_indicator_new_with_path(id.c_str(), iconFile.stem().c_str(),
                                             APP_INDICATOR_CATEGORY_APPLICATION_STATUS, iconFolder_.c_str());
    if (!indicator_) throw std::runtime_error("cannot create the tray item");
    app_indicator_set_title(indicator_, tooltip.c_str());
    std::vector<MenuItem> items;
    for (const auto& entry : entries) {
      MenuItem item;
      item.separator = entry.id.empty();
      item.id = entry.id;
      item.text = entry.text;
      items.push_back(item);
    }
    setMenu(items);
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  }
  ~IndicatorTray() override {
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
    dropMenu();
    removePageIcon();
  }

  void setTooltip(const std::string& tooltip) override { app_indicator_set_title(indicator_, tooltip.c_str()); }

  void setIcon(const Image& image) override {
    // The pixels are read as tightly packed 8-bit RGBA with alpha, one row every width * 4 bytes;
    // g_bytes_new copies them.
    auto bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                  static_cast<int>(image.height), static_cast<int>(image.width) * 4));
    g_bytes_unref(bytes);
    gchar* png = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    // Re-encoded as PNG because the tray host reads icon files, not pixel data.
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &png, &length, "png", &error, nullptr)) {
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      throw std::runtime_error("Cannot write the tray icon: " + message);
    }
    std::string contents(png, length);
    g_free(png);
    // A new name each time: the tray host caches icons by name.
    std::string name = "quenby-tray-page-" + std::to_string(++iconSerial_);
    // Written atomically so the tray host never reads a half-written file; successive names run
    // quenby-tray-page-1, quenby-tray-page-2, and so on.
    writeFileAtomically(iconFolder_ / (name + ".png"), contents, 0644);
    app_indicator_set_icon_full(indicator_, name.c_str(), app_indicator_get_title(indicator_));
    // The previous file is deleted only after the indicator points at the new name.
    removePageIcon();
    pageIcon_ = name;
  }

  void setMenu(const std::vector<MenuItem>& items) override {
    auto* menu = GTK_MENU(gtk_menu_new());
    // Sinking the floating reference gives this object its own hold on the menu, apart from the
    // indicator's.
    g_object_ref_sink(menu);
    GtkWidget* show = nullptr;
    for (const auto& entry : items) {
      GtkWidget* item;
      if (entry.separator) {
        item = gtk_separator_menu_item_new();
      } else {
        item = gtk_menu_item_new_with_label(entry.text.c_str());
        gtk_widget_set_sensitive(item, entry.enabled);
        if (entry.accelerator) {
          auto [key, modifiers] = gtkAccelerator(Accelerator::parse(*entry.accelerator));
          gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key, modifiers);
        }
        // The id lives on the widget and is freed with it; this is how onItem learns which entry
        // fired without a separate closure per item.
        g_object_set_data_full(G_OBJECT(item), "quenby-id", g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item, "activate", G_CALLBACK(onItem), this);
        // Only an item with id "show" can become the middle-click target; when there is none, the
        // target is cleared to null.
        if (entry.id == "show") show = item;
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(GTK_WIDGET(menu));
    app_indicator_set_menu(indicator_, menu);
    // The secondary activation (middle click) shows the window when the menu offers that.
    app_indicator_set_secondary_activate_target(indicator_, show);
    // The old menu is destroyed only after the indicator holds the new one.
    dropMenu();
    menu_ = menu;
  }

 private:
  static void onItem(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<IndicatorTray*>(data);
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "quenby-id"));
    // Separators carry no id and have no handler, so only real entries reach onSelect_.
    if (id && self->onSelect_) self->onSelect_(id);
  }

  void dropMenu() {
    if (!menu_) return;
    gtk_widget_destroy(GTK_WIDGET(menu_));
    g_object_unref(menu_);
    menu_ = nullptr;
  }

  void removePageIcon() {
    if (pageIcon_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(iconFolder_ / (pageIcon_ + ".png"), ignored);
    pageIcon_.clear();
  }

  AppIndicator* indicator_ = nullptr;
  GtkMenu* menu_ = nullptr;
  std::filesystem::path iconFolder_;
  std::string pageIcon_;  // the picture the page set last, a file in iconFolder_
  unsigned iconSerial_ = 0;
  std::function<void(const std::string&)> onSelect_;
};

}  // namespace

std::unique_ptr<Tray> createTray(const std::string& id, const std::string& tooltip,
                                 const std::filesystem::path& iconFile, const std::vector<TrayMenuEntry>& entries,
                                 std::function<void(const std::string&)> onSelect) {
  return std::make_unique<IndicatorTray>(id, tooltip, iconFile, entries, std::move(onSelect));
}

}  // namespace quenby::platform
