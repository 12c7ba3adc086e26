/*
 * Tests how the service answers as a web server. It serves the front-end build with the entry
 * document as fallback, and it sends a Content-Security-Policy and cache headers. It picks
 * precompressed copies by Accept-Encoding and answers ETag, If-None-Match, Range and If-Range. It
 * compresses large dynamic answers, keeps update downloads inside their folder, and turns
 * development and fault endpoints on only when configured. Tests that need files write them into a
 * temporary folder and point the service there through TestService's adjust callback. fetch is
 * used wherever the raw bytes and headers on the wire matter.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/crypto.h"
#include "test_service.h"

namespace quenby::testing {
namespace {

// The temporary ofstream is flushed and closed at the end of the statement, so the file is
// complete before the service is started.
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
  // A file that exists in the build is sent exactly as it is on disk.
  EXPECT_EQ(client.get("/_app/start.js").raw, "console.log(1)");
  // None of these paths names a file, one of them has a query string, and each one gets the entry
  // document with 200, so front-end routes load the app.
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
  // Unknown API paths do not fall back to the entry document; they get a JSON 404.
  const auto unknown = client.get("/api/no/such/operation");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.body["success"], false);
  std::filesystem::remove_all(web);
}

// The service's own answer to one GET, undecoded.
httplib::Result fetch(int port, const std::string& path, const httplib::Headers& headers) {
  // A new client is made for each call, so no cookie or connection state carries over between
  // fetches.
  httplib::Client client("127.0.0.1", port);
  // Without this, httplib would try to decode the placeholder bytes "brotli copy" as real brotli;
  // turning it off lets the cases compare the copy on disk byte for byte.
  client.set_decompress(false);
  return client.Get(path, headers);
}

TEST(Site, SendsTheBuildsCompressedCopiesWithValidatorsAndRanges) {
  const auto web = std::filesystem::temp_directory_path() / "quenby-site-test-copies";
  const std::string script = "export const answer = 42;";
  write(web / "index.html", "<!doctype html><title>Quenby</title>");
  write(web / "_app" / "immutable" / "app.js", script);
  write(web / "_app" / "immutable" / "app.js.br", "brotli copy");
  write(web / "_app" / "immutable" / "app.js.gz", "gzip copy");
  write(web / "logo.svg", "<svg/>");
  write(web / "logo.svg.br", "old copy");
  // A copy older than its file is left alone.
  std::filesystem::last_write_time(web / "logo.svg.br",
                                   std::filesystem::last_write_time(web / "logo.svg") - std::chrono::hours(1));
  TestService service([&](ServiceConfig& config) { config.web_folder = web; });

  struct Case {
    const char* path;
    const char* accept;
    const char* body;
    const char* encoding;
  };
  // From these cases, br is chosen over gzip when both are accepted, whatever order the header
  // lists them in. A q of 0 rules br out, and "identity" or no header gets the plain file with no
  // Content-Encoding. Vary is sent on every answer, plain ones included.
  for (const auto& [path, accept, body, encoding] : std::initializer_list<Case>{
           {"/_app/immutable/app.js", "gzip, deflate, br", "brotli copy", "br"},
           {"/_app/immutable/app.js", "gzip", "gzip copy", "gzip"},
           {"/_app/immutable/app.js", "br;q=0, gzip;q=0.5", "gzip copy", "gzip"},
           {"/_app/immutable/app.js", "identity", script.c_str(), ""},
           {"/_app/immutable/app.js", "", script.c_str(), ""},
           {"/logo.svg", "br", "<svg/>", ""},
       }) {
    const auto answer = fetch(service.port(), path, {{"Accept-Encoding", accept}});
    ASSERT_TRUE(answer) << path << " " << accept;
    EXPECT_EQ(answer->status, 200) << path << " " << accept;
    EXPECT_EQ(answer->body, body) << path << " " << accept;
    EXPECT_EQ(answer->get_header_value("Content-Encoding"), encoding) << path << " " << accept;
    EXPECT_EQ(answer->get_header_value("Vary"), "Accept-Encoding") << path;
  }

  // Hashed files are kept for good; the entry document (also as the fallback) is checked each time.
  const auto immutable = fetch(service.port(), "/_app/immutable/app.js", {{"Accept-Encoding", "identity"}});
  // Only files under "_app/immutable" get the one-year immutable lifetime; the logo beside them is
  // revalidated like the entry document.
  EXPECT_EQ(immutable->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
  for (const auto* path : {"/", "/dashboard", "/logo.svg"}) {
    const auto answer = fetch(service.port(), path, {});
    EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-cache") << path;
    EXPECT_NE(answer->get_header_value("Content-Security-Policy"), "") << path;
  }

  // A validator of any encoding of this version answers 304; another version gets the file.
  const auto brotli = fetch(service.port(), "/_app/immutable/app.js", {{"Accept-Encoding", "br"}});
  const auto tag = brotli->get_header_value("ETag");
  // Each encoding has its own ETag.
  EXPECT_NE(tag, immutable->get_header_value("ETag"));
  // The br tag still matches when gzip or no encoding is asked for, giving 304 with an empty body,
  // because all encodings share one version.
  for (const auto& accept : {"br", "gzip", ""}) {
    const auto again = fetch(service.port(), "/_app/immutable/app.js", {{"Accept-Encoding", accept}, {"If-None-Match", tag}});
    EXPECT_EQ(again->status, 304) << accept;
    EXPECT_TRUE(again->body.empty());
  }
  EXPECT_EQ(fetch(service.port(), "/", {{"If-None-Match", fetch(service.port(), "/", {})->get_header_value("ETag")}})->status,
            304);
  // A well-formed tag of another version gets the full file.
  EXPECT_EQ(fetch(service.port(), "/_app/immutable/app.js", {{"If-None-Match", "\"1-2\""}})->status, 200);

  // Ranges are of the file itself, never of a compressed copy.
  const auto part = fetch(service.port(), "/_app/immutable/app.js", {{"Accept-Encoding", "br"}, {"Range", "bytes=7-11"}});
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, "const");
  EXPECT_EQ(part->get_header_value("Content-Encoding"), "");
  // A range running past the end stops there; one starting past it cannot be answered.
  const auto size = std::to_string(script.size());
  struct RangeCase {
    const char* range;
    int status;
    std::string body;
    std::string content_range;
  };
  for (const auto& [range, status, body, content_range] : std::initializer_list<RangeCase>{
           {"bytes=20-500", 206, script.substr(20), "bytes 20-24/" + size},
           {"bytes=-500", 206, script, "bytes 0-24/" + size},
           {"bytes=24-", 206, ";", "bytes 24-24/" + size},
           {"bytes=500-", 416, "", "bytes */" + size},
           {"bytes=25-30", 416, "", "bytes */" + size},
       }) {
    const auto answer = fetch(service.port(), "/_app/immutable/app.js", {{"Range", range}});
    EXPECT_EQ(answer->status, status) << range;
    if (status == 206) EXPECT_EQ(answer->body, body) << range;
    EXPECT_EQ(answer->get_header_value("Content-Range"), content_range) << range;
  }

  // If-Range keeps the range only for the version it names; for another the whole file comes.
  const auto identity_tag = immutable->get_header_value("ETag");
  for (const auto& [validator, status] : std::initializer_list<std::pair<std::string, int>>{
           {identity_tag, 206}, {"\"1-2\"", 200}, {tag, 200}, {"Wed, 16 Dec 2026 10:00:00 GMT", 200}}) {
    const auto answer = fetch(service.port(), "/_app/immutable/app.js", {{"Range", "bytes=7-11"}, {"If-Range", validator}});
    EXPECT_EQ(answer->status, status) << validator;
    EXPECT_EQ(answer->body, status == 206 ? "const" : script) << validator;
  }

  // Paths outside the build or to hidden files load the entry document instead.
  write(web / ".secret", "hidden");
  // The last path decodes to a climb into the temp directory and back into this build folder by
  // name, so following it after decoding would reach the hidden file.
  for (const auto* path : {"/.secret", "/_app/../.secret", "/%2e%2e/quenby-site-test-copies/.secret"})
    EXPECT_EQ(fetch(service.port(), path, {})->body, "<!doctype html><title>Quenby</title>") << path;
  std::filesystem::remove_all(web);
}

