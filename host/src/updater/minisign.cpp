/*
 * Reads minisign public keys and verifies minisign signature files with libsodium's Ed25519. A
 * trusted comment is returned only after both the data signature and the global signature over
 * that comment have checked out. Both entry points accept the file's text or its base64; unwrap
 * reduces them to one form and linesOf splits it. The key's 8-byte id must match the id inside the
 * signature, so a signature from another key fails before any signature check runs.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "util/base64.h"

namespace quenby {
namespace {

// Trailing carriage returns are stripped so that CRLF files split the same way as LF ones; getline
// produces no empty element for a final newline.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The text itself when it already looks like a minisign file, else its base64 decoding.
std::string unwrap(std::string_view text) {
  // The marker is searched for anywhere, so leading blank lines are tolerated; a text that neither
  // holds it nor decodes to something that does, such as a bare key line, comes back unchanged.
  if (text.find("untrusted comment:") != std::string_view::npos) return std::string(text);
  if (auto decoded = base64Decode(text); decoded && decoded->find("untrusted comment:") != std::string::npos)
    return *decoded;
  return std::string(text);
}

void initSodium() {
  // sodium_init returns 1 when the library has already started, which passes this check, so each
  // entry point can call it every time.
  if (sodium_init() < 0) throw std::runtime_error("the crypto library failed to start");
}

}  // namespace

MinisignPublicKey parseMinisignPublicKey(std::string_view text) {
  initSodium();
  std::string file = unwrap(text);
  std::string keyLine = file;
  // Only a full .pub file needs its second line picked out; a bare key line is decoded as it
  // stands.
  if (file.find("untrusted comment:") != std::string::npos) {
    auto lines = linesOf(file);
    if (lines.size() < 2) throw std::invalid_argument("the public key file has no key line");
    keyLine = lines[1];
  }
  auto bytes = base64Decode(keyLine);
  // A key decodes to 42 bytes: "Ed", then an 8-byte key id, then the 32-byte Ed25519 public key.
  if (!bytes || bytes->size() != 42 || bytes->substr(0, 2) != "Ed")
    throw std::invalid_argument("not a minisign public key");
  return {bytes->substr(2, 8), bytes->substr(10, 32)};
}

std::string verifyMinisign(std::string_view data, std::string_view signatureText, const MinisignPublicKey& key) {
  initSodium();
  auto lines = linesOf(unwrap(signatureText));
  // Expected layout: untrusted comment, signature line, trusted comment, global signature; any
  // lines past the fourth are ignored.
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with("trusted comment: "))
    throw std::runtime_error("the signature is not in the minisign format");
  auto signature = base64Decode(lines[1]);
  // 74 bytes: a 2-byte algorithm, the 8-byte key id and a 64-byte Ed25519 signature.
  if (!signature || signature->size() != 74) throw std::runtime_error("the signature is not in the minisign format");
  std::string algorithm = signature->substr(0, 2), keyId = signature->substr(2, 8),
              detached = signature->substr(10, 64);
  if (algorithm != "Ed" && algorithm != "ED") throw std::runtime_error("unsupported signature algorithm");
  if (keyId != key.keyId) throw std::runtime_error("the signature was made with a different key");

  const auto* publicKey = reinterpret_cast<const unsigned char*>(key.publicKey.data());
  const auto* signed_ = reinterpret_cast<const unsigned char*>(detached.data());
  int verified;
  // For "ED" the key signed an unkeyed 64-byte BLAKE2b hash of the data, so the same digest is
  // rebuilt and verified in place of the data.
  if (algorithm == "ED") {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
    verified = crypto_sign_verify_detached(signed_, digest, sizeof digest, publicKey);
  } else {
    verified = crypto_sign_verify_detached(signed_, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                           publicKey);
  }
  if (verified != 0) throw std::runtime_error("the signature does not match the package");

  std::string trustedComment = lines[2].substr(std::string_view("trusted comment: ").size());
  auto global = base64Decode(lines[3]);
  if (!global || global->size() != 64) throw std::runtime_error("the global signature is malformed");
  // The global signature covers the 64 signature bytes followed by the comment text, which binds
  // the comment to this particular data signature.
  std::string covered = detached + trustedComment;
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(covered.data()), covered.size(),
                                  publicKey) != 0)
    throw std::runtime_error("the trusted comment's signature does not verify");
  return trustedComment;
}

}  // namespace quenby
