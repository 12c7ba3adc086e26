/*
 * Converts between bytes and standard padded base64 through libsodium.
 */
#include "util/base64.h"

#include <sodium.h>

namespace quenby {

std::string base64Encode(std::string_view bytes) {
  // For 2 input bytes the length is 5: four characters, such as "SGk=" for "Hi", plus the NUL.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
    text.remove_suffix(1);
  // Decoded data is never longer than its text, so a buffer of the text's length always suffices.
  std::string out(text.size(), '\0');
  size_t length = 0;
  const char* end = nullptr;
  // No ignore set is passed, so white space inside the text is refused; the end check also refuses
  // a valid prefix followed by other characters.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(length);
  return out;
}

}  // namespace quenby