TEST(Site, CompressesLargeAnswersQuicklyAndSmallOnesNot) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto plain = fetch(service.port(), "/api/layout", {{"Cookie", ava.cookie}, {"Accept-Encoding", "identity"}});
  // Signed in, the layout answer is over 1400 bytes, large enough to be compressed.
  ASSERT_GT(plain->body.size(), 1400u);
  EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
  for (const auto* accept : {"br", "gzip", "gzip, deflate, br"}) {
    // This client decodes as usual, so each compressed answer must turn back into exactly the
    // plain body.
    httplib::Client client("127.0.0.1", service.port());
    const auto answer = client.Get("/api/layout", {{"Cookie", ava.cookie}, {"Accept-Encoding", accept}});
    ASSERT_TRUE(answer) << accept;
    EXPECT_NE(answer->get_header_value("Content-Encoding"), "") << accept;
    EXPECT_EQ(answer->body, plain->body) << accept;
  }
  // Without a cookie the answer is a short 401 JSON body, which is sent uncompressed even though
  // br is accepted.
  const auto small = fetch(service.port(), "/api/layout", {{"Accept-Encoding", "br"}});
  EXPECT_EQ(small->status, 401);
  EXPECT_EQ(small->get_header_value("Content-Encoding"), "");
  EXPECT_EQ(json::parse(small->body)["success"], false);
}

