#pragma once
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "core/time.h"
#include "files/blob_store.h"
#include "http/faults.h"
#include "http/guard.h"
#include "http/server.h"
#include "mail/outbox.h"
#include "store/database.h"

namespace quenby {

struct ServiceConfig {
  std::filesystem::path data_folder;
  // The built front end, served with the entry-document fallback; nothing when absent.
  std::optional<std::filesystem::path> web_folder;
  // The update manifest and packages; nothing when absent.
  std::optional<std::filesystem::path> updates_folder;
  // Where browsers reach this service; links in mail and part addresses start with it.
  std::string public_url;
  // The outbox endpoint hands out sign-in codes and reset links, so it is off unless asked for.
  bool dev_endpoints = false;
  bool test_faults = false;
  bool seed_demo = true;
  std::string demo_password;
  // With --dev or --test-faults: opens any mail in the outbox and sets faults. Made at start.
  std::string dev_secret;
  // Wrong passwords an account may take before it must wait; each further one doubles the wait.
  int login_attempts = 5;
  std::int64_t login_backoff = kMinute;
  // Each organisation brings its own storage, so an account may only create so many.
  int organisations_per_account = 20;
  // Gives the demo project a generated register of this many revisions (benchmarks); 0 for the
  // usual demo register.
  std::size_t demo_register_revisions = 0;
  std::size_t threads = http::default_workers();
  // The request line and headers must arrive within this time.
  std::chrono::milliseconds head_deadline{10'000};
};

// Everything a request handler may use. One per running service; nothing global.
struct Context {
  Context(ServiceConfig config, Clock clock);

  ServiceConfig config;
  Clock clock;
  store::Database db;
  mail::Outbox outbox;
  files::BlobStore blobs;
  http::FaultTable faults;
  http::BodyRules bodies;
  std::string signing_key;
  // The port the service listens on, once bound.
  int port = 0;

  // Added to the clock's time; only the test endpoint (--test-faults) moves it.
  std::atomic<std::int64_t> clock_offset{0};

  std::int64_t now() const { return clock() + clock_offset.load(); }
};

}  // namespace quenby
