// The URL opener: opener.open — web, mail and phone addresses to the system's handler.
#include "facilities/facilities.h"
#include "opener/opener_rule.h"

namespace quenby {
namespace {

struct OpenArgs {
  std::string url;
  static OpenArgs parse(ArgReader& in) {
    std::string url = in.string("path");
    if (in.optionalString("with")) throw CommandArgumentError("Opening with a named program is not allowed");
    if (!openerAllows(url))
      throw CommandArgumentError("Not allowed to open " + url + ": only http, https, mailto and tel URLs");
    return {openerAddress(url)};
  }
};

}  // namespace

void registerOpenerCommands(CommandRegistry& c, platform::Opener& opener) {
  c.add<OpenArgs>("opener.open", [&opener](OpenArgs& args) { opener.open(args.url); });
}

}  // namespace quenby