TEST(Site, ServesUpdatesOnlyFromTheirFolder) {
  const auto updates = std::filesystem::temp_directory_path() / "quenby-site-test-updates";
  write(updates / "latest.json", R"({"version":"9.9.9"})");
  write(updates / "quenby-9.9.9.tar.gz", "package");
  // The secret file sits beside the updates folder, one level above it, so a "../" that got
  // through would reach it.
  write(updates.parent_path() / "quenby-secret.txt", "secret");
  TestService service([&](ServiceConfig& config) { config.updates_folder = updates; });
  TestClient client(service);
  EXPECT_EQ(client.get("/api/desktop-updates/latest.json").body["version"], "9.9.9");
  EXPECT_EQ(client.get("/api/desktop-updates/quenby-9.9.9.tar.gz").raw, "package");
  EXPECT_EQ(client.get("/api/desktop-updates/..%2Fquenby-secret.txt").status, 404);
  EXPECT_EQ(client.get("/api/desktop-updates/../quenby-secret.txt").status, 404);
  std::filesystem::remove_all(updates);
  // This file is outside the updates folder, so remove_all above does not delete it.
  std::filesystem::remove(updates.parent_path() / "quenby-secret.txt");
}

TEST(Site, TheOnlyInlineScriptsAllowedAreTheFrontEndsOwn) {
  const auto web = std::filesystem::temp_directory_path() / "quenby-site-test-csp";
  write(web / "index.html", "<!doctype html><script>theme()</script><script src=\"/app.js\"></script>");
  TestService service([&](ServiceConfig& config) { config.web_folder = web; });
  TestClient client(service);
  const auto policy = client.get("/").header("Content-Security-Policy");
  // The policy carries the base64 SHA-256 of the inline script's text, "theme()", which lets that
  // one script run without a blanket allowance.
  EXPECT_NE(policy.find("'sha256-" + crypto::sha256_base64("theme()") + "'"), std::string::npos) << policy;
  const auto start = policy.find("script-src");
  // This takes the script-src directive up to the next ';', or to the end if none follows, and no
  // 'unsafe-' keyword may appear in it.
  const auto scripts = policy.substr(start, policy.find(';', start) - start);
  EXPECT_EQ(scripts.find("unsafe"), std::string::npos) << policy;
  std::filesystem::remove_all(web);
}

