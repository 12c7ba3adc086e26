// host/README.md documents the command channel's commands, which are the permission set's
// operations: its table must name exactly what the facilities register.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/app_config.h"
#include "app/build_config.h"
#include "facilities/app_facility.h"
#include "facilities/deep_links.h"
#include "facilities/facilities.h"
#include "facilities/notification_facility.h"
#include "facilities/tray_facility.h"
#include "facilities/updater_facility.h"
#include "facilities/window_state_keeper.h"
#include "facilities/windows.h"
#include "http/cookie_jar.h"
#include "http/http_client.h"
#include "resources/resource_table.h"

namespace quenby {
namespace {

// The commands the table names: in each row, every code span that begins with facility.command.
std::set<std::string> documentedCommands() {
  // The README path comes in as a compile-time macro. If the file cannot be opened, both loops
  // read nothing and the set is empty, so every registered name shows up as undocumented.
  std::ifstream file(QUENBY_HOST_README);
  std::string line;
  // Skips every line up to and including the table's header row, matched by its exact prefix. If
  // the header text changes, this loop runs to the end of the file and nothing is collected.
  while (std::getline(file, line) && !line.starts_with("| Facility | Commands |")) {
  }
  std::set<std::string> names;
  // Takes a backticked lower-case name with exactly one dot, ended by a closing backtick or a
  // space. So `a.b x` still yields a.b, while spans with capitals, digits or no dot are not taken.
  static const std::regex kSpan("`([a-z_]+\\.[a-z_]+)[` ]");
  // Collection stops at the first line that does not start with a pipe, which is the end of the
  // table. The separator row holds no spans, so it adds nothing.
  while (std::getline(file, line) && line.starts_with("|"))
    for (std::sregex_iterator span(line.begin(), line.end(), kSpan), end; span != end; ++span) names.insert((*span)[1]);
  return names;
}

// An opener that ignores every address, so the registration below can hold one without anything
// being opened.
struct NoOpener final : platform::Opener {
  void open(const std::string&) override {}
};

TEST(CommandTable, TheReadmeNamesExactlyTheRegisteredCommands) {
  // The folder is per process, so concurrent test runs don't share paths. It is removed at the end
  // of the test.
  auto folder = std::filesystem::temp_directory_path() / ("quenby-commands-" + std::to_string(::getpid()));
  AppConfig config;
  platform::Folders folders{folder / "config", folder / "cache", folder / "data"};
  // Registering calls none of the platform's services but the notifier's.
  PlatformServices services;
  // The notifier factory hands back a null pointer. Registering only needs the factory to exist,
  // not a working notifier.
  services.createNotifier = [](platform::NotifierEvents) { return std::unique_ptr<platform::Notifier>(); };
  WindowSet windows({}, {}, {});
  AppFacility app(config, windows, services);
  HttpClient http(UrlScope(build::kServiceUrl, build::kWebDomain),
                  std::make_shared<CookieJar>(folders.cache / ".cookies"), build::kDevelopment);
  NoOpener opener;
  WindowStateKeeper windowStates(folders.config / ".window-state.json", windows, services);
  NotificationFacility notifications(windows, services);
  DeepLinks deepLinks(windows);
  ProcessControl process;
  UpdaterSettings settings;
  settings.publicKey = build::kUpdaterPublicKey;
  UpdaterFacility updater(settings, windows, {});
  ResourceTable resources;
  TrayFacility tray(build::kIdentifier, resources, windows);
  CommandRegistry registry;
  registerCommands(registry, {.config = config,
                              .folders = folders,
                              .services = services,
                              .windows = windows,
                              .app = app,
                              .http = http,
                              .opener = opener,
                              .windowStates = windowStates,
                              .notifications = notifications,
                              .deepLinks = deepLinks,
                              .process = process,
                              .updater = updater,
                              .resources = resources,
                              .tray = tray});

  // `registered` is searched with std::count rather than contains, so it is treated as a plain
  // sequence of names.
  auto registered = registry.names();
  std::set<std::string> documented = documentedCommands();
  std::vector<std::string> undocumented, unregistered;
  // Each direction is collected separately. A failure then says which names the README lacks and
  // which it names needlessly.
  for (const auto& name : registered)
    if (!documented.contains(name)) undocumented.push_back(name);
  for (const auto& name : documented)
    if (!std::count(registered.begin(), registered.end(), name)) unregistered.push_back(name);
  EXPECT_TRUE(undocumented.empty()) << "registered but not in host/README.md: " << testing::PrintToString(undocumented);
  EXPECT_TRUE(unregistered.empty()) << "in host/README.md but not registered: " << testing::PrintToString(unregistered);
  // The lower bound catches registration and table parsing both yielding nothing. In that case the
  // two difference checks above would pass on empty sets.
  EXPECT_GT(registered.size(), 90u);
  // EXPECT failures don't return early, so the folder is removed even when the lists differ.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quenby
