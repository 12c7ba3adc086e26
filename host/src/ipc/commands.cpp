// Every command the page may call, by facility. The list is documented in host/README.md.
#include <webkit2/webkit2.h>

#include <regex>

#include "app/application.h"
#include "app/build_config.h"
#include "opener/opener_rule.h"
#include "platform/gtk/gtk_platform.h"
#include "util/json_args.h"

namespace quenby {
namespace {

using nlohmann::json;

// An absent or null `headers` gives an empty list; otherwise each element must be a two-string
// array. For example [["Accept","text/plain"]] yields one pair, while [["Accept"]] or a bare
// object is refused with 400.
HeaderList headersFrom(const json& args) {
  HeaderList headers;
  auto found = args.find("headers");
  if (found == args.end() || found->is_null()) return headers;
  if (!found->is_array()) throw CommandArgumentError("Argument `headers` must be a list of [name, value] pairs");
  for (const auto& pair : *found) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      throw CommandArgumentError("Argument `headers` must be a list of [name, value] pairs");
    headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return headers;
}

std::string proxyFrom(const json& args) {
  auto found = args.find("proxy");
  if (found == args.end() || found->is_null()) return {};
  // {all | https | http: "url" | {url}}: the requests are https, so `https` wins over `all`.
  for (const char* key : {"https", "all", "http"}) {
    auto entry = found->find(key);
    if (entry == found->end() || entry->is_null()) continue;
    if (entry->is_string()) return entry->get<std::string>();
    if (entry->is_object() && entry->contains("url") && (*entry)["url"].is_string()) return (*entry)["url"].get<std::string>();
    throw CommandArgumentError("Argument `proxy` is malformed");
  }
  // Reached when none of the three keys is set: an empty object means no proxy, while a string or
  // any other non-object is refused, since find on it found nothing.
  if (!found->is_object()) throw CommandArgumentError("Argument `proxy` is malformed");
  return {};
}

// Runs on the main loop, for events raised on background threads.
void onMainThread(std::function<void()> work) {
  // The work is moved to the heap so it outlives this call; the idle callback takes ownership,
  // deletes it after one run, and G_SOURCE_REMOVE stops it from running again.
  auto* task = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
        (*task)();
        return G_SOURCE_REMOVE;
      },
      task, nullptr);
}

// The folder answers as its path string.
json folderAnswer(const std::filesystem::path& folder) { return folder.string(); }

}  // namespace

