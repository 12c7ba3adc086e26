// The HTTP client's scope: whatever it allows is an https URL on the service or a web sub-domain.
#include <cstdint>
#include <string>

#include "http/url_scope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A release scope over https and a loopback development scope on port 8787, both with the same
  // web domain.
  static const quenby::UrlScope release("https://api.quenby.com", "quenby.com");
  static const quenby::UrlScope development("http://127.0.0.1:8787", "quenby.com");
  std::string url(reinterpret_cast<const char*>(data), size);
  quenby::ParsedUrl parsed;
  // parseUrl is the independent check: allows must accept nothing it rejects or places outside the
  // expected hosts.
  bool parses = quenby::parseUrl(url, parsed);
  if (release.allows(url)) {
    // Accepted release URLs must be https, without user info, on the service host or a sub-domain
    // of the web domain.
    bool inside = parses && parsed.scheme == "https" && !parsed.hasUserInfo &&
                  (parsed.host == "api.quenby.com" || parsed.host.ends_with(".quenby.com"));
    if (!inside) __builtin_trap();
  }
  if (development.allows(url)) {
    bool inside = parses && !parsed.hasUserInfo &&
                  ((parsed.scheme == "http" && parsed.host == "127.0.0.1" && parsed.port == "8787") ||
                   (parsed.scheme == "https" && parsed.host.ends_with(".quenby.com")));
    if (!inside) __builtin_trap();
  }
  return 0;
}
