#include "http/static_files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "http/encoding.h"

namespace quenby::http {
namespace {

namespace fs = std::filesystem;

// File names carry a hash of their contents below this folder, so they never change.
constexpr std::string_view kImmutable = "_app/immutable/";

std::string_view content_type(const fs::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".pdf", "application/pdf"},
  }};
  const auto extension = file.extension().string();
  for (const auto& [known, type] : kTypes)
    if (known == extension) return type;
  return "application/octet-stream";
}

// Only plain names below the folder: no "..", ".", empty or hidden segments.
std::optional<fs::path> inside(const fs::path& folder, std::string_view relative) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos)
    return std::nullopt;
  fs::path path = folder;
  for (std::size_t at = 0; at <= relative.size();) {
    const auto end = std::min(relative.find('/', at), relative.size());
    const auto segment = relative.substr(at, end - at);
    if (segment.empty() || segment.front() == '.') return std::nullopt;
    path /= std::string(segment);
    at = end + 1;
  }
  return path;
}

struct Variant {
  fs::path file;
  std::uintmax_t size = 0;
  Encoding encoding = Encoding::Identity;
};

// A compressed copy counts only when it is at least as new as the file it stands for.
std::optional<Variant> compressed_copy(const fs::path& file, fs::file_time_type written, Encoding encoding) {
  fs::path copy = file;
  copy += encoding == Encoding::Brotli ? ".br" : ".gz";
  std::error_code error;
  const auto status = fs::status(copy, error);
  if (error || !fs::is_regular_file(status)) return std::nullopt;
  const auto copy_written = fs::last_write_time(copy, error);
  const auto size = fs::file_size(copy, error);
  if (error || copy_written < written) return std::nullopt;
  return Variant{copy, size, encoding};
}

// Whether If-None-Match names this version of the file, in any of its encodings.
bool fresh(std::string_view header, std::string_view version) {
  for (std::size_t at = 0; at < header.size();) {
    const auto end = std::min(header.find(',', at), header.size());
    auto tag = header.substr(at, end - at);
    while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
    while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
    if (tag == "*") return true;
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') {
      tag = tag.substr(1, tag.size() - 2);
      if (tag == version || tag == std::string(version) + "-br" || tag == std::string(version) + "-gzip") return true;
    }
    at = end + 1;
  }
  return false;
}

// The HTTP library sends a range as it was asked for, past the end of the file too, so each range
// is shortened to the file first: one that runs past the end stops there, a suffix longer than the
// file is all of it, and one that starts past the end is dropped. With none left, the answer is 416.
bool shorten_ranges(httplib::Ranges& ranges, std::uintmax_t size) {
  const auto end = static_cast<ssize_t>(size);
  std::erase_if(ranges, [end](auto& range) {
    auto& [first, last] = range;
    if (first < 0) {
      if (last <= 0 || end == 0) return true;
      last = std::min(last, end);
      return false;
    }
    if (first >= end) return true;
    if (last < 0 || last >= end) last = end - 1;
    return last < first;
  });
  return !ranges.empty();
}

void send(httplib::Response& response, const Variant& variant, std::string_view type) {
  response.set_content_provider(
      static_cast<std::size_t>(variant.size), std::string(type),
      [file = variant.file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset));
        std::vector<char> buffer(std::min<std::size_t>(length, 1 << 16));
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        return in.gcount() > 0 && sink.write(buffer.data(), static_cast<std::size_t>(in.gcount()));
      });
}

}  // namespace

bool serve_static(const fs::path& folder, std::string_view relative, const httplib::Request& request,
                  httplib::Response& response) {
  const auto file = inside(folder, relative);
  if (!file) return false;
  std::error_code error;
  const auto status = fs::status(*file, error);
  if (error || !fs::is_regular_file(status)) return false;
  const auto size = fs::file_size(*file, error);
  const auto written = fs::last_write_time(*file, error);
  if (error) return false;

  // The file's size and time tell its versions apart; each encoding is its own representation.
  const auto version = std::to_string(size) + "-" + std::to_string(written.time_since_epoch().count());
  // The library answers the ranges of the request it hands over. That request is its own object,
  // so they are changed in place: the only way to change which bytes it sends.
  auto& ranges = const_cast<httplib::Request&>(request).ranges;
  // If-Range keeps the ranges only while it names this very file (dates never do: no
  // Last-Modified is sent); otherwise the whole file goes out.
  if (!ranges.empty() && request.has_header("If-Range") && request.get_header_value("If-Range") != "\"" + version + "\"")
    ranges.clear();

  // Ranges are of the file itself; otherwise the best compressed copy the request accepts.
  Variant chosen{*file, size, Encoding::Identity};
  if (ranges.empty()) {
    auto wanted = accepted_encoding(request);
    auto copy = wanted == Encoding::Identity ? std::nullopt : compressed_copy(*file, written, wanted);
    // A request that takes brotli takes gzip too when only that copy exists.
    if (!copy && wanted == Encoding::Brotli) copy = compressed_copy(*file, written, Encoding::Gzip);
    if (copy) chosen = *copy;
  }

  const auto token = encoding_token(chosen.encoding);
  response.set_header("ETag", "\"" + version + (token.empty() ? "" : "-" + std::string(token)) + "\"");
  response.set_header("Vary", "Accept-Encoding");
  response.set_header("Cache-Control",
                      relative.starts_with(kImmutable) ? "public, max-age=31536000, immutable" : "no-cache");
  response.set_header("Accept-Ranges", "bytes");
  if (fresh(request.get_header_value("If-None-Match"), version)) {
    response.status = 304;
    return true;
  }
  if (!ranges.empty() && !shorten_ranges(ranges, size)) {
    response.status = 416;
    response.set_header("Content-Range", "bytes */" + std::to_string(size));
    return true;
  }
  if (!token.empty()) response.set_header("Content-Encoding", std::string(token));
  send(response, chosen, content_type(*file));
  return true;
}

}  // namespace quenby::http