void Application::registerCommands() {
  auto& c = channel_;
  // Wraps an action that returns nothing into a handler answering JSON null.
  auto none = [](auto&& action) {
    return [action](CommandCall& call) {
      action(call);
      return Answer::of(nullptr);
    };
  };

  // Application info.
  c.add("app.name", [this](CommandCall&) { return Answer::of(config_.productName); });
  c.add("app.version", [this](CommandCall&) { return Answer::of(config_.version); });
  c.add("app.identifier", [this](CommandCall&) { return Answer::of(config_.identifier); });
  // The bundle type follows whether the APPIMAGE environment variable is set at call time.
  c.add("app.bundle_type", [](CommandCall&) { return Answer::of(std::getenv("APPIMAGE") ? "appimage" : "deb"); });
  c.add("app.shell_version", [](CommandCall&) {
    return Answer::of("WebKitGTK " + std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
                      "." + std::to_string(webkit_get_micro_version()));
  });

  // Events (listen and unlisten live in the bridge).
  c.add("event.emit", none([this](CommandCall& call) { emitToAll(requireString(call.args, "event"), call.args.value("payload", json())); }));
  // An unknown target label is refused with 400 instead of being ignored.
  c.add("event.emit_to", none([this](CommandCall& call) {
          auto* target = findWindow(requireString(call.args, "target"));
          if (!target) throw CommandArgumentError("No window labelled `" + requireString(call.args, "target") + "`");
          target->emit(requireString(call.args, "event"), call.args.value("payload", json()));
        }));

  // Windows.
  c.add("window.list", [this](CommandCall&) {
    // Windows still held in windows_ after being destroyed are left out.
    json labels = json::array();
    for (const auto& [label, window] : windows_)
      if (!window->destroyed()) labels.push_back(label);
    return Answer::of(labels);
  });
  c.add("window.monitors", [](CommandCall&) {
    json list = json::array();
    for (const auto& monitor : monitors())
      list.push_back({{"name", monitor.name},
                      {"position", {{"x", monitor.area.x}, {"y", monitor.area.y}}},
                      {"size", {{"width", monitor.area.width}, {"height", monitor.area.height}}},
                      {"scaleFactor", monitor.scale}});
    return Answer::of(list);
  });
  c.add("window.cursor_position", [](CommandCall&) {
    auto [x, y] = cursorPosition();
    return Answer::of({{"x", x}, {"y", y}});
  });
  // Maps each command suffix to the key of the window's describe() object that it answers.
  static const std::vector<std::pair<std::string, std::string>> kQueries = {
      {"inner_position", "innerPosition"}, {"outer_position", "outerPosition"}, {"inner_size", "innerSize"},
      {"outer_size", "outerSize"},         {"scale_factor", "scaleFactor"},     {"theme", "theme"},
      {"title", "title"},                  {"is_maximized", "isMaximized"},     {"is_minimized", "isMinimized"},
      {"is_fullscreen", "isFullscreen"},   {"is_focused", "isFocused"},         {"is_visible", "isVisible"},
      {"is_enabled", "isEnabled"},         {"is_decorated", "isDecorated"},     {"is_resizable", "isResizable"},
      {"is_closable", "isClosable"},       {"is_maximizable", "isMaximizable"}, {"is_minimizable", "isMinimizable"},
      {"is_always_on_top", "isAlwaysOnTop"}};
  // Each pair registers window.<suffix>; for example window.is_focused answers
  // describe().at("isFocused"). A missing key makes at() throw std::out_of_range, which the
  // dispatcher answers 500.
  for (const auto& [command, field] : kQueries)
    c.add("window." + command, [this, field](CommandCall& call) { return Answer::of(windowFor(call).describe().at(field)); });
  c.add("window.show", none([this](CommandCall& call) { windowFor(call).show(); }));
  c.add("window.hide", none([this](CommandCall& call) { windowFor(call).hide(); }));
  c.add("window.set_focus", none([this](CommandCall& call) { windowFor(call).focus(); }));
  c.add("window.close", none([this](CommandCall& call) { windowFor(call).close(); }));
  c.add("window.minimize", none([this](CommandCall& call) { windowFor(call).minimize(); }));
  c.add("window.maximize", none([this](CommandCall& call) { windowFor(call).maximize(); }));
  c.add("window.unmaximize", none([this](CommandCall& call) { windowFor(call).unmaximize(); }));
  c.add("window.toggle_maximize", none([this](CommandCall& call) {
          auto& window = windowFor(call);
          // The toggle decides from the current state in describe(), so two quick calls maximize
          // and then unmaximize.
          if (window.describe().at("isMaximized").get<bool>())
            window.unmaximize();
          else
            window.maximize();
        }));
  c.add("window.set_fullscreen", none([this](CommandCall& call) { windowFor(call).setFullscreen(requireBool(call.args, "fullscreen")); }));
  c.add("window.start_dragging", none([this](CommandCall& call) { windowFor(call).startDragging(); }));

  // Web views.
  c.add("webview.create", none([this](CommandCall& call) {
          WindowOptions options;
          options.label = requireString(call.args, "label");
          // The pattern allows "window-" plus 1 to 100 letters, digits, underscores or dashes, so
          // "window-settings" passes and "main" is refused. Being a function-local static, it is
          // compiled once.
          static const std::regex kLabel("window-[A-Za-z0-9_-]{1,100}");
          if (!std::regex_match(options.label, kLabel)) throw CommandArgumentError("A new window's label must match window-*");
          if (findWindow(options.label)) throw CommandArgumentError("A window labelled `" + options.label + "` already exists");
          options.path = optionalString(call.args, "url").value_or("/");
          // Refuses an empty path and anything not starting with a single slash, such as
          // "//example", which as a URL reference names a host rather than a path of the app.
          if (options.path.empty() || options.path.front() != '/' || options.path.starts_with("//"))
            throw CommandArgumentError("A new window loads a path of the app, such as \"/\"");
          options.title = optionalString(call.args, "title").value_or(config_.productName);
          // Defaults are 1200 by 800 with a minimum of 800 by 600; static_cast truncates
          // fractions, so 1200.9 becomes 1200.
          options.width = static_cast<int>(optionalNumber(call.args, "width").value_or(1200));
          options.height = static_cast<int>(optionalNumber(call.args, "height").value_or(800));
          options.minWidth = static_cast<int>(optionalNumber(call.args, "minWidth").value_or(800));
          options.minHeight = static_cast<int>(optionalNumber(call.args, "minHeight").value_or(600));
          options.center = call.args.value("center", false);
          options.decorated = call.args.value("decorations", false);
          // Width and height must be above 0, while minimums of 0 are allowed.
          if (options.width <= 0 || options.height <= 0 || options.minWidth < 0 || options.minHeight < 0)
            throw CommandArgumentError("Window sizes must be positive");
          openWindow(options);
        }));
  c.add("webview.list", [this](CommandCall&) {
    json list = json::array();
    for (const auto& [label, window] : windows_)
      if (!window->destroyed()) list.push_back({{"label", label}, {"windowLabel", label}});
    return Answer::of(list);
  });
  c.add("webview.set_zoom", none([this](CommandCall& call) {
          auto level = optionalNumber(call.args, "value");
          // The accepted level lies in (0, 10]: 0 and 10.5 are refused, 10 passes.
          if (!level || *level <= 0 || *level > 10) throw CommandArgumentError("Argument `value` must be a zoom level above 0");
          windowFor(call).setZoom(*level);
        }));
  c.add("webview.position", [this](CommandCall& call) { return Answer::of(windowFor(call).describe().at("innerPosition")); });
  c.add("webview.size", [this](CommandCall& call) { return Answer::of(windowFor(call).describe().at("innerSize")); });
  c.add("webview.toggle_devtools", none([this](CommandCall& call) { windowFor(call).toggleDevTools(); }));

  // Paths.
  c.add("path.app_config_dir", [this](CommandCall&) { return Answer::of(folderAnswer(folders_.config)); });
  c.add("path.app_cache_dir", [this](CommandCall&) { return Answer::of(folderAnswer(folders_.cache)); });
  c.add("path.app_data_dir", [this](CommandCall&) { return Answer::of(folderAnswer(folders_.data)); });

  // HTTP client.
  c.add(
      "http.fetch",
      [this](CommandCall& call) {
        // Runs on the background thread (the trailing true), since the fetch may block on the
        // network.
        FetchRequest request;
        request.method = requireString(call.args, "method");
        request.url = requireString(call.args, "url");
        request.headers = headersFrom(call.args);
        // The raw bytes after the JSON arguments become the request body and are moved, not
        // copied.
        request.body = std::move(call.body);
        request.maxRedirections = optionalInteger(call.args, "maxRedirections");
        request.connectTimeoutMs = optionalInteger(call.args, "connectTimeout");
        request.proxy = proxyFrom(call.args);
        // A non-negative `bodyLength` marks a body streamed later through http.write_body; -1 is
        // refused.
        if (auto length = optionalInteger(call.args, "bodyLength")) {
          if (*length < 0) throw CommandArgumentError("Argument `bodyLength` must not be negative");
          request.streamedBodyLength = static_cast<uint64_t>(*length);
        }
        // `danger` is optional. If present, it must be an object whose two flags default to false
        // when missing.
        if (auto danger = call.args.find("danger"); danger != call.args.end() && !danger->is_null()) {
          if (!danger->is_object()) throw CommandArgumentError("Argument `danger` must be an object");
          request.acceptInvalidCerts = danger->value("acceptInvalidCerts", false);
          request.acceptInvalidHostnames = danger->value("acceptInvalidHostnames", false);
        }
        return Answer::of(http_->fetch(std::move(request)));
      },
      true);
  c.add(
      "http.write_body",
      [this](CommandCall& call) {
        http_->writeBody(static_cast<uint32_t>(requireInteger(call.args, "rid")), std::move(call.body));
        return Answer::of(nullptr);
      },
      true);
  c.add(
      "http.send",
      [this](CommandCall& call) {
        // Headers answer as [name, value] pairs, the same shape headersFrom accepts, and `rid` is
        // the id for reading the body.
        auto [head, bodyId] = http_->send(static_cast<uint32_t>(requireInteger(call.args, "rid")));
        json headers = json::array();
        for (const auto& [name, value] : head.headers) headers.push_back({name, value});
        return Answer::of({{"status", head.status}, {"statusText", head.statusText}, {"url", head.url}, {"headers", headers}, {"rid", bodyId}});
      },
      true);
  // A chunk not in place is answered by copying its bytes. An in-place chunk is answered as a
  // region of the ring's file with a read-only descriptor and a one-byte tail that is 1 on the
  // last chunk. For example, a final chunk of 100 bytes at offset 4096 gives the region (4096,
  // 100) and the tail "\x01".
  auto bodyAnswer = [](const BodyChunk& chunk) {
    if (!chunk.region.inPlace) return Answer::ofBytes(chunk.bytes());
    return Answer::ofShared({std::make_shared<UniqueFd>(chunk.ring->readOnlyFd()), chunk.region.offset, chunk.region.length,
                             std::string(1, chunk.region.end ? 1 : 0)});
  };
  c.add(
      "http.read_body",
      [this, bodyAnswer](CommandCall& call) -> std::optional<Answer> {
        // readBodyNow answers on the main thread when a chunk is already there; when it is not,
        // the quick path gives nothing and the blocking readBody runs in the background.
        auto chunk = http_->readBodyNow(static_cast<uint32_t>(requireInteger(call.args, "rid")));
        return chunk ? std::optional(bodyAnswer(*chunk)) : std::nullopt;
      },
      [this, bodyAnswer](CommandCall& call) { return bodyAnswer(http_->readBody(static_cast<uint32_t>(requireInteger(call.args, "rid")))); });
  c.add("http.cancel", none([this](CommandCall& call) { http_->cancel(static_cast<uint32_t>(requireInteger(call.args, "rid"))); }));
  c.add("http.cancel_body", none([this](CommandCall& call) { http_->cancelBody(static_cast<uint32_t>(requireInteger(call.args, "rid"))); }));
  c.add("http.forget_session_cookies", none([this](CommandCall&) { http_->forgetSessionCookies(); }), true);

  // URL opener.
  c.add("opener.open", none([this](CommandCall& call) {
          std::string url = requireString(call.args, "path");
          // Any string given for `with` is refused, whatever program it names.
          if (optionalString(call.args, "with")) throw CommandArgumentError("Opening with a named program is not allowed");
          if (!openerAllows(url)) throw CommandArgumentError("Not allowed to open " + url + ": only http, https, mailto and tel URLs");
          opener_->open(url);
        }));

  // Process.
  c.add("process.exit", none([this](CommandCall& call) { exit(static_cast<int>(optionalInteger(call.args, "code").value_or(0))); }));
  c.add("process.restart", none([this](CommandCall&) {
          // restart_ is set before exit so the flag is already in place when exit runs.
          restart_ = true;
          exit(0);
        }));

  // Updater.
  c.add(
      "updater.check",
      [this](CommandCall&) {
        // The check runs outside the lock so a slow network call never holds offerMutex_; a check
        // that finds nothing also clears any earlier offer.
        auto offer = updater_->check();
        std::lock_guard guard(offerMutex_);
        offer_ = offer;
        if (!offer) return Answer::of(nullptr);
        return Answer::of({{"version", offer->version}, {"body", offer->notes}, {"date", offer->date}, {"currentVersion", config_.version}});
      },
      true);
  // The offer checked last, and download progress for the window that asked.
  auto checkedOffer = [this] {
    // The offer is copied under the lock, so a later check cannot change it during a download.
    std::lock_guard guard(offerMutex_);
    if (!offer_) throw CommandArgumentError("No update to install: check for one first");
    return *offer_;
  };
  auto progressFor = [this](const std::string& label) {
    // Progress callbacks fire on the download thread, so each event hops to the main loop and
    // looks the window up by label there; a window closed meanwhile simply gets nothing.
    auto send = [this, label](json payload) {
      onMainThread([this, label, payload] {
        if (auto* window = findWindow(label)) window->emit("updater-download-progress", payload);
      });
    };
    DownloadProgress progress;
    progress.started = [send](uint64_t length) { send({{"event", "Started"}, {"data", {{"contentLength", length}}}}); };
    progress.progress = [send](uint64_t length) { send({{"event", "Progress"}, {"data", {{"chunkLength", length}}}}); };
    progress.finished = [send] { send({{"event", "Finished"}}); };
    return progress;
  };
  c.add(
      "updater.download_and_install",
      [this, checkedOffer, progressFor](CommandCall& call) {
        updater_->downloadAndInstall(checkedOffer(), progressFor(call.label));
        return Answer::of(nullptr);
      },
      true);
  // The two steps apart: the host keeps the verified package itself, so install can only ever
  // write what this process downloaded and verified.
  c.add(
      "updater.download",
      [this, checkedOffer, progressFor](CommandCall& call) {
        {
          // The old package is dropped before downloading, so a failed download leaves nothing
          // installable from an earlier run.
          std::lock_guard guard(offerMutex_);
          verifiedPackage_.reset();
        }
        // The download runs without the lock, which is taken again only to store the result.
        auto package = std::make_shared<const std::string>(updater_->download(checkedOffer(), progressFor(call.label)));
        std::lock_guard guard(offerMutex_);
        verifiedPackage_ = package;
        return Answer::of(nullptr);
      },
      true);
  c.add(
      "updater.install",
      [this](CommandCall&) {
        // The package pointer is copied under the lock and installed outside it, so a concurrent
        // download never waits on install.
        std::shared_ptr<const std::string> package;
        {
          std::lock_guard guard(offerMutex_);
          package = verifiedPackage_;
        }
        if (!package) throw CommandArgumentError("No downloaded update to install: download one first");
        updater_->install(*package);
        std::lock_guard guard(offerMutex_);
        // The package is cleared only if it is still the one installed; one downloaded meanwhile
        // stays.
        if (verifiedPackage_ == package) verifiedPackage_.reset();
        return Answer::of(nullptr);
      },
      true);

  // Window state.
  c.add("window_state.filename", [](CommandCall&) { return Answer::of(".window-state.json"); });
  c.add("window_state.save", none([this](CommandCall&) {
          // Each window in windows_ has its state recorded before the whole set is written once.
          for (auto& [label, window] : windows_) rememberState(*window);
          windowStates_->save();
        }));
  c.add("window_state.restore", none([this](CommandCall& call) {
          auto& window = windowFor(call);
          const WindowState* saved = windowStates_->find(window.label());
          // With no saved state for this label the window is left as it is and the call answers
          // null.
          if (!saved) return;
          std::vector<MonitorArea> areas;
          for (const auto& monitor : monitors()) areas.push_back(monitor.area);
          // The saved state is clamped to the monitors present now, so a window saved on a screen
          // since removed stays within current monitor areas.
          window.applyState(clampToMonitors(*saved, areas));
        }));

  // Deep links.
  c.add("deep_link.get_current", [this](CommandCall&) { return currentLinks_ ? Answer::of(*currentLinks_) : Answer::of(nullptr); });

  // Application listeners, notifications, resources (images, menus), the tray, further paths.
  facilities_->registerCommands(c);
}

}  // namespace quenby
