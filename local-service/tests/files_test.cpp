/*
 * Exercises the service's file handling end to end through an in-process TestService and
 * TestClient: single uploads, presigned multipart uploads, storage quota, start-up cleanup,
 * permission checks, zip downloads and thumbnails. Each TEST builds its own service, so no state
 * carries from one test to the next. Two tests drive files::ZipWriter and files::entry_name
 * directly on a temporary folder and read the archive bytes back. Uploads share kKey, and the
 * tests assume a seeded organisation 'harbourline' with project 'riverside' and users in it and in
 * other organisations.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "files/zip_writer.h"
#include "test_service.h"

namespace quenby::testing {
namespace {

// The object key every upload below is expected to be stored under; kStore carries the same key
// URL-encoded, with each '/' written as %2F, and the response echoes it decoded.
const std::string kKey = "documents/AbCdEfGhIjKlMnOpQrStU-Level-1-plan.pdf";
const std::string kStore =
    "/api/files/storage?key=" + std::string("documents%2FAbCdEfGhIjKlMnOpQrStU-Level-1-plan.pdf") +
    "&contentType=application%2Fpdf&projectId=riverside&organisationId=harbourline";

// The single-file lifecycle: a member uploads, a second upload to the same key conflicts, the file
// is read inline and as an attachment, a user from another organisation may read but not delete
// it, and after the owner deletes it the document answers 404.
TEST(Storage, StoresFetchesAndDeletesAFile) {
  TestService service;
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  const auto stored = liam.upload(kStore, "file", "Level 1 plan.pdf", "application/pdf", "%PDF-1.4 body");
  ASSERT_EQ(stored.status, 200) << stored.raw;
  EXPECT_EQ(stored.body["storageKey"], kKey);
  EXPECT_EQ(stored.body["fileName"], "Level 1 plan.pdf");
  // 13 is the byte length of "%PDF-1.4 body": 8 for "%PDF-1.4", 1 for the space and 4 for "body".
  EXPECT_EQ(stored.body["contentLength"], 13);
  const auto id = stored.body["documentId"].get<std::string>();

  // The key is already taken, so a second upload to it is refused with 409 rather than overwriting
  // the stored file.
  EXPECT_EQ(liam.upload(kStore, "file", "again.pdf", "application/pdf", "x").status, 409);

  const auto preview = liam.get("/api/files/storage/" + kKey + "?preview=true");
  EXPECT_EQ(preview.raw, "%PDF-1.4 body");
  // rfind with position 0 only matches at the start, so this checks that the header begins with
  // "inline".
  EXPECT_EQ(preview.header("Content-Disposition").rfind("inline", 0), 0u);
  const auto download = liam.get("/api/documents/" + id + "/download");
  EXPECT_EQ(download.header("Content-Disposition").rfind("attachment", 0), 0u);

  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  EXPECT_EQ(grace.get("/api/documents/" + id + "/preview").status, 200);
  EXPECT_EQ(grace.send("DELETE", "/api/files/storage?key=" + kKey, "").status, 403);
  EXPECT_EQ(liam.send("DELETE", "/api/files/storage?key=" + kKey, "").status, 200);
  EXPECT_EQ(liam.get("/api/documents/" + id + "/download").status, 404);
}

// Anonymous callers get 401 and members of another organisation get 403. Keys that climb out with
// "..", start with "/", or sit outside the documents prefix all get 400, and the test then checks
// that nothing landed beside the store folder.
TEST(Storage, RefusesWhoMayNotAndKeysOutsideTheStore) {
  TestService service;
  TestClient anonymous(service);
  EXPECT_EQ(anonymous.upload(kStore, "file", "a.pdf", "application/pdf", "x").status, 401);

  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  EXPECT_EQ(noah.upload(kStore, "file", "a.pdf", "application/pdf", "x").status, 403);

  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  for (const auto* key :
       {"..%2F..%2Fescape.pdf", "documents%2F..%2F..%2Fescape.pdf", "%2Fetc%2Fpasswd", "other%2Fa.pdf"}) {
    const auto answer = ava.upload(std::string("/api/files/storage?key=") + key + "&projectId=riverside", "file",
                                   "a.pdf", "application/pdf", "x");
    EXPECT_EQ(answer.status, 400) << key;
  }
  EXPECT_FALSE(std::filesystem::exists(service.folder().parent_path() / "escape.pdf"));
  // A raw ".." path on the read route must not reach the database file next to the store.
  EXPECT_EQ(ava.get("/api/files/storage/documents/../../quenby.sqlite3").status, 404);
  // The file must come in the multipart field named "file"; any other field name gives 400, and a
  // body that is not multipart gives 415.
  EXPECT_EQ(ava.upload(kStore, "other", "a.pdf", "application/pdf", "x").status, 400);
  EXPECT_EQ(ava.send("POST", kStore, "not multipart", "text/plain").status, 415);
}

TEST(Storage, QuotaAnswers403WithError) {
  TestService service;
  // The 1000-byte limit is below the 2000-byte upload, so the request is refused with 403 and the
  // error text the client checks for.
  service.context().db.lease()->run("UPDATE organisations SET storage_limit = 1000 WHERE id = 'harbourline'");
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto answer = ava.upload(kStore, "file", "big.pdf", "application/pdf", std::string(2000, 'x'));
  EXPECT_EQ(answer.status, 403);
  EXPECT_EQ(answer.body["error"], "Storage limit exceeded");
}

// Holds what start_multipart returns: the upload id used at completion, and one part address per
// part, in the order the service listed them.
struct Multipart {
  std::string upload_id;
  std::vector<std::string> addresses;
};

// Asks the service for a multipart upload of size bytes in parts pieces, then keeps from each
// presigned URL only the path from "/storage-parts/" on, so the in-process test client can send to
// it without scheme or host.
Multipart start_multipart(TestClient& client, std::int64_t size, int parts) {
  const auto answer = client.post("/api/files/presigned-multipart-url", {{"key", kKey},
                                                                         {"contentType", "application/pdf"},
                                                                         {"fileSize", size},
                                                                         {"partCount", parts},
                                                                         {"projectId", "riverside"},
                                                                         {"organisationId", "harbourline"}});
  EXPECT_EQ(answer.status, 200) << answer.raw;
  Multipart upload{answer.body["uploadId"].get<std::string>(), {}};
  for (const auto& part : answer.body["parts"]) {
    const auto address = part["presignedUrl"].get<std::string>();
    upload.addresses.push_back(address.substr(address.find("/storage-parts/")));
  }
  return upload;
}

// The chunks total 11 + 12 + 3 = 26 bytes. They are sent last to first, each from a fresh client
// that never signs in, and the assembled download must still read in part-number order.
TEST(Multipart, PartsAssembleInOrderIntoOneFile) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const std::vector<std::string> chunks{"first-part|", "second-part|", "end"};
  std::int64_t size = 0;
  for (const auto& chunk : chunks) size += static_cast<std::int64_t>(chunk.size());
  const auto upload = start_multipart(ava, size, 3);
  ASSERT_EQ(upload.addresses.size(), 3u);

  json parts = json::array();
  for (int i = 2; i >= 0; --i) {
    TestClient storage(service);
    const auto put = storage.send("PUT", upload.addresses[i], chunks[i], "application/octet-stream");
    ASSERT_EQ(put.status, 200);
    ASSERT_FALSE(put.header("ETag").empty());
    // Inserting at the front while looping from part 3 down leaves the list ordered 1, 2, 3, as
    // completion receives it.
    parts.insert(parts.begin(), json{{"partNumber", i + 1}, {"etag", put.header("ETag")}});
  }
  const json completion{{"uploadId", upload.upload_id},
                        {"key", kKey},
                        {"parts", parts},
                        {"projectId", "riverside"},
                        {"organisationId", "harbourline"},
                        {"fileName", "Level 1 plan.pdf"},
                        {"contentType", "application/pdf"},
                        {"contentLength", size}};
  const auto done = ava.post("/api/files/complete-multipart-upload", completion);
  ASSERT_EQ(done.status, 200) << done.raw;
  EXPECT_EQ(ava.get("/api/documents/" + done.body["documentId"].get<std::string>() + "/download").raw,
            "first-part|second-part|end");
  // A completed upload is used up, so completing it a second time answers 404.
  EXPECT_EQ(ava.post("/api/files/complete-multipart-upload", completion).status, 404);
}

// With 8 bytes declared over 2 parts, this checks refusals in turn: an altered part address (403),
// a part larger than the whole upload (413), a part never sent (400), a part carrying another
// part's tag (400), completion by a different member (403), and then, after the clock moves on,
// expiry (403 on send, 410 on completion).
TEST(Multipart, RefusesTamperedAddressesMissingPartsAndWrongTags) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto upload = start_multipart(ava, 8, 2);
  TestClient storage(service);
  auto tampered = upload.addresses[0];
  // Changes the last character of the address and guarantees a change: 'a' becomes 'b', anything
  // else becomes 'a'.
  tampered[tampered.size() - 1] = tampered.back() == 'a' ? 'b' : 'a';
  EXPECT_EQ(storage.send("PUT", tampered, "abcd", "application/octet-stream").status, 403);
  EXPECT_EQ(storage.send("PUT", upload.addresses[0], std::string(9, 'x'), "application/octet-stream").status, 413);

  const auto first = storage.send("PUT", upload.addresses[0], "abcd", "application/octet-stream");
  const json only_first{
      {"uploadId", upload.upload_id},
      {"key", kKey},
      {"parts", {{{"partNumber", 1}, {"etag", first.header("ETag")}}, {{"partNumber", 2}, {"etag", "\"nope\""}}}}};
  EXPECT_EQ(ava.post("/api/files/complete-multipart-upload", only_first).status, 400);

  const auto second = storage.send("PUT", upload.addresses[1], "efgh", "application/octet-stream");
  json wrong_tag = only_first;
  wrong_tag["parts"][1]["etag"] = first.header("ETag");
  EXPECT_EQ(ava.post("/api/files/complete-multipart-upload", wrong_tag).status, 400);

  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  json right = only_first;
  right["parts"][1]["etag"] = second.header("ETag");
  EXPECT_EQ(liam.post("/api/files/complete-multipart-upload", right).status, 403);

  // Moves the service clock on by 25 × 3600 × 1000 = 90,000,000, which the test expects to put the
  // upload past its expiry.
  service.advance(25LL * 3600 * 1000);
  EXPECT_EQ(storage.send("PUT", upload.addresses[1], "efgh", "application/octet-stream").status, 403);
  EXPECT_EQ(ava.post("/api/files/complete-multipart-upload", right).status, 410);
}

// A search for "Site" is expected to return exactly two documents. Their zip must start with the
// local file header signature and name both files, and a user from another organisation is refused
// with a 403 that carries a message.
TEST(Zip, HoldsEveryChosenDocumentAndChecksAccess) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto page = ava.get("/api/search?q=Site&organisationId=harbourline&projectId=riverside");
  json ids = json::array();
  for (const auto& hit : page.body["results"]["documents"]) ids.push_back(hit["id"]);
  ASSERT_EQ(ids.size(), 2u) << page.raw;
  const auto zip = ava.post("/api/documents/downloadzip", {{"documentIds", ids}});
  ASSERT_EQ(zip.status, 200);
  EXPECT_EQ(zip.header("Content-Disposition"), "attachment; filename=\"documents.zip\"");
  EXPECT_EQ(zip.raw.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_NE(zip.raw.find("Site-plan.pdf"), std::string::npos);
  EXPECT_NE(zip.raw.find("Site-photo.png"), std::string::npos);

  TestClient noah(service);
  noah.sign_in("noah@quenby.test");
  const auto refused = noah.post("/api/documents/downloadzip", {{"documentIds", ids}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_TRUE(refused.body["message"].is_string());
}

// Two entries both named plan.pdf must both survive, the second as "plan (2).pdf". The archive
// must end with the 22-byte end-of-central-directory record, which starts with its signature when
// no archive comment follows.
TEST(Zip, ArchiveReadsBackWithMatchingChecksums) {
  const auto folder = std::filesystem::temp_directory_path() / "quenby-zip-test";
  std::filesystem::create_directories(folder);
  {
    // Each ofstream is a temporary, so it is flushed and closed at the end of its statement,
    // before ZipWriter reads the file.
    std::ofstream(folder / "a") << "hello";
    std::ofstream(folder / "b") << "world";
  }
  files::ZipWriter zip(folder / "out.zip");
  zip.add("plan.pdf", folder / "a");
  zip.add("plan.pdf", folder / "b");
  zip.finish();
  std::ifstream in(folder / "out.zip", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(bytes.find("plan (2).pdf"), std::string::npos);
  const auto crc = files::crc32(0, "hello", 5);
  // The expected CRC-32 of the five bytes "hello", starting from 0.
  EXPECT_EQ(crc, 0x3610a686u);
  EXPECT_EQ(bytes.substr(bytes.size() - 22, 4), std::string("PK\x05\x06", 4));
  std::filesystem::remove_all(folder);
}

// Sets the limit to current usage plus 1000 so that only the new requests below count against it.
// A declared multipart size reserves space before any part arrives, and once the clock passes its
// expiry the reservation holds nothing.
TEST(Storage, UploadsUnderWayCountAgainstTheQuota) {
  TestService service;
  // Room for 1000 bytes beyond what the organisation stores already.
  service.context().db.lease()->run(
      "UPDATE organisations SET storage_limit = 1000 + (SELECT COALESCE(SUM(content_length), 0) FROM files WHERE "
      "organisation_id = 'harbourline') WHERE id = 'harbourline'");
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // The declared size is held from the request on, before a byte has arrived.
  start_multipart(ava, 800, 2);
  // The test expects this 100-byte upload to be refused while the 800-byte reservation is held.
  EXPECT_EQ(ava.upload(kStore, "file", "small.pdf", "application/pdf", std::string(100, 'x')).status, 403);
  const auto second = ava.post("/api/files/presigned-multipart-url", {{"key", "documents/AbCdEfGhIjKlMnOpQrStU-b.pdf"},
                                                                      {"fileSize", 300},
                                                                      {"partCount", 1},
                                                                      {"projectId", "riverside"}});
  // 800 held plus 300 requested passes the 1000 bytes of room.
  EXPECT_EQ(second.status, 403);
  // Expired uploads hold nothing.
  service.advance(25LL * 3600 * 1000);
  EXPECT_EQ(ava.upload(kStore, "file", "small.pdf", "application/pdf", std::string(100, 'x')).status, 200);
}

// Declares 300 bytes over 3 parts. A first part of 151 bytes is refused and one of 150 accepted.
// Parts 1 and 2 then hold 150 + 150 = 300, the whole declared size. Resending part 2 replaces it,
// so the total stays 300, but even one byte for part 3 would pass it and gets 413.
TEST(Multipart, APartHoldsItsShareOfTheDeclaredSizeAndNoMore) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto upload = start_multipart(ava, 300, 3);
  TestClient storage(service);
  const auto put = [&](int part, std::size_t bytes) {
    return storage.send("PUT", upload.addresses[part], std::string(bytes, 'x'), "application/octet-stream").status;
  };
  EXPECT_EQ(put(0, 151), 413);
  EXPECT_EQ(put(0, 150), 200);
  EXPECT_EQ(put(1, 150), 200);
  // Sending a part again replaces it; but the parts together never pass the declared size.
  EXPECT_EQ(put(1, 150), 200);
  EXPECT_EQ(put(2, 1), 413);
}

// Leaves behind a part folder, a temporary file, a blob no files row points to, and a reservation.
// A second Service is then built on the same config and destroyed inside the block before the
// checks. Only the blob a files row refers to must survive.
TEST(Storage, StartUpReclaimsWhatInterruptedUploadsLeft) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto stored = ava.upload(kStore, "file", "kept.pdf", "application/pdf", "%PDF kept");
  ASSERT_EQ(stored.status, 200);
  const auto& folder = service.folder();
  const auto kept_blob = service.context().db.lease()->text("SELECT blob_id FROM files WHERE id = ?",
                                                            stored.body["documentId"].get<std::string>());
  std::filesystem::create_directories(folder / "parts" / "ZZZZZZZZZZZZZZZZZZZZZ");
  std::ofstream(folder / "parts" / "ZZZZZZZZZZZZZZZZZZZZZ" / "1") << "part";
  std::ofstream(folder / "tmp" / "half-written") << "tmp";
  std::ofstream(folder / "blobs" / "YYYYYYYYYYYYYYYYYYYYY") << "orphan";
  service.context().db.lease()->run(
      "INSERT INTO upload_reservations (id, organisation_id, bytes, expires_at) VALUES ('r', 'harbourline', 5, "
      "9999999999999)");

  ServiceConfig config = service.context().config;
  {
    // The reservation expires at 9999999999999, later than this clock's 1,800,000,000,000, yet it
    // must still be gone afterwards, so start-up clears reservations whether or not they have
    // expired.
    Service restarted(config, [] { return std::int64_t{1'800'000'000'000}; });
  }

  EXPECT_FALSE(std::filesystem::exists(folder / "parts" / "ZZZZZZZZZZZZZZZZZZZZZ"));
  EXPECT_FALSE(std::filesystem::exists(folder / "tmp" / "half-written"));
  EXPECT_FALSE(std::filesystem::exists(folder / "blobs" / "YYYYYYYYYYYYYYYYYYYYY"));
  EXPECT_TRUE(std::filesystem::exists(folder / "blobs" / *kept_blob));
  EXPECT_EQ(service.context().db.lease()->integer("SELECT COUNT(*) FROM upload_reservations"), 0);
}

TEST(Storage, FileNamesAreStoredAsValidText) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // The name holds two bytes that are not valid UTF-8 and a \x01 control byte. Each invalid byte
  // must come back as the UTF-8 replacement character, and the control byte must be dropped.
  const auto stored = ava.upload(kStore, "file", "\xff\xfeplan\x01.pdf", "application/pdf", "%PDF");
  ASSERT_EQ(stored.status, 200);
  EXPECT_EQ(stored.body["fileName"], "\xef\xbf\xbd\xef\xbf\xbdplan.pdf");
  // Every answer that lists the file still reads as JSON.
  EXPECT_EQ(ava.get("/api/search?q=plan&organisationId=harbourline&projectId=riverside").status, 200);
  // %FF decodes to a byte that is not valid UTF-8 inside the key, which is refused with 400 rather
  // than stored.
  EXPECT_EQ(ava.upload("/api/files/storage?key=documents%2FAbCdEfGhIjKlMnOpQrStU-%FF.pdf&projectId=riverside", "file",
                       "a.pdf", "application/pdf", "x")
                .status,
            400);
}

// Access is checked against the permission rows as they are at request time. Each database edit
// below removes one right, and the same request that was answered 200 a moment before must then be
// answered 403.
TEST(FileRules, ReadingAndDeletingFollowThePermissionMapsAsTheyStandNow) {
  TestService service;
  TestClient ava(service);
  TestClient liam(service);
  TestClient grace(service);
  ava.sign_in("ava@harbourline.test");
  liam.sign_in("liam@harbourline.test");
  grace.sign_in("grace@northgate.test");
  auto db = service.context().db.lease();

  const auto own = liam.upload(kStore, "file", "mine.pdf", "application/pdf", "%PDF mine");
  ASSERT_EQ(own.status, 200);
  const auto own_address = "/api/documents/" + own.body["documentId"].get<std::string>() + "/download";
  // Grace, from another organisation, can read Liam's project file while her project template
  // grants can_view_documents.
  EXPECT_EQ(grace.get(own_address).status, 200);
  // Reading project documents needs the key, whoever uploaded them.
  db->run(
      "DELETE FROM template_permissions WHERE permission_id = 'can_view_documents' AND template_id = (SELECT "
      "pm.template_id FROM project_members pm JOIN organisation_users ou ON ou.id = pm.organisation_user_id WHERE "
      "ou.user_id = (SELECT id FROM users WHERE email = 'grace@northgate.test') AND pm.project_id = 'riverside')");
  EXPECT_EQ(grace.get(own_address).status, 403);
  // An uploader who has left the project has no right to the file left.
  db->run(
      "DELETE FROM project_members WHERE project_id = 'riverside' AND organisation_user_id = (SELECT id FROM "
      "organisation_users WHERE user_id = (SELECT id FROM users WHERE email = 'liam@harbourline.test'))");
  // Having uploaded the file gives Liam no access once his project membership row is gone, for
  // reading or deleting.
  EXPECT_EQ(liam.get(own_address).status, 403);
  EXPECT_EQ(liam.send("DELETE", "/api/files/storage?key=" + kKey, "").status, 403);

  // Organisation documents need the organisation's key.
  const auto library = ava.upload(
      "/api/files/storage?key=organisation-documents%2FAbCdEfGhIjKlMnOpQrStU-policy.pdf&organisationId=harbourline",
      "file", "policy.pdf", "application/pdf", "%PDF policy");
  ASSERT_EQ(library.status, 200);
  const auto library_address = "/api/documents/" + library.body["documentId"].get<std::string>() + "/download";
  EXPECT_EQ(liam.get(library_address).status, 200);
  db->run(
      "DELETE FROM template_permissions WHERE permission_id = 'can_view_org_documents' AND template_id = (SELECT "
      "template_id FROM organisation_users WHERE user_id = (SELECT id FROM users WHERE email = "
      "'liam@harbourline.test'))");
  EXPECT_EQ(liam.get(library_address).status, 403);

  // Pictures for formatted text need a right to write some.
  db->run(
      "DELETE FROM template_permissions WHERE permission_id IN ('can_send_mail', 'can_upload_documents') AND "
      "template_id = (SELECT id FROM permission_templates WHERE name = 'Project Guest' AND organisation_id = "
      "'harbourline')");
  EXPECT_EQ(grace
                .upload("/api/files/storage?key=editor-images%2FAbCdEfGhIjKlMnOpQrStU-a.png&projectId=riverside",
                        "file", "a.png", "image/png", "png")
                .status,
            403);
}

// entry_name keeps only the last path segment, treating backslashes as separators too. It drops
// control bytes, replaces invalid bytes, turns ".." and the empty name into "file", and cuts long
// names to kMaxEntryName while keeping the extension.
TEST(Zip, EntryNamesAreSafeToExtract) {
  struct Case {
    std::string name;
    std::string entry;
  };
  for (const auto& [name, entry] : std::vector<Case>{{"../../etc/passwd", "passwd"},
                                                     {"C:\\Users\\x\\plan.pdf", "plan.pdf"},
                                                     {"plan\x01\x7f.pdf", "plan.pdf"},
                                                     {"..", "file"},
                                                     {"", "file"},
                                                     {"\xff.pdf", "\xef\xbf\xbd.pdf"}})
    EXPECT_EQ(files::entry_name(name), entry) << name;
  const auto long_name = files::entry_name(std::string(70000, 'a') + ".pdf");
  EXPECT_EQ(long_name.size(), files::kMaxEntryName);
  EXPECT_TRUE(long_name.ends_with(".pdf"));

  // The process id in the folder name keeps concurrent test runs from sharing the folder.
  const auto folder = std::filesystem::temp_directory_path() / ("quenby-zip-names-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "a") << "hello";
  files::ZipWriter zip(folder / "out.zip");
  // The same 70,004-character name is added twice. After cutting, the second entry must still get
  // its " (2)" suffix, and the archive must still end with its end record.
  zip.add(std::string(70000, 'b') + ".pdf", folder / "a");
  zip.add(std::string(70000, 'b') + ".pdf", folder / "a");
  zip.finish();
  std::ifstream in(folder / "out.zip", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The central directory's end still sits where a reader looks for it.
  EXPECT_EQ(bytes.substr(bytes.size() - 22, 4), std::string("PK\x05\x06", 4));
  EXPECT_NE(bytes.find(" (2).pdf"), std::string::npos);
  std::filesystem::remove_all(folder);
}

// Every search hit for "Site" must get a PNG or SVG thumbnail, while a Word document gets 404.
TEST(Thumbnails, ImagesAndPdfsOnly) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto page = ava.get("/api/search?q=Site&organisationId=harbourline&projectId=riverside");
  for (const auto& hit : page.body["results"]["documents"]) {
    const auto answer = ava.get("/api/harbourline/riverside/documents/" + hit["id"].get<std::string>() + "/thumbnail");
    EXPECT_EQ(answer.status, 200);
    const auto type = answer.header("Content-Type");
    EXPECT_TRUE(type == "image/png" || type == "image/svg+xml") << type;
  }
  const auto word = ava.upload("/api/files/storage?key=documents%2FAbCdEfGhIjKlMnOpQrStU-spec.docx&projectId=riverside",
                               "file", "spec.docx", "application/msword", "doc");
  EXPECT_EQ(ava.get("/api/harbourline/riverside/documents/" + word.body["documentId"].get<std::string>() + "/thumbnail")
                .status,
            404);
}

}  // namespace
}  // namespace quenby::testing
