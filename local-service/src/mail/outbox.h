#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

// Mail the service would send goes to a folder instead: one JSON file per message. The messages
// hold sign-in codes and reset links, so they are kept only in development (--dev); otherwise
// they go nowhere.
namespace quenby::mail {

struct Message {
  std::string to;
  std::string subject;
  std::string text;
};

class Outbox {
 public:
  Outbox(std::filesystem::path folder, bool keeps_mail);
  // Throws when the message cannot be written, so no caller reports mail as sent that is not.
  void send(const Message& message, std::int64_t now);
  // Newest first; only messages to `to` when it is not empty.
  nlohmann::json list(const std::string& to) const;

 private:
  std::filesystem::path folder_;
  bool keeps_mail_;
  mutable std::mutex mutex_;
};

}  // namespace quenby::mail
