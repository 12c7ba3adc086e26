// Mark-up of PDF documents: one row per annotation, with its geometry kept as the JSON object the
// viewer draws from. Whoever may read a document may mark it up; an annotation is reached only
// through the document it belongs to.
#include <cmath>
#include <set>

#include "core/crypto.h"
#include "core/time.h"
#include "files/pdf.h"
#include "modules/documents/documents.h"

namespace quenby::modules::documents {

using http::Call;
using http::HttpError;

namespace {

// The only accepted annotationType values; create rejects anything else with 400, and update never
// changes the type.
const std::set<std::string> kTypes{"highlight", "text", "rectangle", "circle", "arrow", "line",
                                   "note",      "cloud", "ink",      "comment", "mail"};
// Limit in bytes of the UTF-8 text, since size() counts bytes.
constexpr std::size_t kMaxContent = 10000;
// Measured on the compact dump of annotationData, not on the request text.
constexpr std::size_t kMaxData = 16 * 1024;

// Requires '#' plus exactly six hex digits of either case: "#00ff7A" passes, "#fff" fails; the
// unsigned char cast keeps isxdigit defined for bytes above 127.
bool is_colour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return false;
  return std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Integers and floating values both count; NaN and infinities do not.
bool finite_number(const json& value) {
  return value.is_number() && std::isfinite(value.get<double>());
}

// The geometry a shape needs; the rest of the object (colours, arrows, fonts) is the viewer's.
json checked_data(const json& data) {
  // Only the four geometry members are checked; any other members pass through unchanged, and the
  // size limit is applied after they are found valid.
  if (!data.is_object()) throw HttpError(400, "annotationData must be an object");
  for (const char* field : {"x", "y", "width", "height"})
    if (!data.contains(field) || !finite_number(data[field]))
      throw HttpError(400, std::string("annotationData.") + field + " must be a number");
  if (data.dump().size() > kMaxData) throw HttpError(400, "annotationData is too large");
  return data;
}

std::string checked_colour(const json& body) {
  const auto colour = http::required_text(body, "color");
  if (!is_colour(colour)) throw HttpError(400, "color must be #RRGGBB");
  return colour;
}

std::int64_t checked_opacity(const json& body) {
  // A missing opacity means 100; both 0 and 100 are allowed.
  const auto opacity = http::optional_integer(body, "opacity").value_or(100);
  if (opacity < 0 || opacity > 100) throw HttpError(400, "opacity must be from 0 to 100");
  return opacity;
}

std::optional<std::string> checked_content(const json& body) {
  auto content = http::optional_text(body, "content");
  if (content && content->size() > kMaxContent) throw HttpError(400, "content is too long");
  return content;
}

// Indices follow kColumns; annotation_data is stored as text and parsed back into an object here.
json annotation_json(store::Statement& row) {
  return json{{"id", row.text(0)},
              {"documentId", row.text(1)},
              {"pageNumber", row.integer(2)},
              {"annotationType", row.text(3)},
              {"content", row.optional_text(4) ? json(*row.optional_text(4)) : json(nullptr)},
              {"color", row.text(5)},
              {"opacity", row.integer(6)},
              {"annotationData", json::parse(row.text(7))},
              {"createdBy", row.optional_text(8) ? json(*row.optional_text(8)) : json(nullptr)},
              {"dateCreated", row.text(9)},
              {"dateModified", row.text(10)}};
}

// The trailing space lets callers append a WHERE clause directly.
constexpr const char* kColumns =
    "SELECT id, document_id, page_number, annotation_type, content, color, opacity, annotation_data, created_by, "
    "date_created, date_modified FROM document_annotations ";

// The document the caller may read, and only a registered or uploaded PDF takes mark-up.
Readable annotated(Call& call) {
  // Whether the caller may read the document is decided by readable; no document means 404.
  auto found = readable(call, call.param("documentId"));
  if (!found.document) throw HttpError(404, "No such document");
  return found;
}

// The document's page count, counted once and kept; a file that is not a readable PDF takes no mark-up.
std::int64_t page_count(Call& call, const Readable& found) {
  // A stored count is reused; otherwise the blob is counted and the result written to the
  // documents row, so later calls skip the PDF parse. A PdfError turns into 400.
  if (found.document->page_count) return *found.document->page_count;
  try {
    const auto pages = files::count_pages(call.ctx.blobs.blob_path(found.file.blob_id));
    call.db().run("UPDATE documents SET page_count = ? WHERE id = ?", pages, found.file.id);
    return pages;
  } catch (const files::PdfError&) {
    throw HttpError(400, "Only PDF documents take mark-up");
  }
}

json read_annotation(store::Connection& db, const std::string& document_id, const std::string& id) {
  // Matching on both ids makes an annotation id from another document answer 404.
  auto row = db.query(std::string(kColumns) + "WHERE id = ? AND document_id = ?", id, document_id);
  if (!row.step()) throw HttpError(404, "No such annotation");
  return annotation_json(row);
}

json list_annotations(Call& call) {
  const auto found = annotated(call);
  // rowid breaks ties between annotations sharing a timestamp, keeping insertion order.
  auto rows = call.db().query(std::string(kColumns) + "WHERE document_id = ? ORDER BY date_created, rowid",
                              found.file.id);
  auto list = json::array();
  while (rows.step()) list.push_back(annotation_json(rows));
  return http::ok({{"data", std::move(list)}});
}

json create_annotation(Call& call) {
  const auto found = annotated(call);
  const auto& body = call.body();
  const auto type = http::required_text(body, "annotationType");
  if (!kTypes.contains(type)) throw HttpError(400, "Unknown annotation type");
  // A missing pageNumber becomes 0 and fails the first test, so the file is never opened for it;
  // pages are 1-based, e.g. a 12-page document accepts 1 to 12.
  const auto page = http::optional_integer(body, "pageNumber").value_or(0);
  if (page < 1 || page > page_count(call, found))
    throw HttpError(400, "pageNumber is not a page of the document");
  if (!body.contains("annotationData")) throw HttpError(400, "annotationData is required");
  const auto data = checked_data(body["annotationData"]);
  // One timestamp serves as both created and modified date of a new annotation.
  const auto id = crypto::random_id();
  const auto now = iso_timestamp(call.ctx.now());
  // Content, colour and opacity are validated while the INSERT's arguments are built, so a bad
  // value throws before any row is written.
  call.db().run(
      "INSERT INTO document_annotations (id, document_id, page_number, annotation_type, content, color, opacity, "
      "annotation_data, created_by, date_created, date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, found.file.id, page, type, checked_content(body), checked_colour(body), checked_opacity(body), data.dump(),
      call.session().user_id, now, now);
  // Re-reading returns the record exactly as stored.
  return http::ok({{"data", read_annotation(call.db(), found.file.id, id)}});
}

// Only the members sent change; a move or resize sends just `annotationData`.
json update_annotation(Call& call) {
  const auto found = annotated(call);
  auto& db = call.db();
  const auto id = call.param("annotationId");
  // Reading first gives 404 for a missing annotation and supplies the stored values that unsent
  // members keep.
  auto current = read_annotation(db, found.file.id, id);
  const auto& body = call.body();
  if (body.contains("annotationData")) current["annotationData"] = checked_data(body["annotationData"]);
  // A sent content replaces the stored one; when no text value comes back it becomes null.
  if (body.contains("content")) current["content"] = checked_content(body) ? json(*checked_content(body)) : json(nullptr);
  if (body.contains("color")) current["color"] = checked_colour(body);
  if (body.contains("opacity")) current["opacity"] = checked_opacity(body);
  // All four editable columns are written every time, so unsent members are rewritten with their
  // stored values; date_modified is refreshed.
  db.run(
      "UPDATE document_annotations SET annotation_data = ?, content = ?, color = ?, opacity = ?, date_modified = ? "
      "WHERE id = ? AND document_id = ?",
      current["annotationData"].dump(),
      current["content"].is_string() ? std::optional(current["content"].get<std::string>()) : std::nullopt,
      current["color"].get<std::string>(), current["opacity"].get<std::int64_t>(), iso_timestamp(call.ctx.now()), id,
      found.file.id);
  return http::ok({{"data", read_annotation(db, found.file.id, id)}});
}

json delete_annotation(Call& call) {
  const auto found = annotated(call);
  const auto id = call.param("annotationId");
  // Called only for its 404, so deleting a missing annotation fails instead of silently
  // succeeding.
  read_annotation(call.db(), found.file.id, id);
  call.db().run("DELETE FROM document_annotations WHERE id = ? AND document_id = ?", id, found.file.id);
  return http::ok();
}

// ---- The viewer's page data and drawing-number links ----

std::vector<std::string> split_ids(const std::string& text) {
  // Splits on commas and drops empty pieces and repeats, keeping first order: "a,,b,a" gives [a,
  // b], and "" gives an empty list.
  std::vector<std::string> ids;
  std::size_t start = 0;
  // Using <= reads the piece after the last comma; a missing comma is clamped to the text's end.
  while (start <= text.size()) {
    const auto end = std::min(text.find(',', start), text.size());
    auto id = text.substr(start, end - start);
    if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
    start = end + 1;
  }
  // The cap counts distinct ids, so 60 copies of one id pass.
  if (ids.size() > 50) throw HttpError(400, "ids may name at most 50 documents");
  return ids;
}

json viewer_page(Call& call) {
  const auto viewer = viewer_on(call.db(), call.project(), call.session().user_id);
  return http::ok({{"documents", viewed_documents(call.db(), viewer, split_ids(call.query("ids")))}});
}

json find_by_number(Call& call) {
  const auto& body = call.body();
  const auto& numbers = http::required_array(body, "documentNumbers");
  // The count is checked before the element types.
  if (numbers.size() > 200) throw HttpError(400, "documentNumbers may list at most 200 numbers");
  std::vector<std::string> wanted;
  for (const auto& number : numbers) {
    // One non-text entry rejects the whole request.
    if (!number.is_string()) throw HttpError(400, "documentNumbers must be texts");
    wanted.push_back(number.get<std::string>());
  }
  const auto viewer = viewer_on(call.db(), call.project(), call.session().user_id);
  return http::ok({{"results", current_by_number(call.db(), viewer, wanted)}});
}

}  // namespace

// The view and find-by-number routes need the can_view_documents permission, while the annotation
// routes need only a session, because annotated checks read access to each document.
void register_annotation_routes(http::Router& router) {
  using namespace access;
  router.get("/api/project/:organisationId/:projectId/documents/view", project_member("can_view_documents"),
             with_message(viewer_page));
  router.post("/api/documents/find-by-number", project_member("can_view_documents").from_body(),
              with_message(find_by_number));
  router.get("/api/documents/:documentId/annotations", signed_in(), with_message(list_annotations));
  router.post("/api/documents/:documentId/annotations", signed_in(), with_message(create_annotation));
  router.put("/api/documents/:documentId/annotations/:annotationId", signed_in(), with_message(update_annotation));
  router.del("/api/documents/:documentId/annotations/:annotationId", signed_in(), with_message(delete_annotation));
}

}  // namespace quenby::modules::documents
