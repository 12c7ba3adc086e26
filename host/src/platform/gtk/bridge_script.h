#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace quenby {

// The bridge object window.__QUENBY__ injected into the top frame before any page script runs:
// label, serviceUrl (the service origin this host talks to), publicUrl (the service's public web
// address, which links shared with other people start with), invoke(command, args, body) and
// listen(event, handler).
std::string bridgeScript(const std::string& label, const std::string& serviceUrl, const std::string& publicUrl);
// Routes clicks on target="_blank" links with an http, https, mailto or tel address to the
// URL opener instead of the web view.
std::string externalLinkScript();
// The script the host evaluates to deliver an event to the page's listeners.
std::string eventDispatchScript(const std::string& event, const nlohmann::json& payload);

}  // namespace quenby
