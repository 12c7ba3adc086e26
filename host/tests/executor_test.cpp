// The bounded executor: how many tasks run at once, and what shutdown does with the rest.
#include "util/executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quenby {
namespace {

// A gate tasks wait at until the test opens it.
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void awaitWaiting(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
};

TEST(Executor, RunsAtMostItsLimitAtOnceAndTheRestInTurn) {
  Executor executor(2);
  Gate gate;
  std::atomic<int> running = 0, most = 0, done = 0;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(executor.submit([&] {
      int now = ++running;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      gate.pass();
      --running;
      ++done;
    }));
  }
  gate.awaitWaiting(2);
  gate.open();
  gate.awaitWaiting(6);  // the waiting four ran as threads came free
  executor.shutdown();
  EXPECT_EQ(most, 2);
  EXPECT_EQ(done, 6);
}

TEST(Executor, ShutdownJoinsTheRunningTaskAndDropsTheWaitingOnesUnrun) {
  Executor executor(1);
  Gate gate;
  std::atomic<bool> finished = false, queuedRan = false;
  auto held = std::make_shared<int>(0);  // owned by the waiting task
  std::weak_ptr<int> watch = held;
  executor.submit([&] {
    gate.pass();
    finished = true;
  });
  executor.submit([&queuedRan, held = std::move(held)] { queuedRan = true; });
  gate.awaitWaiting(1);

  std::thread stopper([&] { executor.shutdown(); });
  // Once shutdown has begun nothing more is taken.
  while (executor.submit([&] { queuedRan = true; })) {
  }
  EXPECT_FALSE(finished);  // shutdown is still waiting for the running task
  gate.open();
  stopper.join();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(queuedRan);
  EXPECT_TRUE(watch.expired());  // what the dropped task held is released
}

}  // namespace
}  // namespace quenby
