#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "core/time.h"
#include "files/blob_store.h"
#include "http/faults.h"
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
  // Gives the demo project a generated register of this many revisions (benchmarks); 0 for the
  // usual demo register.
  std::size_t demo_register_revisions = 0;
  std::size_t threads = 8;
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
  std::string signing_key;

  std::int64_t now() const { return clock(); }
};

}  // namespace quenby
