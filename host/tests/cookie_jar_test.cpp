/*
 * Tests the cookie jar's on-disk file, which holds one cookie per tab-separated line in the
 * Netscape format. Each fixture test gets its own folder, named from the process id and the test
 * name, and the folder is cleared both before and after the test. The tests check that a save
 * writes an owner-only file without leaving a temporary file behind, that a file with any bad line
 * loads as empty and is replaced on the next save, and that forgetting a host removes its cookies
 * on disk too. The line validator and the atomic writer are also tested on their own.
 */
#include "http/cookie_jar.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "util/atomic_file.h"

namespace quenby {
namespace {

class CookieJarTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("quenby-jar-" + std::to_string(::getpid()) + "-" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // Cleared first, so leftovers from an earlier run with the same process id and test name can't
    // leak in.
    std::filesystem::remove_all(folder_);
    file_ = folder_ / "cache" / ".cookies";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_, file_;
};

// The #HttpOnly_ prefix marks the cookie as HttpOnly in this format. The reload check compares
// this line byte for byte, so the prefix must survive a save.
const std::string kSession = "#HttpOnly_api.service.example\tFALSE\t/\tTRUE\t0\tsession\ts3cret";
const std::string kOther = ".quenby.com\tTRUE\t/\tTRUE\t4102444800\tprefs\tdark";
const std::string kParent = ".service.example\tTRUE\t/\tTRUE\t4102444800\tshared\tx";

TEST_F(CookieJarTest, SavesAtomicallyWithOwnerOnlyModeAndLoadsBack) {
  {
    CookieJar jar(file_);
    jar.load();  // missing file: empty jar
    jar.add(kSession);
    jar.add(kOther);
    jar.saveIfChanged();
  }
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  // Only the permission bits are compared: read and write for the owner, nothing for group or
  // others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path()))
    EXPECT_EQ(entry.path().filename(), ".cookies") << "a temporary file was left behind";

  CookieJar reloaded(file_);
  reloaded.load();
  auto lines = reloaded.lines();
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), kSession), lines.end());
}

TEST_F(CookieJarTest, ACorruptFileIsIgnoredAndReplacedOnTheNextSave) {
  std::filesystem::create_directories(file_.parent_path());
  // The file opens with a valid line followed by a bad one. The whole file is expected to be
  // dropped, not just the bad line.
  std::ofstream(file_) << kSession << "\n\x01garbage line without tabs\n";
  CookieJar jar(file_);
  jar.load();
  EXPECT_TRUE(jar.lines().empty());
  jar.add(kOther);
  jar.saveIfChanged();
  std::string text;
  ASSERT_TRUE(readWholeFile(file_, text));
  EXPECT_EQ(text.find("garbage"), std::string::npos);
  EXPECT_NE(text.find("prefs"), std::string::npos);
}

TEST_F(CookieJarTest, ForgettingTheServiceRemovesEveryCookieItReceivesOnDiskToo) {
  CookieJar jar(file_);
  jar.add(kSession);
  jar.add(kOther);
  jar.add(kParent);
  jar.saveIfChanged();
  // forgetHost is expected to rewrite the file itself. kParent's domain covers the host, so it
  // goes as well, and only kOther is left after the reload.
  jar.forgetHost("api.service.example");
  CookieJar reloaded(file_);
  reloaded.load();
  EXPECT_EQ(reloaded.lines(), std::vector<std::string>{kOther});
}

TEST(CookieLine, RecognisesTheNetscapeFormat) {
  EXPECT_TRUE(isCookieLine(kSession));
  EXPECT_TRUE(isCookieLine(kOther));
  EXPECT_FALSE(isCookieLine("a\tb\tc"));
  // A flag field that is neither TRUE nor FALSE makes the line invalid.
  EXPECT_FALSE(isCookieLine(".x\tMAYBE\t/\tTRUE\t0\tn\tv"));
  // A non-numeric expiry field makes the line invalid.
  EXPECT_FALSE(isCookieLine(".x\tTRUE\t/\tTRUE\tsoon\tn\tv"));
}

TEST(AtomicFile, ReplacesTheWholeFileOrNothing) {
  auto path = std::filesystem::temp_directory_path() / ("quenby-atomic-" + std::to_string(::getpid()));
  writeFileAtomically(path, "first", 0600);
  writeFileAtomically(path, "second", 0600);
  std::string text;
  ASSERT_TRUE(readWholeFile(path, text));
  EXPECT_EQ(text, "second");
  // A missing parent folder makes the write throw rather than create the folder.
  EXPECT_THROW(writeFileAtomically("/nonexistent-folder/x", "y"), std::runtime_error);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace quenby
