/*
 * Builds and edits a tray menu from the page's JSON. itemsFrom and itemFrom check each entry and
 * turn it into a MenuItem. Menu::append checks the new ids against the items already present
 * before adding anything, and itemsJson writes the list back out. Every lookup by id skips
 * separators, since their ids are empty. Malformed input throws CommandArgumentError.
 */
#include "menus/menu_model.h"

#include <set>

#include "ipc/command_error.h"

namespace quenby {
namespace {

using nlohmann::json;

MenuItem itemFrom(const json& item) {
  if (!item.is_object()) throw CommandArgumentError("A menu item must be an object");
  MenuItem out;
  // A `separator` that is missing or null counts as false, so `{separator: false, ...}` is read as
  // an ordinary item.
  if (auto separator = item.find("separator"); separator != item.end() && !separator->is_null()) {
    if (!separator->is_boolean()) throw CommandArgumentError("A menu item's `separator` must be true or false");
    out.separator = separator->get<bool>();
  }
  if (out.separator) {
    // A separator object may carry only its `separator` key; `{separator: true, id: "x"}` is
    // refused.
    if (item.size() != 1) throw CommandArgumentError("A separator has no id, text or other fields");
    return out;
  }
  auto id = item.find("id");
  if (id == item.end() || !id->is_string() || id->get<std::string>().empty())
    throw CommandArgumentError("A menu item needs a non-empty string `id`");
  auto text = item.find("text");
  if (text == item.end() || !text->is_string())
    throw CommandArgumentError("Menu item `" + id->get<std::string>() + "` needs a string `text`");
  out.id = id->get<std::string>();
  out.text = text->get<std::string>();
  if (auto enabled = item.find("enabled"); enabled != item.end() && !enabled->is_null()) {
    if (!enabled->is_boolean())
      throw CommandArgumentError("Menu item `" + out.id + "`: `enabled` must be true or false");
    out.enabled = enabled->get<bool>();
  }
  if (auto accelerator = item.find("accelerator"); accelerator != item.end() && !accelerator->is_null()) {
    if (!accelerator->is_string())
      throw CommandArgumentError("Menu item `" + out.id + "`: `accelerator` must be a string");
    // Called only to check the text: it throws for a bad shortcut, and its result is discarded, so
    // the accelerator is stored exactly as written.
    Accelerator::parse(accelerator->get<std::string>());
    out.accelerator = accelerator->get<std::string>();
  }
  return out;
}

std::vector<MenuItem> itemsFrom(const json& items) {
  if (!items.is_array()) throw CommandArgumentError("Argument `items` must be a list of menu items");
  std::vector<MenuItem> out;
  for (const auto& item : items) out.push_back(itemFrom(item));
  return out;
}

}  // namespace

json MenuItem::toJson() const {
  if (separator) return {{"separator", true}};
  // A missing accelerator is written as null, so every non-separator item has the same four keys.
  return {{"id", id}, {"text", text}, {"enabled", enabled}, {"accelerator", accelerator ? json(*accelerator) : json()}};
}

Menu Menu::fromJson(const json& items) {
  Menu menu;
  menu.append(items);
  return menu;
}

void Menu::append(const json& items) {
  // Every new item is parsed and every id is checked before items_ is touched, so a failure leaves
  // the menu as it was.
  auto added = itemsFrom(items);
  std::set<std::string> ids;
  for (const auto& item : items_) ids.insert(item.id);
  for (const auto& item : added)
    if (!item.separator && !ids.insert(item.id).second)
      throw CommandArgumentError("Menu item id `" + item.id + "` is used twice");
  items_.insert(items_.end(), added.begin(), added.end());
}

json Menu::itemsJson() const {
  json out = json::array();
  for (const auto& item : items_) out.push_back(item.toJson());
  return out;
}

// Returns a pointer into items_; a later append can reallocate the vector and leave that pointer
// dangling.
const MenuItem* Menu::find(const std::string& id) const {
  for (const auto& item : items_)
    if (!item.separator && item.id == id) return &item;
  return nullptr;
}

// Throws instead of returning null, so setText and setEnabled report an unknown id to their
// caller.
MenuItem& Menu::require(const std::string& id) {
  for (auto& item : items_)
    if (!item.separator && item.id == id) return item;
  throw CommandArgumentError("No menu item `" + id + "`");
}

void Menu::setText(const std::string& id, std::string text) {
  require(id).text = std::move(text);
}

void Menu::setEnabled(const std::string& id, bool enabled) {
  require(id).enabled = enabled;
}

}  // namespace quenby
