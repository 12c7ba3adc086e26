/*
 * Turns the service's command-line arguments into Options. The data folder and demo password get
 * their defaults before the loop, so a flag given later overrides them, and a flag given twice
 * keeps its last value. Each flag is matched in turn, and numeric values are range-checked by
 * parse_number. The first problem stops parsing with nothing returned and a message in `error`.
 * usage() describes the same flags for --help.
 */
#include "options.h"

#include <cstdlib>

namespace quenby {
namespace {

// XDG_DATA_HOME counts only when it is an absolute path, one that starts with '/'. Otherwise the
// folder goes under HOME/.local/share. With no HOME at all, the current directory stands in for
// it, giving ./.local/share/quenby/local-service.
std::filesystem::path default_data_folder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
    return std::filesystem::path(xdg) / "quenby" / "local-service";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "quenby" / "local-service";
}

// The demo accounts' password is a setting; this is its value unless --demo-password says otherwise.
constexpr const char* kDefaultDemoPassword = "Quenby-Demo-2026!";

// Accepts only a whole string that is an integer within [low, high]. std::stoi stops at the first
// character that is not a digit, so the `used` check rejects trailing text such as "80x". Its
// invalid_argument and out_of_range exceptions both land in the catch. `out` changes only on
// success. For example, "8080" with 0..65535 gives 8080, while "70000" fails the range check.
bool parse_number(const std::string& text, int low, int high, int& out) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used != text.size() || value < low || value > high) return false;
    out = value;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The default demo password is spliced in from the constant that parse_options also uses, so the
// two always agree; the other defaults here are typed out by hand.
std::string usage() {
  return "Usage: quenby-local-service [options]\n"
         "  --port N            port on 127.0.0.1 (default 8787; 0 picks a free one)\n"
         "  --data DIR          data folder (default $XDG_DATA_HOME/quenby/local-service)\n"
         "  --reset             start over: remove the store, files and outbox in the data folder\n"
         "  --web DIR           serve the built front end from DIR\n"
         "  --updates DIR       serve the update manifest and packages from DIR\n"
         "  --public-url URL    address browsers use for this service (default http://127.0.0.1:PORT)\n"
         "  --no-demo           do not seed demo data into an empty store\n"
         "  --demo-password PW  password of the demo accounts (default " +
         std::string(kDefaultDemoPassword) +
         ")\n"
         "  --demo-revisions N  give the demo project a generated register of N revisions (benchmarks)\n"
         "  --dev               development: provider stand-ins and the mail outbox at /api/dev/outbox\n"
         "  --test-faults       test-only fault injection at /api/test/faults\n"
         "  --threads N         worker threads (default 4 per core, at least 8)\n"
         "  --login-attempts N  failed sign-ins before an account must wait (default 5)\n"
         "  --login-backoff S   the first wait in seconds, doubling after each further failure (default 60)\n";
}

std::optional<Options> parse_options(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  options.config.data_folder = default_data_folder();
  options.config.demo_password = kDefaultDemoPassword;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto& argument = arguments[i];
    // Takes the next argument as this flag's value and moves i past it, so the loop's ++i lands on
    // the flag after that. A flag at the very end fails with "needs a value". The next argument is
    // taken whatever it is, so "--data --dev" sets the data folder to "--dev".
    const auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        error = argument + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    std::string text;
    // Only sets the flag; parsing continues, so a bad option after --help still fails.
    if (argument == "--help" || argument == "-h") {
      options.show_help = true;
    } else if (argument == "--port") {
      if (!value(text)) return std::nullopt;
      // 0 is allowed because, as usage says, it asks for a free port.
      if (!parse_number(text, 0, 65535, options.port)) {
        error = "--port must be a number from 0 to 65535";
        return std::nullopt;
      }
    } else if (argument == "--threads") {
      int threads = 0;
      if (!value(text)) return std::nullopt;
      if (!parse_number(text, 1, 256, threads)) {
        error = "--threads must be a number from 1 to 256";
        return std::nullopt;
      }
      options.config.threads = static_cast<std::size_t>(threads);
    } else if (argument == "--login-attempts") {
      if (!value(text)) return std::nullopt;
      if (!parse_number(text, 1, 1000, options.config.login_attempts)) {
        error = "--login-attempts must be a number from 1 to 1000";
        return std::nullopt;
      }
    } else if (argument == "--login-backoff") {
      int seconds = 0;
      if (!value(text)) return std::nullopt;
      if (!parse_number(text, 1, 86400, seconds)) {
        error = "--login-backoff must be a number of seconds from 1 to 86400";
        return std::nullopt;
      }
      // Stored in milliseconds, so 60 becomes 60000; the 1000LL widens the product to 64 bits
      // before it is stored.
      options.config.login_backoff = seconds * 1000LL;
    } else if (argument == "--data") {
      if (!value(text)) return std::nullopt;
      options.config.data_folder = text;
    } else if (argument == "--web") {
      if (!value(text)) return std::nullopt;
      options.config.web_folder = text;
    } else if (argument == "--updates") {
      if (!value(text)) return std::nullopt;
      options.config.updates_folder = text;
    } else if (argument == "--public-url") {
      if (!value(text)) return std::nullopt;
      while (text.ends_with('/')) text.pop_back();
      options.config.public_url = text;
    } else if (argument == "--demo-revisions") {
      int revisions = 0;
      if (!value(text)) return std::nullopt;
      if (!parse_number(text, 1, 200000, revisions)) {
        error = "--demo-revisions must be a number from 1 to 200000";
        return std::nullopt;
      }
      options.config.demo_register_revisions = static_cast<std::size_t>(revisions);
    } else if (argument == "--demo-password") {
      if (!value(options.config.demo_password)) return std::nullopt;
    } else if (argument == "--reset") {
      options.reset = true;
    } else if (argument == "--no-demo") {
      options.config.seed_demo = false;
    } else if (argument == "--dev") {
      options.config.dev_endpoints = true;
    } else if (argument == "--test-faults") {
      options.config.test_faults = true;
    } else {
      // Any other argument, including a bare value with no flag before it, is an error.
      error = "unknown option " + argument;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace quenby
