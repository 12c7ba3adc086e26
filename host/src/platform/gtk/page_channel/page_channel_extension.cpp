// Loaded by WebKit into each web process. WebKitGTK hands custom-scheme responses to the page
// 8 KiB per main-loop turn, which caps the HTTP facility's downloads far below the network; this
// gives the app's own top-level documents a second road to the host's commands: a user message
// to the web view, whose reply carries bytes in one piece and lands in an ArrayBuffer.
//
// Large answers (response bodies) do not travel in the message: the host leaves them in shared
// memory and sends a read-only descriptor with the region, which is copied here from a mapping
// of that memory straight into the page's ArrayBuffer — the one copy between the host and the page.
//
// The page sees one function, `__quenbyPageChannel(command, argsJson, resolve, reject)`, which the
// bridge script takes and removes before any page script runs. `resolve` receives the JSON text of
// the answer, or an ArrayBuffer for commands that answer bytes; `reject` receives the message.
#include <gio/gunixfdlist.h>
#include <sys/mman.h>
#include <webkit2/webkit-web-extension.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "http/ring_views.h"
#include "util/unique_fd.h"

namespace {

std::string appOrigin;  // "quenby-app://localhost", from the host
WebKitWebExtension* extension = nullptr;
// One view for each body that may be read at once, within reason.
quenby::RingViews ringViews(4);
bool releaseScheduled = false;

struct PendingCall {
  JSCValue* resolve;
  JSCValue* reject;
  ~PendingCall() {
    g_object_unref(resolve);
    g_object_unref(reject);
  }
};

void settle(JSCValue* function, JSCValue* value) {
  if (JSCValue* result = jsc_value_function_call(function, JSC_TYPE_VALUE, value, G_TYPE_NONE)) g_object_unref(result);
}

void rejectWith(PendingCall& call, const char* message) {
  JSCValue* text = jsc_value_new_string(jsc_value_get_context(call.reject), message);
  settle(call.reject, text);
  g_object_unref(text);
}

// A buffer the engine allocated: the web process keeps its typed arrays in their own heap cage,
// so the answer is copied in rather than wrapped.
JSCValue* newArrayBuffer(JSCContext* context, size_t size) {
  JSCValue* constructor = jsc_context_get_value(context, "ArrayBuffer");
  JSCValue* buffer = jsc_value_constructor_call(constructor, G_TYPE_DOUBLE, static_cast<double>(size), G_TYPE_NONE);
  g_object_unref(constructor);
  if (buffer && !jsc_value_is_array_buffer(buffer)) g_clear_object(&buffer);
  return buffer;
}

// Asks for huge pages under a fresh answer buffer (a hint: contents are unchanged). Touching new
// memory 4 KiB page by page costs as much as reading the answer itself on some machines
// (virtualised ones most), and the engine hands the same ranges out again for later answers.
void preferHugePages(void* data, size_t size) {
  constexpr uintptr_t kHuge = 2u << 20;
  uintptr_t start = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// Lets go of the host's shared files a second or two after their last answer: a view keeps its
// file alive, also one the host has dropped meanwhile.
gboolean releaseIdleViews(gpointer) {
  ringViews.releaseUsedBefore(std::chrono::steady_clock::now() - std::chrono::seconds(1));
  if (ringViews.mappedCount() > 0) return G_SOURCE_CONTINUE;
  releaseScheduled = false;
  return G_SOURCE_REMOVE;
}

void onReply(GObject* page, GAsyncResult* result, gpointer data) {
  PendingCall* call = static_cast<PendingCall*>(data);
  GError* error = nullptr;
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, &error);
  if (!reply) {
    rejectWith(*call, error ? error->message : "The host did not answer");
    g_clear_error(&error);
    delete call;
    return;
  }
  const char* kind = webkit_user_message_get_name(reply);
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  JSCContext* context = jsc_value_get_context(call->resolve);
  if (std::strcmp(kind, "bytes") == 0 && parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_BYTESTRING)) {
    gsize size = 0;
    const void* bytes = g_variant_get_fixed_array(parameters, &size, 1);
    JSCValue* buffer = newArrayBuffer(context, size);
    if (buffer) {
      if (size) std::memcpy(jsc_value_array_buffer_get_data(buffer, nullptr), bytes, size);
      settle(call->resolve, buffer);
      g_object_unref(buffer);
    } else {
      rejectWith(*call, "Out of memory for the answer");
    }
  } else if (std::strcmp(kind, "shared") == 0 && parameters &&
             g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ttay)"))) {
    guint64 offset = 0, length = 0;
    GVariant* tailValue = nullptr;
    g_variant_get(parameters, "(tt@ay)", &offset, &length, &tailValue);
    gsize tailSize = 0;
    const void* tail = g_variant_get_fixed_array(tailValue, &tailSize, 1);
    GUnixFDList* files = webkit_user_message_get_fd_list(reply);
    quenby::UniqueFd file(files && g_unix_fd_list_get_length(files) == 1 ? g_unix_fd_list_get(files, 0, nullptr) : -1);
    JSCValue* buffer = file ? newArrayBuffer(context, length + tailSize) : nullptr;
    if (buffer) {
      auto* data = static_cast<char*>(jsc_value_array_buffer_get_data(buffer, nullptr));
      preferHugePages(data, length);
      if (ringViews.copy(file.get(), offset, length, data)) {
        if (!releaseScheduled) releaseScheduled = g_timeout_add_seconds(1, releaseIdleViews, nullptr) != 0;
        if (tailSize) std::memcpy(data + length, tail, tailSize);
        settle(call->resolve, buffer);
      } else {
        rejectWith(*call, "Cannot read the answer from the host");
      }
      g_object_unref(buffer);
    } else {
      rejectWith(*call, file ? "Out of memory for the answer" : "Malformed answer from the host");
    }
    g_variant_unref(tailValue);
  } else if (std::strcmp(kind, "json") == 0 && parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
    JSCValue* text = jsc_value_new_string(context, g_variant_get_string(parameters, nullptr));
    settle(call->resolve, text);
    g_object_unref(text);
  } else if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
    rejectWith(*call, g_variant_get_string(parameters, nullptr));
  } else {
    rejectWith(*call, "Malformed answer from the host");
  }
  g_object_unref(reply);
  delete call;
}

