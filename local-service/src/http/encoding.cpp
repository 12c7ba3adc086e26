/*
 * Picks a response encoding from the request's Accept-Encoding list and compresses JSON answers
 * with it. accepted_encoding splits the header on commas, matches each coding without regard to
 * case and treats a q of zero as a refusal. set_json asks for an encoding only when the text is at
 * least kCompressFrom bytes long. compress_fast then runs brotli or gzip in a single call, into a
 * buffer sized by the library's worst-case bound. encoding_token gives the matching
 * Content-Encoding value.
 */
#include "http/encoding.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quenby::http {
namespace {

// Below about one packet compression saves no round trip.
constexpr std::size_t kCompressFrom = 1400;

// Quality 1 and gzip level 1 compress a 7 MB register in tens of milliseconds to about a tenth;
// the highest settings take seconds to tens of seconds for a few per cent more.
constexpr int kBrotliQuality = 1;
constexpr int kGzipLevel = 1;

// Strips whitespace from both ends without copying; the cast keeps isspace defined for bytes above
// 127.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The four-iterator std::equal also compares lengths, so "br" never matches "brotli" or a longer
// token that starts with it.
bool same_token(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// A quality of zero ("q=0", "q=0.000") refuses the coding.
bool refused(std::string_view parameters) {
  // Walks the ';'-separated parameters, and the first q parameter alone decides. Example:
  // "q=0.000" leaves the value "0.000", which holds only zeros and dots, so the coding is refused;
  // "q=0.5" holds a 5 and is accepted. An empty value after "q=" is not a refusal.
  for (std::size_t at = 0; at < parameters.size();) {
    // find gives npos when no ';' follows, and the min clamps it so the last parameter runs to the
    // end.
    const auto end = std::min(parameters.find(';', at), parameters.size());
    const auto parameter = trimmed(parameters.substr(at, end - at));
    if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
      const auto value = trimmed(parameter.substr(2));
      return !value.empty() && value.find_first_not_of("0.") == std::string_view::npos;
    }
    at = end + 1;
  }
  return false;
}

// Window bits of 15 + 16 make zlib write a gzip header and trailer instead of a zlib stream.
std::string gzip(std::string_view data) {
  z_stream stream{};
  if (deflateInit2(&stream, kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip could not start");
  // deflateBound is the largest output this input can produce, so one deflate with Z_FINISH can
  // finish; the buffer is then cut to total_out.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const auto result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  // deflateEnd runs before the result check, so the stream's memory is released on failure as
  // well.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("gzip failed");
  return out;
}

// Text mode tunes the encoder for UTF-8 input such as JSON; a zero bound means the input is too
// large to bound, hence the empty check.
std::string brotli(std::string_view data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
  // Goes in as the buffer's capacity and comes back as the encoded length.
  auto size = out.size();
  if (out.empty() || !BrotliEncoderCompress(kBrotliQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, data.size(),
                                            reinterpret_cast<const uint8_t*>(data.data()), &size,
                                            reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli failed");
  out.resize(size);
  return out;
}

}  // namespace

// Each named coding keeps its last stated permission, and '*' covers only codings not named.
// Example: "br;q=0, *" names brotli as refused, so brotli is skipped despite '*', and gzip is
// chosen through '*'.
Encoding accepted_encoding(const httplib::Request& request) {
  bool brotli = false;
  bool gzip = false;
  bool others = false;
  bool named_brotli = false;
  bool named_gzip = false;
  const auto header = request.get_header_value("Accept-Encoding");
  const std::string_view list(header);
  // The <= reads the item after the last comma. A missing header gives one empty item that matches
  // nothing, so the answer is Identity.
  for (std::size_t at = 0; at <= list.size();) {
    const auto end = std::min(list.find(',', at), list.size());
    const auto item = list.substr(at, end - at);
    const auto semicolon = std::min(item.find(';'), item.size());
    const auto coding = trimmed(item.substr(0, semicolon));
    // The suffix keeps its leading ';', which gives refused an empty first parameter that it
    // skips.
    const bool allowed = !refused(item.substr(semicolon));
    if (same_token(coding, "br")) {
      named_brotli = true;
      brotli = allowed;
    } else if (same_token(coding, "gzip") || same_token(coding, "x-gzip")) {
      named_gzip = true;
      gzip = allowed;
    } else if (coding == "*") {
      others = allowed;
    }
    at = end + 1;
  }
  if (brotli || (others && !named_brotli)) return Encoding::Brotli;
  if (gzip || (others && !named_gzip)) return Encoding::Gzip;
  return Encoding::Identity;
}

std::string_view encoding_token(Encoding encoding) {
  switch (encoding) {
    case Encoding::Brotli:
      return "br";
    case Encoding::Gzip:
      return "gzip";
    case Encoding::Identity:
      break;
  }
  return {};
}

std::string compress_fast(std::string_view data, Encoding encoding) {
  switch (encoding) {
    case Encoding::Brotli:
      return brotli(data);
    case Encoding::Gzip:
      return gzip(data);
    case Encoding::Identity:
      break;
  }
  return std::string(data);
}

void set_json(const httplib::Request& request, httplib::Response& response, std::string text) {
  // Short texts skip parsing the header altogether.
  const auto encoding = text.size() >= kCompressFrom ? accepted_encoding(request) : Encoding::Identity;
  if (encoding != Encoding::Identity) {
    text = compress_fast(text, encoding);
    response.set_header("Content-Encoding", std::string(encoding_token(encoding)));
  }
  // Vary goes on every JSON answer, compressed or not, so a cache keyed on the URL alone does not
  // reuse one client's encoding for another.
  response.set_header("Vary", "Accept-Encoding");
  response.set_content(std::move(text), kJsonType);
}

}  // namespace quenby::http
