// The command dispatcher without a display: who is refused, how bad arguments are answered, and
// that background commands run off the main thread and reply on it.
#include "ipc/command_dispatcher.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace quenby {
namespace {

constexpr const char* kApp = "quenby-app://localhost";

// parse reads name as required, times as an optional integer and the frame's raw bytes as body, so
// the greet cases exercise all three readers.
struct GreetArgs {
  std::string name;
  std::optional<int64_t> times;
  std::string body;
  static GreetArgs parse(ArgReader& in) { return {in.string("name"), in.optionalInteger("times"), in.takeBody()}; }
};

std::string frame(const std::string& json, const std::string& bytes) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((json.size() >> (8 * i)) & 0xff);
  return out + json + bytes;
}

class CommandDispatcherTest : public testing::Test {
 protected:
  // Registers the test commands. test.refuse throws the caller's error type and test.fail a
  // generic one. test.thread runs on the background executor and answers with its thread's hash.
  // test.quick answers from its first function when that returns a value, and otherwise runs the
  // second.
  CommandDispatcherTest() {
    registry_.add<GreetArgs>("test.greet", [this](const Caller& caller, GreetArgs& args) {
      ++runs_;
      return nlohmann::json{
          {"to", args.name}, {"from", caller.label}, {"times", args.times.value_or(1)}, {"body", args.body}};
    });
    registry_.add<NoArgs>("test.refuse", [] { throw CommandArgumentError("No such thing"); });
    registry_.add<NoArgs>("test.fail", [] { throw std::runtime_error("The disk is full"); });
    // A standard-library argument error deep inside a command is a failure of the host, not the caller's fault.
    registry_.add<NoArgs>("test.parse_number", [] { return std::stoi("many"); });
    registry_.add<NoArgs>(
        "test.thread", [] { return std::hash<std::thread::id>()(std::this_thread::get_id()); }, RunOn::Background);
    registry_.addWithQuickPath<GreetArgs>(
        "test.quick",
        [](GreetArgs& args) -> std::optional<Answer> {
          if (args.name == "ready") return Answer::of("at once");
          return std::nullopt;
        },
        [](GreetArgs&) { return Answer::of("later"); });
  }

  // One call, with whatever it posts to the main thread run as the main loop would.
  CommandOutcome call(const Caller& caller, const std::string& command, const std::string& json) {
    // Dispatches, then drains the main-thread queue until a reply lands, so both foreground and
    // background commands have finished when call() returns.
    std::optional<CommandOutcome> outcome;
    dispatcher_.dispatchArguments(caller, command, json, [&](CommandOutcome out) { outcome = std::move(out); });
    runMainThreadUntil([&] { return outcome.has_value(); });
    return *outcome;
  }

  template <class Done>
  void runMainThreadUntil(Done done) {
    // Waits on posted_ while the queue is empty. Each task runs with the lock released, because a
    // task that posts more work takes mutex_ in the dispatcher's callback and would otherwise
    // deadlock.
    while (!done()) {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [&] { return !mainThread_.empty(); });
      auto work = std::move(mainThread_.front());
      mainThread_.pop_front();
      lock.unlock();
      work();
    }
  }

  CommandRegistry registry_;
  CallerPolicy policy_{kApp, "https://api.quenby.com"};
  Executor background_{2};
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> mainThread_;
  // The dispatcher's post callback queues work for runMainThreadUntil to run on the test thread.
  CommandDispatcher dispatcher_{registry_, policy_, background_, [this](std::function<void()> work) {
                                  std::lock_guard lock(mutex_);
                                  mainThread_.push_back(std::move(work));
                                  posted_.notify_all();
                                }};
  Caller main_{"main", kApp, Frame::Top};
  int runs_ = 0;
};

TEST_F(CommandDispatcherTest, RefusesCallersOutsideThePermissionSetAndUnknownCommands) {
  struct Case {
    Caller caller;
    std::string command;
    int status;
  };
  for (const auto& [caller, command, status] : {
           Case{{"devtools", kApp, Frame::Top}, "test.greet", 403},
           Case{{"main", "https://evil.example", Frame::Top}, "test.greet", 403},
           Case{{"main", kApp, Frame::Sub}, "test.greet", 403}, Case{{"main", kApp, Frame::Top}, "test.nothing", 404},
           Case{{"devtools", kApp, Frame::Top}, "test.nothing", 403},  // the caller is checked first
       }) {
    auto outcome = call(caller, command, R"({"name": "Ava"})");
    EXPECT_EQ(outcome.status, status) << caller.label << " " << caller.origin << " " << command;
    // refusal() must report the same status as the dispatched call without running anything. For
    // an admitted caller and a known command it reports nothing, as the check below shows.
    EXPECT_EQ(dispatcher_.refusal(caller, command)->status, status);
  }
  // No refused or unknown call may have reached the handler.
  EXPECT_EQ(runs_, 0);
  EXPECT_FALSE(dispatcher_.refusal(main_, "test.greet"));
}

