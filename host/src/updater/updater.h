#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "updater/manifest.h"
#include "updater/minisign.h"

namespace quenby {

struct UpdaterSettings {
  std::string endpoint;  // the release manifest's address
  std::string currentVersion;
  std::string platform;          // key in the manifest's `platforms`
  std::string publicKey;         // minisign, base64 of the .pub file
  std::filesystem::path target;  // the file an update replaces
  bool allowPlainHttp = false;   // development builds on a loopback service
};

// Download progress as the page hears it: "Started" (with the announced length, 0 when unknown),
// "Progress" (with each chunk's length), "Finished".
struct DownloadProgress {
  std::function<void(uint64_t contentLength)> started;
  std::function<void(uint64_t chunkLength)> progress;
  std::function<void()> finished;
};

// Self-update: check the manifest, download the package, verify its minisign signature against
// the built-in key and only then replace the executable. Blocking; run on a background thread.
class Updater {
 public:
  explicit Updater(UpdaterSettings settings);

  // Ends the transfers under way and refuses new ones (at shutdown): they fail at once.
  void stop() { stopped_ = true; }

  std::optional<UpdateOffer> check() const;
  // Downloads `offer` and verifies its signature; returns the verified package. Throws
  // std::runtime_error when either step fails.
  std::string download(const UpdateOffer& offer, const DownloadProgress& progress) const;
  // Replaces the target with a package that download() returned.
  void install(const std::string& verifiedPackage) const;
  // Both; throws std::runtime_error and changes nothing when any step fails.
  void downloadAndInstall(const UpdateOffer& offer, const DownloadProgress& progress) const;

  // Larger responses are refused before they fill memory.
  static constexpr size_t kMaxManifestBytes = 1024 * 1024;
  static constexpr size_t kMaxPackageBytes = 512 * 1024 * 1024;

 private:
  std::string get(const std::string& url, size_t limit, const DownloadProgress* progress) const;

  UpdaterSettings settings_;
  MinisignPublicKey key_;
  std::atomic<bool> stopped_ = false;
};

}  // namespace quenby
