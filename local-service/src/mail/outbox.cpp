#include "mail/outbox.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"

namespace quenby::mail {

Outbox::Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
}

void Outbox::send(const Message& message, std::int64_t now) {
  const auto id = crypto::random_id();
  const nlohmann::json record{{"id", id},
                              {"to", message.to},
                              {"subject", message.subject},
                              {"text", message.text},
                              {"sentAt", iso_timestamp(now)}};
  std::lock_guard lock(mutex_);
  char stamp[24];
  std::snprintf(stamp, sizeof stamp, "%015lld", static_cast<long long>(now));
  const auto file = folder_ / (std::string(stamp) + "-" + id + ".json");
  std::ofstream out(file);
  out << record.dump(2) << '\n';
}

nlohmann::json Outbox::list(const std::string& to) const {
  std::vector<std::filesystem::path> files;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.rbegin(), files.rend());
  auto messages = nlohmann::json::array();
  const auto wanted = validation::normalise_email(to);
  for (const auto& file : files) {
    std::ifstream in(file);
    auto record = nlohmann::json::parse(in, nullptr, false);
    if (record.is_discarded()) continue;
    if (!wanted.empty() && validation::normalise_email(record.value("to", "")) != wanted) continue;
    messages.push_back(std::move(record));
  }
  return messages;
}

}  // namespace quenby::mail
