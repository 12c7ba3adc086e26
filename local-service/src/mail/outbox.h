#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

// Mail the service would send goes to a folder instead: one JSON file per message.
namespace quenby::mail {

struct Message {
  std::string to;
  std::string subject;
  std::string text;
};

class Outbox {
 public:
  explicit Outbox(std::filesystem::path folder);
  void send(const Message& message, std::int64_t now);
  // Newest first; only messages to `to` when it is not empty.
  nlohmann::json list(const std::string& to) const;

 private:
  std::filesystem::path folder_;
  mutable std::mutex mutex_;
};

}  // namespace quenby::mail
