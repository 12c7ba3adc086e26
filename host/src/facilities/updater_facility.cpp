// Updates: updater.*.
#include "facilities/updater_facility.h"

#include "facilities/windows.h"

namespace quenby {

using nlohmann::json;

UpdaterFacility::UpdaterFacility(UpdaterSettings settings, WindowSet& windows, ToMainThread toMainThread)
    : currentVersion_(settings.currentVersion),
      updater_(std::move(settings)),
      windows_(windows),
      toMainThread_(std::move(toMainThread)) {}

void UpdaterFacility::registerCommands(CommandRegistry& c) {
  c.add<NoArgs>(
      "updater.check",
      [this] {
        // The check runs outside the lock, and only storing its result is locked. Each check
        // replaces the previous offer, even with none, so a later download fails until a check
        // finds an update.
        auto offer = updater_.check();
        std::lock_guard guard(mutex_);
        offer_ = offer;
        // No update gives JSON null.
        if (!offer) return json();
        return json{{"version", offer->version},
                    {"body", offer->notes},
                    {"date", offer->date},
                    {"currentVersion", currentVersion_}};
      },
      RunOn::Background);
  c.add<NoArgs>(
      "updater.download_and_install",
      [this](const Caller& caller, NoArgs&) { updater_.downloadAndInstall(checkedOffer(), progressFor(caller.label)); },
      RunOn::Background);
  c.add<NoArgs>(
      "updater.download",
      [this](const Caller& caller, NoArgs&) {
        {
          std::lock_guard guard(mutex_);
          // Any earlier package is dropped first, so a failed download leaves nothing to install.
          verifiedPackage_.reset();
        }
        auto package =
            std::make_shared<const std::string>(updater_.download(checkedOffer(), progressFor(caller.label)));
        std::lock_guard guard(mutex_);
        // The package is stored only after download returns.
        verifiedPackage_ = package;
      },
      RunOn::Background);
  c.add<NoArgs>(
      "updater.install",
      [this] {
        // The shared pointer is copied under the lock, and the install runs outside it.
        std::shared_ptr<const std::string> package;
        {
          std::lock_guard guard(mutex_);
          package = verifiedPackage_;
        }
        if (!package) throw CommandArgumentError("No downloaded update to install: download one first");
        updater_.install(*package);
        std::lock_guard guard(mutex_);
        // The package is cleared only if no newer download has replaced it during the install.
        if (verifiedPackage_ == package) verifiedPackage_.reset();
      },
      RunOn::Background);
}

UpdateOffer UpdaterFacility::checkedOffer() {
  std::lock_guard guard(mutex_);
  if (!offer_) throw CommandArgumentError("No update to install: check for one first");
  return *offer_;
}

DownloadProgress UpdaterFacility::progressFor(const std::string& label) {
  // Raised on the download's thread; the window is reached on the main thread, if it is still open.
  auto send = [this, label](json payload) {
    // The window pointer, label and payload are captured by value, and the event is emitted to
    // that window on the main thread.
    toMainThread_(
        [windows = &windows_, label, payload] { windows->emitTo(label, "updater-download-progress", payload); });
  };
  DownloadProgress progress;
  progress.started = [send](uint64_t length) { send({{"event", "Started"}, {"data", {{"contentLength", length}}}}); };
  progress.progress = [send](uint64_t length) { send({{"event", "Progress"}, {"data", {{"chunkLength", length}}}}); };
  progress.finished = [send] { send({{"event", "Finished"}}); };
  return progress;
}

}  // namespace quenby