void callHost(const char* command, const char* args, JSCValue* resolve, JSCValue* reject, gpointer pageId) {
  WebKitWebPage* page = webkit_web_extension_get_page(extension, GPOINTER_TO_SIZE(pageId));
  if (!page || !command || !args || !jsc_value_is_function(resolve) || !jsc_value_is_function(reject)) return;
  auto* call =
      new PendingCall{static_cast<JSCValue*>(g_object_ref(resolve)), static_cast<JSCValue*>(g_object_ref(reject))};
  WebKitUserMessage* message = webkit_user_message_new(command, g_variant_new_string(args));
  webkit_web_page_send_message_to_view(page, message, nullptr, onReply, call);
}

void onWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  // Only the top frame of the app's own documents: never a frame from the service or elsewhere.
  const char* uri = webkit_frame_get_uri(frame);
  if (!webkit_frame_is_main_frame(frame) || !uri || !g_str_has_prefix(uri, (appOrigin + "/").c_str())) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* function = jsc_value_new_function(context, "__quenbyPageChannel", G_CALLBACK(callHost),
                                              GSIZE_TO_POINTER(webkit_web_page_get_id(page)), nullptr, G_TYPE_NONE, 4,
                                              G_TYPE_STRING, G_TYPE_STRING, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  jsc_context_set_value(context, "__quenbyPageChannel", function);
  g_object_unref(function);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* loaded,
                                                                               GVariant* data) {
  if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE_STRING)) return;
  extension = loaded;
  appOrigin = g_variant_get_string(data, nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(onWindowObjectCleared),
                   nullptr);
}
