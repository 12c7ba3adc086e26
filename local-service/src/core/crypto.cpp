/*
 * Wraps libsodium for ids, tokens, numeric codes, hashes, password storage and message signatures.
 * initialise must succeed before any other call, because libsodium needs sodium_init first. Each
 * hex or base64 output is written into a buffer sized with room for the terminator, which is then
 * dropped. ContentHash streams data into an unkeyed 16-byte BLAKE2b state and yields it as hex.
 */
#include "core/crypto.h"

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace quenby::crypto {
namespace {

// 64 URL-safe characters, so each id character is drawn uniformly from it.
constexpr std::string_view kUrlAlphabet = "useandom-26T198340PX75pxJACKVERYMINDBUSHWOLF_GQZbfghjklqvwyzrict";

std::string to_hex(const unsigned char* bytes, std::size_t size) {
  // sodium_bin2hex writes two characters per byte plus a NUL. For 16 bytes the buffer is 33
  // characters, and popping the NUL leaves 32 hex characters.
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

}  // namespace

void initialise() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string random_id() {
  std::string id(21, '\0');
  // randombytes_uniform avoids modulo bias. With 21 characters from 64 symbols, an id carries 126
  // random bits.
  for (auto& c : id) c = kUrlAlphabet[randombytes_uniform(static_cast<uint32_t>(kUrlAlphabet.size()))];
  return id;
}

std::string random_token() {
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // The length includes the NUL. For 32 bytes it is 44; resizing to 43 drops the terminator.
  const auto length = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  std::string out(length, '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(length - 1);
  return out;
}

std::string random_digits(int digits) {
  std::string out;
  // Each digit is uniform over 0–9, and leading zeros are kept because the result is text.
  for (int i = 0; i < digits; ++i) out += static_cast<char>('0' + randombytes_uniform(10));
  return out;
}

std::string token_hash(std::string_view token) {
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  // An unkeyed BLAKE2b digest of the default 32 bytes, returned as 64 hex characters.
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  return to_hex(digest.data(), digest.size());
}

std::string hash_password(std::string_view password) {
  // The output string embeds its own salt and parameters, so password_matches needs nothing else
  // to verify it.
  std::array<char, crypto_pwhash_STRBYTES> out{};
  if (crypto_pwhash_str(out.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return out.data();
}

bool password_matches(std::string_view password, const std::optional<std::string>& stored_hash) {
  // A missing or empty hash is still checked against a dummy, so the call costs about the same.
  // `&& real` keeps that case false. The dummy is made once, on first use.
  static const std::string dummy = hash_password(random_token());
  const bool real = stored_hash && !stored_hash->empty();
  const auto& hash = real ? *stored_hash : dummy;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0 && real;
}

std::string random_key() {
  std::array<unsigned char, crypto_auth_KEYBYTES> key{};
  crypto_auth_keygen(key.data());
  return to_hex(key.data(), key.size());
}

std::string sign(std::string_view key, std::string_view message) {
  std::array<unsigned char, crypto_auth_KEYBYTES> raw{};
  // The key is the hex text from random_key; text that is not hex throws.
  if (sodium_hex2bin(raw.data(), raw.size(), key.data(), key.size(), nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("signing key is not valid hex");
  }
  std::array<unsigned char, crypto_auth_BYTES> mac{};
  crypto_auth(mac.data(), reinterpret_cast<const unsigned char*>(message.data()), message.size(), raw.data());
  return to_hex(mac.data(), mac.size());
}

bool signature_matches(std::string_view key, std::string_view message, std::string_view signature) {
  // Recomputes the signature. A length mismatch returns false early; otherwise sodium_memcmp
  // compares in constant time.
  const auto expected = sign(key, message);
  return expected.size() == signature.size() && sodium_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

std::string sha256_base64(std::string_view text) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // Standard base64 with padding; 32 digest bytes give 44 characters once the NUL is dropped.
  std::string out(sodium_base64_encoded_len(digest.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), digest.data(), digest.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();
  return out;
}

bool same_secret(std::string_view expected, std::string_view given) {
  // An empty expected secret never matches, so an unset secret grants nothing.
  return !expected.empty() && expected.size() == given.size() &&
         sodium_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

ContentHash::ContentHash() {
  // Unkeyed, with a 16-byte output. hex() finalises this state, so call it once, after every add.
  crypto_generichash_init(&state_, nullptr, 0, 16);
}

void ContentHash::add(const char* data, std::size_t size) {
  crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(data), size);
}

std::string ContentHash::hex() {
  std::array<unsigned char, 16> digest{};
  crypto_generichash_final(&state_, digest.data(), digest.size());
  return to_hex(digest.data(), digest.size());
}

}  // namespace quenby::crypto
