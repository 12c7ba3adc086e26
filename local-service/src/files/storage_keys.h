#pragma once
#include <string>

// Storage keys name files for clients; they are checked here and never used as paths.
namespace quenby::files {

// A relative key in a known namespace, in UTF-8, without empty, "." or ".." segments, backslashes
// or control characters, and at most 1024 bytes long.
bool is_valid_storage_key(const std::string& key);
// The first segment: "documents", "contracts", "mail-attachments", ...
std::string key_namespace(const std::string& key);
// The file name a key carries after its upload id ("{uploadId}-{name}"), else its last segment.
std::string key_file_name(const std::string& key);

}  // namespace quenby::files
