/*
 * Runs named commands that pages send to the host over two transports: scheme requests (handle
 * with a WebKitURISchemeRequest) and user messages (handle with a WebKitUserMessage). Both build a
 * shared CommandCall and pass it to dispatch. dispatch checks the window, finds the command, then
 * runs its handler on the calling thread, through its quick path, or on a detached thread. A reply
 * callback carries the Outcome back to the transport, where finish writes an HTTP response and
 * answer writes a user-message reply.
 */
#include "ipc/command_channel.h"

#include <gio/gunixfdlist.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "ipc/command_body.h"
#include "ipc/permissions.h"
#include "util/gobject_ptr.h"
#include "ipc/command_error.h"

namespace quenby {
namespace {

using Outcome = CommandChannel::Outcome;

// The response text lives in a heap string, and the GBytes frees it, so no copy is made of the
// answer.
void finish(WebKitURISchemeRequest* request, Outcome outcome) {
  auto* text = new std::string;
  const char* type;
  if (outcome.status != 200) {
    *text = std::move(outcome.error);
    type = "text/plain; charset=utf-8";
  } else if (outcome.answer.shared) {
    const SharedBytes& shared = *outcome.answer.shared;
    text->assign(shared.length, '\0');
    // A shared answer is copied here from the file, then its tail is appended. On a failed read
    // the string is freed and the request is finished again as a 500.
    if (!readFully(shared.file->get(), text->data(), shared.length, shared.offset)) {
      delete text;
      return finish(request, {500, {}, "Cannot read the answer's bytes"});
    }
    text->append(shared.tail);
    type = "application/octet-stream";
  } else if (outcome.answer.isBytes) {
    *text = std::move(outcome.answer.bytes);
    type = "application/octet-stream";
  } else {
    *text = outcome.answer.json.dump();
    type = "application/json";
  }
  GBytes* bytes = g_bytes_new_with_free_func(text->data(), text->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, text);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  // Dropping this reference is safe because the memory stream holds its own reference to the
  // bytes.
  g_bytes_unref(bytes);
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), outcome.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void answer(WebKitUserMessage* message, Outcome outcome) {
  // A shared answer sends the descriptor in a fd list with the offset, length and tail as (tt@ay);
  // every other answer becomes an "error", "bytes" or "json" reply.
  if (outcome.status == 200 && outcome.answer.shared) {
    // Only the descriptor and the region travel; the web process reads the bytes itself.
    const SharedBytes& shared = *outcome.answer.shared;
    auto files = GObjectPtr<GUnixFDList>::adopt(g_unix_fd_list_new());
    GError* error = nullptr;
    if (g_unix_fd_list_append(files.get(), shared.file->get(), &error) < 0) {
      // If the append fails, the reply is a 500 error instead of a shared answer.
      std::string text = error ? error->message : "cannot pass a descriptor";
      g_clear_error(&error);
      return answer(message, {500, {}, "Cannot hand over the answer: " + text});
    }
    GVariant* tail = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, shared.tail.data(), shared.tail.size(), 1);
    GVariant* parameters = g_variant_new("(tt@ay)", static_cast<guint64>(shared.offset), static_cast<guint64>(shared.length), tail);
    return webkit_user_message_send_reply(message, webkit_user_message_new_with_fd_list("shared", parameters, files.get()));
  }
  GVariant* parameters;
  const char* kind;
  if (outcome.status != 200) {
    kind = "error";
    parameters = g_variant_new_string(outcome.error.c_str());
  } else if (outcome.answer.isBytes) {
    kind = "bytes";
    // The bytes move into a heap string that the GVariant frees when done, so they are not copied.
    auto* bytes = new std::string(std::move(outcome.answer.bytes));
    parameters = g_variant_new_from_data(G_VARIANT_TYPE_BYTESTRING, bytes->data(), bytes->size(), TRUE,
                                         [](gpointer data) { delete static_cast<std::string*>(data); }, bytes);
  } else {
    kind = "json";
    // g_variant_new_string copies its argument, so the temporary dump() result may be destroyed at
    // the end of this statement.
    parameters = g_variant_new_string(outcome.answer.json.dump().c_str());
  }
  webkit_user_message_send_reply(message, webkit_user_message_new(kind, parameters));
}

// Runs `run`, turning what it throws into the outcome's status and message.
template <class Run>
Outcome guarded(Run&& run) {
  Outcome outcome;
  try {
    run(outcome);
  } catch (const CommandArgumentError& error) {
    outcome.status = 400;
    outcome.error = error.what();
  } catch (const std::exception& error) {
    outcome.status = 500;
    outcome.error = error.what();
  }
  return outcome;
}

Outcome runHandler(const CommandHandler& handler, CommandCall& call) {
  return guarded([&](Outcome& outcome) { outcome.answer = handler(call); });
}

// Nothing when the quick path cannot answer without waiting.
std::optional<Outcome> runQuickHandler(const QuickHandler& handler, CommandCall& call) {
  // A quick handler that throws still counts as answered, so its error is replied with at once and
  // the background handler never runs.
  bool answered = true;
  Outcome outcome = guarded([&](Outcome& out) {
    std::optional<Answer> answer = handler(call);
    if (answer) out.answer = std::move(*answer);
    else answered = false;
  });
  if (!answered) return std::nullopt;
  return outcome;
}

std::string readBody(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  std::string raw;
  if (!stream) return raw;
  // Adopting the stream releases it on every return, including the throw below.
  auto owner = GObjectPtr<GInputStream>::adopt(stream);
  // Size the buffer once instead of growing it by doubling.
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  // Reserving uses Content-Length only when it is positive; a missing length still reads
  // everything, with the string growing as needed.
  if (goffset length = headers ? soup_message_headers_get_content_length(headers) : 0; length > 0)
    raw.reserve(static_cast<size_t>(length));
  // The 256 KiB chunk lives on the stack of whichever thread calls this.
  char chunk[256 * 1024];
  while (true) {
    GError* error = nullptr;
    gssize read = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, &error);
    if (read < 0) {
      std::string message = error ? error->message : "read failed";
      g_clear_error(&error);
      throw std::runtime_error("Cannot read the command body: " + message);
    }
    if (read == 0) break;
    raw.append(chunk, static_cast<size_t>(read));
  }
  return raw;
}

}  // namespace

