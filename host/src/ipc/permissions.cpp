/*
 * Decides from a window's label whether that window may call the host's commands.
 */
#include "ipc/permissions.h"

namespace quenby {

bool isExtraWindowLabel(std::string_view label) { return label.starts_with("window-"); }

bool windowMayCall(std::string_view label) { return label == "main" || isExtraWindowLabel(label); }

}  // namespace quenby
