/*
 * Serves connections on a fixed pool of worker threads with a bounded queue, replacing the
 * library's task queue and its per-connection loop. The accepting thread hands each connection to
 * Pool::enqueue. When the queue is full, the accepting thread runs the job itself with t_refusing
 * set, and process_and_close_socket only writes a bare 503 and closes. Otherwise a worker serves
 * up to keep_alive_max_count_ requests on the connection, each read through a HeadStream whose
 * waits are capped by a deadline until the head is parsed. A kept-alive connection gives up its
 * worker as soon as others are queued.
 */
#include "http/server.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quenby::http {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Set on the accepting thread while it turns away a connection the queue has no room for.
thread_local bool t_refusing = false;
// Set while a request is handled when its connection must end after the answer.
thread_local bool t_close = false;

// Idle waits poll in slices this long, so a closed listener or a queued connection is noticed
// within about 50 ms.
constexpr milliseconds kPollSlice{50};

// Retries poll after EINTR. It returns revents when the socket is ready, and 0 on timeout or any
// other error, so callers treat errors as not ready. A negative timeout is clamped to 0, a single
// check without waiting.
int wait_for(socket_t socket, short events, milliseconds timeout) {
  pollfd entry{socket, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, static_cast<int>(std::max<milliseconds::rep>(timeout.count(), 0)));
    if (ready >= 0 || errno != EINTR) return ready > 0 ? entry.revents : 0;
  }
}

// Negative once the deadline has passed.
milliseconds until(Clock::time_point deadline) {
  return std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
}

// Leaves ip and port untouched when a lookup fails; the numeric flags keep getnameinfo from
// resolving names.
void address_of(socket_t socket, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int got = peer ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                       : ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  if (got != 0) return;
  std::array<char, NI_MAXHOST> host{};
  std::array<char, NI_MAXSERV> service{};
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host.data(), host.size(), service.data(),
                    service.size(), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host.data();
    port = std::atoi(service.data());
  }
}

// A connection's stream for one request: reads are buffered (httplib reads the head a byte at a
// time), and until the head is complete every wait is cut short by the head's deadline.
class HeadStream : public httplib::Stream {
 public:
  HeadStream(socket_t socket, milliseconds read_timeout, milliseconds write_timeout, Clock::time_point head_deadline)
      : socket_(socket), read_timeout_(read_timeout), write_timeout_(write_timeout), head_deadline_(head_deadline) {}

  // Called once the head is parsed; after that, reads wait the full read timeout rather than what
  // is left of the head deadline.
  void head_complete() { head_done_ = true; }

  // Example: a 5 s read timeout with 2 s left before the head deadline waits at most 2 s; past the
  // deadline it returns false without polling. POLLHUP and POLLERR count as readable, so the
  // following recv reports the end or the error.
  bool is_readable() const override {
    auto timeout = read_timeout_;
    if (!head_done_) timeout = std::min(timeout, until(head_deadline_));
    if (timeout.count() <= 0) return false;
    return (wait_for(socket_, POLLIN, timeout) & (POLLIN | POLLHUP | POLLERR)) != 0;
  }

  bool is_writable() const override {
    if ((wait_for(socket_, POLLOUT, write_timeout_) & POLLOUT) == 0) return false;
    // A peer that has gone away reads as end of file.
    if ((wait_for(socket_, POLLIN, milliseconds(0)) & POLLIN) != 0) {
      char probe = 0;
      // recv returns 0 only when the peer has shut down its side; MSG_PEEK leaves pipelined bytes
      // for the next read.
      if (::recv(socket_, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return false;
    }
    return true;
  }

  // Hands out buffered bytes first and waits on the socket only when the buffer is empty. Reads of
  // at least a buffer's size go straight into the caller's memory. Smaller reads fill the
  // 4096-byte buffer, so a byte-at-a-time head costs one recv and then memcpy calls.
  ssize_t read(char* out, size_t size) override {
    if (offset_ < filled_) {
      const auto count = std::min(size, filled_ - offset_);
      std::memcpy(out, buffer_.data() + offset_, count);
      offset_ += count;
      return static_cast<ssize_t>(count);
    }
    if (!is_readable()) return -1;
    // Emptied before receiving, so a failed recv leaves no stale bytes behind.
    offset_ = filled_ = 0;
    if (size >= buffer_.size()) return receive(out, size);
    const auto received = receive(buffer_.data(), buffer_.size());
    if (received <= 0) return received;
    filled_ = static_cast<size_t>(received);
    const auto count = std::min(size, filled_);
    std::memcpy(out, buffer_.data(), count);
    offset_ = count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* data, size_t size) override {
    if (!is_writable()) return -1;
    for (;;) {
      // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; a partial count goes back to the
      // caller, which writes the rest.
      const auto sent = ::send(socket_, data, size, MSG_NOSIGNAL);
      if (sent >= 0 || errno != EINTR) return sent;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address_of(socket_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address_of(socket_, false, ip, port); }
  socket_t socket() const override { return socket_; }

 private:
  ssize_t receive(char* out, size_t size) const {
    for (;;) {
      const auto received = ::recv(socket_, out, size, 0);
      if (received >= 0 || errno != EINTR) return received;
    }
  }

  socket_t socket_;
  milliseconds read_timeout_;
  milliseconds write_timeout_;
  Clock::time_point head_deadline_;
  bool head_done_ = false;
  std::array<char, 4096> buffer_{};
  size_t offset_ = 0;
  size_t filled_ = 0;
};

// Example: 2 s and 500000 µs give 2500 ms.
milliseconds as_milliseconds(time_t seconds, time_t microseconds) {
  return milliseconds(seconds * 1000 + microseconds / 1000);
}

}  // namespace

// Four workers per hardware thread, but never fewer than 8; a hardware count of 0 counts as 1.
std::size_t default_workers() {
  return std::max<std::size_t>(8, 4 * std::max(1u, std::thread::hardware_concurrency()));
}

// The workers and the queue of connections waiting for one.
class Server::Pool : public httplib::TaskQueue {
 public:
  Pool(Server& server, std::size_t workers, std::size_t queue) : server_(server), limit_(queue) {
    for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  }

  void enqueue(std::function<void()> job) override {
    {
      std::lock_guard lock(mutex_);
      // waiting_ mirrors the queue length in an atomic, so others_waiting can read it without
      // taking the mutex.
      if (jobs_.size() < limit_) {
        jobs_.push_back(std::move(job));
        waiting_ = jobs_.size();
        ready_.notify_one();
        return;
      }
    }
    // No room: the job runs here, on the accepting thread, and only answers 503.
    t_refusing = true;
    // Runs synchronously on the accepting thread, which accepts nothing else until the 503 is
    // sent.
    job();
    t_refusing = false;
  }

  // work returns only once the queue is empty, so queued jobs still run before the join completes.
  // pool_ is cleared after the join, so others_waiting stops reading this pool.
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (auto& thread : threads_) thread.join();
    server_.pool_ = nullptr;
  }

  std::size_t waiting() const { return waiting_; }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        waiting_ = jobs_.size();
      }
      job();
    }
  }

  Server& server_;
  std::size_t limit_;
  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> jobs_;
  std::atomic<std::size_t> waiting_{0};
  std::mutex mutex_;
  std::condition_variable ready_;
  bool stopping_ = false;
};

