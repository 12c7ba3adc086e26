// The organisation library (tree, versions, grants, public links) and site photos, through the
// service's HTTP interface.
#include <gtest/gtest.h>

#include "files/images.h"
#include "files/pdf.h"
#include "test_service.h"

namespace quenby::testing {
namespace {

// One day in milliseconds. Advancing the service clock by kDayMs + 1 moves it just past the end of
// a link made with expirationDays 1.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// A multipart form with `fields` and the file field `file`.
TestClient::Answer upload(TestClient& client, const std::string& path, const std::string& name,
                          const std::string& type, const std::string& bytes,
                          const std::vector<std::pair<std::string, std::string>>& fields = {}) {
  // Each extra field becomes its own part ahead of the file part. The file part is always named
  // file, and the body ends with the boundary followed by two dashes.
  const std::string boundary = "----quenby-test-boundary";
  std::string body;
  for (const auto& [field, value] : fields)
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field + "\"\r\n\r\n" + value + "\r\n";
  body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name +
          "\"\r\nContent-Type: " + type + "\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
  // The boundary goes into the Content-Type so the service can split the body into its parts.
  return client.send("POST", path, body, "multipart/form-data; boundary=" + boundary);
}

// Creates a folder under parent, where the literal root stands for the top of the library, and
// returns the new id. A non-200 answer is logged with the raw body as a non-fatal failure.
std::string create_folder(TestClient& client, const std::string& parent, const std::string& name) {
  const auto answer = client.post("/api/harbourline/documents/folders/" + parent, {{"name", name}});
  EXPECT_EQ(answer.status, 200) << answer.raw;
  return answer.body["folder"]["id"].get<std::string>();
}

// Maps every folder id in the listed tree to its slash-joined path. For example, Gamma under Beta
// under Alpha gives Alpha/Beta/Gamma, so a rename or move of any ancestor shows up in the deepest
// folder's path.
json folder_paths(TestClient& client) {
  json paths = json::object();
  const auto page = client.get("/api/organisation/harbourline/documents");
  EXPECT_EQ(page.status, 200) << page.raw;
  for (const auto& folder : page.body["tree"])
    paths[folder["id"].get<std::string>()] = folder["path"];
  return paths;
}

TEST(Library, PathsFollowRenamesAndMovesAndCyclesAreRefused) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto a = create_folder(ava, "root", "Alpha");
  const auto b = create_folder(ava, a, "Beta");
  const auto c = create_folder(ava, b, "Gamma");
  EXPECT_EQ(folder_paths(ava)[c], "Alpha/Beta/Gamma");

