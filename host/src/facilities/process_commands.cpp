// Process control: process.exit, process.restart.
#include "facilities/facilities.h"

namespace quenby {
namespace {

struct ExitArgs {
  int code;
  static ExitArgs parse(ArgReader& in) {
    // An absent code means 0. Codes outside int32 are rejected before narrowing to int, so
    // 2147483648 throws.
    int64_t code = in.optionalInteger("code").value_or(0);
    if (code < INT32_MIN || code > INT32_MAX) throw CommandArgumentError("Argument `code` must be a 32-bit integer");
    return {static_cast<int>(code)};
  }
};

}  // namespace

void registerProcessCommands(CommandRegistry& c, const ProcessControl& process) {
  // Exit and restart are handed to ProcessControl as they are.
  c.add<ExitArgs>("process.exit", [&process](ExitArgs& args) { process.exit(args.code); });
  c.add<NoArgs>("process.restart", [&process] { process.restart(); });
}

}  // namespace quenby