TEST_F(CommandDispatcherTest, BadArgumentsAreAnswered400BeforeTheCommandRuns) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Null counts as missing, and a float with a fraction or beyond the int64 range is not an
  // integer. A non-object and unparsable text each get their own message.
  for (const auto& [json, error] : {
           Case{R"({})", "Missing argument `name`"},
           Case{R"({"name": null})", "Missing argument `name`"},
           Case{R"({"name": 3})", "Argument `name` must be a string"},
           Case{R"({"name": "Ava", "times": 2.5})", "Argument `times` must be an integer"},
           Case{R"({"name": "Ava", "times": 1e30})", "Argument `times` must be an integer"},
           Case{R"([1])", "Command arguments must be an object"},
           Case{R"({"name": )", "Command arguments are not valid JSON"},
       }) {
    auto outcome = call(main_, "test.greet", json);
    EXPECT_EQ(outcome.status, 400) << json;
    EXPECT_EQ(outcome.error, error) << json;
  }
  EXPECT_EQ(runs_, 0);
  // 2.0 is accepted as the integer 2, and body is empty because an arguments-only call carries no
  // raw bytes.
  auto greeted = call(main_, "test.greet", R"({"name": "Ava", "times": 2.0})");
  EXPECT_EQ(greeted.status, 200);
  EXPECT_EQ(greeted.answer.json, (nlohmann::json{{"to", "Ava"}, {"from", "main"}, {"times", 2}, {"body", ""}}));
}

TEST_F(CommandDispatcherTest, OnlyACommandArgumentErrorIsTheCallersFault) {
  // The status depends on the exception type: CommandArgumentError gives 400 and anything else
  // gives 500, with the message kept. The std::invalid_argument from stoi is also 500.
  EXPECT_EQ(call(main_, "test.refuse", "").status, 400);
  EXPECT_EQ(call(main_, "test.refuse", "").error, "No such thing");
  EXPECT_EQ(call(main_, "test.fail", "").status, 500);
  EXPECT_EQ(call(main_, "test.fail", "").error, "The disk is full");
  EXPECT_EQ(call(main_, "test.parse_number", "").status, 500);
}

TEST_F(CommandDispatcherTest, AFrameCarriesArgumentsAndRawBytes) {
  std::optional<CommandOutcome> outcome;
  std::string bytes("\x00\xff\x01", 3);
  dispatcher_.dispatchFrame(main_, "test.greet", frame(R"({"name": "Liam"})", bytes),
                            [&](CommandOutcome out) { outcome = std::move(out); });
  // A main-thread command answers from dispatchFrame itself, so outcome is set without draining
  // the queue.
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->answer.json["body"], bytes);
  // A two-byte frame, shorter than its own length prefix, is answered 400 before the command runs.
  dispatcher_.dispatchFrame(main_, "test.greet", std::string("\x09\x00", 2),
                            [&](CommandOutcome out) { outcome = std::move(out); });
  EXPECT_EQ(outcome->status, 400);
  EXPECT_EQ(outcome->error, "Malformed command body");
}

TEST_F(CommandDispatcherTest, BackgroundCommandsRunOffTheMainThreadAndReplyOnIt) {
  std::optional<CommandOutcome> outcome;
  dispatcher_.dispatchArguments(main_, "test.thread", "", [&](CommandOutcome out) { outcome = std::move(out); });
  EXPECT_FALSE(outcome);  // the reply waits for the main thread
  runMainThreadUntil([&] { return outcome.has_value(); });
  // The reply carries the worker thread's id hash, which must differ from the test thread's.
  EXPECT_NE(outcome->answer.json.get<size_t>(), std::hash<std::thread::id>()(std::this_thread::get_id()));

  // The quick path answers on the spot when it can, else the command goes to the executor.
  outcome.reset();
  // With name ready the quick function answers before dispatchArguments returns. Any other name
  // falls through to the second function on the executor, so call() has to drain the queue.
  dispatcher_.dispatchArguments(main_, "test.quick", R"({"name": "ready"})",
                                [&](CommandOutcome out) { outcome = std::move(out); });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->answer.json, "at once");
  EXPECT_EQ(call(main_, "test.quick", R"({"name": "later"})").answer.json, "later");
}

TEST(CommandRegistry, ANameIsRegisteredOnce) {
  CommandRegistry registry;
  // A second add under the same name throws logic_error instead of replacing the first.
  registry.add<NoArgs>("app.name", [] { return "Quenby"; });
  EXPECT_THROW(registry.add<NoArgs>("app.name", [] { return "Other"; }), std::logic_error);
}

}  // namespace
}  // namespace quenby
