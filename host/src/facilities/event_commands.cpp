// Events the page sends to windows: event.emit, event.emit_to (listen and unlisten are the bridge's).
#include "facilities/facilities.h"
#include "facilities/windows.h"

namespace quenby {
namespace {

struct EmitArgs {
  std::string event;
  nlohmann::json payload;
  // A missing payload becomes JSON null.
  static EmitArgs parse(ArgReader& in) { return {in.string("event"), in.json().value("payload", nlohmann::json())}; }
};

struct EmitToArgs {
  std::string target;
  EmitArgs emit;
  static EmitToArgs parse(ArgReader& in) { return {in.string("target"), EmitArgs::parse(in)}; }
};

}  // namespace

void registerEventCommands(CommandRegistry& c, WindowSet& windows) {
  // Every window gets the event, the sender included.
  c.add<EmitArgs>("event.emit", [&windows](EmitArgs& args) { windows.emitToAll(args.event, args.payload); });
  c.add<EmitToArgs>("event.emit_to", [&windows](EmitToArgs& args) {
    auto* target = windows.find(args.target);
    // An unknown label is reported to the page as an argument error rather than ignored.
    if (!target) throw CommandArgumentError("No window labelled `" + args.target + "`");
    target->emit(args.emit.event, args.emit.payload);
  });
}

}  // namespace quenby
