#pragma once
#include <memory>
#include <string>

#include "assets/asset_table.h"
#include "platform/platform.h"

namespace quenby {

// The application configuration: identity, the main window, the asset table and the policy
// its documents are served with.
struct AppConfig {
  std::string productName;
  std::string version;
  std::string identifier;
  std::string serviceUrl;
  std::string appOrigin;  // the page's origin: the custom scheme serving the asset table
  platform::WindowOptions mainWindow;
  std::unique_ptr<AssetTable> assets;
  std::string contentSecurityPolicy;
};

inline constexpr const char* kAppScheme = "quenby-app";
// The page's origin: the custom scheme serving the asset table.
inline constexpr const char* kAppOrigin = "quenby-app://localhost";

// Builds the configuration on its own thread with an 8 MiB stack and waits for it. When that
// thread cannot be created or the build fails, prints the error and exits with status 101.
// `serviceUrl` replaces the built-in service address when not empty (tests only, see Application).
AppConfig buildConfigurationOrExit(const std::string& serviceUrl);

}  // namespace quenby
