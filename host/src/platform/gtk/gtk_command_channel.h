#pragma once
#include <webkit2/webkit2.h>

#include "ipc/command.h"
#include "ipc/command_dispatcher.h"

namespace quenby::platform::gtk {

// The page's two roads to the commands on WebKitGTK, each handing its calls to the dispatcher:
// - the scheme road: a POST to <app origin>/__ipc/<command> whose body is one frame (a
//   little-endian u32 length, that many bytes of JSON arguments, then the raw body bytes), the
//   only road that carries bytes up;
// - the page channel: a user message from the web-process extension named after the command, with
//   the JSON arguments as its string parameter, answered with a "json", "bytes", "shared" (a region
//   of a shared file whose descriptor travels with the message) or "error" message. Its answers
//   reach the page in one piece, where the scheme road feeds them 8 KiB per turn.
// The caller — window label, origin, frame — is the transport's to work out; the policy decides.
inline constexpr const char* kCommandPathPrefix = "/__ipc/";

void handleSchemeCall(CommandDispatcher& dispatcher, WebKitURISchemeRequest* request, const Caller& caller);
void handlePageMessage(CommandDispatcher& dispatcher, WebKitUserMessage* message, const Caller& caller);

}  // namespace quenby::platform::gtk
