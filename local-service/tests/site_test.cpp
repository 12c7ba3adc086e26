#include <gtest/gtest.h>

#include <fstream>

#include "core/crypto.h"
#include "test_service.h"

namespace quenby::testing {
namespace {

void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(Site, ServesTheFrontEndWithTheEntryDocumentFallback) {
  const auto web = std::filesystem::temp_directory_path() / "quenby-site-test-web";
  write(web / "index.html", "<!doctype html><title>Quenby</title>");
  write(web / "_app" / "start.js", "console.log(1)");
  TestService service([&](ServiceConfig& config) { config.web_folder = web; });
  TestClient client(service);
  EXPECT_EQ(client.get("/_app/start.js").raw, "console.log(1)");
  for (const auto* path :
       {"/", "/dashboard", "/harbourline/riverside/documents/register", "/auth/verify-email?email=x"}) {
    const auto page = client.get(path);
    EXPECT_EQ(page.status, 200) << path;
    EXPECT_EQ(page.raw, "<!doctype html><title>Quenby</title>") << path;
  }
  // In a browser the service states what the front end may run, and that no page may frame it.
  for (const auto* path : {"/", "/dashboard"}) {
    const auto policy = client.get(path).header("Content-Security-Policy");
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << path;
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << path;
  }
  const auto unknown = client.get("/api/no/such/operation");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.body["success"], false);
  std::filesystem::remove_all(web);
}

TEST(Site, ServesUpdatesOnlyFromTheirFolder) {
  const auto updates = std::filesystem::temp_directory_path() / "quenby-site-test-updates";
  write(updates / "latest.json", R"({"version":"9.9.9"})");
  write(updates / "quenby-9.9.9.tar.gz", "package");
  write(updates.parent_path() / "quenby-secret.txt", "secret");
  TestService service([&](ServiceConfig& config) { config.updates_folder = updates; });
  TestClient client(service);
  EXPECT_EQ(client.get("/api/desktop-updates/latest.json").body["version"], "9.9.9");
  EXPECT_EQ(client.get("/api/desktop-updates/quenby-9.9.9.tar.gz").raw, "package");
  EXPECT_EQ(client.get("/api/desktop-updates/..%2Fquenby-secret.txt").status, 404);
  EXPECT_EQ(client.get("/api/desktop-updates/../quenby-secret.txt").status, 404);
  std::filesystem::remove_all(updates);
  std::filesystem::remove(updates.parent_path() / "quenby-secret.txt");
}

TEST(Site, TheOnlyInlineScriptsAllowedAreTheFrontEndsOwn) {
  const auto web = std::filesystem::temp_directory_path() / "quenby-site-test-csp";
  write(web / "index.html", "<!doctype html><script>theme()</script><script src=\"/app.js\"></script>");
  TestService service([&](ServiceConfig& config) { config.web_folder = web; });
  TestClient client(service);
  const auto policy = client.get("/").header("Content-Security-Policy");
  EXPECT_NE(policy.find("'sha256-" + crypto::sha256_base64("theme()") + "'"), std::string::npos) << policy;
  const auto start = policy.find("script-src");
  const auto scripts = policy.substr(start, policy.find(';', start) - start);
  EXPECT_EQ(scripts.find("unsafe"), std::string::npos) << policy;
  std::filesystem::remove_all(web);
}

TEST(Site, DevelopmentAndTestEndpointsAreOffUnlessAskedFor) {
  TestService service([](ServiceConfig& config) { config.dev_endpoints = false; });
  TestClient client(service);
  EXPECT_EQ(client.get("/api/dev/outbox").status, 404);
  EXPECT_EQ(client.post("/api/test/faults", {{"path", "/api/layout"}, {"fault", "error"}}).status, 404);
  // Without --dev no mail is kept at all: it would hold sign-in codes.
  EXPECT_EQ(client.post("/api/auth/signup", {{"email", "quiet@example.test"}, {"password", "Strong-Pass1"}}).status,
            200);
  EXPECT_FALSE(std::filesystem::exists(service.folder() / "outbox"));
}

TEST(Site, TheOutboxShowsYourOwnMailOrAllWithTheSecret) {
  TestService service;
  const auto& secret = service.context().config.dev_secret;
  ASSERT_FALSE(secret.empty());
  TestClient stranger(service);
  EXPECT_EQ(stranger.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}}).status, 200);
  EXPECT_EQ(stranger.get("/api/dev/outbox?to=liam@harbourline.test").status, 401);
  EXPECT_EQ(stranger.get("/api/dev/outbox?to=liam@harbourline.test&secret=wrong").status, 401);
  EXPECT_EQ(stranger.get("/api/dev/outbox?to=liam@harbourline.test&secret=" + secret).body["messages"].size(), 1u);

  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  EXPECT_EQ(ava.get("/api/dev/outbox?to=liam@harbourline.test").status, 403);
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  EXPECT_EQ(liam.get("/api/dev/outbox").body["messages"].size(), 1u);
}

TEST(Site, SecretsOnDiskAreTheOwnersAlone) {
  TestService service;
  TestClient client(service);
  client.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}});
  using std::filesystem::perms;
  const auto mode = [](const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & perms::all;
  };
  EXPECT_EQ(mode(service.folder()), perms::owner_all);
  EXPECT_EQ(mode(service.folder() / "signing.key"), perms::owner_read | perms::owner_write);
  for (const auto& entry : std::filesystem::directory_iterator(service.folder() / "outbox"))
    EXPECT_EQ(mode(entry.path()), perms::owner_read | perms::owner_write) << entry.path();
}

TEST(Site, MailThatCannotBeWrittenFailsTheRequest) {
  TestService service;
  std::filesystem::remove_all(service.folder() / "outbox");
  write(service.folder() / "outbox", "not a folder");
  TestClient client(service);
  EXPECT_EQ(client.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}}).status, 500);
}

TEST(Site, InjectedFaultsAnswerAsAsked) {
  TestService service([](ServiceConfig& config) { config.test_faults = true; });
  TestClient client(service);
  EXPECT_EQ(client.post("/api/test/faults", {{"path", "/api/layout"}, {"fault", "error"}}).status, 403);
  const auto faults = "/api/test/faults?secret=" + service.context().config.dev_secret;
  ASSERT_EQ(client.post(faults, {{"path", "/api/layout"}, {"fault", "error"}, {"times", 1}}).status, 200);
  EXPECT_EQ(client.get("/api/layout").status, 500);
  EXPECT_EQ(client.get("/api/layout").status, 401);

  client.post(faults, {{"path", "/api/dashboard"}, {"fault", "malformed"}});
  const auto malformed = client.get("/api/dashboard");
  EXPECT_EQ(malformed.status, 200);
  EXPECT_TRUE(malformed.body.is_discarded());
  EXPECT_EQ(client.send("DELETE", "/api/test/faults", "").status, 403);
  client.send("DELETE", faults, "");
  EXPECT_EQ(client.get("/api/dashboard").status, 401);
  EXPECT_EQ(client.post(faults, {{"path", "/x"}, {"fault", "explode"}}).status, 400);
}

}  // namespace
}  // namespace quenby::testing
