// The Linux shell: a GtkApplication (single instance over D-Bus, the command line, the event
// loop), the WebKit web context with the app's custom scheme, and the windows.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_command_channel.h"
#include "platform/gtk/gtk_window.h"
#include "platform/platform.h"

namespace quenby::platform {
namespace gtk {
namespace {

// Unique through D-Bus when a session bus answers, so a second launch reaches the running
// instance; without a bus the app still starts, on its own.
GApplicationFlags singleInstanceFlags() {
  // Probes for a session bus once, synchronously, before the GtkApplication exists; the connection
  // only serves as a test and is released as soon as it succeeds.
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_printerr("quenby: no session bus (%s); running without single-instance handling\n",
               error ? error->message : "unknown");
    g_clear_error(&error);
    // NON_UNIQUE makes GApplication skip registering its name, so every launch becomes its own
    // instance and runs its own command-line handler.
    return static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_NON_UNIQUE);
  }
  g_object_unref(bus);
  // SEND_ENVIRONMENT forwards a second launch's environment, together with its arguments, to the
  // running instance's command-line signal.
  return static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_SEND_ENVIRONMENT);
}

// Where the page-channel extension lies: beside the executable in a build tree, in the library
// folder of an installation.
std::filesystem::path webExtensionsFolder() {
  std::error_code error;
  // Resolves the running executable through /proc, so the search depends on neither the working
  // directory nor argv[0]. If this fails, an empty path means no extension is used.
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // The build-tree location is tried first, then the installed one. For an executable at
  // /usr/bin/quenby, the second candidate is /usr/lib/quenby/web-extensions. A folder counts only
  // when it holds the extension library itself.
  for (auto folder : {executable.parent_path() / "web-extensions",
                      executable.parent_path().parent_path() / "lib" / "quenby" / "web-extensions"})
    if (std::filesystem::exists(folder / "libquenby-page-channel.so", error)) return folder;
  return {};
}

// WebKit's web-process sandbox needs bubblewrap and user namespaces; without them its web
// processes would not start at all. A child tries to make a user namespace, as bubblewrap will.
bool sandboxCanStart(std::string& missing) {
  gchar* bubblewrap = g_find_program_in_path("bwrap");
  g_free(bubblewrap);
  if (!bubblewrap) {
    missing = "bubblewrap (bwrap) is not installed";
    return false;
  }
  // The namespace test runs in a forked child, so the shell process never enters a new user
  // namespace; the child's exit status carries the result.
  pid_t child = fork();
  if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
  int status = 0;
  // A failed fork, a failed wait, a death by signal and a non-zero exit all count as user
  // namespaces being unavailable.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    missing = "this system does not allow user namespaces";
    return false;
  }
  return true;
}

// Decodes PNG bytes into a pixbuf that the caller owns. Write and close errors are not checked, so
// an empty or broken picture shows up only as a null result.
GdkPixbuf* loadIcon(std::string_view png) {
  auto loader = GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return nullptr;
  gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
  gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader.get());
  // The loader owns its pixbuf and is released on return, so a reference is taken for the caller.
  return icon ? GDK_PIXBUF(g_object_ref(icon)) : nullptr;
}

