/*
 * Keeps outgoing mail as pretty-printed JSON files in one folder when keeps_mail is set, and drops
 * it otherwise. send writes one file per message. Each file name starts with the send time padded
 * to 15 digits, so sorting the names sorts the messages by time. list reads the files back newest
 * first, optionally only those for one recipient. The mutex covers writing a file and listing the
 * folder, not the reading of each file.
 */
#include "mail/outbox.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "files/durable.h"

namespace quenby::mail {

Outbox::Outbox(std::filesystem::path folder, bool keeps_mail) : folder_(std::move(folder)), keeps_mail_(keeps_mail) {
  if (keeps_mail_) std::filesystem::create_directories(folder_);
}

void Outbox::send(const Message& message, std::int64_t now) {
  if (!keeps_mail_) return;
  const auto id = crypto::random_id();
  const nlohmann::json record{{"id", id},
                              {"to", message.to},
                              {"subject", message.subject},
                              {"text", message.text},
                              {"sentAt", iso_timestamp(now)}};
  std::lock_guard lock(mutex_);
  char stamp[24];
  // Zero padding makes text order match time order: 1700000000000 becomes 001700000000000. The
  // random id after it keeps names apart within the same instant.
  std::snprintf(stamp, sizeof stamp, "%015lld", static_cast<long long>(now));
  files::write_durably(folder_ / (std::string(stamp) + "-" + id + ".json"), record.dump(2) + "\n");
}

nlohmann::json Outbox::list(const std::string& to) const {
  std::vector<std::filesystem::path> found;
  auto messages = nlohmann::json::array();
  if (!keeps_mail_) return messages;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().extension() == ".json") found.push_back(entry.path());
  }
  // Reverse name order puts the newest message first.
  std::sort(found.rbegin(), found.rend());
  const auto wanted = validation::normalise_email(to);
  for (const auto& file : found) {
    std::ifstream in(file);
    // Parsing without exceptions skips files that cannot be parsed, instead of failing the whole
    // list.
    auto record = nlohmann::json::parse(in, nullptr, false);
    if (record.is_discarded()) continue;
    // Both addresses go through the same normalisation before they are compared.
    if (!wanted.empty() && validation::normalise_email(record.value("to", "")) != wanted) continue;
    messages.push_back(std::move(record));
  }
  return messages;
}

}  // namespace quenby::mail
