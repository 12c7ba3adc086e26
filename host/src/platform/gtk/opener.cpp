/*
 * Opens a URL with the desktop's default handler through GIO. A failed launch becomes a
 * runtime_error naming the URL and GIO's message, or "no handler" when GIO gives none.
 */
#include <gio/gio.h>

#include <stdexcept>

#include "platform/platform.h"

namespace quenby::platform {
namespace {

class GioOpener final : public Opener {
 public:
  void open(const std::string& url) override {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
      std::string message = error ? error->message : "no handler";
      g_clear_error(&error);
      throw std::runtime_error("Cannot open " + url + ": " + message);
    }
  }
};

}  // namespace

std::unique_ptr<Opener> createOpener() {
  return std::make_unique<GioOpener>();
}

}  // namespace quenby::platform
