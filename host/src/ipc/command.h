#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/command_error.h"
#include "util/unique_fd.h"

namespace quenby {

// Which frame of its page a call or a navigation comes from, as far as the transport can tell.
enum class Frame { Top, Sub, Unknown };

// Who is on the other end of a call: the window's label, the origin of the document that calls
// (scheme, host and port) and its frame. Events and navigations are decided for the same triple:
// the window, the origin it shows and the frame.
struct Caller {
  std::string label;
  std::string origin;
  Frame frame = Frame::Unknown;
};

// The origin of an absolute URL ("quenby-app://localhost/x" → "quenby-app://localhost"); empty
// for a URL without an authority (about:blank, data:), whose origin is opaque.
std::string originOf(std::string_view url);

// The caller of a request a page sent from the document at `pageUrl`, with the `Origin` header it
// carried if any. A header that names another origin than the page's comes from a frame inside
// it: the call is that frame's.
Caller callerOfRequest(std::string label, std::string_view pageUrl, std::optional<std::string_view> requestOrigin);

// Bytes that stay in a shared file: `length` bytes at `offset`, then `tail`. The page channel
// passes the descriptor and the web process reads them itself; the scheme road reads them here.
struct SharedBytes {
  std::shared_ptr<UniqueFd> file;
  uint64_t offset = 0;
  size_t length = 0;
  std::string tail;
};

// What a command answers: JSON, or raw bytes (sent as application/octet-stream), given in one
// piece or left in a shared file.
struct Answer {
  bool isBytes = false;
  nlohmann::json json;
  std::string bytes;
  std::optional<SharedBytes> shared;
  static Answer of(nlohmann::json value) { return {false, std::move(value), {}, {}}; }
  static Answer ofBytes(std::string value) { return {true, nullptr, std::move(value), {}}; }
  static Answer ofShared(SharedBytes value) { return {true, nullptr, {}, std::move(value)}; }
};

// How a call ended, in the scheme road's HTTP terms: 200 with the answer, or an error status
// (400 bad arguments, 403 refused caller, 404 unknown command, 405 not a POST, 500 failure) with
// the message the page's promise rejects with.
struct CommandOutcome {
  int status = 200;
  Answer answer;
  std::string error;
  static CommandOutcome failure(int status, std::string message) { return {status, {}, std::move(message)}; }
};

}  // namespace quenby
