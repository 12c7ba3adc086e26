#pragma once
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "util/unique_fd.h"
#include "ipc/command_error.h"

namespace quenby {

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

struct CommandCall {
  std::string command;
  std::string label;  // of the calling window
  nlohmann::json args;
  std::string body;  // raw bytes after the arguments
};

// A command throws CommandArgumentError for a refused call (answered 400) and anything else
// derived from std::exception for a failure (answered 500); the message travels to the page.
using CommandHandler = std::function<Answer(CommandCall&)>;
// For a background command: tried first on the main thread, answers at once when it can do so
// without waiting (else nothing, and the command goes to its thread).
using QuickHandler = std::function<std::optional<Answer>(CommandCall&)>;

// The page-to-host command channel, reached two ways:
// - a POST to <app origin>/__ipc/<command> whose body is a little-endian u32 length, that many
//   bytes of JSON arguments, then the raw body bytes (the only road that carries bytes up);
// - a user message from the page-channel web extension named after the command, with the JSON
//   arguments as its string parameter, answered with a "json", "bytes", "shared" (a region of a
//   shared file whose descriptor travels with the message) or "error" message. Its answers reach
//   the page in one piece, where the scheme road feeds them 8 KiB per turn.
// Calls from a window outside the permission set are refused before any command runs.
class CommandChannel {
 public:
  static constexpr const char* kPathPrefix = "/__ipc/";

  // `background` commands run on their own thread (they may block: HTTP, downloads); the
  // others run on the main thread.
  void add(const std::string& name, CommandHandler handler, bool background = false);
  // A background command with a quick path: a hop to a thread and back saved when data is there.
  void add(const std::string& name, QuickHandler quick, CommandHandler handler);
  // `label` is the calling window's label, empty when the call comes from no page of ours.
  void handle(WebKitURISchemeRequest* request, const std::string& label);
  void handle(WebKitUserMessage* message, const std::string& label);
  std::vector<std::string> names() const;

  struct Outcome {
    int status = 200;
    Answer answer;
    std::string error;
  };

 private:
  using Reply = std::function<void(Outcome)>;
  // Runs the call and replies on the main thread.
  void dispatch(std::shared_ptr<CommandCall> call, Reply reply);

  struct Entry {
    CommandHandler handler;
    bool background;
    QuickHandler quick;
  };
  std::map<std::string, Entry> commands_;
};

}  // namespace quenby
