#include <gtest/gtest.h>

#include <fstream>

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

TEST(Site, DevelopmentAndTestEndpointsAreOffUnlessAskedFor) {
  TestService service([](ServiceConfig& config) { config.dev_endpoints = false; });
  TestClient client(service);
  EXPECT_EQ(client.get("/api/dev/outbox").status, 404);
  EXPECT_EQ(client.post("/api/test/faults", {{"path", "/api/layout"}, {"fault", "error"}}).status, 404);
}

TEST(Site, InjectedFaultsAnswerAsAsked) {
  TestService service([](ServiceConfig& config) { config.test_faults = true; });
  TestClient client(service);
  ASSERT_EQ(client.post("/api/test/faults", {{"path", "/api/layout"}, {"fault", "error"}, {"times", 1}}).status, 200);
  EXPECT_EQ(client.get("/api/layout").status, 500);
  EXPECT_EQ(client.get("/api/layout").status, 401);

  client.post("/api/test/faults", {{"path", "/api/dashboard"}, {"fault", "malformed"}});
  const auto malformed = client.get("/api/dashboard");
  EXPECT_EQ(malformed.status, 200);
  EXPECT_TRUE(malformed.body.is_discarded());
  client.send("DELETE", "/api/test/faults", "");
  EXPECT_EQ(client.get("/api/dashboard").status, 401);
  EXPECT_EQ(client.post("/api/test/faults", {{"path", "/x"}, {"fault", "explode"}}).status, 400);
}

}  // namespace
}  // namespace quenby::testing
