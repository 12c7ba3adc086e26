#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// Test-only: chosen paths answer 500, hang past a client's time-out, or send malformed JSON.
namespace quenby::http {

enum class Fault { Error, Hang, Malformed };

std::optional<Fault> parse_fault(const std::string& name);

class FaultTable {
 public:
  // `times` < 0 keeps the fault until cleared; the first `skip` requests pass untouched.
  void set(const std::string& path, Fault fault, int times, int skip = 0);
  void clear();
  std::optional<Fault> take(const std::string& path);
  // Holds a hanging request until the time passes or the service stops.
  void hang(std::chrono::milliseconds duration);
  void release_all();

 private:
  struct Entry {
    Fault fault;
    int remaining;
    int skip;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::condition_variable released_;
  bool stopping_ = false;
};

}  // namespace quenby::http
