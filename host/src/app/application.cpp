/*
 * Owns every part of the host process and starts them in a fixed sequence. The constructor reads
 * the launch options and wires the dispatcher and the window set. run() creates the facilities and
 * the shell, builds the configuration and enters the shell's loop. The shell's handlers then call
 * back into this class for launch, relaunch, asset requests and external links. Background threads
 * reach the main thread through a posted queue, which shutdown() drops only after those threads
 * stop. A restart requested through process control replaces the process image instead of
 * returning.
 */
#include "app/application.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/build_config.h"
#include "app/launch_options.h"
#include "deeplink/deep_link.h"
#include "facilities/app_facility.h"
#include "facilities/deep_links.h"
#include "facilities/notification_facility.h"
#include "facilities/tray_facility.h"
#include "facilities/updater_facility.h"
#include "facilities/window_state_keeper.h"
#include "http/cookie_jar.h"
#include "http/http_client.h"
#include "opener/opener_rule.h"
#include "util/atomic_file.h"

// Start and end of the tray icon's PNG bytes embedded in the executable; iconPng() spans them.
extern "C" const char quenby_icon_png[];
extern "C" const char quenby_icon_png_end[];

namespace quenby {
namespace {

// Background commands that may run at once (HTTP sends and reads, downloads); later ones wait.
constexpr size_t kBackgroundCommands = 32;

std::string_view iconPng() {
  return {quenby_icon_png, static_cast<size_t>(quenby_icon_png_end - quenby_icon_png)};
}

// Mostly platform functions passed through. The notifier factory fixes the product name, and now()
// returns whole milliseconds of the system clock since its epoch.
PlatformServices backendServices() {
  PlatformServices services;
  services.monitors = platform::monitors;
  services.cursorPosition = platform::cursorPosition;
  services.userDirectories = platform::userDirectories;
  services.decodeImage = platform::decodeImage;
  services.startTimer = platform::startTimer;
  services.createNotifier = [](platform::NotifierEvents events) {
    return platform::createNotifier(build::kProductName, std::move(events));
  };
  services.webViewVersion = platform::webViewVersion;
  services.bundleType = platform::bundleType;
  services.now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  return services;
}

}  // namespace

// Members initialize in declaration order, not the order written here: launch_ reads arguments_,
// policy_ reads launch_, and dispatcher_ takes toMainThread(), which reads mainThread_. The window
// callbacks dereference shell_ and windowStates_, which are only set later in run().
Application::Application(int argc, char** argv)
    : arguments_(argv, argv + argc),
      executable_(platform::executablePath()),
      launch_(readLaunchOptions(arguments_, build::kDevelopment, build::kServiceUrl, build::kPublicUrl)),
      services_(backendServices()),
      mainThread_(platform::createMainThread()),
      policy_(kAppOrigin, launch_.serviceUrl),
      background_(kBackgroundCommands),
      dispatcher_(registry_, policy_, background_, toMainThread()),
      windows_([this](const platform::WindowOptions& options,
                      platform::WindowEvents events) { return shell_->openWindow(options, std::move(events)); },
               [this](platform::Window& window) { windowStates_->restore(window); },
               {.stateChanged = [this](platform::Window& window) { windowStates_->changed(window); },
                .closed = [this](platform::Window& window) { windowClosed(window.label()); },
                .visibilityChanged =
                    [this](platform::Window& window, bool visible) {
                      // Only the main window's visibility changes reach the app facility.
                      if (window.label() == "main") app_->mainVisibilityChanged(visible);
                    }}) {}

Application::~Application() {
  // run() also calls shutdown(); this call covers an Application destroyed without run() reaching
  // its end.
  shutdown();
  // Windows and the tray belong to the shell's toolkit: they go first.
  windows_.clear();
  tray_.reset();
  shell_.reset();
}

int run(int argc, char** argv) {
  Application application(argc, argv);
  return application.run();
}

// folders_ must be read before the cookie jar and window-state keeper build paths from it, and
// shell_ must exist before shell_->run. config_ is filled after the handlers are registered; the
// asset handler reads config_ through this at request time, so it sees the built configuration.
int Application::run() {
  folders_ = platform::applicationFolders(build::kIdentifier);
  app_ = std::make_unique<AppFacility>(config_, windows_, services_);
  registerHttpClient();
  registerOpener();
  registerWindowState();
  registerNotifications();
  registerSingleInstance();
  registerDeepLinks();
  registerProcessControl();
  config_ = buildConfigurationOrExit(launch_.serviceUrl);

  int status = shell_->run(arguments_);
  // launched_ is set only by the launch handler, so a run that never opened main leaves the
  // window-state and cookie files untouched.
  if (launched_) {
    windowStates_->saveAll();
    jar_->saveIfChanged();
  }
  shutdown();
  if (restart_) return restartProcess();
  // A nonzero shell status wins; otherwise the code passed to exit() is returned. Example: shell
  // returns 0 after exit(3) was requested, giving 3.
  return status != 0 ? status : exitCode_;
}

void Application::registerHttpClient() {
  // The jar is loaded before the client exists and shared with it, so the first request already
  // carries stored cookies.
  jar_ = std::make_shared<CookieJar>(folders_.cache / ".cookies");
  jar_->load();
  http_ = std::make_unique<HttpClient>(UrlScope(launch_.serviceUrl, build::kWebDomain), jar_, build::kDevelopment);
}

void Application::registerOpener() {
  opener_ = platform::createOpener();
}

void Application::registerWindowState() {
  windowStates_ = std::make_unique<WindowStateKeeper>(folders_.config / ".window-state.json", windows_, services_);
}

void Application::registerNotifications() {
  notifications_ = std::make_unique<NotificationFacility>(windows_, services_);
}

void Application::registerSingleInstance() {
  platform::ShellSetup setup;
  setup.identifier = build::kIdentifier;
  setup.productName = build::kProductName;
  setup.appOrigin = kAppOrigin;
  setup.serviceUrl = launch_.serviceUrl;
  setup.publicUrl = launch_.publicUrl;
  setup.icon = iconPng();
  setup.folders = folders_;
  setup.automation = launch_.automation;
  setup.developerTools = build::kDevelopment;
  setup.policy = &policy_;
  setup.commands = &dispatcher_;
  platform::ShellHandlers handlers;
  handlers.started = [this] { startupHook(); };
  handlers.launched = [this](const std::vector<std::string>& arguments) { launched(arguments); };
  handlers.relaunched = [this](const std::vector<std::string>& arguments) { relaunched(arguments); };
  // Every non-command request on the app origin is answered from the asset table with the policy
  // built into config_.
  handlers.asset = [this](std::string_view path) {
    return assetResponse(*config_.assets, path, config_.contentSecurityPolicy);
  };
  handlers.openExternally = [this](const std::string& url) { openExternally(url); };
  shell_ = platform::createShell(std::move(setup), std::move(handlers));
}

void Application::registerDeepLinks() {
  deepLinks_ = std::make_unique<DeepLinks>(windows_);
}

void Application::registerProcessControl() {
  exitCode_ = 0;
  restart_ = false;
  process_.exit = [this](int code) { exit(code); };
  // A restart is an ordinary quit with status 0 plus the flag that run() checks once the loop
  // returns.
  process_.restart = [this] {
    restart_ = true;
    exit(0);
  };
}

void Application::startupHook() {
  UpdaterSettings settings;
  settings.endpoint = config_.serviceUrl + "/api/desktop-updates/latest.json";
  settings.currentVersion = config_.version;
  settings.platform = build::kUpdatePlatform;
  settings.publicKey = build::kUpdaterPublicKey;
  settings.target = executable_;
  // Plain http update endpoints are accepted only in development builds.
  settings.allowPlainHttp = build::kDevelopment;
  updater_ = std::make_unique<UpdaterFacility>(settings, windows_, toMainThread());

  std::filesystem::path iconFile = folders_.cache / "icons" / "quenby-tray.png";
  std::string written;
  // Written once: a synced write on every start would slow the window's first paint.
  if (!readWholeFile(iconFile, written) || written != iconPng()) {
    // The icons folder may not exist yet, and the write needs its parent.
    std::filesystem::create_directories(iconFile.parent_path());
    writeFileAtomically(iconFile, iconPng(), 0644);
  }
  tray_ = std::make_unique<TrayFacility>(build::kIdentifier, resources_, windows_);
  std::vector<platform::TrayMenuEntry> entries = {
      {"show", "Show Quenby"}, {"hide", "Hide"}, {"", ""}, {"quit", "Quit"}};
  tray_->attach(
      platform::createTray(build::kIdentifier, build::kProductName, iconFile, entries, [this](const std::string& id) {
        // Menu ids: show and focus main, hide main, quit through exit(0); the entry with an empty
        // id has no action here.
        if (id == "show") {
          showMain();
        } else if (id == "hide") {
          if (auto* main = windows_.find("main")) main->hide();
        } else if (id == "quit") {
          exit(0);
        } else {
          // Any other id goes to the tray facility.
          tray_->selected(id);
        }
      }));

  // Commands are registered here because the context binds references to the updater and tray,
  // which exist only from this hook on.
  registerCommands(registry_, {.config = config_,
                               .folders = folders_,
                               .services = services_,
                               .windows = windows_,
                               .app = *app_,
                               .http = *http_,
                               .opener = *opener_,
                               .windowStates = *windowStates_,
                               .notifications = *notifications_,
                               .deepLinks = *deepLinks_,
                               .process = process_,
                               .updater = *updater_,
                               .resources = resources_,
                               .tray = *tray_});
}

void Application::launched(const std::vector<std::string>& arguments) {
  launched_ = true;
  // The link that started the app waits until the page asks for it.
  deepLinks_->launched(arguments);
  windows_.open(config_.mainWindow);
}

void Application::relaunched(const std::vector<std::string>& arguments) {
  // A second start of the app brings the existing main window forward instead of opening another.
  showMain();
  app_->reopened();
  deepLinks_->relaunched(arguments);
}

void Application::showMain() {
  if (auto* main = windows_.find("main")) {
    main->show();
    main->focus();
  }
}

void Application::windowClosed(const std::string& label) {
  // Resources held under the window's label are released before the facilities forget the window.
  resources_.closeAll(label);
  app_->windowClosed(label);
  notifications_->windowClosed(label);
  // tray_ exists only once startupHook has run.
  if (tray_) tray_->windowClosed(label);
}

void Application::openExternally(const std::string& url) {
  try {
    // Errors are printed, not propagated, because this runs inside a shell handler.
    opener_->open(openerAddress(url));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quenby: %s\n", error.what());
  }
}

void Application::exit(int code) {
  exitCode_ = code;
  // Quitting makes shell_->run return, after which run() saves, shuts down and picks the exit or
  // restart path.
  shell_->quit();
}

std::function<void(std::function<void()>)> Application::toMainThread() {
  // Called from the executors' threads, which are joined before the queue goes.
  return [queue = mainThread_.get()](std::function<void()> work) { queue->post(std::move(work)); };
}

void Application::shutdown() {
  // Producers stop first (updater, transfers, executor threads) so nothing posts to the
  // main-thread queue once it is reset.
  if (updater_) updater_->stop();
  if (http_) http_->shutdown();
  background_.shutdown();
  // Nothing posts any more; what waits for the main loop is dropped.
  mainThread_.reset();
}

int Application::restartProcess() {
  std::vector<std::string> kept;
  // Deep-link arguments are dropped so the new process does not receive the same link again.
  for (const auto& argument : arguments_)
    if (!isDeepLinkArgument(argument)) kept.push_back(argument);
  std::vector<char*> argv;
  // The pointers refer into kept, which lives until execv replaces the process or this function
  // returns.
  for (auto& argument : kept) argv.push_back(argument.data());
  argv.push_back(nullptr);
  windows_.clear();
  tray_.reset();
  shell_.reset();  // releases the single-instance name before the new image starts
  ::execv(executable_.c_str(), argv.data());
  // Reached only when execv fails; errno is the reason it set.
  std::fprintf(stderr, "quenby: cannot restart: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace quenby
