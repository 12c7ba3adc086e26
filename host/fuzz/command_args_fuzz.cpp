// A command call's body as the page sends it (length, JSON arguments, raw bytes), read the way
// the commands read their arguments.
#include <cstdint>
#include <string>

#include "ipc/command_args.h"
#include "ipc/command_body.h"
#include "ipc/command_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string raw(reinterpret_cast<const char*>(data), size);
  nlohmann::json args;
  std::string body;
  try {
    // Splits the framed input into arguments and body; a malformed frame throws and is caught at
    // the end.
    quenby::parseCommandBody(std::move(raw), args, body);
    // Any frame that parses must give an object, since every reader below looks names up in it.
    if (!args.is_object()) __builtin_trap();
    quenby::ArgReader in(args, body);
    for (const char* name : {"url", "method", "label", "rid", "path", "headers", "danger", "bodyLength"}) {
      // Each read is tried on its own, so a type mismatch from one reader still lets the others
      // run on the same name.
      auto attempt = [&](auto read) {
        try {
          read();
        } catch (const quenby::CommandArgumentError&) {
        }
      };
      attempt([&] { in.optionalString(name); });
      attempt([&] { in.optionalInteger(name); });
      attempt([&] { in.optionalBoolean(name); });
      attempt([&] { in.optionalNumber(name); });
      attempt([&] { in.string(name); });
      attempt([&] { in.integer(name); });
      // find sits outside attempt: it must not throw for any name.
      in.find(name);
    }
    // takeBody must return exactly the body parsed above.
    if (in.takeBody() != body) __builtin_trap();
  } catch (const quenby::CommandArgumentError&) {
  }
  return 0;
}
