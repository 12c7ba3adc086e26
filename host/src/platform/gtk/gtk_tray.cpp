#include <libayatana-appindicator/app-indicator.h>

#include "platform/gtk/gtk_platform.h"

namespace quenby {
namespace {

class IndicatorTray final : public Tray {
 public:
  IndicatorTray(const std::string& id, const std::string& tooltip, const std::filesystem::path& iconFile,
                const std::vector<TrayMenuEntry>& entries, std::function<void(const std::string&)> onSelect)
      : onSelect_(std::move(onSelect)) {
    indicator_ = app_indicator_new_with_path(id.c_str(), iconFile.stem().c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                             iconFile.parent_path().c_str());
    if (!indicator_) throw std::runtime_error("cannot create the tray item");
    app_indicator_set_title(indicator_, tooltip.c_str());
    menu_ = GTK_MENU(gtk_menu_new());
    g_object_ref_sink(menu_);
    GtkWidget* first = nullptr;
    for (const auto& entry : entries) {
      GtkWidget* item;
      if (entry.id.empty()) {
        item = gtk_separator_menu_item_new();
      } else {
        item = gtk_menu_item_new_with_label(entry.text.c_str());
        g_object_set_data_full(G_OBJECT(item), "quenby-id", g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item, "activate", G_CALLBACK(onItem), this);
        if (!first) first = item;
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    }
    gtk_widget_show_all(GTK_WIDGET(menu_));
    app_indicator_set_menu(indicator_, menu_);
    if (first) app_indicator_set_secondary_activate_target(indicator_, first);
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  }
  ~IndicatorTray() override {
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
    gtk_widget_destroy(GTK_WIDGET(menu_));
    g_object_unref(menu_);
  }

 private:
  static void onItem(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<IndicatorTray*>(data);
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "quenby-id"));
    if (id && self->onSelect_) self->onSelect_(id);
  }

  AppIndicator* indicator_ = nullptr;
  GtkMenu* menu_ = nullptr;
  std::function<void(const std::string&)> onSelect_;
};

}  // namespace

std::unique_ptr<Tray> createTray(const std::string& id, const std::string& tooltip, const std::filesystem::path& iconFile,
                                 const std::vector<TrayMenuEntry>& entries, std::function<void(const std::string&)> onSelect) {
  return std::make_unique<IndicatorTray>(id, tooltip, iconFile, entries, std::move(onSelect));
}

}  // namespace quenby
