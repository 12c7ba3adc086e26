/*
 * Writes an uncompressed ZIP to a stream in one pass. Each add cleans the name with entry_name,
 * makes it unique against entries_, then writes a local header followed by the raw file bytes.
 * written_ tracks the offset of the next header, and Entry records keep each header's offset.
 * finish must come last: it writes the central directory and the end record from entries_, then
 * closes the file. All sizes and offsets use 32-bit fields, so the archive must stay within
 * kLimit.
 */
#include "files/zip_writer.h"

#include <array>
#include <stdexcept>

#include "core/validation.h"

namespace quenby::files {
namespace {

// The largest value the 32-bit size and offset fields can hold; no ZIP64 records are written, so
// everything must fit.
constexpr std::uint64_t kLimit = 0xFFFFFFFFull;

// Builds the usual byte-wise CRC-32 lookup table: entry i is the remainder of byte i after eight
// shift-and-xor steps.
std::array<std::uint32_t, 256> make_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    table[i] = value;
  }
  return table;
}

// ZIP fields are little-endian: the low byte is written first.
void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

// `stem` + `suffix` within the entry limit, shortening the stem.
std::string joined(const std::string& stem, const std::string& suffix) {
  // The stem is cut at a UTF-8 boundary so that stem plus suffix fits in kMaxEntryName. A 300-byte
  // stem with ".pdf" keeps at most 251 bytes of stem.
  return validation::utf8_prefix(stem, kMaxEntryName - std::min(kMaxEntryName, suffix.size())) + suffix;
}

std::pair<std::string, std::string> split_extension(const std::string& name) {
  const auto dot = name.rfind('.');
  // An extension is short; a long "extension" is part of the name.
  if (dot == std::string::npos || dot == 0 || name.size() - dot > 16) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace

std::string entry_name(const std::string& name) {
  // Only the text after the last slash or backslash survives, with control bytes removed and the
  // ends trimmed: "../x\Report.pdf" gives "Report.pdf". Nothing left, ".", or ".." becomes "file".
  const auto repaired = validation::repaired_utf8(name);
  const auto last = repaired.find_last_of("/\\");
  std::string cleaned;
  for (const unsigned char c : last == std::string::npos ? repaired : repaired.substr(last + 1))
    if (c >= 0x20 && c != 0x7f) cleaned += static_cast<char>(c);
  cleaned = validation::trim(cleaned);
  if (cleaned.empty() || cleaned == "." || cleaned == "..") return "file";
  const auto [stem, extension] = split_extension(cleaned);
  return joined(stem, extension);
}

// The inversions at both ends let calls chain: pass 0 first, then each previous result, and the
// CRC comes out as if the data had been one buffer. An empty buffer returns the crc unchanged.
std::uint32_t crc32(std::uint32_t crc, const char* data, std::size_t size) {
  static const auto table = make_table();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xff] ^ (crc >> 8);
  return ~crc;
}

ZipWriter::ZipWriter(const std::filesystem::path& target) : out_(target, std::ios::binary) {
  if (!out_) throw std::runtime_error("cannot write " + target.string());
}

// Each candidate is compared with every earlier entry's full path, so the same name in different
// folders is allowed. If "a.pdf" is taken, "a (2).pdf", then "a (3).pdf" and so on are tried.
std::string ZipWriter::unique_name(const std::string& name) const {
  const auto taken = [this](const std::string& candidate) {
    for (const auto& entry : entries_)
      if (entry.name == candidate) return true;
    return false;
  };
  if (!taken(name)) return name;
  const auto [stem, extension] = split_extension(name);
  for (int n = 2;; ++n) {
    auto candidate = joined(stem, " (" + std::to_string(n) + ")" + extension);
    if (!taken(candidate)) return candidate;
  }
}

void ZipWriter::add(std::string name, const std::filesystem::path& source) { write(unique_name(entry_name(name)), source); }

void ZipWriter::add(const std::vector<std::string>& folders, std::string name, const std::filesystem::path& source) {
  std::string path;
  // Each folder goes through entry_name too, so a folder named "x/y" keeps only "y".
  for (const auto& folder : folders) path += entry_name(folder) + "/";
  write(unique_name(path + entry_name(name)), source);
}

// The local header carries the CRC and size before the data, so the source is read once to compute
// them and then opened again to copy its bytes.
void ZipWriter::write(std::string name, const std::filesystem::path& source) {
  std::array<char, 1 << 16> buffer{};
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + source.string());
    while (in) {
      in.read(buffer.data(), buffer.size());
      crc = crc32(crc, buffer.data(), static_cast<std::size_t>(in.gcount()));
      size += static_cast<std::uint64_t>(in.gcount());
    }
  }
  // Checked before anything is written, so a refused entry leaves the archive as it was; 30 is the
  // fixed part of a local header. The check also keeps the 32-bit casts below within range.
  if (written_ + size + 30 + name.size() > kLimit) throw std::length_error("the archive would exceed 4 GiB");
  Entry entry{name, crc, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(written_)};
  std::string header;
  put32(header, 0x04034b50);
  put16(header, 20);
  put16(header, 0x0800);  // names are UTF-8
  put16(header, 0);       // stored
  put16(header, 0);
  put16(header, 0x21);  // 1980-01-01
  put32(header, entry.crc);
  put32(header, entry.size);
  put32(header, entry.size);
  put16(header, static_cast<std::uint32_t>(name.size()));
  put16(header, 0);
  header += name;
  out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  std::ifstream in(source, std::ios::binary);
  while (in) {
    in.read(buffer.data(), buffer.size());
    out_.write(buffer.data(), in.gcount());
  }
  // written_ now holds the offset of the next local header, or of the central directory once
  // finish runs.
  written_ += header.size() + size;
  entries_.push_back(std::move(entry));
}

// Each central directory record repeats the entry's CRC, size and name, and adds the offset of its
// local header. The end record, 22 bytes long, gives the entry count, the directory size, and the
// directory's offset, which equals written_.
void ZipWriter::finish() {
  std::string directory;
  for (const auto& entry : entries_) {
    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, 0x0800);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0x21);
    put32(directory, entry.crc);
    put32(directory, entry.size);
    put32(directory, entry.size);
    put16(directory, static_cast<std::uint32_t>(entry.name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, entry.offset);
    directory += entry.name;
  }
  if (written_ + directory.size() + 22 > kLimit) throw std::length_error("the archive would exceed 4 GiB");
  std::string end;
  put32(end, 0x06054b50);
  put16(end, 0);
  put16(end, 0);
  put16(end, static_cast<std::uint32_t>(entries_.size()));
  put16(end, static_cast<std::uint32_t>(entries_.size()));
  put32(end, static_cast<std::uint32_t>(directory.size()));
  put32(end, static_cast<std::uint32_t>(written_));
  put16(end, 0);
  out_.write(directory.data(), static_cast<std::streamsize>(directory.size()));
  out_.write(end.data(), static_cast<std::streamsize>(end.size()));
  // close flushes the stream, and the state is checked afterwards so that a failed final write is
  // reported.
  out_.close();
  if (!out_) throw std::runtime_error("writing the archive failed");
}

}  // namespace quenby::files
