#pragma once
#include <sodium.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Randomness, hashing and signatures, all from libsodium.
namespace quenby::crypto {

// Must run once before anything else here; safe to call again.
void initialise();

// 21 characters of the URL-safe alphabet: record ids and upload ids.
std::string random_id();
// 256 random bits, base64url: session cookies and one-time tokens.
std::string random_token();
// A code of `digits` decimal digits, uniformly drawn.
std::string random_digits(int digits);
// Secrets are stored only as this hash, so a leaked database holds no usable token.
std::string token_hash(std::string_view token);

std::string hash_password(std::string_view password);
// Without a stored hash the password is checked against a dummy one, so an unknown or
// password-less account takes as long to refuse as a wrong password.
bool password_matches(std::string_view password, const std::optional<std::string>& stored_hash);

// Keyed message authentication for the addresses the service hands out itself.
std::string sign(std::string_view key, std::string_view message);
bool signature_matches(std::string_view key, std::string_view message, std::string_view signature);
// Compares two secrets in constant time.
bool same_secret(std::string_view expected, std::string_view given);
std::string random_key();
// SHA-256 in standard base64, as Content-Security-Policy hashes are written.
std::string sha256_base64(std::string_view text);

// Incremental content hash for ETags.
class ContentHash {
 public:
  ContentHash();
  void add(const char* data, std::size_t size);
  std::string hex();

 private:
  crypto_generichash_state state_{};
};

}  // namespace quenby::crypto
