#include "ipc/caller_policy.h"

#include <regex>

#include "opener/opener_rule.h"

namespace quenby {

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
  return inPermissionSet(window.label);
}

CallerPolicy::Action CallerPolicy::navigation(const Caller&, std::string_view) const {
  return Action::Allow;
}

CallerPolicy::Action CallerPolicy::newWindow(const Caller&, std::string_view url) const {
  return openerAllows(url) ? Action::OpenExternally : Action::Refuse;
}

}  // namespace quenby
