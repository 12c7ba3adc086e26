#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "facilities/facilities.h"
#include "updater/updater.h"

namespace quenby {

// Self-update as the page drives it (updater.*): check, then download and install in one step or
// two. The host keeps the offer it checked last and the package it verified, so install only ever
// writes what this process downloaded and verified. The commands run on the background executor;
// download progress goes to the window that asked, through the main thread.
class UpdaterFacility {
 public:
  using ToMainThread = std::function<void(std::function<void()>)>;
  UpdaterFacility(UpdaterSettings settings, WindowSet& windows, ToMainThread toMainThread);

  void registerCommands(CommandRegistry& registry);
  // Ends a download under way; later ones fail (shutdown).
  void stop() { updater_.stop(); }

 private:
  UpdateOffer checkedOffer();
  DownloadProgress progressFor(const std::string& label);

  std::string currentVersion_;
  Updater updater_;
  WindowSet& windows_;
  ToMainThread toMainThread_;
  std::mutex mutex_;
  std::optional<UpdateOffer> offer_;
  std::shared_ptr<const std::string> verifiedPackage_;  // downloaded and verified, not yet installed
};

}  // namespace quenby
