/*
 * Connects WebKitGTK's two command transports to the dispatcher and turns each CommandOutcome into
 * that transport's reply. A scheme request is checked for POST and offered to the dispatcher's
 * refusal check. Its body is then read whole and passed to dispatchFrame, whose callback ends the
 * request through finish. A page message carries its JSON arguments as a string and goes to
 * dispatchArguments, whose callback replies through answer. Each callback holds a reference to its
 * request or message, so a late answer still finds it valid.
 */
#include "platform/gtk/gtk_command_channel.h"

#include <gio/gunixfdlist.h>
#include <libsoup/soup.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/gtk/gobject_ptr.h"

namespace quenby::platform::gtk {
namespace {

// Builds the whole body in one heap string owned by the GBytes below. A non-200 outcome becomes
// plain text. A shared region is read from its file and followed by its tail bytes, and a failed
// read reruns finish with a 500 instead.
void finish(WebKitURISchemeRequest* request, CommandOutcome outcome) {
  auto* text = new std::string;
  const char* type;
  if (outcome.status != 200) {
    *text = std::move(outcome.error);
    type = "text/plain; charset=utf-8";
  } else if (outcome.answer.shared) {
    const SharedBytes& shared = *outcome.answer.shared;
    text->assign(shared.length, '\0');
    if (!readFully(shared.file->get(), text->data(), shared.length, shared.offset)) {
      delete text;
      return finish(request, CommandOutcome::failure(500, "Cannot read the answer's bytes"));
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
  // The free function deletes the string when the last reference to the bytes goes, so text must
  // not be deleted here. The memory stream takes its own reference, which is why ours is dropped
  // right after.
  GBytes* bytes = g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, text);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), outcome.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), type);
  // The Cache-Control value no-store keeps the web view from storing command answers.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// A shared answer becomes a "shared" message carrying the offset and length as 64-bit integers,
// plus the tail bytes, with the descriptor in an attached list. A failed append is turned into a
// 500 error reply through this same function.
void answer(WebKitUserMessage* message, CommandOutcome outcome) {
  if (outcome.status == 200 && outcome.answer.shared) {
    // Only the descriptor and the region travel; the web process reads the bytes itself.
    const SharedBytes& shared = *outcome.answer.shared;
    auto files = GObjectPtr<GUnixFDList>::adopt(g_unix_fd_list_new());
    GError* error = nullptr;
    if (g_unix_fd_list_append(files.get(), shared.file->get(), &error) < 0) {
      std::string text = error ? error->message : "cannot pass a descriptor";
      g_clear_error(&error);
      return answer(message, CommandOutcome::failure(500, "Cannot hand over the answer: " + text));
    }
    // The tail is copied into the variant, with an element size of 1, so the outcome may go once
    // the reply is built.
    GVariant* tail = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, shared.tail.data(), shared.tail.size(), 1);
    GVariant* parameters =
        g_variant_new("(tt@ay)", static_cast<guint64>(shared.offset), static_cast<guint64>(shared.length), tail);
    return webkit_user_message_send_reply(message,
                                          webkit_user_message_new_with_fd_list("shared", parameters, files.get()));
  }
  GVariant* parameters;
  const char* kind;
  if (outcome.status != 200) {
    kind = "error";
    parameters = g_variant_new_string(outcome.error.c_str());
  } else if (outcome.answer.isBytes) {
    kind = "bytes";
    // Byte answers move into a heap string that the variant frees when done, avoiding another
    // copy; JSON and error texts are copied by g_variant_new_string.
    auto* bytes = new std::string(std::move(outcome.answer.bytes));
    parameters = g_variant_new_from_data(
        G_VARIANT_TYPE_BYTESTRING, bytes->data(), bytes->size(), TRUE,
        [](gpointer data) { delete static_cast<std::string*>(data); }, bytes);
  } else {
    kind = "json";
    parameters = g_variant_new_string(outcome.answer.json.dump().c_str());
  }
  webkit_user_message_send_reply(message, webkit_user_message_new(kind, parameters));
}

// A request without a body yields an empty string. A positive Content-Length reserves the buffer
// once. The stream is then read in 256 KiB chunks until it reports zero bytes, and a read error
// throws, which handleSchemeCall answers with 500.
std::string readBody(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  std::string raw;
  if (!stream) return raw;
  auto owner = GObjectPtr<GInputStream>::adopt(stream);
  // Size the buffer once instead of growing it by doubling.
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (goffset length = headers ? soup_message_headers_get_content_length(headers) : 0; length > 0)
    raw.reserve(static_cast<size_t>(length));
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

void handleSchemeCall(CommandDispatcher& dispatcher, WebKitURISchemeRequest* request, const Caller& caller) {
  // The command is the rest of the path once as many characters as the prefix holds are cut:
  // "/__ipc/opener.open" gives "opener.open".
  std::string command =
      std::string(webkit_uri_scheme_request_get_path(request)).substr(std::string_view(kCommandPathPrefix).size());
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A missing method or anything but POST gets 405 before the refusal check or any reading.
  if (!method || std::string_view(method) != "POST")
    return finish(request, CommandOutcome::failure(405, "Commands are POST requests"));
  // Refused calls are answered before their bodies are read.
  if (auto refused = dispatcher.refusal(caller, command)) return finish(request, std::move(*refused));
  std::string frame;
  try {
    frame = readBody(request);
  } catch (const std::exception& error) {
    return finish(request, CommandOutcome::failure(500, error.what()));
  }
  // Retained so the callback can still finish the request after this function returns, whenever
  // the dispatcher answers.
  auto owner = GObjectPtr<WebKitURISchemeRequest>::retain(request);
  dispatcher.dispatchFrame(caller, command, std::move(frame),
                           [owner](CommandOutcome outcome) { finish(owner.get(), std::move(outcome)); });
}

void handlePageMessage(CommandDispatcher& dispatcher, WebKitUserMessage* message, const Caller& caller) {
  // The message is retained first so every reply, the 400 for parameters that are not a string
  // included, goes through the same callback. The message name is taken as the command.
  auto owner = GObjectPtr<WebKitUserMessage>::retain(message);
  auto reply = [owner](CommandOutcome outcome) { answer(owner.get(), std::move(outcome)); };
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING))
    return reply(CommandOutcome::failure(400, "Malformed command message"));
  dispatcher.dispatchArguments(caller, webkit_user_message_get_name(message), g_variant_get_string(parameters, nullptr),
                               std::move(reply));
}

}  // namespace quenby::platform::gtk
