#pragma once
#include <string>
#include <vector>

namespace quenby {

// What the command line may change about a run. `--automation` (WebDriver control) exists only in
// development builds, for the integration tests; with it, and only then, the command line may
// name another loopback service (`--service-url=http://127.0.0.1:PORT`) and public address
// (`--public-url=http://127.0.0.1|localhost:PORT`). A release build ignores all three.
struct LaunchOptions {
  bool automation = false;
  std::string serviceUrl;  // without a trailing slash
  std::string publicUrl;   // the service address when the build names none
};

LaunchOptions readLaunchOptions(const std::vector<std::string>& arguments, bool development,
                                const std::string& builtServiceUrl, const std::string& builtPublicUrl);

}  // namespace quenby
