/*
 * Turns a named call from either transport into one reply. The caller and command are checked
 * first, then the payload is parsed and bound to the command's argument struct. The bound call
 * then runs at once on the main thread, answers through its quick path, or goes to the background
 * executor. Every failure along the way (a refusal, an argument error, an exception from the
 * handler) becomes a CommandOutcome with a status instead of escaping, and background outcomes
 * come back through toMainThread before reply is called.
 */
#include "ipc/command_dispatcher.h"

#include <memory>

#include "ipc/command_body.h"

namespace quenby {
namespace {

// Runs `run`, turning what it throws into the outcome's status and message.
template <class Run>
CommandOutcome guarded(Run&& run) {
  // CommandArgumentError must be caught before std::exception because it derives from it through
  // std::runtime_error; in the other order every refused call would be answered 500.
  try {
    return {200, run(), {}};
  } catch (const CommandArgumentError& error) {
    return CommandOutcome::failure(400, error.what());
  } catch (const std::exception& error) {
    return CommandOutcome::failure(500, error.what());
  }
}

}  // namespace

CommandDispatcher::CommandDispatcher(const CommandRegistry& registry, const CallerPolicy& policy, Executor& background,
                                     ToMainThread toMainThread)
    : registry_(registry), policy_(policy), background_(background), toMainThread_(std::move(toMainThread)) {}

std::optional<CommandOutcome> CommandDispatcher::refusal(const Caller& caller, std::string_view command) const {
  if (!policy_.mayCall(caller)) return CommandOutcome::failure(403, policy_.refusal(caller, command));
  if (!registry_.find(command)) return CommandOutcome::failure(404, "Unknown command `" + std::string(command) + "`");
  return std::nullopt;
}

void CommandDispatcher::dispatchFrame(const Caller& caller, const std::string& command, std::string frame,
                                      Reply reply) {
  // The parse lambda captures `frame` by reference, which holds only because dispatch calls it
  // before returning.
  dispatch(
      caller, command, [&](nlohmann::json& args, std::string& body) { parseCommandBody(std::move(frame), args, body); },
      std::move(reply));
}

void CommandDispatcher::dispatchArguments(const Caller& caller, const std::string& command, std::string_view json,
                                          Reply reply) {
  // `json` is a string_view into the transport's buffer, read only while dispatch runs the parse
  // step synchronously.
  dispatch(
      caller, command, [&](nlohmann::json& args, std::string&) { args = parseCommandArguments(json); },
      std::move(reply));
}

template <class Parse>
void CommandDispatcher::dispatch(const Caller& caller, const std::string& command, Parse&& parse, Reply reply) {
  if (auto refused = refusal(caller, command)) return reply(std::move(*refused));
  // Cannot be null: refusal has just answered 404 for a command the registry does not find.
  const CommandRegistry::Entry& entry = *registry_.find(command);
  CommandRegistry::Bound bound;
  {
    nlohmann::json args;
    std::string body;
    // Parsing and binding run inside guarded so a malformed payload or a throw from Args::parse
    // becomes a 400 or 500 outcome; the empty Answer is discarded. args and body end with this
    // block, since bind keeps what it needs in the shared Args it captures.
    auto parsed = guarded([&] {
      parse(args, body);
      ArgReader reader(args, std::move(body));
      bound = entry.bind(caller, reader);
      return Answer();
    });
    if (parsed.status != 200) return reply(std::move(parsed));
  }
  if (entry.runOn == RunOn::Main) return reply(guarded(bound.run));
  if (bound.quick) {
    std::optional<Answer> quick;
    // A throw from the quick path is answered with its status on the spot; the command is not
    // retried on the background thread.
    auto outcome = guarded([&] {
      quick = bound.quick();
      return Answer();
    });
    if (outcome.status != 200) return reply(std::move(outcome));
    if (quick) return reply({200, std::move(*quick), {}});
  }
  background_.submit([run = std::move(bound.run), reply = std::move(reply), toMainThread = toMainThread_]() mutable {
    // The outcome sits behind a shared_ptr so copying the closure handed to toMainThread never
    // copies the answer's bytes.
    auto outcome = std::make_shared<CommandOutcome>(guarded(run));
    // What the command held goes here, on its thread; the reply travels to the main thread.
    run = nullptr;
    toMainThread([reply = std::move(reply), outcome] { reply(std::move(*outcome)); });
  });
}

}  // namespace quenby
