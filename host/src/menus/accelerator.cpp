/*
 * Turns shortcut text such as "CmdOrCtrl+Shift+S" into an Accelerator. Accelerator::parse walks
 * the "+"-separated parts from left to right: each part before the last must be a modifier, and
 * the last part is the key, which canonicalKey rewrites into one fixed spelling. An unknown
 * modifier, a repeated modifier or an unrecognised key throws CommandArgumentError.
 */
#include "menus/accelerator.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "ipc/command_error.h"

namespace quenby {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

constexpr std::array kNamedKeys = {"Enter", "Escape", "Space",  "Tab",      "Backspace", "Delete", "Insert",
                                   "Home",  "End",    "PageUp", "PageDown", "Up",        "Down",   "Left",
                                   "Right", "Plus",   "Minus",  "Comma",    "Period"};

// Matching ignores case. A single letter or digit comes back upper-cased, "f7" comes back as "F7",
// and a named key comes back spelled as in kNamedKeys, so "pageup" gives "PageUp".
std::optional<std::string> canonicalKey(std::string_view text) {
  if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0])))
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
  std::string name = lower(text);
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    int number = std::stoi(name.substr(1));
    // Refuses a leading zero, such as "f01", and any number outside 1–24, such as "f25".
    if (number >= 1 && number <= 24 && name[1] != '0') return "F" + std::to_string(number);
  }
  for (const char* key : kNamedKeys)
    if (lower(key) == name) return key;
  return std::nullopt;
}

}  // namespace

Accelerator Accelerator::parse(std::string_view text) {
  auto invalid = [&] { return CommandArgumentError("Unknown accelerator `" + std::string(text) + "`"); };
  Accelerator accelerator;
  size_t start = 0;
  // Example "Ctrl+Shift+A": plus is found at 4, so "Ctrl" sets primary; from 5, plus is found at
  // 10, so "Shift" sets shift; from 11 there is no plus, so "A" becomes the key. A trailing
  // "Ctrl+" leaves an empty last part, which canonicalKey refuses.
  while (true) {
    size_t plus = text.find('+', start);
    // "Ctrl++" names the plus key itself.
    if (plus == start && plus + 1 == text.size()) plus = std::string_view::npos;
    std::string_view part = text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    if (plus == std::string_view::npos) {
      auto key = part == "+" ? std::optional<std::string>("Plus") : canonicalKey(part);
      if (!key) throw invalid();
      accelerator.key = *key;
      return accelerator;
    }
    std::string modifier = lower(part);
    bool* flag = nullptr;
    if (modifier == "cmdorctrl" || modifier == "commandorcontrol" || modifier == "ctrl" || modifier == "control" ||
        modifier == "cmd" || modifier == "command" || modifier == "super")
      flag = &accelerator.primary;
    else if (modifier == "shift")
      flag = &accelerator.shift;
    else if (modifier == "alt" || modifier == "option")
      flag = &accelerator.alt;
    // A part that names no modifier is refused. So is a second spelling of a modifier already set,
    // such as "Ctrl+Cmd+S", because both spellings map to the same flag.
    if (!flag || *flag) throw invalid();
    *flag = true;
    start = plus + 1;
  }
}

}  // namespace quenby