  // The cases run in order, each on the state the earlier ones left. gamma_path is therefore the
  // expected path of the deepest folder after that step, and a refused step must leave it as it
  // was.
  struct Case {
    const char* what;
    std::string folder;
    json change;
    int status;
    std::string gamma_path;
  };
  // Moving a folder into itself or into its own grandchild would make a cycle, so both expect 409.
  // A slash in a name expects 400. Renaming the middle folder to its own name in lower case
  // expects 200, because the folder does not clash with itself.
  const Case cases[] = {
      {"rename the top", a, {{"name", "Apex"}}, 200, "Apex/Beta/Gamma"},
      {"move the middle to the root", b, {{"parentFolderId", nullptr}}, 200, "Beta/Gamma"},
      {"move back under the top", b, {{"parentFolderId", a}}, 200, "Apex/Beta/Gamma"},
      {"into itself", a, {{"parentFolderId", a}}, 409, "Apex/Beta/Gamma"},
      {"into a grandchild", a, {{"parentFolderId", c}}, 409, "Apex/Beta/Gamma"},
      {"a name with a slash", c, {{"name", "G/H"}}, 400, "Apex/Beta/Gamma"},
      {"a sibling's name in other case", b, {{"name", "beta"}}, 200, "Apex/beta/Gamma"},
  };
  for (const auto& test : cases) {
    const auto answer = ava.send("PATCH", "/api/harbourline/documents/folders/" + test.folder, test.change.dump());
    EXPECT_EQ(answer.status, test.status) << test.what << ": " << answer.raw;
    EXPECT_EQ(folder_paths(ava)[c], test.gamma_path) << test.what;
  }
  // Delta becomes a sibling of the middle folder. Renaming the middle folder to DELTA then clashes
  // with it despite the different case, and is expected to be refused with 409.
  create_folder(ava, a, "Delta");
  EXPECT_EQ(ava.send("PATCH", "/api/harbourline/documents/folders/" + b, json{{"name", "DELTA"}}.dump()).status, 409);
  // Copying the top folder into its grandchild would place a copy inside its own subtree, so 409
  // is expected. Copying the middle folder with a null folderId puts the copy at the top level.
  EXPECT_EQ(ava.post("/api/harbourline/documents/folders/" + a + "/copy", {{"folderId", c}}).status, 409);
  EXPECT_EQ(ava.post("/api/harbourline/documents/folders/" + b + "/copy", {{"folderId", nullptr}}).status, 200);
}

TEST(Library, VersionsGrantsAndRefusals) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  const auto folder = create_folder(ava, "root", "Contracts");
  // The PDF is built in memory by files::make_pdf. hasThumbnail being true shows a preview was
  // made from it on upload.
  const auto uploaded = upload(ava, "/api/harbourline/documents/upload", "head.pdf", "application/pdf",
                               files::make_pdf({{"Version one"}}), {{"folderId", folder}});
  ASSERT_EQ(uploaded.status, 200) << uploaded.raw;
  const auto first = uploaded.body["document"]["id"].get<std::string>();
  EXPECT_TRUE(uploaded.body["document"]["hasThumbnail"].get<bool>());
  // Supersede stores a new file as version 2 of the same document. The listing then holds one
  // entry at version 2.
  const auto second = upload(ava, "/api/harbourline/documents/documents/" + first + "/supersede", "head-v2.pdf",
                             "application/pdf", files::make_pdf({{"Version two"}}), {{"comments", "Revised"}});
  ASSERT_EQ(second.status, 200) << second.raw;
  EXPECT_EQ(second.body["document"]["version"], 2);
  const auto page = ava.get("/api/organisation/harbourline/documents?folder=" + folder).body;
  ASSERT_EQ(page["documents"].size(), 1u);
  EXPECT_EQ(page["documents"][0]["version"], 2);
  // The current id comes from the listing rather than being reused from first. The cleanup check
  // at the end looks for both ids.
  const auto current = page["documents"][0]["id"].get<std::string>();

  // Without grants, members only view and download; a download-only grant keeps it that way.
  const auto templates = ava.get("/api/harbourline/documents/folders/" + folder + "/permissions").body["data"];
  std::string member_template;
  for (const auto& entry : templates["availableTemplates"])
    if (entry["name"] == "Organisation Member") member_template = entry["id"];
  ASSERT_FALSE(member_template.empty()) << templates.dump();
  // permissions travels as a JSON array inside a string. The next call sends a JSON object in that
  // string instead, which must be refused with 400.
  EXPECT_EQ(ava.post("/api/harbourline/documents/folders/" + folder + "/permissions",
                     {{"permissionTemplateId", member_template}, {"permissions", "[\"view\",\"download\"]"}})
                .status,
            200);
  EXPECT_EQ(ava.post("/api/harbourline/documents/folders/" + folder + "/permissions",
                     {{"permissionTemplateId", member_template}, {"permissions", "{\"view\":1}"}})
                .status,
            400);
  // With view and download granted, the plain member can download. Deleting, managing permissions
  // and uploading stay refused.
  EXPECT_EQ(liam.get("/api/harbourline/documents/documents/" + current + "/download").status, 200);
  EXPECT_EQ(liam.send("DELETE", "/api/harbourline/documents/documents/" + current, "").status, 403);
  EXPECT_EQ(liam.send("DELETE", "/api/harbourline/documents/folders/" + folder, "").status, 403);
  EXPECT_EQ(liam.get("/api/harbourline/documents/folders/" + folder + "/permissions").status, 403);
  EXPECT_EQ(upload(liam, "/api/harbourline/documents/upload", "x.txt", "text/plain", "x", {{"folderId", folder}}).status,
            403);
  // Another organisation's member reaches nothing here.
  TestClient grace(service);
  // A member of another organisation is refused even a download.
  grace.sign_in("grace@northgate.test");
  EXPECT_EQ(grace.get("/api/harbourline/documents/documents/" + current + "/download").status, 403);
  // The storage route follows the grants too.
  EXPECT_EQ(liam.get("/api/documents/" + current + "/download").status, 200);
  EXPECT_EQ(liam.send("DELETE", "/api/files/storage?key=" + page["documents"][0]["storageKey"].get<std::string>(), "")
                .status,
            403);

