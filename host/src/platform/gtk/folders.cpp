#include <glib.h>

#include "platform/gtk/gtk_platform.h"

namespace quenby {

Folders applicationFolders(const std::string& identifier) {
  return {std::filesystem::path(g_get_user_config_dir()) / identifier, std::filesystem::path(g_get_user_cache_dir()) / identifier,
          std::filesystem::path(g_get_user_data_dir()) / identifier};
}

}  // namespace quenby
