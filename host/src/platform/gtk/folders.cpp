/*
 * Answers the platform's folder queries from GLib: the app's config, cache and data folders, each
 * with the identifier appended, and the user's named folders.
 */
#include <glib.h>

#include "platform/platform.h"

namespace quenby::platform {

Folders applicationFolders(const std::string& identifier) {
  return {std::filesystem::path(g_get_user_config_dir()) / identifier,
          std::filesystem::path(g_get_user_cache_dir()) / identifier,
          std::filesystem::path(g_get_user_data_dir()) / identifier};
}

}  // namespace quenby::platform

namespace quenby::platform {

UserDirectories userDirectories() {
  // A null from GLib becomes an empty string, which resolveDirectory reports as a folder the
  // system lacks.
  auto special = [](GUserDirectory kind) {
    const char* folder = g_get_user_special_dir(kind);
    return std::string(folder ? folder : "");
  };
  return {g_get_home_dir(),
          g_get_user_cache_dir(),
          g_get_user_config_dir(),
          g_get_user_data_dir(),
          special(G_USER_DIRECTORY_DOWNLOAD),
          special(G_USER_DIRECTORY_PICTURES),
          special(G_USER_DIRECTORY_DOCUMENTS),
          g_get_tmp_dir()};
}

}  // namespace quenby::platform