  // Deleting the folder takes its documents with it. The download then answers 404, and no files
  // row is left for either version's id.
  EXPECT_EQ(ava.send("DELETE", "/api/harbourline/documents/folders/" + folder, "").status, 200);
  EXPECT_EQ(ava.get("/api/harbourline/documents/documents/" + current + "/download").status, 404);
  EXPECT_FALSE(service.context().db.lease()->exists("SELECT 1 FROM files WHERE id = ? OR id = ?", first, current));
}

TEST(Library, PublicLinksShareOnlyTheirItemsUntilTheyExpire) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto shared = create_folder(ava, "root", "Handover");
  const auto inner = create_folder(ava, shared, "Manuals");
  const auto outside = create_folder(ava, "root", "Private");
  // Uploads a small text document into folder and returns its id.
  const auto add = [&](const std::string& folder, const std::string& name) {
    return upload(ava, "/api/harbourline/documents/upload", name, "text/plain", "text of " + name,
                  {{"folderId", folder}})
        .body["document"]["id"]
        .get<std::string>();
  };
  add(inner, "pump.txt");
  const auto hidden = add(outside, "secret.txt");
  // An expiry of 2 days is expected to be refused. The accepted 1-day link is what the clock
  // advance below expires.
  EXPECT_EQ(ava.post("/api/harbourline/documents/public-link", {{"folderIds", {shared}}, {"expirationDays", 2}}).status,
            400);
  const auto created =
      ava.post("/api/harbourline/documents/public-link", {{"folderIds", {shared}}, {"expirationDays", 1}});
  ASSERT_EQ(created.status, 200) << created.raw;
  const auto token = created.body["data"]["token"].get<std::string>();

  TestClient visitor(service);
  // A visitor with no sign-in opens the link. accessCount reads 1 after this first visit, so
  // opening the link root counts as an access, and only the shared folder is listed at the top.
  const auto root = visitor.get("/api/public/organisation/" + token);
  ASSERT_EQ(root.status, 200) << root.raw;
  EXPECT_EQ(root.body["link"]["organisationName"], "Harbourline Constructions");
  EXPECT_EQ(root.body["link"]["accessCount"], 1);
  EXPECT_EQ(root.body["folders"].size(), 1u);
  // Breadcrumbs inside the link start at the shared folder, not the library root, so the nested
  // folder has exactly two.
  const auto page = visitor.get("/api/public/organisation/" + token + "/folder/" + inner);
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body["breadcrumbs"].size(), 2u);
  EXPECT_EQ(page.body["breadcrumbs"][0]["name"], "Handover");
  // A folder outside the shared one, or a document outside it, answers 404 through the token.
  EXPECT_EQ(visitor.get("/api/public/organisation/" + token + "/folder/" + outside).status, 404);
  EXPECT_EQ(visitor.get("/api/public/organisation/documents/" + hidden + "/download/" + token).status, 404);
  // ZIP headers store entry names uncompressed, so a plain search of the raw bytes finds them. The
  // entry path starts at the shared folder's name, and the document outside the share is absent.
  const auto zip = visitor.get("/api/public/organisation/" + token + "/download-all");
  ASSERT_EQ(zip.status, 200);
  EXPECT_NE(zip.raw.find("Handover/Manuals/pump.txt"), std::string::npos);
  EXPECT_EQ(zip.raw.find("secret.txt"), std::string::npos);

  // One millisecond past a day, the link root and the download-all route both answer 410. A
  // well-formed token that was never issued also gets 410.
  service.advance(kDayMs + 1);
  EXPECT_EQ(visitor.get("/api/public/organisation/" + token).status, 410);
  EXPECT_EQ(visitor.get("/api/public/organisation/" + token + "/download-all").status, 410);
  EXPECT_EQ(visitor.get("/api/public/organisation/" + std::string(43, 'a')).status, 410);
}

