/*
 * Keeps a map from request path to an injected fault, guarded by one mutex. take uses up one
 * request at a time, and hang holds a request until its time passes or release_all wakes it.
 */
#include "http/faults.h"

namespace quenby::http {

std::optional<Fault> parse_fault(const std::string& name) {
  if (name == "error") return Fault::Error;
  if (name == "hang") return Fault::Hang;
  if (name == "malformed") return Fault::Malformed;
  return std::nullopt;
}

void FaultTable::set(const std::string& path, Fault fault, int times, int skip) {
  std::lock_guard lock(mutex_);
  entries_[path] = Entry{fault, times, skip};
}

void FaultTable::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// Skips count down first. After that a positive remaining count drops and the entry is erased at
// zero, while zero or less keeps it. Example: times 2, skip 1 gives nothing, the fault, the fault,
// then nothing.
std::optional<Fault> FaultTable::take(const std::string& path) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(path);
  if (found == entries_.end()) return std::nullopt;
  if (found->second.skip > 0) {
    --found->second.skip;
    return std::nullopt;
  }
  const auto fault = found->second.fault;
  if (found->second.remaining > 0 && --found->second.remaining == 0) entries_.erase(found);
  return fault;
}

void FaultTable::hang(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // The predicate sends a spurious wake-up back to waiting; once stopping_ is set, every later
  // hang returns at once.
  released_.wait_for(lock, duration, [this] { return stopping_; });
}

void FaultTable::release_all() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
}

}  // namespace quenby::http
