#pragma once
#include <string>
#include <string_view>

namespace quenby {

// A minisign public key: the key line ("RW..."), the .pub file's text, or the base64 of that text
// (the form the build setting takes).
struct MinisignPublicKey {
  std::string keyId;      // 8 bytes
  std::string publicKey;  // 32 bytes, Ed25519
};
// Throws std::invalid_argument when the text holds no minisign public key.
MinisignPublicKey parseMinisignPublicKey(std::string_view text);

// Verifies `data` against a minisign signature file (its text, or the base64 of its text, as
// update manifests carry it): the key id must match, the signature over the data ("Ed": the
// data itself, "ED": its BLAKE2b-512 hash) must verify, and so must the global signature over
// the signature and the trusted comment. Returns the trusted comment, which the signature vouches
// for. Throws std::runtime_error naming the first failure.
std::string verifyMinisign(std::string_view data, std::string_view signatureText, const MinisignPublicKey& key);

}  // namespace quenby
