#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "menus/accelerator.h"
#include "resources/resource_table.h"

namespace quenby {

struct MenuItem {
  bool separator = false;
  std::string id;  // unique within its menu; empty for a separator
  std::string text;
  bool enabled = true;
  std::optional<std::string> accelerator;  // as written, checked with Accelerator::parse

  nlohmann::json toJson() const;
};

// A menu the page builds and reads back, shown by the tray. Item ids are unique in the menu.
class Menu final : public Resource {
 public:
  static constexpr const char* kArticleKind = "a menu";
  const char* kind() const override { return "menu"; }

  // `items`: [{id, text, enabled?, accelerator?} | {separator: true}]. Throws CommandArgumentError
  // for a malformed list or a repeated id, changing nothing.
  static Menu fromJson(const nlohmann::json& items);
  void append(const nlohmann::json& items);
  const std::vector<MenuItem>& items() const { return items_; }
  nlohmann::json itemsJson() const;
  const MenuItem* find(const std::string& id) const;
  void setText(const std::string& id, std::string text);
  void setEnabled(const std::string& id, bool enabled);

 private:
  MenuItem& require(const std::string& id);
  std::vector<MenuItem> items_;
};

}  // namespace quenby
