// Small rules of the host: deep-link arguments, the opener's schemes and window state.
#include <gtest/gtest.h>

#include <fstream>

#include "deeplink/deep_link.h"
#include "opener/opener_rule.h"
#include "state/window_state.h"

namespace quenby {
namespace {

TEST(DeepLink, ForwardsOnlyArgumentsThatBeginWithTheScheme) {
  EXPECT_TRUE(isDeepLinkArgument("quenby://"));
  EXPECT_TRUE(isDeepLinkArgument("quenby://oauth-callback?token=t&returnTo=%2F"));
  EXPECT_FALSE(isDeepLinkArgument("quenby:/"));
  EXPECT_FALSE(isDeepLinkArgument("quenby:"));
  EXPECT_FALSE(isDeepLinkArgument("QUENBY://x"));
  EXPECT_FALSE(isDeepLinkArgument("https://quenby.com"));
  EXPECT_FALSE(isDeepLinkArgument("--automation"));
  EXPECT_EQ(deepLinkArguments({"/usr/bin/quenby", "quenby:/x", "quenby://a", "quenby://b"}),
            (std::vector<std::string>{"quenby://a", "quenby://b"}));
}

TEST(DeepLink, LogsNeverShowTheToken) {
  EXPECT_EQ(redactedDeepLink("quenby://oauth-callback?token=secret&returnTo=/x"), "quenby://oauth-callback?…");
  EXPECT_EQ(redactedDeepLink("quenby://projects/1"), "quenby://projects/1");
}

TEST(Opener, OpensOnlyWebMailAndPhoneAddresses) {
  for (const char* url :
       {"https://quenby.com/docs", "http://example.com", "MAILTO:support@quenby.com", "tel:+61200000000"})
    EXPECT_TRUE(openerAllows(url)) << url;
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "quenby://x", "smb://host/share", "https://", "", "https://a b"})
    EXPECT_FALSE(openerAllows(url)) << url;
}

TEST(WindowState, RoundTripsThroughTheFileAndSurvivesCorruption) {
  auto file =
      std::filesystem::temp_directory_path() / ("quenby-state-" + std::to_string(::getpid())) / ".window-state.json";
  WindowState main{.x = 40,
                   .y = 30,
                   .width = 1000,
                   .height = 700,
                   .hasPosition = true,
                   .maximized = true,
                   .visible = false,
                   .decorated = false,
                   .fullscreen = false};
  WindowState extra{.width = 900, .height = 650, .fullscreen = true};
  {
    WindowStateStore store(file);
    store.load();
    EXPECT_FALSE(store.find("main"));
    store.put("main", main);
    store.put("window-1", extra);
    store.save();
  }
  WindowStateStore reloaded(file);
  reloaded.load();
  ASSERT_TRUE(reloaded.find("main"));
  EXPECT_EQ(*reloaded.find("main"), main);
  EXPECT_EQ(*reloaded.find("window-1"), extra);

  std::ofstream(file) << "{\"main\": {\"width\": \"wide\"}";
  WindowStateStore corrupt(file);
  corrupt.load();
  EXPECT_FALSE(corrupt.find("main"));
  corrupt.put("main", main);
  corrupt.save();
  WindowStateStore replaced(file);
  replaced.load();
  EXPECT_EQ(*replaced.find("main"), main);
  std::filesystem::remove_all(file.parent_path());
}

TEST(WindowState, IsClampedToAMonitorThatIsConnectedNow) {
  std::vector<MonitorArea> monitors = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  WindowState onSecond{.x = 2000, .y = 100, .width = 1000, .height = 700, .hasPosition = true};
  EXPECT_EQ(clampToMonitors(onSecond, monitors), onSecond);

  WindowState offScreen{.x = 5000, .y = 3000, .width = 1200, .height = 800, .hasPosition = true};
  auto moved = clampToMonitors(offScreen, {monitors[0]});
  EXPECT_EQ(moved.x, (1920 - 1200) / 2);
  EXPECT_EQ(moved.y, (1080 - 800) / 2);

  WindowState tooBig{.x = 0, .y = 0, .width = 4000, .height = 3000, .hasPosition = true};
  auto shrunk = clampToMonitors(tooBig, {monitors[0]});
  EXPECT_EQ(shrunk.width, 1920);
  EXPECT_EQ(shrunk.height, 1080);

  WindowState titleAbove{.x = 100, .y = -500, .width = 800, .height = 600, .hasPosition = true};
  EXPECT_GE(clampToMonitors(titleAbove, monitors).y, 0);
}

}  // namespace
}  // namespace quenby
