#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <thread>

#include "updater/installer.h"
#include "updater/manifest.h"
#include "updater/minisign.h"
#include "updater/semver.h"
#include "updater/updater.h"
#include "util/atomic_file.h"
#include "util/base64.h"

namespace quenby {
namespace {

TEST(SemanticVersion, ComparesByPrecedence) {
  struct Case {
    const char *a, *b;
    int expected;
  } cases[] = {
      {"0.2.2", "0.2.2", 0},
      {"0.2.3", "0.2.2", 1},
      {"0.10.0", "0.9.9", 1},
      {"1.0.0", "0.99.99", 1},
      {"v1.0.0", "1.0.0", 0},
      {"1.0.0-beta", "1.0.0", -1},
      {"1.0.0-alpha", "1.0.0-beta", -1},
      {"1.0.0-2", "1.0.0-10", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha", 1},
      {"1.0.0+build.9", "1.0.0", 0},
  };
  for (const auto& [a, b, expected] : cases) {
    auto x = parseSemanticVersion(a), y = parseSemanticVersion(b);
    ASSERT_TRUE(x && y) << a << " " << b;
    int result = compareVersions(*x, *y);
    EXPECT_EQ((result > 0) - (result < 0), expected) << a << " vs " << b;
  }
  for (const char* bad : {"", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b"})
    EXPECT_FALSE(parseSemanticVersion(bad)) << bad;
}

TEST(Manifest, OffersOnlyANewerVersionAndPrefersThePlatformEntry) {
  const char* manifest = R"({"version": "0.3.0", "notes": "Faster", "pub_date": "2026-12-01T00:00:00Z",
    "url": "https://top/pkg", "signature": "top-sig",
    "platforms": {"linux-x86_64": {"url": "https://linux/pkg", "signature": "linux-sig"}}})";
  auto offer = readManifest(manifest, "0.2.2", "linux-x86_64");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "0.3.0");
  EXPECT_EQ(offer->notes, "Faster");
  EXPECT_EQ(offer->url, "https://linux/pkg");
  EXPECT_EQ(offer->signature, "linux-sig");
  EXPECT_FALSE(readManifest(manifest, "0.3.0", "linux-x86_64"));
  EXPECT_FALSE(readManifest(manifest, "0.4.0", "linux-x86_64"));

  auto top =
      readManifest(R"({"version": "v1.0.0", "url": "https://top/pkg", "signature": "s"})", "0.2.2", "linux-x86_64");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->version, "1.0.0");
  EXPECT_EQ(top->url, "https://top/pkg");
}

TEST(Manifest, RefusesMalformedManifestsWithClearMessages) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"version": "1.0.0", "signature": "s"})", "the `url` field was not set on the updater response"},
      {R"({"version": "1.0.0", "url": "https://x"})", "the `signature` field was not set on the updater response"},
      {R"({"url": "https://x", "signature": "s"})", "the `version` field was not set on the updater response"},
      {R"({"version": "soon", "url": "https://x", "signature": "s"})", "semantic version"},
      {R"({"version": "1.0.0", "platforms": {"darwin-x86_64": {"url": "u", "signature": "s"}}})", "linux-x86_64"},
      {"not json", "not valid JSON"},
  };
  for (const auto& [json, message] : cases) {
    try {
      readManifest(json, "0.2.2", "linux-x86_64");
      ADD_FAILURE() << json;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

TEST(SignedRelease, ThePackageMustBeSignedForTheOfferedNewerVersionAndThisPlatform) {
  struct Case {
    const char *comment, *offered;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"version:0.3.0 platform:linux-x86_64", "0.3.0", nullptr},
      {"timestamp:1765900000\tversion:v0.3.0\tplatform:linux-x86_64", "0.3.0", nullptr},
      {"version:0.2.1 platform:linux-x86_64", "0.3.0", "signed for version 0.2.1"},  // an old build replayed
      {"version:0.2.2 platform:linux-x86_64", "0.2.2", "not newer"},                 // the running one
      {"version:0.3.0 platform:darwin-aarch64", "0.3.0", "another platform"},        // another platform's
      {"version:0.3.0", "0.3.0", "another platform"},
      {"platform:linux-x86_64", "0.3.0", "names no version"},
      {"quenby 9.9.9", "9.9.9", "names no version"},
  };
  for (const auto& [comment, offered, refusal] : cases) {
    try {
      checkSignedRelease(comment, offered, "0.2.2", "linux-x86_64");
      EXPECT_EQ(refusal, nullptr) << comment;
    } catch (const std::runtime_error& error) {
      ASSERT_NE(refusal, nullptr) << comment << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find(refusal), std::string::npos) << error.what();
    }
  }
}

// Signatures are made by the minisign tool with the test key, as the release process would.
class MinisignTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("quenby-minisign-" + std::to_string(::getpid()) + "-" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    std::string pub;
    ASSERT_TRUE(readWholeFile(std::string(QUENBY_TEST_KEYS_DIR) + "/test-update.pub.b64", pub));
    key_ = parseMinisignPublicKey(pub);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string sign(const std::string& data, const char* extra = "",
                   const char* comment = "version:9.9.9 platform:linux-x86_64") {
    auto file = folder_ / "package";
    writeFileAtomically(file, data, 0600);
    std::string command = "minisign -S -s '" + std::string(QUENBY_TEST_KEYS_DIR) + "/test-update.key' -m '" +
                          file.string() + "' -t '" + comment + "' " + extra + " </dev/null >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string signature;
    EXPECT_TRUE(readWholeFile(file.string() + ".minisig", signature));
    return signature;
  }

  std::filesystem::path folder_;
  MinisignPublicKey key_;
};

TEST_F(MinisignTest, VerifiesPrehashedAndLegacySignaturesInEveryWrapping) {
  std::string data = "the package bytes";
  std::string prehashed = sign(data);
  EXPECT_NE(prehashed.find("\nRUR"), std::string::npos) << "expected the prehashed ED form";
  EXPECT_NO_THROW(verifyMinisign(data, prehashed, key_));
  EXPECT_NO_THROW(verifyMinisign(data, base64Encode(prehashed), key_));
  std::string legacy = sign(data, "-l");
  EXPECT_NE(legacy.find("\nRWR"), std::string::npos) << "expected the legacy Ed form";
  EXPECT_NO_THROW(verifyMinisign(data, legacy, key_));
}

TEST_F(MinisignTest, RefusesChangedDataForeignKeysForgedKeyIdsAndEditedComments) {
  std::string data = "the package bytes";
  std::string signature = sign(data);
  auto expectRefused = [&](const std::string& bytes, const std::string& text, const MinisignPublicKey& key,
                           const char* why) {
    try {
      verifyMinisign(bytes, text, key);
      ADD_FAILURE() << "accepted: " << why;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
    }
  };
  std::string changed = data;
  changed[3] ^= 1;
  expectRefused(changed, signature, key_, "does not match");

  // A key of our own, with the test key's id forged onto its signature.
  std::string otherKeyFolder = (folder_ / "other").string();
  std::filesystem::create_directories(otherKeyFolder);
  ASSERT_EQ(
      std::system(("minisign -G -W -p '" + otherKeyFolder + "/k.pub' -s '" + otherKeyFolder + "/k.key' >/dev/null 2>&1")
                      .c_str()),
      0);
  std::string otherPub;
  ASSERT_TRUE(readWholeFile(otherKeyFolder + "/k.pub", otherPub));
  auto otherKey = parseMinisignPublicKey(otherPub);
  expectRefused(data, signature, otherKey, "different key");
  MinisignPublicKey forged = otherKey;
  forged.keyId = key_.keyId;
  expectRefused(data, signature, forged, "does not match");

  size_t at = signature.find("\ntrusted comment: ") + 18;
  std::string edited = signature;
  edited.insert(at, "x");
  expectRefused(data, edited, key_, "trusted comment");
  expectRefused(data, "garbage", key_, "minisign format");
}

// The updater against a loopback stand-in for the service: what it checks before anything is written.
TEST_F(MinisignTest, AGenuinePackageOfAnOlderBuildIsRefusedAndATooLargeManifestToo) {
  httplib::Server server;
  std::string manifest, package = "the package bytes";
  server.Get("/latest.json", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(manifest, "application/json");
  });
  server.Get("/package", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(package, "application/octet-stream");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::string origin = "http://127.0.0.1:" + std::to_string(port);

  std::string pub;
  ASSERT_TRUE(readWholeFile(std::string(QUENBY_TEST_KEYS_DIR) + "/test-update.pub.b64", pub));
  auto target = folder_ / "quenby";
  writeFileAtomically(target, "running", 0755);
  Updater updater({.endpoint = origin + "/latest.json",
                   .currentVersion = "0.2.2",
                   .platform = "linux-x86_64",
                   .publicKey = pub,
                   .target = target,
                   .allowPlainHttp = true});
  auto offerSignedAs = [&](const char* comment) {
    nlohmann::json document = {
        {"version", "9.9.9"},
        {"platforms",
         {{"linux-x86_64", {{"url", origin + "/package"}, {"signature", base64Encode(sign(package, "", comment))}}}}}};
    manifest = document.dump();
    return updater.check();
  };

  auto old = offerSignedAs("version:0.1.0 platform:linux-x86_64");
  ASSERT_TRUE(old);
  EXPECT_THROW(updater.downloadAndInstall(*old, {}), std::runtime_error);
  auto foreign = offerSignedAs("version:9.9.9 platform:windows-x86_64");
  ASSERT_TRUE(foreign);
  EXPECT_THROW(updater.downloadAndInstall(*foreign, {}), std::runtime_error);
  std::string text;
  ASSERT_TRUE(readWholeFile(target, text));
  EXPECT_EQ(text, "running");

  auto genuine = offerSignedAs("version:9.9.9 platform:linux-x86_64");
  ASSERT_TRUE(genuine);
  updater.downloadAndInstall(*genuine, {});
  ASSERT_TRUE(readWholeFile(target, text));
  EXPECT_EQ(text, package);

  manifest = std::string(Updater::kMaxManifestBytes + 1, ' ');
  try {
    updater.check();
    ADD_FAILURE() << "read a manifest past the cap";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("larger than"), std::string::npos) << error.what();
  }
  server.stop();
  thread.join();
}

TEST(Installer, ReplacesTheTargetKeepingItsRunBitAndRefusesAReadOnlyFolder) {
  auto folder = std::filesystem::temp_directory_path() / ("quenby-install-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto target = folder / "quenby";
  writeFileAtomically(target, "old", 0755);
  installPackage(target, "new");
  std::string text;
  ASSERT_TRUE(readWholeFile(target, text));
  EXPECT_EQ(text, "new");
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::owner_exec);
  EXPECT_THROW(installPackage(folder / "missing", "new"), std::runtime_error);

  // Never set-user-id or set-group-id afterwards; never written through a link.
  ::chmod(target.c_str(), 06755);
  installPackage(target, "newer");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  auto elsewhere = folder / "elsewhere";
  writeFileAtomically(elsewhere, "someone else's", 0644);
  std::filesystem::create_symlink(elsewhere, folder / "link");
  EXPECT_THROW(installPackage(folder / "link", "new"), std::runtime_error);
  ASSERT_TRUE(readWholeFile(elsewhere, text));
  EXPECT_EQ(text, "someone else's");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
  if (::geteuid() != 0) {  // root writes anywhere
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(installPackage(target, "newer"), std::runtime_error);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quenby
