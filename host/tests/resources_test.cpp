// The resource table, images, menus and the listener registry: what the page builds in the host.
#include <gtest/gtest.h>

#include "events/listener_registry.h"
#include "images/image.h"
#include "menus/menu_model.h"
#include "resources/resource_table.h"

namespace quenby {
namespace {

using nlohmann::json;

TEST(ResourceTable, EachWindowReachesOnlyItsOwnResourcesUntilClosed) {
  ResourceTable table;
  auto rid = table.add("main", std::make_shared<Image>(Image::fromRgba(1, 1, std::string(4, '\xff'))));
  auto other = table.add("window-2", std::make_shared<Menu>());
  EXPECT_NE(rid, other);
  EXPECT_EQ(table.get<Image>("main", rid)->width, 1u);
  // Another window's id reads as missing, and a wrong kind is refused.
  EXPECT_THROW(table.get<Image>("window-2", rid), CommandArgumentError);
  EXPECT_THROW(table.close("window-2", rid), CommandArgumentError);
  EXPECT_THROW(table.get<Menu>("main", rid), CommandArgumentError);
  for (int64_t bad : {0LL, -1LL, 1LL << 40}) EXPECT_THROW(table.get<Image>("main", bad), CommandArgumentError);

  auto held = table.get<Image>("main", rid);
  table.close("main", rid);
  EXPECT_THROW(table.close("main", rid), CommandArgumentError);  // a second close is an error
  EXPECT_THROW(table.get<Image>("main", rid), CommandArgumentError);
  EXPECT_EQ(held->rgba.size(), 4u);  // a command still using it keeps it alive

  // Ids are not reused, so a stale id never reaches a newer object.
  EXPECT_GT(table.add("main", std::make_shared<Menu>()), other);
  table.closeAll("main");
  EXPECT_EQ(table.size(), 1u);
  EXPECT_NO_THROW(table.get<Menu>("window-2", other));
}

TEST(Image, RgbaMustMatchTheSizes) {
  EXPECT_EQ(Image::fromRgba(2, 3, std::string(24, 'x')).height, 3u);
  struct Case {
    int64_t width, height;
    size_t bytes;
  };
  for (auto [width, height, bytes] : {Case{2, 3, 23}, Case{2, 3, 25}, Case{0, 3, 0}, Case{-2, -3, 24},
                                      Case{Image::kMaxSide + 1, 1, 4 * (Image::kMaxSide + 1)}})
    EXPECT_THROW(Image::fromRgba(width, height, std::string(bytes, 'x')), CommandArgumentError)
        << width << "x" << height << " " << bytes;
}

TEST(Menu, BuildsReadsBackAndChangesItems) {
  auto menu = Menu::fromJson(json::parse(R"([{"id":"open","text":"Open","accelerator":"CmdOrCtrl+O"},{"separator":true},
                                             {"id":"quit","text":"Quit","enabled":false}])"));
  EXPECT_EQ(menu.itemsJson(),
            json::parse(R"([{"id":"open","text":"Open","enabled":true,"accelerator":"CmdOrCtrl+O"},{"separator":true},
                                              {"id":"quit","text":"Quit","enabled":false,"accelerator":null}])"));
  menu.setText("open", "Open…");
  menu.setEnabled("quit", true);
  menu.append(json::parse(R"([{"separator":true},{"id":"about","text":"About"}])"));
  EXPECT_EQ(menu.find("open")->text, "Open…");
  EXPECT_TRUE(menu.find("quit")->enabled);
  EXPECT_EQ(menu.items().size(), 5u);
  EXPECT_EQ(menu.find("missing"), nullptr);
  EXPECT_THROW(menu.setText("missing", "x"), CommandArgumentError);
}

TEST(Menu, MalformedItemsChangeNothing) {
  auto menu = Menu::fromJson(json::parse(R"([{"id":"a","text":"A"}])"));
  for (const char* items :
       {R"({"id":"b"})", R"([{"id":"b"}])", R"([{"text":"B"}])", R"([{"id":"","text":"B"}])",
        R"([{"id":"b","text":"B","enabled":"yes"}])", R"([{"id":"b","text":"B","accelerator":"Ctrl+Shift"}])",
        R"([{"separator":true,"id":"s"}])", R"([{"id":"b","text":"B"},{"id":"a","text":"again"}])",
        R"([{"id":"b","text":"B"},{"id":"b","text":"twice"}])", R"([7])"}) {
    EXPECT_THROW(menu.append(json::parse(items)), CommandArgumentError) << items;
    EXPECT_EQ(menu.items().size(), 1u) << items;
  }
}

TEST(Accelerator, ParsesModifiersAndKeys) {
  EXPECT_EQ(Accelerator::parse("CmdOrCtrl+Shift+s"), (Accelerator{true, true, false, "S"}));
  EXPECT_EQ(Accelerator::parse("alt+f4"), (Accelerator{false, false, true, "F4"}));
  EXPECT_EQ(Accelerator::parse("Ctrl++"), (Accelerator{true, false, false, "Plus"}));
  EXPECT_EQ(Accelerator::parse("PageDown"), (Accelerator{false, false, false, "PageDown"}));
  for (const char* bad :
       {"", "Ctrl+", "Ctrl+Ctrl+S", "Hyper+S", "Ctrl+F25", "Ctrl+F0", "Ctrl+SS", "Ctrl+é", "Ctrl+fé", "+S"})
    EXPECT_THROW(Accelerator::parse(bad), CommandArgumentError) << bad;
}

TEST(ListenerRegistry, ListenersBelongToTheirWindow) {
  ListenerRegistry registry({"reopened", "window-shown"});
  auto first = registry.add("main", "reopened");
  auto second = registry.add("window-a", "reopened");
  registry.add("main", "window-shown");
  EXPECT_THROW(registry.add("main", "exploded"), CommandArgumentError);
  EXPECT_EQ(registry.listeners("reopened").size(), 2u);
  EXPECT_THROW(registry.remove("window-a", first), CommandArgumentError);
  registry.remove("main", first);
  EXPECT_THROW(registry.remove("main", first), CommandArgumentError);
  registry.forgetWindow("main");
  ASSERT_EQ(registry.listeners("reopened").size(), 1u);
  EXPECT_EQ(registry.listeners("reopened")[0].id, second);
  EXPECT_TRUE(registry.listeners("window-shown").empty());
}

}  // namespace
}  // namespace quenby
