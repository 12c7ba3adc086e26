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
  explicit CallerPolicy(std::string appOrigin) : appOrigin_(std::move(appOrigin)) {}

  // What a window does with a navigation or a request for a new window.
  enum class Action { Allow, Refuse, OpenExternally };

  // The permission set: windows labelled `main` or `window-*`, calling from a document of the
  // app's own origin (never from a frame of another origin inside it). Every registered command
  // is in the set.
  bool mayCall(const Caller& caller) const;
  // The message a refused caller gets.
  std::string refusal(const Caller& caller, std::string_view command) const;
  // Events go to the windows of the permission set.
  bool deliversEvents(const Caller& window) const;
  // A navigation of `window` (the origin it shows now) to `url`: followed.
  Action navigation(const Caller& window, std::string_view url) const;
  // A page's request for a new window (window.open, a target="_blank" link): never a window of
  // the host; an address the opener may open goes to the system's handler.
  Action newWindow(const Caller& window, std::string_view url) const;

  // The labels of the permission set, and those the front end may give the windows it opens.
  static bool inPermissionSet(std::string_view label);
  static bool isNewWindowLabel(std::string_view label);

  const std::string& appOrigin() const { return appOrigin_; }

 private:
  std::string appOrigin_;
};

}  // namespace quenby
