#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/caller_policy.h"
#include "ipc/command.h"
#include "ipc/command_registry.h"
#include "util/executor.h"

namespace quenby {

// Runs the page's calls, whichever road they came by: checks the caller against the policy and
// the command against the registry, parses the arguments into the command's struct, and runs it
// on the main thread or on the background executor. The reply is always made on the main thread:
// at once for refusals, bad arguments and main-thread commands, through `toMainThread` for
// background ones. Knows nothing of the platform; the transports live under platform/.
class CommandDispatcher {
 public:
  using Reply = std::function<void(CommandOutcome)>;
  // Hands work to the main thread from any thread.
  using ToMainThread = std::function<void(std::function<void()>)>;

  CommandDispatcher(const CommandRegistry& registry, const CallerPolicy& policy, Executor& background,
                    ToMainThread toMainThread);

  // A 403 (caller outside the permission set) or 404 (unknown command) for a call that may not
  // go on, decided before its payload is read; nothing for one that may.
  std::optional<CommandOutcome> refusal(const Caller& caller, std::string_view command) const;
  // A call whose payload is one frame: a little-endian u32 length, that many bytes of JSON
  // arguments, then the raw body bytes.
  void dispatchFrame(const Caller& caller, const std::string& command, std::string frame, Reply reply);
  // A call whose payload is the JSON arguments alone.
  void dispatchArguments(const Caller& caller, const std::string& command, std::string_view json, Reply reply);

 private:
  template <class Parse>
  void dispatch(const Caller& caller, const std::string& command, Parse&& parse, Reply reply);

  const CommandRegistry& registry_;
  const CallerPolicy& policy_;
  Executor& background_;
  ToMainThread toMainThread_;
};

}  // namespace quenby
