#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quenby {

// A bounded pool for work that may block (HTTP transfers, background commands): at most `limit`
// tasks run at once, the others wait in order of submission. Its threads are its own: shutdown()
// drops the tasks still waiting and joins the running ones, so the owner stops whatever those
// wait for first (cancels transfers, ends downloads). The destructor shuts down.
class Executor {
 public:
  explicit Executor(size_t limit);
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  // False, and the task dropped unrun, once shutdown has begun.
  bool submit(std::function<void()> task);
  void shutdown();

 private:
  void work();

  const size_t limit_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> waiting_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace quenby
