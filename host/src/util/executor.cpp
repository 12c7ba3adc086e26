#include "util/executor.h"

#include <cstdio>
#include <exception>

namespace quenby {

Executor::Executor(size_t limit) : limit_(limit == 0 ? 1 : limit) {}

Executor::~Executor() {
  shutdown();
}

bool Executor::submit(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  if (stopping_) return false;
  waiting_.push_back(std::move(task));
  // Threads are started as work needs them, up to the limit, and then kept.
  if (waiting_.size() > idle_ && threads_.size() < limit_) {
    threads_.emplace_back([this] { work(); });
  } else {
    ready_.notify_one();
  }
  return true;
}

void Executor::shutdown() {
  std::vector<std::thread> threads;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(waiting_);
    threads.swap(threads_);
  }
  ready_.notify_all();
  // Dropped here, on the owner's thread, not under the lock: a task may own things whose
  // release takes locks of its own.
  dropped.clear();
  for (auto& thread : threads) thread.join();
}

void Executor::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    ++idle_;
    ready_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
    --idle_;
    if (stopping_) return;
    auto task = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    try {
      task();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quenby: a background task failed: %s\n", error.what());
    }
    // Released before the lock is taken again, like the tasks dropped at shutdown.
    task = nullptr;
    lock.lock();
  }
}

}  // namespace quenby