void CommandChannel::add(const std::string& name, CommandHandler handler, bool background) {
  // A plain handler has no quick path; background decides whether dispatch runs it on its own
  // thread.
  commands_[name] = {std::move(handler), background, {}};
}

void CommandChannel::add(const std::string& name, QuickHandler quick, CommandHandler handler) {
  // A command with a quick path always has background set, so a quick handler that declines falls
  // back to a thread.
  commands_[name] = {std::move(handler), true, std::move(quick)};
}

std::vector<std::string> CommandChannel::names() const {
  std::vector<std::string> out;
  // The names come out in the order commands_ iterates.
  for (const auto& [name, entry] : commands_) out.push_back(name);
  return out;
}

void CommandChannel::handle(WebKitURISchemeRequest* request, const std::string& label) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  auto call = std::make_shared<CommandCall>();
  call->command = path.substr(std::string_view(kPathPrefix).size());
  call->label = label;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // Any method other than POST is refused before the path's command is checked or the body read.
  if (!method || std::string_view(method) != "POST") return finish(request, {405, {}, "Commands are POST requests"});
  // Refused calls are answered before their bodies are read.
  if (!windowMayCall(label) || !commands_.contains(call->command)) return dispatch(call, [request](Outcome outcome) { finish(request, std::move(outcome)); });
  try {
    parseCommandBody(readBody(request), call->args, call->body);
  } catch (const CommandArgumentError& error) {
    return finish(request, {400, {}, error.what()});
  } catch (const std::exception& error) {
    return finish(request, {500, {}, error.what()});
  }
  // Taking a reference keeps the request alive until a background handler's reply is finished on
  // the main thread.
  auto owner = GObjectPtr<WebKitURISchemeRequest>::retain(request);
  dispatch(call, [owner](Outcome outcome) { finish(owner.get(), std::move(outcome)); });
}

void CommandChannel::handle(WebKitUserMessage* message, const std::string& label) {
  auto call = std::make_shared<CommandCall>();
  call->command = webkit_user_message_get_name(message);
  call->label = label;
  auto owner = GObjectPtr<WebKitUserMessage>::retain(message);
  Reply reply = [owner](Outcome outcome) { answer(owner.get(), std::move(outcome)); };
  GVariant* parameters = webkit_user_message_get_parameters(message);
  // The message's parameters must be a single string of JSON arguments; there are no raw body
  // bytes on this path, so call->body stays empty.
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) return reply({400, {}, "Malformed command message"});
  // Arguments are parsed only for a permitted window and a known command; dispatch answers the
  // others with 403 or 404.
  if (windowMayCall(label) && commands_.contains(call->command)) {
    try {
      call->args = parseCommandArguments(g_variant_get_string(parameters, nullptr));
    } catch (const CommandArgumentError& error) {
      return reply({400, {}, error.what()});
    }
  }
  dispatch(call, std::move(reply));
}

void CommandChannel::dispatch(std::shared_ptr<CommandCall> call, Reply reply) {
  // The permission check comes before the lookup, so a refused window learns nothing about which
  // commands exist.
  if (!windowMayCall(call->label)) return reply({403, {}, "Window `" + call->label + "` is not allowed to call `" + call->command + "`"});
  auto found = commands_.find(call->command);
  if (found == commands_.end()) return reply({404, {}, "Unknown command `" + call->command + "`"});
  // A foreground command runs to completion on the calling thread, and its reply goes out before
  // dispatch returns.
  if (!found->second.background) return reply(runHandler(found->second.handler, *call));
  if (found->second.quick) {
    std::optional<Outcome> quick = runQuickHandler(found->second.quick, *call);
    if (quick) return reply(std::move(*quick));
  }

  // The reply is finished on the main thread, as WebKit requires.
  CommandHandler handler = found->second.handler;
  std::thread([handler, call, reply = std::move(reply)] {
    struct Done {
      Reply reply;
      Outcome outcome;
    };
    // Done is allocated on the heap and passed to the main loop, and the idle callback takes
    // ownership and frees it after replying.
    auto* done = new Done{reply, runHandler(handler, *call)};
    // The idle source runs the reply on the thread that runs the default main context, at high
    // idle priority, and it runs only once because the callback returns G_SOURCE_REMOVE.
    g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        [](gpointer data) -> gboolean {
          std::unique_ptr<Done> done(static_cast<Done*>(data));
          done->reply(std::move(done->outcome));
          return G_SOURCE_REMOVE;
        },
        done, nullptr);
  }).detach();
}

}  // namespace quenby
