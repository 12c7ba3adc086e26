#pragma once
#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "context.h"
#include "http/server.h"

namespace quenby {

// The local service: its store, its routes and its HTTP server on loopback.
class Service {
 public:
  explicit Service(ServiceConfig config, Clock clock = system_clock());
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Binds 127.0.0.1; port 0 picks a free one. Answers the port, or -1 when it cannot bind.
  int bind(int port);
  // Serves until stop() is called.
  void run();
  void stop();
  Context& context() { return *context_; }

 private:
  std::unique_ptr<Context> context_;
  http::Server server_;
  // Tidies up every hour until the service stops.
  std::thread housekeeping_;
  std::mutex stopping_mutex_;
  std::condition_variable stopping_cv_;
  bool stopping_ = false;
};

}  // namespace quenby
