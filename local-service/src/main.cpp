#include <sys/stat.h>

#include <csignal>
#include <iostream>
#include <thread>

#include "options.h"
#include "seed/demo.h"
#include "service.h"

namespace {

// Removes only what the service itself keeps there, whatever folder --data names.
void reset_data_folder(const std::filesystem::path& folder) {
  // remove_all with an error_code reports missing entries instead of throwing, so resetting a new
  // or partly empty folder goes on past them.
  for (const auto* name : {"quenby.sqlite3", "quenby.sqlite3-wal", "quenby.sqlite3-shm", "signing.key", "blobs",
                           "parts", "tmp", "outbox"}) {
    std::error_code ignored;
    std::filesystem::remove_all(folder / name, ignored);
  }
}

}  // namespace

// Exit codes: 2 for bad options, 1 when listening or startup fails, 0 after help or a stop by
// signal.
int main(int argc, char** argv) {
  // Everything the service writes (store, files, keys, mail) is its owner's alone.
  umask(077);
  std::string error;
  auto options = quenby::parse_options({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "quenby-local-service: " << error << "\n" << quenby::usage();
    return 2;
  }
  if (options->show_help) {
    std::cout << quenby::usage();
    return 0;
  }
  // The reset runs before the Service below opens the store, so it starts on an empty folder.
  if (options->reset) reset_data_folder(options->config.data_folder);

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Set before the server thread is created, so that thread inherits the blocked signals.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    auto config = options->config;
    // Checked before the Service is built, since building it may create the database file.
    const bool fresh = !std::filesystem::exists(config.data_folder / "quenby.sqlite3");
    const int wanted_port = options->port;
    // With a fixed port the public URL is known in advance. With port 0 the system picks the port,
    // so the URL can only be filled in after bind below.
    if (config.public_url.empty() && wanted_port != 0)
      config.public_url = "http://127.0.0.1:" + std::to_string(wanted_port);
    quenby::Service service(config);
    const int port = service.bind(wanted_port);
    // A negative port means binding failed; the message shows the port that was asked for.
    if (port < 0) {
      std::cerr << "quenby-local-service: cannot listen on 127.0.0.1:" << wanted_port << "\n";
      return 1;
    }
    if (service.context().config.public_url.empty())
      service.context().config.public_url = "http://127.0.0.1:" + std::to_string(port);

    const auto& running = service.context().config;
    std::cout << "Quenby local service at http://127.0.0.1:" << port << "\n"
              << "Data folder: " << config.data_folder.string() << (fresh ? " (new)" : "") << "\n";
    if (!running.dev_secret.empty()) std::cout << "Development secret: " << running.dev_secret << "\n";
    if (running.dev_endpoints) {
      std::cout << "Development mode: /auth/google and /auth/microsoft are stand-ins that sign in without a provider;\n"
                << "  mail goes to http://127.0.0.1:" << port
                << "/api/dev/outbox (your own when signed in, all with ?secret=the development secret)\n";
    }
    if (config.seed_demo) {
      std::cout << "Demo sign-ins (password: " << config.demo_password << "):\n";
      for (const auto& account : quenby::seed::demo_accounts())
        std::cout << "  " << account.email << "  " << account.name << " - " << account.role << "\n";
    }
    std::cout << std::flush;

    // The thread holds service by reference, so it must be joined before service leaves this
    // scope.
    std::thread server([&service] { service.run(); });
    int received = 0;
    // Blocks until SIGINT or SIGTERM; which one arrived does not matter.
    sigwait(&signals, &received);
    service.stop();
    server.join();
  } catch (const std::exception& failure) {
    std::cerr << "quenby-local-service: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
