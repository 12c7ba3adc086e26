#pragma once
#include <httplib.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

// What every request must show before the service routes it or reads its body: its own address
// as Host (so a rebound DNS name reaches nothing), its own origin or the app's on a change, and a
// body it can take.
namespace quenby {
struct Context;
}

namespace quenby::http {

// What a route takes as its body. Routes not registered otherwise take JSON (or nothing).
enum class BodyKind {
  Json,
  // multipart/form-data: the form uploads.
  Upload,
  // Raw bytes of any type: the parts of a multipart upload.
  Part,
  // application/x-www-form-urlencoded: the provider stand-in's form.
  Form,
};

inline constexpr std::uint64_t kJsonBodyLimit = 1024 * 1024;
inline constexpr std::uint64_t kFormBodyLimit = 8 * 1024;
// The largest stored file, plus room for a form upload's multipart framing.
inline constexpr std::uint64_t kMaxFileSize = 50ULL * 1024 * 1024 * 1024;
inline constexpr std::uint64_t kUploadBodyLimit = kMaxFileSize + 1024 * 1024;
// More byte ranges than this in one Range header answer 416.
inline constexpr std::size_t kMaxRanges = 16;
// The origin of the desktop app's pages (its custom scheme); its requests to the service come
// through the host's HTTP client and carry no Origin, but the page's own may.
inline constexpr const char* kAppOrigin = "quenby-app://localhost";

class BodyRules {
 public:
  void allow(const std::string& method, const std::string& path_regex, BodyKind kind);
  BodyKind kind(const std::string& method, const std::string& path) const;

 private:
  struct Entry {
    std::string method;
    std::regex path;
    BodyKind kind;
  };
  std::vector<Entry> entries_;
};

// The Host values and origins this service answers to.
bool is_own_host(const Context& ctx, const std::string& host);
bool is_own_origin(const Context& ctx, const std::string& origin);

// Refuses what the service does not take, writing the answer; true when it did. Refusals made
// before the body was read end the connection.
bool refuse_request(const Context& ctx, const httplib::Request& request, httplib::Response& response);

}  // namespace quenby::http