// The library builds its task queue through new_task_queue; the pool is also kept in pool_ for
// others_waiting.
Server::Server(ServerLimits limits) : limits_(limits) {
  new_task_queue = [this] {
    auto* pool = new Pool(*this, limits_.workers, limits_.queue);
    pool_ = pool;
    return pool;
  };
}

// Marks only the request the calling thread is handling, since t_close is per thread and reset
// before each request.
void Server::close_after_answer() {
  t_close = true;
}

bool Server::others_waiting() const {
  const auto* pool = pool_.load();
  return pool != nullptr && pool->waiting() > 0;
}

bool Server::wait_for_request(socket_t socket, bool first) const {
  // A new connection has the head's deadline to start; a kept-alive one waits as long as
  // keep-alive allows, unless another connection needs the worker.
  const auto deadline = Clock::now() + (first ? limits_.head_deadline : milliseconds(keep_alive_timeout_sec_ * 1000));
  // Loops only while the listening socket is open, so stopping the server ends idle keep-alive
  // waits.
  while (svr_sock_ != INVALID_SOCKET) {
    const auto events = wait_for(socket, POLLIN, std::min(kPollSlice, std::max(until(deadline), milliseconds(0))));
    if (events & (POLLHUP | POLLERR)) return false;
    if (events & POLLIN) {
      char probe = 0;
      // A peer that closed peeks 0 bytes, and the connection ends without a request.
      return ::recv(socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }
    // Only kept-alive connections give way; a connection's first request keeps its worker until
    // the head deadline.
    if (!first && others_waiting()) return false;
    if (Clock::now() >= deadline) return false;
  }
  return false;
}

bool Server::process_and_close_socket(socket_t socket) {
  bool served = false;
  if (t_refusing) {
    // Sent once and without blocking, so a slow client cannot hold up the accepting thread; the
    // result is ignored.
    static constexpr char kBusy[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nRetry-After: 1\r\nConnection: close\r\n\r\n";
    [[maybe_unused]] const auto sent = ::send(socket, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  } else {
    const auto read_timeout = as_milliseconds(read_timeout_sec_, read_timeout_usec_);
    const auto write_timeout = as_milliseconds(write_timeout_sec_, write_timeout_usec_);
    // count == 0 chooses the head deadline for the first wait and the keep-alive timeout after
    // that.
    for (std::size_t count = 0; count < keep_alive_max_count_ && wait_for_request(socket, count == 0); ++count) {
      // Passed to the library as the close flag, so the answer ends the connection when the
      // keep-alive count is spent or others are queued.
      const bool last = count + 1 == keep_alive_max_count_ || others_waiting();
      // A fresh stream per request restarts the head deadline.
      HeadStream stream(socket, read_timeout, write_timeout, Clock::now() + limits_.head_deadline);
      t_close = false;
      bool closed = false;
      // The callback marks the head complete, so reads of the body wait the full read timeout.
      served = process_request(stream, last, closed, [&stream](httplib::Request&) { stream.head_complete(); });
      // t_close is set by close_after_answer, as a refusal in refuse_request does, and also ends
      // the connection.
      if (!served || closed || last || t_close) break;
    }
  }
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
  return served;
}

}  // namespace quenby::http
