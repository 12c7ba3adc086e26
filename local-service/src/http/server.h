#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

// cpp-httplib's server with what its Debian version lacks for clients that misbehave: a deadline
// for the whole request head (a client trickling header bytes would otherwise hold a worker for
// ever), a bounded queue of connections waiting for a worker, and keep-alive connections that give
// their worker up as soon as other connections wait for one.
namespace quenby::http {

struct ServerLimits {
  std::size_t workers = 8;
  // Connections waiting for a worker; beyond this they are answered 503 and closed.
  std::size_t queue = 1024;
  // The request line and every header must arrive within this time.
  std::chrono::milliseconds head_deadline{10'000};
};

// Workers for a machine: a few per core, since most of a request's time is spent waiting on the
// disk or the client, never fewer than 8.
std::size_t default_workers();

class Server : public httplib::Server {
 public:
  explicit Server(ServerLimits limits);

  // Ends the current connection once its answer is sent; for refusals made before the body was
  // read, whose unread bytes would otherwise be taken for the next request.
  static void close_after_answer();

 private:
  class Pool;
  bool process_and_close_socket(socket_t socket) override;
  // Waits until the next request starts; false when the connection should end instead.
  bool wait_for_request(socket_t socket, bool first) const;
  bool others_waiting() const;

  ServerLimits limits_;
  std::atomic<Pool*> pool_{nullptr};  // owned by httplib while the server listens
};

}  // namespace quenby::http
