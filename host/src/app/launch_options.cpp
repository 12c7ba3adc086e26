/*
 * Decides which service and public addresses a run uses. It starts from the built-in values and
 * lets loopback overrides on the command line replace them only when automation is on. Automation
 * needs both a development build and the --automation flag after the program name. Both addresses
 * come out without trailing slashes, and an empty public address falls back to the service
 * address.
 */
#include "app/launch_options.h"

#include <algorithm>
#include <regex>

namespace quenby {
namespace {

std::string withoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace

LaunchOptions readLaunchOptions(const std::vector<std::string>& arguments, bool development,
                                const std::string& builtServiceUrl, const std::string& builtPublicUrl) {
  LaunchOptions options;
  options.serviceUrl = builtServiceUrl;
  std::string publicUrl = builtPublicUrl;
  // begin() + 1 skips the program name; the size check keeps that iterator in range for an empty
  // list.
  options.automation = development && arguments.size() > 1 &&
                       std::find(arguments.begin() + 1, arguments.end(), "--automation") != arguments.end();
  static const std::regex kLoopback("--service-url=(http://127\\.0\\.0\\.1:[0-9]{1,5})");
  static const std::regex kLoopbackPublic("--public-url=(http://(127\\.0\\.0\\.1|localhost):[0-9]{1,5})");
  for (const auto& argument : arguments) {
    std::smatch match;
    // Every argument is checked; when several match, the last one wins.
    if (options.automation && std::regex_match(argument, match, kLoopback)) options.serviceUrl = match[1];
    if (options.automation && std::regex_match(argument, match, kLoopbackPublic)) publicUrl = match[1];
  }
  options.serviceUrl = withoutTrailingSlash(options.serviceUrl);
  // The fallback uses the already trimmed service address.
  options.publicUrl = withoutTrailingSlash(publicUrl.empty() ? options.serviceUrl : publicUrl);
  return options;
}

}  // namespace quenby
