// Reclaims what interrupted uploads, crashes and old sign-in failures leave behind.
#include <set>

#include "core/time.h"
#include "files/blob_store.h"
#include "modules/modules.h"

namespace quenby::modules {

void tidy(Context& ctx, bool starting) {
  auto lease = ctx.db.lease();
  auto& db = *lease;
  const auto now = ctx.now();
  db.run("DELETE FROM multipart_uploads WHERE expires_at <= ?", now);
  std::set<std::string> live;
  for (auto rows = db.query("SELECT id FROM multipart_uploads"); rows.step();) live.insert(rows.text(0));
  for (const auto& id : ctx.blobs.part_uploads())
    if (files::is_service_id(id) && !live.contains(id)) ctx.blobs.remove_parts(id);
  db.run("DELETE FROM login_throttle WHERE last_attempt <= ? AND blocked_until <= ?", now - kDay, now);
  if (!starting) {
    db.run("DELETE FROM upload_reservations WHERE expires_at <= ?", now);
    ctx.blobs.remove_temporary_files(std::chrono::hours(24));
    return;
  }
  // Nothing is under way at start: every reservation and temporary file is left over, and so is
  // every blob no file refers to (written before a crash took its row).
  db.run("DELETE FROM upload_reservations");
  ctx.blobs.remove_temporary_files({});
  for (const auto& id : ctx.blobs.blob_ids())
    if (files::is_service_id(id) && !db.exists("SELECT 1 FROM files WHERE blob_id = ?", id)) ctx.blobs.remove_blob(id);
}

}  // namespace quenby::modules
