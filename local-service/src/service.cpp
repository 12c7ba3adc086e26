/*
 * Builds and runs the loopback HTTP service. The constructor lets Context prepare the data folder,
 * database pool and signing key, migrates the store and may seed it, then runs one tidy-up and
 * starts an hourly housekeeping thread. It then installs request hooks and registers every
 * module's routes on one Router. Callers bind a port and call run() to serve; stop(), or
 * destruction, ends the housekeeping thread before the server.
 */
#include "service.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "files/durable.h"

#include "core/crypto.h"
#include "http/encoding.h"
#include "modules/modules.h"
#include "seed/demo.h"
#include "store/migrations.h"

namespace quenby {
namespace {

// The key signs part addresses, verification codes and form tokens; it is created readable by
// its owner only, never written first and restricted after.
std::string load_signing_key(const std::filesystem::path& file) {
  // A missing file, or a first token of any length other than 64 characters, falls through to a
  // fresh random key that replaces the file.
  std::ifstream in(file);
  std::string key;
  if (in >> key && key.size() == 64) return key;
  key = crypto::random_key();
  std::filesystem::remove(file);
  files::DurableFile out(file);
  const auto line = key + "\n";
  out.write(line.data(), line.size());
  out.finish();
  return key;
}

// The data folder holds sessions, codes and files: its owner's alone.
std::filesystem::path prepared(const std::filesystem::path& folder) {
  // create_directories does nothing when the folder already exists, but the permissions call still
  // resets it to owner read, write and search, replacing any other bits.
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  return folder;
}

// Gap between the housekeeping thread's tidy-ups; stop() cuts a wait short through stopping_cv_.
constexpr auto kTidyEvery = std::chrono::hours(1);

// Duration handed to faults.hang when an injected Hang fault fires.
constexpr auto kHangFor = std::chrono::seconds(60);

}  // namespace

// The data folder is prepared inside db's initialiser, so it exists with its restricted
// permissions before the database file is opened in it. The pool holds two more connections than
// server threads; for example, 8 threads give 10 connections.
Context::Context(ServiceConfig config_, Clock clock_)
    : config(std::move(config_)),
      clock(std::move(clock_)),
      db(prepared(config.data_folder) / "quenby.sqlite3", config.threads + 2),
      outbox(config.data_folder / "outbox", config.dev_endpoints),
      blobs(config.data_folder),
      signing_key(load_signing_key(config.data_folder / "signing.key")) {}

Service::Service(ServiceConfig config, Clock clock)
    : server_(http::ServerLimits{config.threads, 1024, config.head_deadline}) {
  crypto::initialise();
  // Dev endpoints and fault injection both use a dev secret, so an empty one is filled with a
  // random token whenever either is on.
  if ((config.dev_endpoints || config.test_faults) && config.dev_secret.empty())
    config.dev_secret = crypto::random_token();
  context_ = std::make_unique<Context>(std::move(config), std::move(clock));
  {
    // The lease is scoped so its connection goes back to the pool before tidy() runs. Migration
    // runs before seeding, so the seed sees the current schema.
    auto db = context_->db.lease();
    store::migrate(*db);
    if (context_->config.seed_demo) seed::seed_demo_if_empty(*db, *context_);
  }
  // One tidy-up runs synchronously at start-up with true; the thread's later calls pass false.
  modules::tidy(*context_, true);
  housekeeping_ = std::thread([this] {
    std::unique_lock lock(stopping_mutex_);
    // wait_for returns true only once stopping_ is set, which ends the loop; each hour-long
    // timeout returns false and tidies. The lock is held during tidy, so stop() waits for a
    // running tidy to finish.
    while (!stopping_cv_.wait_for(lock, kTidyEvery, [this] { return stopping_; })) {
      // A failure is logged and the loop goes on; an exception escaping the thread would terminate
      // the process.
      try {
        modules::tidy(*context_, false);
      } catch (const std::exception& failure) {
        std::cerr << "[local-service] tidying up failed: " << failure.what() << '\n';
      }
    }
  });
  // Small JSON answers otherwise wait out the peer's delayed acknowledgement (~40 ms each).
  server_.set_tcp_nodelay(true);
  server_.set_keep_alive_max_count(1000);
  // Each route kind has its own limit (http/guard.h); this only backs the largest.
  server_.set_payload_max_length(http::kUploadBodyLimit);

  auto& ctx = *context_;
  // A client that waits for "100 Continue" hears a refusal before it sends the body.
  server_.set_expect_100_continue_handler([&ctx](const httplib::Request& request, httplib::Response& response) {
    // Returning the refusal's status ends the exchange before the body is sent; 100 lets the
    // client send it.
    return http::refuse_request(ctx, request, response) ? response.status : 100;
  });
  server_.set_pre_routing_handler([&ctx](const httplib::Request& request, httplib::Response& response) {
    if (http::refuse_request(ctx, request, response)) return httplib::Server::HandlerResponse::Handled;
    // The faults endpoint itself is never faulted, so a test can always set or clear faults
    // through it.
    if (!ctx.config.test_faults || request.path == "/api/test/faults")
      return httplib::Server::HandlerResponse::Unhandled;
    // Faults are looked up by exact path; a request with none queued goes on to normal routing.
    const auto fault = ctx.faults.take(request.path);
    if (!fault) return httplib::Server::HandlerResponse::Unhandled;
    switch (*fault) {
      case http::Fault::Error:
        http::send_failure(response, 500, "Injected failure");
        break;
      case http::Fault::Malformed:
        // Truncated JSON that no parser accepts.
        response.set_content("{\"success\": tru", http::kJsonType);
        break;
      case http::Fault::Hang:
        ctx.faults.hang(kHangFor);
        http::send_failure(response, 500, "Injected hang");
        break;
    }
    return httplib::Server::HandlerResponse::Handled;
  });
  server_.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request& request, httplib::Response& response) {
        // Only empty-bodied errors under /api/ get a JSON failure, and rfind at position 0 is a
        // prefix test. For example, a 404 on /api/x becomes "Not found", while a 404 on /docs, or
        // an error that already has a body, is left to the default handling.
        if (!response.body.empty() || request.path.rfind("/api/", 0) != 0)
          return httplib::Server::HandlerResponse::Unhandled;
        http::send_failure(response, response.status, response.status == 404 ? "Not found" : "Request failed");
        return httplib::Server::HandlerResponse::Handled;
      }));
  server_.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
    response.set_header("X-Content-Type-Options", "nosniff");
  });

  http::Router router(server_, ctx);
  modules::register_auth(router);
  modules::register_provider_pages(router);
  modules::register_layout(router);
  modules::register_organisations(router);
  modules::register_projects(router);
  modules::register_settings(router);
  modules::register_account(router);
  modules::register_documents(router);
  modules::register_library(router);
  modules::register_photos(router);
  modules::register_files(router);
  modules::register_favourites(router);
  modules::register_search(router);
  modules::register_help(router);
  modules::register_dashboard(router);
  modules::register_directory(router);
  modules::register_permissions(router);
  modules::register_organisation_directory(router);
  modules::register_distribution_groups(router);
  // Last: its fallback answers every path the others did not claim.
  modules::register_site(router);
}

Service::~Service() {
  stop();
}

int Service::bind(int port) {
  if (port == 0)
    port = server_.bind_to_any_port("127.0.0.1");
  else if (!server_.bind_to_port("127.0.0.1", port))
    port = -1;
  context_->port = port;
  return port;
}

void Service::run() {
  // Blocks the calling thread until stop() makes the server return.
  server_.listen_after_bind();
}

// A second call, as from the destructor after an explicit stop, skips the join because the thread
// is no longer joinable. Injected hangs are released before the server is stopped.
void Service::stop() {
  {
    std::lock_guard lock(stopping_mutex_);
    // Set under the same mutex the thread waits with, so the notify cannot fall between its
    // predicate check and its wait.
    stopping_ = true;
  }
  stopping_cv_.notify_all();
  if (housekeeping_.joinable()) housekeeping_.join();
  context_->faults.release_all();
  server_.stop();
}

}  // namespace quenby
