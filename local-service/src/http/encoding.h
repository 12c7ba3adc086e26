#pragma once
#include <httplib.h>

#include <string>
#include <string_view>

// Compression of answers. The HTTP library would compress every text-like answer itself at its
// slowest setting on each request; the service chooses instead: dynamic answers are compressed
// quickly, and the front end's files are compressed once, by the web build.
namespace quenby::http {

enum class Encoding { Identity, Gzip, Brotli };

// JSON answers carry this type; the charset keeps the HTTP library from compressing them again.
inline constexpr char kJsonType[] = "application/json; charset=utf-8";

// The preferred encoding the request's Accept-Encoding allows (brotli, then gzip); an encoding
// with q=0 is refused.
Encoding accepted_encoding(const httplib::Request& request);

// The Content-Encoding token ("br", "gzip"); empty for identity.
std::string_view encoding_token(Encoding encoding);

// Compresses at a fast setting: an answer made for one request is compressed once, so the time
// spent compressing counts as much as the bytes saved.
std::string compress_fast(std::string_view data, Encoding encoding);

// Sets a JSON answer, compressed when it is large enough to gain and the request accepts it.
void set_json(const httplib::Request& request, httplib::Response& response, std::string text);

}  // namespace quenby::http
