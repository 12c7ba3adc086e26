/*
 * Integration tests for the document register and for document files. Files are stored through the
 * storage upload route, which answers a documentId; registering that id with a number and revision
 * puts it in the register. The listing at kRegister returns current rows in data, every row in
 * allDocuments, and a revisionHistory keyed by document number. The tests cover superseding and
 * obsolete revisions, what other organisations may see before and after a mail, which keys allow
 * registering and deleting, PDF page counts and combining, hashed expiring public links, editing
 * of temporary uploads, and document settings defaults and activation.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/crypto.h"
#include "files/pdf.h"
#include "test_service.h"

namespace quenby::testing {
namespace {

// Register listing for riverside, read as several different users.
const std::string kRegister = "/api/project/harbourline/riverside/documents/register";

// Stores a file in the Riverside project and answers its id.
std::string store(TestClient& client, const std::string& name, const std::string& bytes,
                  const std::string& type = "application/pdf") {
  // A random id in the key keeps files with the same name apart; %2F is an encoded slash, so the
  // key sits under documents/.
  const auto key = "documents%2F" + crypto::random_id() + "-" + name;
  // The query files the upload against riverside and harbourline; the answer carries the new
  // documentId.
  const auto answer = client.upload("/api/files/storage?key=" + key + "&contentType=" + type +
                                        "&projectId=riverside&organisationId=harbourline",
                                    "file", name, type, bytes);
  EXPECT_EQ(answer.status, 200) << answer.raw;
  return answer.body["documentId"].get<std::string>();
}

// Register payload with empty or null optional fields; registered 1 asks for a registered revision
// in harbourline.
json revision(const std::string& id, const std::string& number, const std::string& rev) {
  return {{"documentId", id}, {"documentNumber", number}, {"title", "Test sheet"}, {"revision", rev},
          {"typeId", ""},     {"statusId", nullptr},       {"disciplineId", ""},   {"authorOrganisationId", nullptr},
          {"notes", ""},      {"revisionDate", nullptr},   {"registered", 1},      {"organisationId", "harbourline"}};
}

const json* find(const json& rows, const std::string& id) {
  for (const auto& row : rows)
    if (row["id"] == id) return &row;
  return nullptr;
}

// Builds a PDF with the given number of pages, each holding one line of text.
std::string pdf(int pages) {
  std::vector<std::vector<std::string>> content(static_cast<std::size_t>(pages), {"Test page"});
  return files::make_pdf(content);
}

TEST(DocumentRegister, SupersedingObsoleteAndTheComputedFields) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto first = store(ava, "t-1.pdf", pdf(1));
  ASSERT_EQ(ava.post("/api/documents/register/create", revision(first, "T-100", "A")).status, 200);
  const auto second = store(ava, "t-2.pdf", pdf(1));
  ASSERT_EQ(ava.post("/api/documents/register/create", revision(second, "T-100", "B")).status, 200);
  // The same number and revision again: refused, so a retried supersede adds nothing.
  const auto again = store(ava, "t-3.pdf", pdf(1));
  EXPECT_EQ(ava.post("/api/documents/register/create", revision(again, "T-100", "B")).status, 409);

  // data holds current revisions only, so the superseded first is missing there while allDocuments
  // keeps both, flagged by isOlderRevision.
  auto data = ava.get(kRegister).body["documents"];
  EXPECT_EQ(find(data["data"], first), nullptr);
  ASSERT_NE(find(data["data"], second), nullptr);
  EXPECT_EQ((*find(data["allDocuments"], first))["isOlderRevision"], true);
  EXPECT_EQ((*find(data["allDocuments"], second))["isOlderRevision"], false);
  // The history of T-100 runs in registration order, A then B.
  EXPECT_EQ(data["revisionHistory"]["T-100"].size(), 2u);
  EXPECT_EQ(data["revisionHistory"]["T-100"][1]["revision"], "B");

  // The current revision made obsolete takes the number out; the older one never comes back.
  const auto obsolete = ava.post("/api/documents/mark-obsolete", {{"documentIds", {second}}});
  ASSERT_EQ(obsolete.status, 200);
  // The message counts the documents marked.
  EXPECT_EQ(obsolete.body["message"], "1 document marked as obsolete");
  data = ava.get(kRegister).body["documents"];
  EXPECT_EQ(find(data["data"], first), nullptr);
  EXPECT_EQ(find(data["data"], second), nullptr);
  // The obsolete flag reads back as the integer 1.
  EXPECT_EQ((*find(data["allDocuments"], second))["obsolete"], 1);

  // Registering (not uploading) by registration order: a later "A2" outranks "B".
  const auto third = store(ava, "t-4.pdf", pdf(1));
  ASSERT_EQ(ava.post("/api/documents/register/create", revision(third, "T-100", "A2")).status, 200);
  data = ava.get(kRegister).body["documents"];
  // The new revision brings T-100 back into the current list.
  EXPECT_NE(find(data["data"], third), nullptr);
}

TEST(DocumentRegister, UnsentRevisionsStayWithTheirOrganisationAndIssuedOnesCannotBeDeleted) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  TestClient grace(service);
  grace.sign_in("grace@northgate.test");
  // A two-page file stored and registered by ava for harbourline.
  const auto id = store(ava, "issued.pdf", pdf(2));
  ASSERT_EQ(ava.post("/api/documents/register/create", revision(id, "T-200", "1")).status, 200);

  // Before any mail, grace sees neither the row nor the file, and the file routes answer 404
  // rather than 403.
  EXPECT_EQ(find(grace.get(kRegister).body["documents"]["allDocuments"], id), nullptr);
  EXPECT_EQ(grace.get("/api/documents/" + id + "/download").status, 404);
  EXPECT_EQ(grace.get("/api/documents/" + id).status, 404);

  // Records a mail item that references the document and names northgate as the recipient.
  const auto sent = ava.post("/api/dev/mail-references", {{"documentIds", {id}},
                                                          {"recipientOrganisationIds", {"northgate"}},
                                                          {"mailNumber", "HLC-TRN-900"},
                                                          {"subject", "For coordination"}});
  ASSERT_EQ(sent.status, 200) << sent.raw;
  const auto seen = grace.get(kRegister).body;
  const auto row = find(seen["documents"]["data"], id);
  ASSERT_NE(row, nullptr);
  // After the mail the row is in grace's current list with hasMail set, and the file downloads for
  // her.
  EXPECT_EQ((*row)["hasMail"], true);
  EXPECT_EQ(grace.get("/api/documents/" + id + "/download").status, 200);
  const auto details = ava.get("/api/project/harbourline/riverside/documents/" + id).body;
  ASSERT_EQ(details["mailReferences"].size(), 1u);
  EXPECT_EQ(details["mailReferences"][0]["mailItem"]["mailNumber"], "HLC-TRN-900");
  // Each mail reference carries its mail number and the sending organisation's name.
  EXPECT_EQ(details["mailReferences"][0]["fromOrganisation"]["name"], "Harbourline Constructions");

  // A mailed document cannot be deleted: 409 with a message, and its file still downloads.
  const auto refused = ava.send("DELETE", "/api/documents/" + id, "");
  EXPECT_EQ(refused.status, 409);
  EXPECT_FALSE(refused.body["message"].get<std::string>().empty());
  EXPECT_EQ(ava.get("/api/documents/" + id + "/download").status, 200);
}

TEST(DocumentRegister, KeysDecideWhoRegistersObsoletesAndDeletes) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  TestClient liam(service);  // upload key, no delete key
  liam.sign_in("liam@harbourline.test");
  TestClient noah(service);  // not on the project
  noah.sign_in("noah@quenby.test");

  // Left unencoded so the storage delete below can name the same key.
  const std::string key = "documents/" + crypto::random_id() + "-liam.pdf";
  const auto id = liam.upload("/api/files/storage?key=" + key +
                                  "&contentType=application/pdf&projectId=riverside&organisationId=harbourline",
                              "file", "liam.pdf", "application/pdf", pdf(1))
                      .body["documentId"]
                      .get<std::string>();
  // noah is outside the project, so he can neither register nor read the register.
  EXPECT_EQ(noah.post("/api/documents/register/create", revision(id, "T-300", "A")).status, 403);
  EXPECT_EQ(noah.get(kRegister).status, 403);
  ASSERT_EQ(liam.post("/api/documents/register/create", revision(id, "T-300", "A")).status, 200);
  // liam may register but is refused marking obsolete and deleting.
  EXPECT_EQ(liam.post("/api/documents/mark-obsolete", {{"documentIds", {id}}}).status, 403);
  EXPECT_EQ(liam.send("DELETE", "/api/documents/" + id, "").status, 403);
  // The storage delete cannot take a document's file away behind the issued-document rule.
  EXPECT_EQ(liam.send("DELETE", "/api/files/storage?key=" + key, "").status, 409);

  // Deleting the document removes its stored file; a storage key that names nothing is a no-op.
  const auto blobs = std::distance(std::filesystem::recursive_directory_iterator(service.folder() / "blobs"),
                                   std::filesystem::recursive_directory_iterator());
  ASSERT_EQ(ava.send("DELETE", "/api/documents/" + id, "").status, 200);
  // Exactly one entry fewer once the document is deleted.
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(service.folder() / "blobs"),
                          std::filesystem::recursive_directory_iterator()),
            blobs - 1);
  EXPECT_EQ(ava.get("/api/documents/" + id + "/download").status, 404);
  EXPECT_EQ(ava.send("DELETE", "/api/files/storage?key=documents%2F" + id + "-liam.pdf", "").status, 200);
}

TEST(DocumentFiles, PageCountsCombinedPdfsAndFilesTheLibraryRejects) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto two = store(ava, "two.pdf", pdf(2));
  const auto three = store(ava, "three.pdf", pdf(3));
  // Starts like a PDF, but its catalog points at a pages object that the bytes never define.
  const auto bad = store(ava, "broken.pdf", "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 9 0 R >> endobj\ntrailer <<>>");
  // Stored as text/plain, so it is not treated as a PDF.
  const auto text = store(ava, "notes.txt", "plain text", "text/plain");

  auto count = ava.get("/api/documents/" + two + "/pagecount").body["data"];
  EXPECT_EQ(count["pageCount"], 2);
  EXPECT_EQ(count["isPDF"], true);
  EXPECT_EQ(ava.get("/api/documents/" + text + "/pagecount").body["data"]["isPDF"], false);
  // A non-PDF answers isPDF false, while a PDF the library cannot read answers 422.
  EXPECT_EQ(ava.get("/api/documents/" + bad + "/pagecount").status, 422);

  // Combining two and three pages gives five; the raw body is written out and recounted with the
  // same library.
  const auto combined = ava.post("/api/documents/combinepdfs", {{"documentIds", {two, three}}});
  ASSERT_EQ(combined.status, 200);
  EXPECT_NE(combined.header("Content-Disposition").find("combined-documents.pdf"), std::string::npos);
  const auto written = service.folder() / "combined.pdf";
  std::ofstream(written, std::ios::binary) << combined.raw;
  EXPECT_EQ(files::count_pages(written), 5);

  const auto mixed = ava.post("/api/documents/combinepdfs", {{"documentIds", {two, text}}});
  EXPECT_EQ(mixed.status, 400);
  // Any non-PDF refuses the whole request with 400 and a count of such files.
  EXPECT_EQ(mixed.body["message"], "Cannot combine files: 1 file(s) are not PDFs");
  const auto broken = ava.post("/api/documents/combinepdfs", {{"documentIds", {two, bad}}});
  EXPECT_EQ(broken.status, 422);
  // A broken PDF fails with 422 and a message that starts with its file name.
  EXPECT_EQ(broken.body["message"].get<std::string>().rfind("broken.pdf", 0), 0u);
  // The service is still there.
  EXPECT_EQ(ava.get("/api/documents/" + three + "/pagecount").body["data"]["pageCount"], 3);
}

TEST(DocumentFiles, PublicLinksAreHashedLimitedAndExpire) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  const auto shared = store(ava, "shared.pdf", pdf(1));
  const auto other = store(ava, "other.pdf", pdf(1));
  for (const auto& [id, number] : {std::pair{shared, "T-400"}, std::pair{other, "T-401"}})
    ASSERT_EQ(ava.post("/api/documents/register/create", revision(id, number, "A")).status, 200);
  // Base request without expirationDays, which is set below.
  const json link{{"documentIds", {shared}}, {"projectId", "riverside"}, {"organisationId", "harbourline"}};
  // A 90-day expiry is refused, while the 7-day one below is accepted.
  EXPECT_EQ(ava.post("/api/documents/public-link", {{"documentIds", {shared}},
                                                    {"expirationDays", 90},
                                                    {"projectId", "riverside"},
                                                    {"organisationId", "harbourline"}})
                .status,
            400);
  auto body = link;
  body["expirationDays"] = 7;
  const auto created = ava.post("/api/documents/public-link", body);
  ASSERT_EQ(created.status, 200) << created.raw;
  const auto token = created.body["data"]["token"].get<std::string>();
  // Only a hash of the token is stored, so the raw token never matches token_hash.
  EXPECT_FALSE(service.context().db.lease()->exists("SELECT 1 FROM document_public_links WHERE token_hash = ?", token));

  TestClient visitor(service);
  const auto page = visitor.get("/api/public/" + token);
  ASSERT_EQ(page.status, 200);
  ASSERT_EQ(page.body["documents"].size(), 1u);
  EXPECT_EQ(visitor.get("/api/public/" + token + "/documents/" + shared + "/download").status, 200);
  // The link serves only its own documents; another document of the same project answers 404.
  EXPECT_EQ(visitor.get("/api/public/" + token + "/documents/" + other + "/download").status, 404);
  // Moves the service clock eight days, given in milliseconds, past the seven-day expiry; from
  // then on the page and the download answer 410.
  service.advance(8LL * 24 * 3600 * 1000);
  EXPECT_EQ(visitor.get("/api/public/" + token).status, 410);
  EXPECT_EQ(visitor.get("/api/public/" + token + "/documents/" + shared + "/download").status, 410);
}

TEST(DocumentTemporary, RegisteringAndEditingUploads) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  // Seeded temporary uploads of riverside; the first one is edited.
  const auto temp = ava.get("/api/project/harbourline/riverside/documents/temp").body["data"];
  ASSERT_FALSE(temp.empty());
  const auto id = temp[0]["id"].get<std::string>();
  const auto lists = ava.get("/api/documents/templates/load-for-upload?organisationId=harbourline&projectId=riverside");
  const auto status = lists.body["data"]["documentStatuses"][0]["id"].get<std::string>();
  // Edits with an empty number and revision; the status comes from the statuses loaded for upload.
  const json edit{{"id", id},       {"documentNumber", ""}, {"title", "Draft title"}, {"typeId", ""},
                  {"revision", ""}, {"revisionDate", nullptr}, {"statusId", status},  {"disciplineId", ""},
                  {"notes", "n"},   {"authorOrganisationId", ""}};
  ASSERT_EQ(ava.post("/api/documents/register", edit).status, 200);
  auto unknown = edit;
  unknown["statusId"] = "no-such-status";
  // An unknown status id is a 400.
  EXPECT_EQ(ava.post("/api/documents/register", unknown).status, 400);

  // Registering fills the blanks: revision becomes A and the number gets the prefix checked below,
  // while the chosen status is kept.
  const auto registered = ava.post("/api/documents/register-status", {{"documentIds", {id}}});
  ASSERT_EQ(registered.status, 200);
  EXPECT_EQ(registered.body["type"], "success");
  const auto fields = ava.get("/api/documents/" + id).body["data"];
  EXPECT_EQ(fields["registered"], 1);
  EXPECT_EQ(fields["revision"], "A");
  EXPECT_EQ(fields["documentNumber"].get<std::string>().rfind("RSA-001-", 0), 0u);
  EXPECT_EQ(fields["statusId"], status);
  // Registering an already registered upload is a 409.
  EXPECT_EQ(ava.post("/api/documents/register-status", {{"documentIds", {id}}}).status, 409);
}

TEST(DocumentSettings, ListsActivationDefaultsAndTheirKeys) {
  TestService service;
  TestClient ava(service);
  ava.sign_in("ava@harbourline.test");
  TestClient liam(service);  // no tools key
  liam.sign_in("liam@harbourline.test");

  // The caller supplies the status id, so posting the same status twice is a 409 conflict.
  const json status{{"id", "Client-made-id-000001"}, {"name", "Issued"}, {"organisationId", "harbourline"}};
  EXPECT_EQ(liam.post("/api/documents/templates/statuses", status).status, 403);
  const auto created = ava.post("/api/documents/templates/statuses", status);
  ASSERT_EQ(created.status, 200);
  // A status sent without a style gets the default style.
  EXPECT_EQ(created.body["data"]["documentStatusStyle"], "default");
  EXPECT_EQ(ava.post("/api/documents/templates/statuses", status).status, 409);

  const auto project = ava.post("/api/add-project", {{"name", "Empty Project"}, {"organisationId", "harbourline"}});
  ASSERT_EQ(project.status, 200);
  const auto p = project.body["projectId"].get<std::string>();
  const auto layout = "/api/project/harbourline/" + p + "/tools/layout";
  // A new project starts without document settings but can see the organisation templates.
  EXPECT_EQ(ava.get(layout).body["hasDocumentSettings"], false);
  EXPECT_EQ(ava.get(layout).body["hasOrgTemplates"], true);

  // Defaults that partly exist add only what is missing.
  const auto defaults = "/api/projects/" + p + "/documents/templates/document-statuses/defaults";
  const auto made = ava.post(defaults, {{"organisationId", "harbourline"}}).body["documentStatuses"].size();
  EXPECT_GT(made, 0u);
  EXPECT_EQ(ava.post(defaults, {{"organisationId", "harbourline"}}).body["documentStatuses"].size(), 0u);
  // Default statuses alone leave hasDocumentSettings false; activating a document type below turns
  // it true.
  EXPECT_EQ(ava.get(layout).body["hasDocumentSettings"], false);

  const auto type = ava.get(layout).body["orgDocumentTypes"][0];
  // Organisation document types start inactive for the new project.
  EXPECT_EQ(type["isActive"], false);
  ASSERT_EQ(ava.post("/api/documents/document-types/activate",
                     {{"documentTypeId", type["id"]}, {"projectId", p}, {"isActive", true}})
                .status,
            200);
  EXPECT_EQ(ava.get(layout).body["hasDocumentSettings"], true);
  // Activating the document templates turns on every organisation discipline for the project.
  ASSERT_EQ(ava.post("/api/projects/" + p + "/activate-templates/documents", {{"organisationId", "harbourline"}}).status,
            200);
  for (const auto& entry : ava.get(layout).body["orgDocumentDisciplines"]) EXPECT_EQ(entry["isActive"], true);

  // A workflow template listed on riverside is deactivated for the new project.
  const auto workflow = ava.get("/api/project/harbourline/riverside/tools/layout").body["orgWorkflowTemplates"][0];
  ASSERT_EQ(ava.post("/api/contracts/templates/workflow-templates/activate",
                     {{"workflowTemplateId", workflow["id"]}, {"projectId", p}, {"isActive", false}})
                .status,
            200);
  // liam is refused the tools layout as well.
  EXPECT_EQ(liam.get("/api/project/harbourline/riverside/tools/layout").status, 403);
}

}  // namespace
}  // namespace quenby::testing