TEST(Photos, ExifThumbnailsAndWhoMayChangeWhat) {
  TestService service;
  TestClient olivia(service);
  olivia.sign_in("olivia@harbourline.test");
  TestClient liam(service);
  liam.sign_in("liam@harbourline.test");
  const std::string base = "/api/harbourline/riverside/photos";
  // Albums are created under the project's photo route; parentAlbumId null puts an album at the
  // top.
  const auto parent = olivia.post(base + "/albums", {{"name", "Level 3"}, {"parentAlbumId", nullptr}});
  ASSERT_EQ(parent.status, 200) << parent.raw;
  const auto parent_id = parent.body["id"].get<std::string>();
  const auto child_id =
      olivia.post(base + "/albums", {{"name", "Slab"}, {"parentAlbumId", parent_id}}).body["id"].get<std::string>();
  // Making the parent a child of its own child would make a cycle, so 409 is expected. A top-level
  // name that differs from an existing one only in case also expects 409.
  EXPECT_EQ(olivia.send("PATCH", base + "/albums", json{{"id", parent_id}, {"parentAlbumId", child_id}}.dump()).status,
            409);
  EXPECT_EQ(olivia.post(base + "/albums", {{"name", "level 3"}, {"parentAlbumId", nullptr}}).status, 409);

  // The EXIF values written here are read back from the listing below: the camera model, the taken
  // time in ISO form with a T, and the coordinates to within 1e-5.
  const auto jpeg = files::make_jpeg(320, 240, 200, 100, 50,
                                     {"Harbourline", "FieldCam 4", "2026:11:09 07:42:31", -33.86785, 151.20732});
  const auto photo = upload(liam, base + "/upload", "slab.jpg", "image/jpeg", jpeg, {{"albumId", child_id}});
  ASSERT_EQ(photo.status, 200) << photo.raw;
  // The type comes from the bytes: a text file called .jpg is no photo, nor is broken JPEG data.
  EXPECT_EQ(upload(liam, base + "/upload", "notes.jpg", "image/jpeg", "just text").status, 400);
  // The first 200 bytes of a valid JPEG are still refused, so the upload is checked beyond its
  // leading signature.
  EXPECT_EQ(upload(liam, base + "/upload", "cut.jpg", "image/jpeg", jpeg.substr(0, 200)).status, 400);

  // The listing is filtered to the child album. Its breadcrumbs hold the parent and the child.
  const auto page = olivia.get("/api/project/harbourline/riverside/quality-safety/photos?album=" + child_id).body;
  ASSERT_EQ(page["photos"].size(), 1u);
  const auto& shown = page["photos"][0];
  EXPECT_EQ(shown["dateTaken"], "2026-11-09T07:42:31");
  EXPECT_NEAR(shown["latitude"].get<double>(), -33.86785, 1e-5);
  EXPECT_NEAR(shown["longitude"].get<double>(), 151.20732, 1e-5);
  EXPECT_EQ(shown["exifData"]["Model"], "FieldCam 4");
  EXPECT_TRUE(shown["hasThumbnail"].get<bool>());
  EXPECT_EQ(page["breadcrumbs"].size(), 2u);
  const auto id = shown["id"].get<std::string>();
  const auto thumbnail = olivia.get(base + "/photos/" + id + "/thumbnail");
  EXPECT_EQ(thumbnail.status, 200);
  // rfind with position 0 tests for a prefix. Every JPEG starts with the bytes FF D8 FF, so the
  // thumbnail is served as a JPEG.
  EXPECT_EQ(thumbnail.raw.rfind("\xff\xd8\xff", 0), 0u);

  // The uploader and the project's administrators change a photo; other people do not.
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  EXPECT_EQ(grace.send("PATCH", base + "/photos/" + id, json{{"fileName", "mine.jpg"}}.dump()).status, 403);
  EXPECT_EQ(grace.send("DELETE", base + "/albums?id=" + parent_id, "").status, 403);
  // The uploader may move the photo out of its album with a null albumId. An administrator deletes
  // it through the upload route, after which its download answers 404.
  EXPECT_EQ(liam.send("PATCH", base + "/photos/" + id, json{{"albumId", nullptr}}.dump()).status, 200);
  EXPECT_EQ(olivia.send("DELETE", base + "/upload?photoId=" + id, "").status, 200);
  EXPECT_EQ(olivia.get(base + "/photos/" + id + "/download").status, 404);
}

}  // namespace
}  // namespace quenby::testing