// The body string moves to the heap and is deleted by the GBytes free function. Its memory
// therefore lives as long as the stream WebKit reads from, not just as long as this call.
void finish(WebKitURISchemeRequest* request, AssetResponse response) {
  auto* body = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, body);
  // The length is read before this reference to the bytes is dropped; the memory stream keeps its
  // own reference.
  gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  auto answer = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(answer.get(), response.status, nullptr);
  webkit_uri_scheme_response_set_content_type(answer.get(), response.contentType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The content type also goes into the header map, ahead of the asset's own headers.
  soup_message_headers_append(headers, "Content-Type", response.contentType.c_str());
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

// Owns the GtkApplication, the web context (built lazily) and the app icon. Windows receive
// borrowed pointers to the context, the icon and the live-window registry, and the shell is the
// user data of every application, context and scheme callback.
class GtkShell final : public Shell {
 public:
  GtkShell(ShellSetup setup, ShellHandlers handlers) : setup_(std::move(setup)), handlers_(std::move(handlers)) {
    application_ = gtk_application_new(setup_.identifier.c_str(), singleInstanceFlags());
    g_signal_connect(application_, "startup", G_CALLBACK(onStartup), this);
    g_signal_connect(application_, "command-line", G_CALLBACK(onCommandLine), this);
  }

  ~GtkShell() override {
    if (context_) g_object_unref(context_);
    if (icon_) g_object_unref(icon_);
    g_object_unref(application_);
  }

  int run(const std::vector<std::string>& arguments) override {
    // g_application_run takes a mutable char**, so the arguments are copied and the copies lend
    // their buffers. argv ends with a null entry as C expects, and argc does not count it.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return g_application_run(G_APPLICATION(application_), static_cast<int>(copies.size()), argv.data());
  }

  void quit() override { g_application_quit(G_APPLICATION(application_)); }

  std::unique_ptr<Window> openWindow(const WindowOptions& options, WindowEvents events) override {
    // The context is built on the first window, so the data folders, scheme handler and sandbox
    // are set up once and shared by every later window.
    if (!context_) createWebContext();
    gtk::WebViewSetup view;
    view.context = context_;
    view.appOrigin = setup_.appOrigin;
    view.serviceUrl = setup_.serviceUrl;
    view.publicUrl = setup_.publicUrl;
    view.automation = setup_.automation;
    view.developerTools = setup_.developerTools;
    view.icon = icon_;
    view.policy = setup_.policy;
    view.commands = setup_.commands;
    // Windows add and remove themselves in this registry; scheme requests and automation sessions
    // find their window through it.
    view.live = &live_;
    view.openExternally = handlers_.openExternally;
    return std::make_unique<GtkHostWindow>(application_, options, view, std::move(events));
  }

 private:
  static void onStartup(GApplication* application, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    // There is no partial start: a failing hook ends the process.
    try {
      // startup fires only in the primary instance, before its first command-line signal.
      self->icon_ = loadIcon(self->setup_.icon);
      self->handlers_.started();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quenby: start-up failed: %s\n", error.what());
      std::abort();
    }
    // Hidden windows must not end the process: only Quit does.
    g_application_hold(application);
  }

  // Runs in the primary instance, both for its own launch and for each later launch forwarded over
  // D-Bus; launched_ tells the first launch from the rest. Without a bus, every process takes the
  // launched path.
  static int onCommandLine(GApplication*, GApplicationCommandLine* line, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(line, &argc);
    std::vector<std::string> arguments(argv, argv + argc);
    g_strfreev(argv);
    if (!self->launched_) {
      self->launched_ = true;
      self->handlers_.launched(arguments);
    } else {
      self->handlers_.relaunched(arguments);
    }
    // Zero becomes the exit status reported to the launching process.
    return 0;
  }

  void createWebContext() {
    // WebKit keeps its storage and cache under the app's own data and cache folders, each in a
    // webview subfolder.
    auto* manager =
        webkit_website_data_manager_new("base-data-directory", (setup_.folders.data / "webview").c_str(),
                                        "base-cache-directory", (setup_.folders.cache / "webview").c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    std::string scheme = setup_.appOrigin.substr(0, setup_.appOrigin.find(':'));
    // Registration happens before any window loads the app origin. The shell is the handler's user
    // data, and no destroy notify is given.
    webkit_web_context_register_uri_scheme(context_, scheme.c_str(), &GtkShell::onSchemeRequest, this, nullptr);
    std::string missing;
    // The sandbox is switched on only when both checks pass; otherwise web processes run
    // unsandboxed rather than failing to start.
    bool sandboxed = sandboxCanStart(missing);
    if (sandboxed)
      webkit_web_context_set_sandbox_enabled(context_, TRUE);
    else
      std::fprintf(stderr, "quenby: web content runs without its sandbox: %s\n", missing.c_str());
    // Without the page-channel extension the page still reaches every command, more slowly.
    if (auto folder = webExtensionsFolder(); !folder.empty()) {
      // With the sandbox on, the extension folder is made visible inside it, read-only.
      if (sandboxed) webkit_web_context_add_path_to_sandbox(context_, folder.c_str(), TRUE);
      webkit_web_context_set_web_extensions_directory(context_, folder.c_str());
      // The extension receives the app origin as its initialization data; the floating GVariant is
      // taken over by WebKit.
      webkit_web_context_set_web_extensions_initialization_user_data(context_,
                                                                     g_variant_new_string(setup_.appOrigin.c_str()));
    } else {
      std::fprintf(stderr, "quenby: the page-channel extension is missing; downloads take the slower road\n");
    }
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    // Marking the scheme secure and CORS-enabled lets app pages use secure-context features and
    // make cross-origin requests to the scheme.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    if (setup_.automation) {
      // Automation is allowed only when the setup asks for it; each session then receives the
      // product name and a web view.
      webkit_web_context_set_automation_allowed(context_, TRUE);
      g_signal_connect(context_, "automation-started", G_CALLBACK(onAutomationStarted), this);
    }
  }

  static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, self->setup_.productName.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                       // An automation session drives the existing window labelled "main" instead
                       // of a new view; this gives null when no such window is live.
                       auto* main = static_cast<GtkShell*>(data)->live_.byLabel("main");
                       return main ? main->view() : nullptr;
                     }),
                     data);
  }

  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    std::string_view path = webkit_uri_scheme_request_get_path(request);
    // Paths outside the command prefix are assets and are answered synchronously. Command paths go
    // to the command channel with a Caller built from the requesting window's label, the page URI
    // and the Origin header.
    if (!path.starts_with(kCommandPathPrefix)) return finish(request, self->handlers_.asset(path));
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    GtkHostWindow* window = self->live_.byView(view);
    const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    // An unknown view gives an empty label, and a missing Origin header gives an empty optional,
    // so callerOfRequest can tell an absent header from an empty one.
    Caller caller = callerOfRequest(window ? window->label() : std::string(), page ? page : "",
                                    origin ? std::optional<std::string_view>(origin) : std::nullopt);
    handleSchemeCall(*self->setup_.commands, request, caller);
  }

  ShellSetup setup_;
  ShellHandlers handlers_;
  GtkApplication* application_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  GdkPixbuf* icon_ = nullptr;
  LiveWindows live_;
  bool launched_ = false;
};

}  // namespace
}  // namespace gtk

std::unique_ptr<Shell> createShell(ShellSetup setup, ShellHandlers handlers) {
  return std::make_unique<gtk::GtkShell>(std::move(setup), std::move(handlers));
}

}  // namespace quenby::platform
