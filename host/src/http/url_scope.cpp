/*
 * Parses URLs with libcurl's URL API and decides whether a URL lies in the allowed scope. parseUrl
 * normalises the scheme, host, port and user info. UrlScope keeps the parsed service address and
 * the web domain, and refusal checks a target against them in a fixed order; allows is refusal
 * with an empty reason.
 */
#include "http/url_scope.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace quenby {
namespace {

struct UrlHandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// Gives an empty string when the part is absent or cannot be read, and frees curl's copy through
// the unique_ptr once it has been copied into the result.
std::string part(CURLU* handle, CURLUPart which, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(handle, which, &raw, flags) != CURLUE_OK) return {};
  std::unique_ptr<char, CurlTextDeleter> text(raw);
  return text.get();
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

bool parseUrl(std::string_view url, ParsedUrl& out) {
  std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
  if (!handle) return false;
  std::string text(url);
  // Text with whitespace is refused before curl sees it, so curl never gets the chance to accept
  // or alter such text.
  if (text.find_first_of(" \t\r\n") != std::string::npos) return false;
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return false;
  out.scheme = lower(part(handle.get(), CURLUPART_SCHEME));
  out.host = lower(part(handle.get(), CURLUPART_HOST));
  out.port = part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  out.path = part(handle.get(), CURLUPART_PATH);
  out.hasUserInfo = !part(handle.get(), CURLUPART_USER).empty() || !part(handle.get(), CURLUPART_PASSWORD).empty();
  return !out.scheme.empty();
}

UrlScope::UrlScope(std::string_view serviceUrl, std::string_view webDomain)
    : webDomain_(lower(std::string(webDomain))) {
  ParsedUrl service;
  if (!parseUrl(serviceUrl, service) || service.host.empty())
    throw std::invalid_argument("invalid service address " + std::string(serviceUrl));
  serviceScheme_ = service.scheme;
  serviceHost_ = service.host;
  servicePort_ = service.port;
  bool defaultPort =
      (service.scheme == "https" && service.port == "443") || (service.scheme == "http" && service.port == "80");
  serviceOrigin_ = service.scheme + "://" + service.host + (defaultPort ? "" : ":" + service.port);
}

std::string UrlScope::refusal(std::string_view url) const {
  ParsedUrl target;
  if (!parseUrl(url, target) || target.host.empty()) return "Invalid URL: " + std::string(url);
  std::string outside = "URL not allowed: " + std::string(url);
  if (target.hasUserInfo) return outside;
  // A host with a trailing dot is refused outright, so it never reaches the host and suffix
  // comparisons below.
  if (target.host.back() == '.') return outside;
  bool onService = target.scheme == serviceScheme_ && target.host == serviceHost_ && target.port == servicePort_;
  // An exact match of the service address is allowed only for https or the loopback host; a
  // plain-http service on any other host falls through to the https-only checks.
  if (onService && (serviceScheme_ == "https" || serviceHost_ == "127.0.0.1")) return {};
  if (target.scheme != "https" || target.port != "443") return outside;
  if (serviceScheme_ == "https" && target.host == serviceHost_) return outside;  // another port of the service host
  std::string suffix = "." + webDomain_;
  // The host must be longer than ".domain", so the bare web domain itself does not match; only its
  // sub-domains do.
  if (!webDomain_.empty() && target.host.size() > suffix.size() && target.host.ends_with(suffix)) return {};
  return outside;
}

bool UrlScope::allows(std::string_view url) const {
  return refusal(url).empty();
}

}  // namespace quenby
