/*
 * Tests the packed asset table: building a blob from files, looking paths up with and without a
 * fallback to the entry document, decompressing entries and refusing malformed blobs. It also
 * tests the helpers behind the page's security policy and content types. sampleFiles gives a small
 * set with a nested index, a script path that is requested with a query, a name that is requested
 * percent-encoded, and an empty file. One test instead packs the real front-end build from
 * QUENBY_WEB_BUILD_DIR.
 */
#include "assets/asset_table.h"

#include <gtest/gtest.h>

#include <set>

#include "assets/asset_table_builder.h"
#include "assets/content_type.h"
#include "assets/csp.h"
#include "assets/inline_hashes.h"
#include "assets/perfect_hash.h"

namespace quenby {
namespace {

std::vector<AssetFile> sampleFiles() {
  return {
      {"/index.html", "<!doctype html><script>boot()</script><script src=\"/a.js\"></script><style>p{}</style>"},
      {"/about.html", "<p>about</p>"},
      {"/docs/index.html", "<p>docs</p>"},
      {"/_app/immutable/entry/start.js", "export const start = 1;"},
      {"/templates/budget-bulk-upload-template.csv", "Budget Code,Description,Quantity,Unit,Rate\n"},
      {"/empty.txt", ""},
  };
}

TEST(AssetTable, LooksUpInTheDocumentedOrderAndFallsBackToTheEntryDocument) {
  std::string blob = buildAssetBlob(sampleFiles(), 5);
  AssetTable table(blob);
  struct Case {
    const char* request;
    const char* served;
  } cases[] = {
      {"/_app/immutable/entry/start.js", "/_app/immutable/entry/start.js"},
      {"/_app/immutable/entry/start.js?v=2#top", "/_app/immutable/entry/start.js"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/", "/index.html"},
      {"/settings/account/profile", "/index.html"},
      {"/auth/native-callback?token=x", "/index.html"},
      {"/templates/budget%2Dbulk-upload-template.csv", "/templates/budget-bulk-upload-template.csv"},
      {"/_app/immutable/missing.js", "/index.html"},
  };
  // Each request must resolve to the listed key. Query and fragment are dropped, an extensionless
  // path reaches its .html or its /index.html, and a percent-encoded byte is decoded. A miss, even
  // under /_app, falls back to /index.html.
  for (const auto& [request, served] : cases) {
    auto entry = table.resolve(request);
    ASSERT_TRUE(entry) << request;
    EXPECT_EQ(entry->key, served) << request;
  }
  // find does no fallback, so the empty file must really be stored, and it must come back with no
  // bytes.
  auto empty = table.find("/empty.txt");
  ASSERT_TRUE(empty);
  EXPECT_EQ(AssetTable::decompress(*empty), "");
}

TEST(AssetTable, PerfectHashIndexesEveryFileOfTheRealFrontEndBuild) {
  auto files = collectAssetFiles(QUENBY_WEB_BUILD_DIR);
  ASSERT_FALSE(files.empty());
  std::vector<std::string> keys;
  for (const auto& file : files) keys.push_back(file.key);
  PerfectHash index = PerfectHash::build(keys);
  std::set<size_t> slots;
  // The set's size equals the key count only if no two keys collide on a slot.
  for (const auto& key : keys) slots.insert(index.slotOf(key));
  EXPECT_EQ(slots.size(), keys.size()) << "two keys share a slot";

  std::string blob = buildAssetBlob(files, 1);
  AssetTable table(blob);
  ASSERT_EQ(table.size(), files.size());
  for (const auto& file : files) {
    auto entry = table.find(file.key);
    ASSERT_TRUE(entry) << file.key;
    EXPECT_EQ(AssetTable::decompress(*entry), file.contents) << file.key;
  }
  EXPECT_FALSE(table.find("/no/such/file.js"));
  // find matches keys exactly, so an extra suffix such as .br is a miss rather than a lookup of
  // the base file.
  EXPECT_FALSE(table.find("/index.html.br"));
  EXPECT_EQ(table.resolve("/dashboard")->key, "/index.html");
  // The entry document's inline boot script is recorded, so the policy lets it run.
  EXPECT_FALSE(table.scriptHashes().empty());
}

TEST(AssetTable, RefusesMalformedBlobs) {
  std::string blob = buildAssetBlob(sampleFiles(), 1);
  // Three blobs must each throw runtime_error at construction: one too short to be a table, one
  // cut to a third of its length, and one whose first byte is changed.
  EXPECT_THROW(AssetTable(std::string_view("nope")), std::runtime_error);
  EXPECT_THROW(AssetTable(std::string_view(blob).substr(0, blob.size() / 3)), std::runtime_error);
  std::string corrupt = blob;
  corrupt[0] = 'X';
  EXPECT_THROW(AssetTable{corrupt}, std::runtime_error);
}

TEST(InlineHashes, RecordsInlineScriptsAndStylesButNotExternalScripts) {
  InlineHashes hashes;
  // Tag names match case-insensitively, and a script with a src attribute contributes nothing,
  // while data-src does not count as src. <scripts> is not a script tag, and a repeated body is
  // recorded once, so only a() and b() are expected, in that order.
  recordInlineHashes(
      "<SCRIPT type=module>a()</SCRIPT><script src=\"/x.js\">ignored</script><script data-src=\"y\">b()</script>"
      "<style>p{color:red}</style><scripts>no</scripts><script>a()</script>",
      hashes);
  // The known SHA-256 of "a()" keeps the encoding honest.
  EXPECT_EQ(hashes.scripts, (std::vector<std::string>{cspHashSource("a()"), cspHashSource("b()")}));
  EXPECT_EQ(hashes.styles, (std::vector<std::string>{cspHashSource("p{color:red}")}));
  EXPECT_EQ(cspHashSource(""), "sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

TEST(ContentSecurityPolicy, AllowsOnlyTableScriptsRecordedInlineHashesAndTheService) {
  std::string policy = contentSecurityPolicy("quenby-app://localhost", "https://service.example.com", {"sha256-abc="});
  EXPECT_NE(policy.find("script-src quenby-app://localhost 'sha256-abc='"), std::string::npos);
  EXPECT_NE(policy.find("object-src 'none'"), std::string::npos);
  EXPECT_NE(policy.find("base-uri 'none'"), std::string::npos);
  EXPECT_NE(policy.find("connect-src quenby-app://localhost https://service.example.com "), std::string::npos);
  // Map tiles are pictures from their own server; scripts and connections stay closed to it.
  EXPECT_NE(policy.find("img-src quenby-app://localhost https://service.example.com https://tile.openstreetmap.org "),
            std::string::npos);
  // The tile server must follow the service in img-src but must not follow it in connect-src.
  EXPECT_EQ(policy.find("connect-src quenby-app://localhost https://service.example.com https://tile"),
            std::string::npos);
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

TEST(ContentType, FollowsTheExtension) {
  EXPECT_EQ(contentTypeFor("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(contentTypeFor("/_app/x.JS"), "text/javascript; charset=utf-8");
  EXPECT_EQ(contentTypeFor("/logo/q.svg"), "image/svg+xml");
  // The dot in the folder name is not an extension, so a file without one gets the generic type;
  // the uppercase .JS above still maps to JavaScript.
  EXPECT_EQ(contentTypeFor("/folder.v2/file"), "application/octet-stream");
}

}  // namespace
}  // namespace quenby
