/*
 * Tests which storage keys are accepted and how a file name is read from a key. A valid key is
 * relative, sits under a known namespace, has no empty, "." or ".." segments, and has no
 * backslash, control character, NUL or excess length. Unicode file names are accepted.
 */
#include <gtest/gtest.h>

#include "files/storage_keys.h"

namespace quenby::files {
namespace {

TEST(StorageKeys, AcceptOnlyRelativeKeysInKnownNamespaces) {
  struct Case {
    const char* key;
    bool valid;
  };
  for (const auto& [key, valid] : std::initializer_list<Case>{
           {"documents/V1StGXR8_Z5jdHi6B-myT-Level-1-plan-2-(rev-A).pdf", true},
           {"contracts/c1/progress-claims/k9/notes/abc-note.pdf", true},
           {"mail-attachments/V1StGXR8_Z5jdHi6B-myT.pdf", true},
           {"editor-images/V1StGXR8_Z5jdHi6B-myT-photo.png", true},
           {"documents/Ünïcödé plan.pdf", true},
           {"documents", false},
           {"documents/", false},
           {"/documents/a.pdf", false},
           {"documents/../../etc/passwd", false},
           {"documents/./a.pdf", false},
           {"documents//a.pdf", false},
           {"documents\\..\\a.pdf", false},
           {"documents/a\nb.pdf", false},
           {"elsewhere/a.pdf", false},
           {"", false},
       }) {
    EXPECT_EQ(is_valid_storage_key(key), valid) << key;
  }
  // At 1100 characters, the file name is over the length the check allows.
  EXPECT_FALSE(is_valid_storage_key("documents/" + std::string(1100, 'a')));
  // The length of 13 keeps the embedded NUL in the string; constructing it from a plain char
  // pointer would cut it off at "documents/a".
  EXPECT_FALSE(is_valid_storage_key(std::string("documents/a\0b", 13)));
}

TEST(StorageKeys, FileNameFollowsTheUploadId) {
  // The name is what follows the 21-character upload id and its dash; when only an extension
  // follows the id, the whole last segment is the name.
  EXPECT_EQ(key_file_name("documents/V1StGXR8_Z5jdHi6B-myT-Site-plan.pdf"), "Site-plan.pdf");
  EXPECT_EQ(key_file_name("mail-attachments/V1StGXR8_Z5jdHi6B-myT.pdf"), "V1StGXR8_Z5jdHi6B-myT.pdf");
}

}  // namespace
}  // namespace quenby::files
