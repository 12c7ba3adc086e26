#pragma once
#include <string>
#include <string_view>

namespace quenby {

// Which URLs the HTTP client facility may reach: https URLs on the service host (at the
// service's port) or on any sub-domain of the product's web domain (at the default port).
// A service address of http://127.0.0.1:PORT (a development build) allows exactly that origin.
// URLs are parsed by the same parser the transfer uses, so what is checked is what is fetched.
class UrlScope {
 public:
  UrlScope(std::string_view serviceUrl, std::string_view webDomain);

  bool allows(std::string_view url) const;
  // The reason a URL is refused, or empty when it is allowed.
  std::string refusal(std::string_view url) const;
  const std::string& serviceHost() const { return serviceHost_; }
  const std::string& serviceOrigin() const { return serviceOrigin_; }

 private:
  std::string serviceScheme_;
  std::string serviceHost_;
  std::string servicePort_;
  std::string serviceOrigin_;
  std::string webDomain_;
};

struct ParsedUrl {
  std::string scheme, host, port, path;
  bool hasUserInfo = false;
};
// Parses an absolute URL; false when it is not one. Scheme and host come back lower-cased, the
// port always filled in (the scheme's default when absent).
bool parseUrl(std::string_view url, ParsedUrl& out);

}  // namespace quenby
