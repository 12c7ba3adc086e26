#pragma once
#include <string>
#include <string_view>

#include "ipc/command.h"

namespace quenby {

// What a page in one of the app's windows may do to the host: the single place that decides which
// callers reach the commands, which windows hear events, where a window may navigate and what
// becomes of a page's request for a new window. The transports and windows work out the Caller;
// this decides.
class CallerPolicy {
 public:
  // `serviceUrl` is the service's origin: the one address outside the app a window may show
  // (the service's own pages, and what they redirect to, such as a provider's consent pages).
  CallerPolicy(std::string appOrigin, std::string_view serviceUrl);

  // What a window does with a navigation or a request for a new window.
  enum class Action { Allow, Refuse, OpenExternally };

  // The permission set: windows labelled `main` or `window-*`, calling from a document of the
  // app's own origin (never from a frame of another origin inside it). Every registered command
  // is in the set.
  bool mayCall(const Caller& caller) const;
  // The message a refused caller gets.
  std::string refusal(const Caller& caller, std::string_view command) const;
  // Events go to the windows of the permission set, and only while they show the app's origin.
  bool deliversEvents(const Caller& window) const;
  // Whether a window showing `origin` runs as the app: the bridge, the clipboard, the opener.
  bool isApp(std::string_view origin) const { return origin == appOrigin_; }
  // A main-frame navigation of `window` (the origin it shows now) to `url`. From the app: its own
  // origin and the service are followed, other http(s) addresses go to the system's browser and
  // the rest is refused. A redirect, and any http(s) step once the window has left the app for
  // the service, is followed until the window is back on the app's origin.
  Action navigation(const Caller& window, std::string_view url, bool redirect) const;
  // A page's request for a new window (window.open, a target="_blank" link): never a window of
  // the host; from the app's own pages, an address the opener may open goes to the system's
  // handler; from any other page, nothing.
  Action newWindow(const Caller& window, std::string_view url) const;

  // The labels of the permission set, and those the front end may give the windows it opens.
  static bool inPermissionSet(std::string_view label);
  static bool isNewWindowLabel(std::string_view label);

  const std::string& appOrigin() const { return appOrigin_; }

 private:
  bool isService(std::string_view url) const;

  std::string appOrigin_;
  std::string serviceScheme_, serviceHost_, servicePort_;
};

}  // namespace quenby