TEST(Site, DevelopmentAndTestEndpointsAreOffUnlessAskedFor) {
  // TestService turns development endpoints on by default, so this test turns them off explicitly.
  TestService service([](ServiceConfig& config) { config.dev_endpoints = false; });
  TestClient client(service);
  EXPECT_EQ(client.get("/api/dev/outbox").status, 404);
  EXPECT_EQ(client.post("/api/test/faults", {{"path", "/api/layout"}, {"fault", "error"}}).status, 404);
  // Without --dev no mail is kept at all: it would hold sign-in codes.
  EXPECT_EQ(client.post("/api/auth/signup", {{"email", "quiet@example.test"}, {"password", "Strong-Pass1"}}).status,
            200);
  // The signup would have sent mail, yet no outbox folder exists.
  EXPECT_FALSE(std::filesystem::exists(service.folder() / "outbox"));
}

TEST(Site, TheOutboxShowsYourOwnMailOrAllWithTheSecret) {
  TestService service;
  const auto& secret = service.context().config.dev_secret;
  // The tests below use the development secret, so it must be set.
  ASSERT_FALSE(secret.empty());
  TestClient stranger(service);
  EXPECT_EQ(stranger.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}}).status, 200);
  // Without a session, the outbox needs the right secret, and with it the stranger can read any
  // address's mail.
  EXPECT_EQ(stranger.get("/api/dev/outbox?to=liam@harbourline.test").status, 401);
  EXPECT_EQ(stranger.get("/api/dev/outbox?to=liam@harbourline.test&secret=wrong").status, 401);
  EXPECT_EQ(stranger.get("/api/dev/outbox?to=liam@harbourline.test&secret=" + secret).body["messages"].size(), 1u);

  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // A signed-in user asking for someone else's mail gets 403; Liam, asking with no "to", sees his
  // own.
  EXPECT_EQ(ava.get("/api/dev/outbox?to=liam@harbourline.test").status, 403);
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  EXPECT_EQ(liam.get("/api/dev/outbox").body["messages"].size(), 1u);
}

TEST(Site, SecretsOnDiskAreTheOwnersAlone) {
  TestService service;
  TestClient client(service);
  // The reset request puts at least one message in the outbox, so the loop below has files to
  // check.
  client.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}});
  using std::filesystem::perms;
  const auto mode = [](const std::filesystem::path& path) {
    // Masking with perms::all drops setuid, setgid and sticky bits, leaving the nine permission
    // bits: 0700 for the folder, 0600 for the key and the mail.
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
  // A regular file where the outbox folder should be makes writing mail fail, and the request
  // answers 500 instead of reporting success.
  write(service.folder() / "outbox", "not a folder");
  TestClient client(service);
  EXPECT_EQ(client.post("/api/auth/reset-password", {{"email", "liam@harbourline.test"}}).status, 500);
}

TEST(Site, InjectedFaultsAnswerAsAsked) {
  TestService service([](ServiceConfig& config) { config.test_faults = true; });
  TestClient client(service);
  // The fault endpoint refuses requests without the secret, even when faults are switched on.
  EXPECT_EQ(client.post("/api/test/faults", {{"path", "/api/layout"}, {"fault", "error"}}).status, 403);
  const auto faults = "/api/test/faults?secret=" + service.context().config.dev_secret;
  // With "times" set to 1, the error fires once, and the next request gets the normal 401 for a
  // client with no session.
  ASSERT_EQ(client.post(faults, {{"path", "/api/layout"}, {"fault", "error"}, {"times", 1}}).status, 200);
  EXPECT_EQ(client.get("/api/layout").status, 500);
  EXPECT_EQ(client.get("/api/layout").status, 401);

  client.post(faults, {{"path", "/api/dashboard"}, {"fault", "malformed"}});
  const auto malformed = client.get("/api/dashboard");
  EXPECT_EQ(malformed.status, 200);
  // The body is not JSON, so read's lenient parse leaves a discarded value.
  EXPECT_TRUE(malformed.body.is_discarded());
  EXPECT_EQ(client.send("DELETE", "/api/test/faults", "").status, 403);
  client.send("DELETE", faults, "");
  EXPECT_EQ(client.get("/api/dashboard").status, 401);
  // An unknown fault kind is refused with 400.
  EXPECT_EQ(client.post(faults, {{"path", "/x"}, {"fault", "explode"}}).status, 400);
}

}  // namespace
}  // namespace quenby::testing
