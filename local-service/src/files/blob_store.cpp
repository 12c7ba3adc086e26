/*
 * Keeps file bytes under the data root in three folders: committed blobs, upload parts and
 * temporary files. A Writer streams into a new temporary file, hashing and counting as it goes,
 * and commit renames that file to a blob under a freshly made random id; a Writer dropped before
 * then deletes its file. assemble feeds the part files through that same writer path, and the
 * listing and cleanup methods let a caller reclaim what nothing refers to. Each id is checked by
 * check_id before it becomes a path.
 */
#include "files/blob_store.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace quenby::files {

bool is_service_id(const std::string& id) {
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

namespace {
void check_id(const std::string& id) {
  if (!is_service_id(id)) throw std::invalid_argument("not a service id");
}
}  // namespace

BlobStore::BlobStore(std::filesystem::path root) : root_(std::move(root)) {
  // All three folders are created up front so that writer, part_path callers and the listings can
  // assume they exist.
  std::filesystem::create_directories(root_ / "blobs");
  std::filesystem::create_directories(root_ / "parts");
  std::filesystem::create_directories(root_ / "tmp");
}

BlobStore::Writer::Writer(std::filesystem::path temporary) : temporary_(std::move(temporary)), out_(temporary_) {}

BlobStore::Writer::~Writer() {
  // An uncommitted writer deletes its temporary file; errors are ignored because a destructor must
  // not throw.
  if (!committed_ && !temporary_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }
}

bool BlobStore::Writer::write(const char* data, std::size_t size) {
  if (failed_) return false;
  try {
    // DurableFile::write throws on failure; this turns it into false and marks the writer failed,
    // so every later write and commit_to is refused too.
    out_.write(data, size);
  } catch (const std::runtime_error&) {
    failed_ = true;
    return false;
  }
  // Only bytes that reached the file are hashed and counted.
  hash_.add(data, size);
  size_ += size;
  return true;
}

void BlobStore::Writer::commit_to(const std::filesystem::path& target) {
  if (failed_) throw std::runtime_error("writing " + temporary_.string() + " failed");
  // finish flushes and closes the file before the rename, and the folder is flushed after it, so
  // after a crash the target is either missing or complete.
  out_.finish();
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::rename(temporary_, target);
  // Set before the folder flush, so if that flush throws the destructor does not try to delete a
  // file that has already been moved.
  committed_ = true;
  sync_folder(target.parent_path());
}

BlobStore::Writer BlobStore::writer() {
  return Writer(temporary_file());
}

std::filesystem::path BlobStore::temporary_file() {
  return root_ / "tmp" / crypto::random_id();
}

std::string BlobStore::commit(Writer& writer) {
  // The id is made here and never taken from a caller.
  const auto id = crypto::random_id();
  writer.commit_to(blob_path(id));
  return id;
}

std::filesystem::path BlobStore::blob_path(const std::string& blob_id) const {
  check_id(blob_id);
  return root_ / "blobs" / blob_id;
}

void BlobStore::remove_blob(const std::string& blob_id) {
  std::error_code ignored;
  std::filesystem::remove(blob_path(blob_id), ignored);
}

std::filesystem::path BlobStore::part_path(const std::string& upload_id, std::int64_t part_number) const {
  check_id(upload_id);
  // Part numbers outside 1 to 10000 throw before any path is built.
  if (part_number < 1 || part_number > 10000) throw std::invalid_argument("part number out of range");
  return root_ / "parts" / upload_id / std::to_string(part_number);
}

void BlobStore::remove_parts(const std::string& upload_id) {
  check_id(upload_id);
  std::error_code ignored;
  // Removes the upload's whole folder with all its parts; a missing folder is not an error.
  std::filesystem::remove_all(root_ / "parts" / upload_id, ignored);
}

std::string BlobStore::assemble(const std::string& upload_id, const std::vector<std::int64_t>& part_numbers) {
  auto out = writer();
  std::array<char, 1 << 16> buffer{};
  for (const auto number : part_numbers) {
    std::ifstream in(part_path(upload_id, number), std::ios::binary);
    if (!in) throw std::runtime_error("part " + std::to_string(number) + " is missing on disk");
    // Reads in 64 KiB chunks; the last read sets eof yet may still return bytes, hence the gcount
    // test.
    while (in) {
      in.read(buffer.data(), buffer.size());
      if (in.gcount() > 0 && !out.write(buffer.data(), static_cast<std::size_t>(in.gcount())))
        throw std::runtime_error("writing the assembled file failed");
    }
  }
  // If a part is missing or a write fails, the exception unwinds out, and the destructor deletes
  // the partly written temporary file, so no blob is made.
  return commit(out);
}

std::vector<std::string> BlobStore::blob_ids() const {
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "blobs"))
    ids.push_back(entry.path().filename().string());
  return ids;
}

std::vector<std::string> BlobStore::part_uploads() const {
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "parts"))
    ids.push_back(entry.path().filename().string());
  return ids;
}

void BlobStore::remove_temporary_files(std::filesystem::file_time_type::duration age) {
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "tmp")) {
    std::error_code error;
    const auto written = entry.last_write_time(error);
    // A zero age removes every entry; otherwise only entries last written more than age ago are
    // removed. Entries whose time cannot be read stay, and removal errors are dropped into error.
    if (!error && (age.count() == 0 || written + age < now)) std::filesystem::remove_all(entry.path(), error);
  }
}

}  // namespace quenby::files
