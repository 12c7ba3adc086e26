#pragma once
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ipc/command.h"
#include "ipc/command_args.h"

namespace quenby {

// Where a command runs: on the main thread, or on the background executor because it may block
// (HTTP, downloads); a background command's reply is still finished on the main thread.
enum class RunOn { Main, Background };

// Every command the page may call, by name. Each facility registers its own with the struct its
// arguments are parsed into:
//
//   registry.add<FullscreenArgs>("window.set_fullscreen", [&](const Caller& caller, FullscreenArgs& args) { … });
//
// A handler takes (const Caller&, Args&), (Args&) or nothing, and returns an Answer, something
// JSON can hold, or nothing (answered null).
class CommandRegistry {
 public:
  // A call whose arguments have been parsed, ready to run.
  struct Bound {
    std::function<Answer()> run;
    // For a background command with a quick path: tried on the main thread first, it answers
    // when it can do so without waiting (else nothing, and the command goes to the executor).
    std::function<std::optional<Answer>()> quick;
  };
  struct Entry {
    RunOn runOn = RunOn::Main;
    // Parses the arguments (throwing CommandArgumentError) and binds them to the handler.
    std::function<Bound(const Caller&, ArgReader&)> bind;
  };

  template <class Args, class Handler>
  void add(std::string name, Handler handler, RunOn runOn = RunOn::Main) {
    insert(std::move(name), {runOn, [handler = std::move(handler)](const Caller& caller, ArgReader& reader) {
                               auto args = std::make_shared<Args>(Args::parse(reader));
                               return Bound{[handler, caller, args] { return invoke(handler, caller, *args); }, {}};
                             }});
  }

  // A background command with a quick path (see Bound::quick); both get the same arguments, and
  // the caller when they take one.
  template <class Args, class Quick, class Handler>
  void addWithQuickPath(std::string name, Quick quick, Handler handler) {
    insert(std::move(name), {RunOn::Background, [quick = std::move(quick), handler = std::move(handler)](
                                                    const Caller& caller, ArgReader& reader) {
                               auto args = std::make_shared<Args>(Args::parse(reader));
                               return Bound{[handler, caller, args] { return invoke(handler, caller, *args); },
                                            [quick, caller, args]() -> std::optional<Answer> {
                                              if constexpr (std::is_invocable_v<const Quick&, const Caller&, Args&>)
                                                return quick(caller, *args);
                                              else
                                                return quick(*args);
                                            }};
                             }});
  }

  const Entry* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  void insert(std::string name, Entry entry);

  template <class Handler, class Args>
  static Answer invoke(const Handler& handler, const Caller& caller, Args& args) {
    if constexpr (std::is_invocable_v<const Handler&, const Caller&, Args&>)
      return answer([&] { return handler(caller, args); });
    else if constexpr (std::is_invocable_v<const Handler&, Args&>)
      return answer([&] { return handler(args); });
    else
      return answer([&] { return handler(); });
  }

  template <class Call>
  static Answer answer(Call&& call) {
    using Result = decltype(call());
    if constexpr (std::is_void_v<Result>) {
      call();
      return Answer::of(nullptr);
    } else if constexpr (std::is_same_v<std::decay_t<Result>, Answer>) {
      return call();
    } else {
      return Answer::of(nlohmann::json(call()));
    }
  }

  std::map<std::string, Entry, std::less<>> commands_;
};

}  // namespace quenby
