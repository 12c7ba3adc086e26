#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quenby {

// A keyboard shortcut written as modifiers and one key joined by "+", such as "CmdOrCtrl+Shift+S".
// Modifiers: CmdOrCtrl / CommandOrControl / Ctrl / Control / Cmd / Command / Super (the primary
// modifier on each system), Shift, Alt / Option. Keys: A–Z, 0–9, F1–F24 and the named keys below.
struct Accelerator {
  bool primary = false;
  bool shift = false;
  bool alt = false;
  std::string key;  // canonical: an upper-case letter, a digit, "F5", "Enter", "Plus", ...

  // Throws CommandArgumentError for anything else.
  static Accelerator parse(std::string_view text);
  bool operator==(const Accelerator&) const = default;
};

}  // namespace quenby
