#include "ipc/caller_policy.h"

#include <regex>

#include "http/url_scope.h"
#include "opener/opener_rule.h"

namespace quenby {

CallerPolicy::CallerPolicy(std::string appOrigin, std::string_view serviceUrl) : appOrigin_(std::move(appOrigin)) {
  ParsedUrl service;
  if (parseUrl(serviceUrl, service)) {
    serviceScheme_ = service.scheme;
    serviceHost_ = service.host;
    servicePort_ = service.port;
  }
}

bool CallerPolicy::inPermissionSet(std::string_view label) {
  return label == "main" || label.starts_with("window-");
}

bool CallerPolicy::isNewWindowLabel(std::string_view label) {
  static const std::regex kLabel("window-[A-Za-z0-9_-]{1,100}");
  return std::regex_match(label.begin(), label.end(), kLabel);
}

bool CallerPolicy::mayCall(const Caller& caller) const {
  return inPermissionSet(caller.label) && caller.origin == appOrigin_ && caller.frame != Frame::Sub;
}

std::string CallerPolicy::refusal(const Caller& caller, std::string_view command) const {
  if (!inPermissionSet(caller.label))
    return "Window `" + caller.label + "` is not allowed to call `" + std::string(command) + "`";
  if (caller.frame == Frame::Sub)
    return "A frame inside the page is not allowed to call `" + std::string(command) + "`";
  return "A page of " + (caller.origin.empty() ? std::string("no origin") : caller.origin) +
         " is not allowed to call `" + std::string(command) + "`";
}

bool CallerPolicy::deliversEvents(const Caller& window) const {
  return inPermissionSet(window.label) && isApp(window.origin);
}

// https on the service's host; a development build's plain-http loopback service at its exact origin.
bool CallerPolicy::isService(std::string_view url) const {
  ParsedUrl parsed;
  if (serviceHost_.empty() || !parseUrl(url, parsed) || parsed.hasUserInfo || parsed.host != serviceHost_) return false;
  return parsed.scheme == "https" || (parsed.scheme == serviceScheme_ && parsed.port == servicePort_);
}

CallerPolicy::Action CallerPolicy::navigation(const Caller& window, std::string_view url, bool redirect) const {
  // WebKit asks for frames inside the page too: the app's own blob: addresses (downloads, PDF
  // previews) and empty frames stay with the page that made them.
  bool appBlob = url.starts_with("blob:") && originOf(url.substr(5)) == appOrigin_;
  if (originOf(url) == appOrigin_ || appBlob || url == "about:blank" || url == "about:srcdoc" || isService(url))
    return Action::Allow;
  ParsedUrl parsed;
  bool web = parseUrl(url, parsed) && (parsed.scheme == "https" || parsed.scheme == "http");
  if (!web) return Action::Refuse;
  // Only a navigation the app allowed (to the service) can be a redirect or leave the app's origin.
  if (redirect || !isApp(window.origin)) return Action::Allow;
  return Action::OpenExternally;
}

CallerPolicy::Action CallerPolicy::newWindow(const Caller& window, std::string_view url) const {
  return isApp(window.origin) && openerAllows(url) ? Action::OpenExternally : Action::Refuse;
}

}  // namespace quenby
