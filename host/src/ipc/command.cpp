/*
 * Derives a URL's origin by plain string slicing, and the Caller of a request from its page URL
 * and optional Origin header.
 */
#include "ipc/command.h"

#include <algorithm>

namespace quenby {

std::string originOf(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return {};
  size_t end = std::min(url.find_first_of("/?#", scheme + 3), url.size());
  if (end == scheme + 3) return {};
  return std::string(url.substr(0, end));
}

Caller callerOfRequest(std::string label, std::string_view pageUrl, std::optional<std::string_view> requestOrigin) {
  std::string page = originOf(pageUrl);
  // A header equal to the page's origin is not marked as a frame; its frame stays Unknown rather
  // than Top.
  if (requestOrigin && *requestOrigin != page) return {std::move(label), std::string(*requestOrigin), Frame::Sub};
  return {std::move(label), std::move(page), Frame::Unknown};
}

}  // namespace quenby
