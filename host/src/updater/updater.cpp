/*
 * Drives a self-update over libcurl. check fetches and parses the manifest, download fetches the
 * package and checks its signature and signed release fields, and install hands it to
 * installPackage. Every transfer goes through get, which caps the response size, limits the
 * protocols and reports to a DownloadProgress through onData. The atomic stopped_ flag is read
 * before a transfer starts and by onProgress while it runs, so stop() from another thread ends
 * transfers under way.
 */
#include "updater/updater.h"

#include <curl/curl.h>

#include <stdexcept>

#include "updater/installer.h"

namespace quenby {
namespace {

// Per-transfer state shared with the curl callbacks through their user pointer; it lives on get's
// stack for exactly one curl_easy_perform.
struct Download {
  std::string data;
  size_t limit = 0;
  bool tooLarge = false;
  const DownloadProgress* progress = nullptr;
  CURL* easy = nullptr;
  bool announced = false;
  const std::atomic<bool>* stopped = nullptr;
};

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero return makes libcurl abort the transfer, which is how stop() reaches a transfer
  // that is already running.
  return static_cast<Download*>(user)->stopped->load() ? 1 : 0;
}

size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  // Announced on the first body chunk, when the response headers, and with them the content
  // length, are known; an unannounced length (-1) is reported as 0.
  if (download->progress && !download->announced) {
    download->announced = true;
    long status = 0;
    curl_easy_getinfo(download->easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(download->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (download->progress->started) download->progress->started(length > 0 ? static_cast<uint64_t>(length) : 0);
  }
  // data never grows past limit, because each chunk is checked before it is appended, so the
  // subtraction cannot wrap; with a limit of 1024 and 1000 bytes held, a 100-byte chunk is
  // refused.
  if (size * count > download->limit - download->data.size()) {
    // Marks the refusal so that get reports it as too large rather than as a generic write error.
    download->tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  download->data.append(data, size * count);
  if (download->progress && download->progress->progress) download->progress->progress(size * count);
  return size * count;
}

}  // namespace

Updater::Updater(UpdaterSettings settings)
    : settings_(std::move(settings)), key_(parseMinisignPublicKey(settings_.publicKey)) {}

std::string Updater::get(const std::string& url, size_t limit, const DownloadProgress* progress) const {
  if (stopped_) throw std::runtime_error("the updater has stopped");
  CURL* easy = curl_easy_init();
  if (!easy) throw std::runtime_error("cannot start a transfer");
  Download download;
  download.progress = progress;
  download.limit = limit;
  download.easy = easy;
  download.stopped = &stopped_;
  char errorText[CURL_ERROR_SIZE] = {};
  // The same list governs redirects, so an https address cannot be redirected to plain http unless
  // the settings allow it.
  const char* protocols = settings_.allowPlainHttp ? "https,http" : "https";
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  // Refuses at once when the server announces a larger length; onData enforces the limit when no
  // length is announced.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &download);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, ("Quenby/" + settings_.currentVersion).c_str());
  CURLcode result = curl_easy_perform(easy);
  long status = 0;
  // Read before curl_easy_cleanup, after which the handle may no longer be used.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(easy);
  if (result == CURLE_FILESIZE_EXCEEDED || download.tooLarge)
    throw std::runtime_error("the update response is larger than " + std::to_string(limit) + " bytes");
  if (result != CURLE_OK) throw std::runtime_error(errorText[0] ? errorText : curl_easy_strerror(result));
  // Without this check, an error page with a body would come back as a manifest or package, since
  // a non-2xx status does not fail the transfer.
  if (status < 200 || status > 299)
    throw std::runtime_error("update endpoint did not respond with a successful status code");
  return download.data;
}

std::optional<UpdateOffer> Updater::check() const {
  return readManifest(get(settings_.endpoint, kMaxManifestBytes, nullptr), settings_.currentVersion,
                      settings_.platform);
}

std::string Updater::download(const UpdateOffer& offer, const DownloadProgress& progress) const {
  std::string package = get(offer.url, kMaxPackageBytes, &progress);
  // Fires once the bytes have arrived and before verification, so Finished does not mean the
  // package has been accepted.
  if (progress.finished) progress.finished();
  // The signature is verified first, so the version and platform checks read a comment that the
  // key has vouched for.
  checkSignedRelease(verifyMinisign(package, offer.signature, key_), offer.version, settings_.currentVersion,
                     settings_.platform);
  return package;
}

void Updater::install(const std::string& verifiedPackage) const {
  installPackage(settings_.target, verifiedPackage);
}

void Updater::downloadAndInstall(const UpdateOffer& offer, const DownloadProgress& progress) const {
  install(download(offer, progress));
}

}  // namespace quenby
