// Small rules of the host: deep-link arguments, the opener's schemes, the command line and window state.
#include <gtest/gtest.h>

#include <fstream>

#include "app/launch_options.h"
#include "deeplink/deep_link.h"
#include "opener/opener_rule.h"
#include "state/window_state.h"

namespace quenby {
namespace {

// Only the exact lower-case scheme followed by two slashes counts. deepLinkArguments filters every
// argument, the program path included, and keeps the matches in their order.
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

// Everything after the question mark is replaced by an ellipsis, so a query carrying a token never
// reaches a log. A link without a query is logged as it is.
TEST(DeepLink, LogsNeverShowTheToken) {
  EXPECT_EQ(redactedDeepLink("quenby://oauth-callback?token=secret&returnTo=/x"), "quenby://oauth-callback?…");
  EXPECT_EQ(redactedDeepLink("quenby://projects/1"), "quenby://projects/1");
}

// Scheme names match in any case, as the upper-case MAILTO shows. An address with an empty host,
// or with a space in it, is refused even under https.
TEST(Opener, OpensOnlyWebMailAndPhoneAddresses) {
  for (const char* url :
       {"https://quenby.com/docs", "http://example.com", "MAILTO:support@quenby.com", "tel:+61200000000"})
    EXPECT_TRUE(openerAllows(url)) << url;
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "quenby://x", "smb://host/share", "https://", "", "https://a b"})
    EXPECT_FALSE(openerAllows(url)) << url;
}

// Attachment-style query fields are removed whatever their letter case or percent-encoded
// spelling, and any fragment is dropped. The remaining fields keep their order, and a query left
// empty loses its question mark. Addresses that are not mail addresses pass through unchanged.
TEST(Opener, MailAddressesKeepOnlyTheirMessageFields) {
  struct Case {
    const char *url, *opened;
  } cases[] = {
      {"mailto:a@b.c?subject=Hi&attach=/home/u/.ssh/id_rsa&body=x", "mailto:a@b.c?subject=Hi&body=x"},
      {"mailto:a@b.c?ATTACH=~/.bashrc&To=d@e.f&att%61ch=/etc/passwd&Attachment=x", "mailto:a@b.c?To=d@e.f"},
      {"MAILTO:a@b.c?cc=x@y.z&bcc=q@r.s#attach=/x", "MAILTO:a@b.c?cc=x@y.z&bcc=q@r.s"},
      {"mailto:a@b.c?attach=/x", "mailto:a@b.c"},
      {"https://quenby.com/?attach=1", "https://quenby.com/?attach=1"},
  };
  for (const auto& [url, opened] : cases) EXPECT_EQ(openerAddress(url), opened) << url;
}

// readLaunchOptions takes the arguments, whether this is a development build, and the built
// service and public addresses.
TEST(LaunchOptions, OnlyADevelopmentBuildTakesAutomationAndTheTestAddresses) {
  std::vector<std::string> arguments = {"quenby", "--automation", "--service-url=http://127.0.0.1:4000",
                                        "--public-url=http://localhost:4001"};
  // Here the public address comes from --public-url, so the empty built value does not matter.
  auto development = readLaunchOptions(arguments, true, "http://127.0.0.1:8787/", "");
  EXPECT_TRUE(development.automation);
  EXPECT_EQ(development.serviceUrl, "http://127.0.0.1:4000");
  EXPECT_EQ(development.publicUrl, "http://localhost:4001");

  // In a release build, all three flags are ignored and the built addresses stay.
  auto release = readLaunchOptions(arguments, false, "https://api.quenby.com", "https://quenby.com");
  EXPECT_FALSE(release.automation);
  EXPECT_EQ(release.serviceUrl, "https://api.quenby.com");
  EXPECT_EQ(release.publicUrl, "https://quenby.com");

  // Without --automation, or with addresses off the loopback, the built ones stay.
  auto plain = readLaunchOptions({"quenby", "--service-url=http://127.0.0.1:4000"}, true, "http://127.0.0.1:8787", "");
  EXPECT_FALSE(plain.automation);
  EXPECT_EQ(plain.serviceUrl, "http://127.0.0.1:8787");
  EXPECT_EQ(plain.publicUrl, "http://127.0.0.1:8787");
  // An https address on a host that is not loopback is refused even with --automation, so the
  // built address stays.
  auto outside = readLaunchOptions({"quenby", "--automation", "--service-url=https://evil.example:443"}, true,
                                   "http://127.0.0.1:8787", "");
  EXPECT_EQ(outside.serviceUrl, "http://127.0.0.1:8787");
}

TEST(WindowState, RoundTripsThroughTheFileAndSurvivesCorruption) {
  auto file =
      std::filesystem::temp_directory_path() / ("quenby-state-" + std::to_string(::getpid())) / ".window-state.json";
  // Fields left out of a designated initialiser keep their defaults. The == comparisons below
  // cover every field.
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
    // A file that does not exist yet loads as an empty store.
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
  // Windows gone for good leave nothing behind: the file holds only the labels kept.
  reloaded.put("window-2", extra);
  // keepOnly drops every label not in the list. window-1 goes, while window-2, put just before,
  // stays through the save.
  reloaded.keepOnly({"main", "window-2"});
  reloaded.save();
  WindowStateStore pruned(file);
  pruned.load();
  EXPECT_FALSE(pruned.find("window-1"));
  EXPECT_TRUE(pruned.find("main") && pruned.find("window-2"));

  // The JSON is truncated and has a wrongly typed field. The whole store is expected to load empty
  // rather than keep part of an entry, and the next save replaces the file.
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
  // The monitors sit side by side, with the second starting at x 1920. A window at x 2000
  // therefore lies on it and comes back unchanged.
  std::vector<MonitorArea> monitors = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  WindowState onSecond{.x = 2000, .y = 100, .width = 1000, .height = 700, .hasPosition = true};
  EXPECT_EQ(clampToMonitors(onSecond, monitors), onSecond);

  WindowState offScreen{.x = 5000, .y = 3000, .width = 1200, .height = 800, .hasPosition = true};
  // With the window off every monitor, it is centred on the remaining one: x = (1920-1200)/2 = 360
  // and y = (1080-800)/2 = 140.
  auto moved = clampToMonitors(offScreen, {monitors[0]});
  EXPECT_EQ(moved.x, (1920 - 1200) / 2);
  EXPECT_EQ(moved.y, (1080 - 800) / 2);

  WindowState tooBig{.x = 0, .y = 0, .width = 4000, .height = 3000, .hasPosition = true};
  // A window larger than the monitor has its size cut to the monitor's 1920 by 1080.
  auto shrunk = clampToMonitors(tooBig, {monitors[0]});
  EXPECT_EQ(shrunk.width, 1920);
  EXPECT_EQ(shrunk.height, 1080);

  WindowState titleAbove{.x = 100, .y = -500, .width = 800, .height = 600, .hasPosition = true};
  // A window whose top edge lies above the screen is moved down so y is not negative.
  EXPECT_GE(clampToMonitors(titleAbove, monitors).y, 0);
}

}  // namespace
}  // namespace quenby
