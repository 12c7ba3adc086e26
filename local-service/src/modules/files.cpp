// Storage operations: files stored by form upload or by multipart upload to addresses this
// service signs and serves itself; fetching, previews, ZIP downloads and thumbnails.
#include <regex>

#include "access/access.h"
#include "core/crypto.h"
#include "core/time.h"
#include "files/storage_keys.h"
#include "files/zip_writer.h"
#include "modules/modules.h"
#include "modules/signin.h"
#include "modules/stored_files.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

// Upper bound on the parts in one multipart upload. request_multipart also requires that partCount
// not exceed fileSize.
constexpr std::int64_t kMaxParts = 10000;
// 50 GiB cap, applied to form uploads and to the declared size of multipart uploads.
constexpr std::int64_t kMaxFileSize = 50LL * 1024 * 1024 * 1024;
// 10 MiB cap for pictures taken in through receive_image.
constexpr std::int64_t kMaxImageSize = 10LL * 1024 * 1024;
// How long a multipart upload and its signed part addresses stay usable after request_multipart
// creates them.
constexpr std::int64_t kUploadLifetime = 24 * kHour;

// Column indexes must follow kFileColumns, from id at 0 to uploaded_by at 8. The last three may be
// NULL.
StoredFile read_file_row(store::Statement& row) {
	StoredFile file;
	file.id = row.text(0);
	file.storage_key = row.text(1);
	file.blob_id = row.text(2);
	file.file_name = row.text(3);
	file.content_type = row.text(4);
	file.content_length = row.integer(5);
	file.organisation_id = row.optional_text(6);
	file.project_id = row.optional_text(7);
	file.uploaded_by = row.optional_text(8);
	return file;
}

// Ends with a space so callers can append a WHERE clause directly.
constexpr const char* kFileColumns =
	"SELECT id, storage_key, blob_id, file_name, content_type, content_length, organisation_id, project_id, uploaded_by "
	"FROM files ";

// Accepts type/subtype where each side starts with a letter or digit and has at most 127 token
// characters. For example, text/plain passes, while "text/plain; charset=utf-8" fails on the
// semicolon and space.
bool is_content_type(const std::string& type) {
	static const std::regex pattern(R"(^[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,126}/[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,126}$)");
	return std::regex_match(type, pattern);
}

// The permission a namespace asks of uploaders, by where the file goes.
struct Placement {
	// The organisation the file counts against in check_quota. project_id stays empty for
	// organisation documents.
	std::optional<std::string> organisation_id;
	std::optional<std::string> project_id;
};

// With a projectId, the project's own organisation is used, and a differing organisationId is
// reported as 404. The key's namespace then picks the permission required. Without a projectId,
// the file becomes an organisation document and needs can_upload_org_documents.
Placement authorise_upload(Call& call, const std::string& key, const std::string& organisation_id,
	const std::string& project_id) {
	const auto& session = call.session();
	if (!files::is_valid_storage_key(key)) throw HttpError(400, "key is not a valid storage key");
	const auto space = files::key_namespace(key);
	auto& db = call.db();
	// Picture namespaces are refused here. Their keys are built by receive_image from a prefix and
	// a random id.
	if (space == "organisations" || space == "projects" || space == "avatars")
		throw HttpError(403, "Pictures are stored through the image operations");
	if (!project_id.empty()) {
		const auto access = access::project_access(db, session.user_id, project_id);
		if (!organisation_id.empty() && organisation_id != access.organisation_id) throw HttpError(404, "Project not found");
		// Namespaces not named in these checks need nothing beyond the project access itself.
		if (space == "documents") access::require(access.permissions, "documents", "can_upload_documents");
		if (space == "mail-attachments") access::require(access.permissions, "mail", "can_send_mail");
		if (space == "contracts" && !access::holds(access.permissions, "contracts", "can_edit_contracts") &&
			!access::holds(access.permissions, "contracts", "can_create_contracts"))
			throw HttpError(403, "You do not have permission to do this");
		if (space == "organisation-documents") throw HttpError(400, "Organisation documents belong to no project");
		return {access.organisation_id, project_id};
	}
	if (organisation_id.empty()) throw HttpError(400, "projectId or organisationId is required");
	const auto access = access::organisation_membership(db, session.user_id, organisation_id);
	access::require(access.permissions, "documents", "can_upload_org_documents");
	return {organisation_id, std::nullopt};
}

// Compares current usage plus incoming bytes with the organisation's limit. With limit 1000 and
// 900 used, 150 incoming gives 1050 and a 403, while 100 passes. With no organisation there is no
// quota.
void check_quota(store::Connection& db, const std::optional<std::string>& organisation_id, std::int64_t incoming) {
	if (!organisation_id) return;
	const auto limit = db.integer("SELECT storage_limit FROM organisations WHERE id = ?", *organisation_id);
	const auto used = db.integer("SELECT COALESCE(SUM(content_length), 0) FROM files WHERE organisation_id = ?", *organisation_id);
	if (used + incoming > limit) throw HttpError(403, "Storage limit exceeded");
}

json file_answer(const StoredFile& file) {
	// fileSize repeats contentLength under a second name.
	return http::ok({{"documentId", file.id}, {"storageKey", file.storage_key}, {"fileName", file.file_name},
		{"contentLength", file.content_length}, {"fileSize", file.content_length}, {"contentType", file.content_type}});
}

// The blob already exists when the row is inserted, so a failed insert deletes it. If a row with
// the same key now exists, another request stored it after the earlier duplicate check, and the
// caller gets 409. Otherwise the original error propagates.
StoredFile insert_file(Call& call, StoredFile file) {
	file.id = crypto::random_id();
	try {
		call.db().run(
			"INSERT INTO files (id, storage_key, blob_id, file_name, content_type, content_length, organisation_id, "
			"project_id, uploaded_by, date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
			file.id, file.storage_key, file.blob_id, file.file_name, file.content_type, file.content_length,
			file.organisation_id, file.project_id, file.uploaded_by, iso_timestamp(call.ctx.now()));
	} catch (const std::runtime_error&) {
		call.ctx.blobs.remove_blob(file.blob_id);
		if (find_file_by_key(call.db(), file.storage_key)) throw HttpError(409, "A file is already stored under this key");
		throw;
	}
	return file;
}

struct ReceivedPart {
	std::string file_name;
	std::string content_type;
	std::string blob_id;
	std::int64_t size = 0;
	std::string head;  // the first bytes, for recognising pictures
};

// Streams the multipart field `file` to a new blob without holding it in memory.
ReceivedPart receive_file_field(Call& call, const httplib::ContentReader& reader, std::int64_t max_size) {
	if (!call.request.is_multipart_form_data())
		throw HttpError(400, "Send the file as multipart form data in the field file");
	// Only the first field named file is kept. in_file is reset at every field header, so other
	// fields, and later fields with the same name, are skipped. Writing stops once the blob would
	// exceed max_size.
	auto writer = call.ctx.blobs.writer();
	ReceivedPart part;
	bool in_file = false;
	bool seen = false;
	bool too_large = false;
	const bool read = reader(
		[&](const httplib::MultipartFormData& field) {
			in_file = field.name == "file" && !seen;
			if (in_file) {
				seen = true;
				part.file_name = field.filename;
				part.content_type = field.content_type;
			}
			return true;
		},
		[&](const char* data, std::size_t size) {
			if (!in_file) return true;
			if (part.head.size() < 16) part.head.append(data, std::min<std::size_t>(size, 16 - part.head.size()));
			// The test runs before writing, so a file of exactly max_size bytes is accepted and
			// one byte more is not.
			if (static_cast<std::int64_t>(writer.size() + size) > max_size) {
				too_large = true;
				return false;
			}
			return writer.write(data, size);
		});
	// too_large also makes reader return false, so it must be tested before the interruption case
	// to answer 413 rather than 400.
	if (too_large) throw HttpError(413, "The file is too large");
	if (!read) throw HttpError(400, "The upload was interrupted");
	if (!seen) throw HttpError(400, "The field file is missing");
	// The size is read from writer before commit hands the blob over and returns its id.
	part.size = static_cast<std::int64_t>(writer.size());
	part.blob_id = call.ctx.blobs.commit(writer);
	return part;
}

// Streams one file under the key given in the query string. Authorisation and the duplicate-key
// check both happen before any body bytes are read.
json store_file(Call& call, const httplib::ContentReader& reader) {
	const auto key = call.query("key");
	const auto placement = authorise_upload(call, key, call.query("organisationId"), call.query("projectId"));
	auto& db = call.db();
	if (find_file_by_key(db, key)) throw HttpError(409, "A file is already stored under this key");
	// This early rejection uses the whole request length, including the multipart framing, so it
	// can only overestimate the file. The exact size is checked again once the file is received.
	if (call.request.has_header("Content-Length"))
		check_quota(db, placement.organisation_id,
			static_cast<std::int64_t>(call.request.get_header_value<std::uint64_t>("Content-Length")));

	auto part = receive_file_field(call, reader, kMaxFileSize);
	// Content type precedence: the contentType query, then the part's own type, then
	// application/octet-stream.
	auto content_type = call.query("contentType");
	if (content_type.empty()) content_type = part.content_type;
	if (content_type.empty()) content_type = "application/octet-stream";
	// Any failure after the blob exists must delete it, since no files row will point to it.
	try {
		if (!is_content_type(content_type)) throw HttpError(400, "contentType is not a content type");
		check_quota(db, placement.organisation_id, part.size);
	} catch (...) {
		call.ctx.blobs.remove_blob(part.blob_id);
		throw;
	}
	StoredFile file;
	file.storage_key = key;
	file.blob_id = part.blob_id;
	// When the part carries no file name, the name is derived from the key.
	file.file_name = part.file_name.empty() ? files::key_file_name(key) : part.file_name;
	file.content_type = content_type;
	file.content_length = part.size;
	file.organisation_id = placement.organisation_id;
	file.project_id = placement.project_id;
	file.uploaded_by = call.session().user_id;
	return file_answer(insert_file(call, std::move(file)));
}

// This is the text that part signatures cover. Upload abc, part 2, expiring at 1700 gives
// abc:2:1700, so changing any of the three invalidates the signature.
std::string part_message(const std::string& upload_id, std::int64_t part_number, std::int64_t expires) {
	return upload_id + ":" + std::to_string(part_number) + ":" + std::to_string(expires);
}

// Ids are collected before deleting, so rows are not deleted while the query still steps over
// them. Each expired upload loses both its row and its stored parts.
void forget_expired_uploads(Call& call) {
	auto& db = call.db();
	std::vector<std::string> expired;
	auto rows = db.query("SELECT id FROM multipart_uploads WHERE expires_at <= ?", call.ctx.now());
	while (rows.step()) expired.push_back(rows.text(0));
	for (const auto& id : expired) {
		db.run("DELETE FROM multipart_uploads WHERE id = ?", id);
		call.ctx.blobs.remove_parts(id);
	}
}

// Registers an upload and returns one signed address per part. Requiring partCount to be at most
// fileSize rejects, for example, fileSize 3 with partCount 5. Quota is checked against the
// declared size, and expired uploads are purged on every call.
json request_multipart(Call& call) {
	const auto& body = call.body();
	const auto key = http::required_text(body, "key");
	const auto content_type = http::optional_text(body, "contentType").value_or("application/octet-stream");
	const auto file_size = http::optional_integer(body, "fileSize");
	const auto part_count = http::optional_integer(body, "partCount");
	if (!file_size || *file_size < 1 || *file_size > kMaxFileSize) throw HttpError(400, "fileSize must be a positive size");
	if (!part_count || *part_count < 1 || *part_count > kMaxParts || *part_count > *file_size)
		throw HttpError(400, "partCount must be from 1 to 10000");
	if (!is_content_type(content_type)) throw HttpError(400, "contentType is not a content type");
	const auto placement = authorise_upload(call, key, http::optional_text(body, "organisationId").value_or(""),
		http::optional_text(body, "projectId").value_or(""));
	auto& db = call.db();
	if (find_file_by_key(db, key)) throw HttpError(409, "A file is already stored under this key");
	check_quota(db, placement.organisation_id, *file_size);

	forget_expired_uploads(call);
	const auto upload_id = crypto::random_id();
	const auto expires = call.ctx.now() + kUploadLifetime;
	db.run(
		"INSERT INTO multipart_uploads (id, storage_key, content_type, file_size, part_count, organisation_id, project_id, "
		"user_id, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
		upload_id, key, content_type, *file_size, *part_count, placement.organisation_id, placement.project_id,
		call.session().user_id, expires);
	auto parts = json::array();
	for (std::int64_t number = 1; number <= *part_count; ++number) {
		// Every part shares one expiry but gets its own signature. upload_part rebuilds the same
		// message from the path and query to verify it.
		const auto signature = crypto::sign(call.ctx.signing_key, part_message(upload_id, number, expires));
		parts.push_back({{"partNumber", number},
			{"presignedUrl", call.ctx.config.public_url + "/storage-parts/" + upload_id + "/" + std::to_string(number) +
					"?expires=" + std::to_string(expires) + "&signature=" + signature}});
	}
	return http::ok({{"uploadId", upload_id}, {"key", key}, {"parts", parts}});
}

// The pre-signed address stands in for object storage: the signature is the only credential.
json upload_part(Call& call, const httplib::ContentReader& reader) {
	// This handler runs without a session, so the signature is checked before any database lookup
	// or body read. The route pattern allows only digits in partNumber.
	const auto upload_id = call.param("uploadId");
	const auto part_number = std::stoll(call.param("partNumber"));
	std::int64_t expires = 0;
	// A missing or non-numeric expires makes stoll throw, and it is answered with the same 403 as
	// a bad signature.
	try {
		expires = std::stoll(call.query("expires"));
	} catch (...) {
		throw HttpError(403, "The part address is not valid");
	}
	if (!crypto::signature_matches(call.ctx.signing_key, part_message(upload_id, part_number, expires), call.query("signature")))
		throw HttpError(403, "The part address is not valid");
	if (expires <= call.ctx.now()) throw HttpError(403, "The part address has expired");
	auto& db = call.db();
	auto upload = db.query("SELECT part_count, file_size FROM multipart_uploads WHERE id = ?", upload_id);
	if (!upload.step()) throw HttpError(404, "No such upload");
	// The part number is checked against the stored part count, so part 4 of a 3-part upload gives
	// 400.
	if (part_number < 1 || part_number > upload.integer(0)) throw HttpError(400, "No such part");
	const auto file_size = upload.integer(1);

	auto writer = call.ctx.blobs.writer();
	bool too_large = false;
	// Each part is capped at the whole file size, not at a share of it. complete_multipart later
	// requires the parts to sum exactly to fileSize.
	const bool read = reader([&](const char* data, std::size_t size) {
		if (static_cast<std::int64_t>(writer.size() + size) > file_size) {
			too_large = true;
			return false;
		}
		return writer.write(data, size);
	});
	if (too_large) throw HttpError(413, "The part is larger than the file");
	if (!read) throw HttpError(400, "The upload was interrupted");
	// The content hash serves as the ETag that the client must send back to complete_multipart.
	const auto etag = writer.content_hash();
	const auto size = static_cast<std::int64_t>(writer.size());
	writer.commit_to(call.ctx.blobs.part_path(upload_id, part_number));
	// Re-uploading a part replaces its ETag and size, so a retried part is counted once.
	db.run(
		"INSERT INTO multipart_parts (upload_id, part_number, etag, size) VALUES (?, ?, ?, ?) "
		"ON CONFLICT (upload_id, part_number) DO UPDATE SET etag = excluded.etag, size = excluded.size",
		upload_id, part_number, etag, size);
	// The header is exposed so browser clients can read the ETag from a cross-origin response.
	call.response.set_header("ETag", "\"" + etag + "\"");
	call.response.set_header("Access-Control-Expose-Headers", "ETag");
	call.response.status = 200;
	// Marks the response as already filled, as the other streaming handlers here do before
	// returning an empty json.
	call.responded = true;
	return json();
}

// Clients may send the ETag with the quotes the header carried. Stripping one surrounding pair
// lets both forms match the stored hash.
std::string without_quotes(std::string tag) {
	if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') tag = tag.substr(1, tag.size() - 2);
	return tag;
}

// Only the user who started the upload may finish it, with the same key and before expiry. Parts
// must be listed as 1 to n with matching ETags, and their stored sizes must add up to the declared
// size, for example 4 + 4 + 2 for a 10-byte file.
json complete_multipart(Call& call) {
	const auto& session = call.session();
	const auto& body = call.body();
	const auto upload_id = http::required_text(body, "uploadId");
	const auto key = http::required_text(body, "key");
	const auto& listed = http::required_array(body, "parts");
	auto& db = call.db();
	auto upload = db.query(
		"SELECT storage_key, content_type, file_size, part_count, organisation_id, project_id, user_id, expires_at "
		"FROM multipart_uploads WHERE id = ?",
		upload_id);
	if (!upload.step()) throw HttpError(404, "No such upload");
	if (upload.text(6) != session.user_id) throw HttpError(403, "This upload belongs to someone else");
	if (upload.text(0) != key) throw HttpError(400, "key does not match the upload");
	if (upload.integer(7) <= call.ctx.now()) throw HttpError(410, "The upload has expired");
	const auto file_size = upload.integer(2);
	const auto part_count = upload.integer(3);

	if (static_cast<std::int64_t>(listed.size()) != part_count)
		throw HttpError(400, "Expected " + std::to_string(part_count) + " parts");
	std::vector<std::int64_t> numbers;
	std::int64_t total = 0;
	for (std::size_t i = 0; i < listed.size(); ++i) {
		const auto& part = listed[i];
		if (!part.is_object()) throw HttpError(400, "parts must list {partNumber, etag}");
		const auto number = http::optional_integer(part, "partNumber");
		const auto etag = http::optional_text(part, "etag");
		if (!number || !etag) throw HttpError(400, "parts must list {partNumber, etag}");
		if (*number != static_cast<std::int64_t>(i) + 1) throw HttpError(400, "parts must be listed in order from 1");
		auto stored = db.query("SELECT etag, size FROM multipart_parts WHERE upload_id = ? AND part_number = ?", upload_id, *number);
		if (!stored.step()) throw HttpError(400, "Part " + std::to_string(*number) + " was not uploaded");
		if (stored.text(0) != without_quotes(*etag)) throw HttpError(400, "Part " + std::to_string(*number) + " has a different ETag");
		total += stored.integer(1);
		numbers.push_back(*number);
	}
	if (total != file_size) throw HttpError(400, "The parts do not add up to the file size");

	StoredFile file;
	file.storage_key = key;
	// An invalid contentType in the body falls back to the type recorded when the upload was
	// requested.
	file.content_type = http::optional_text(body, "contentType").value_or(upload.text(1));
	if (!is_content_type(file.content_type)) file.content_type = upload.text(1);
	file.file_name = http::optional_text(body, "fileName").value_or(files::key_file_name(key));
	file.content_length = total;
	file.organisation_id = upload.optional_text(4);
	file.project_id = upload.optional_text(5);
	file.uploaded_by = session.user_id;
	// Duplicate key and quota are checked again because another request may have stored the key or
	// used space since the upload began.
	if (find_file_by_key(db, key)) throw HttpError(409, "A file is already stored under this key");
	check_quota(db, file.organisation_id, total);
	// The parts are joined in listed order into a new blob before the row is inserted. insert_file
	// removes that blob if the insert fails.
	file.blob_id = call.ctx.blobs.assemble(upload_id, numbers);
	auto stored = insert_file(call, std::move(file));
	// The upload row and its parts are removed only after the file row exists.
	db.run("DELETE FROM multipart_uploads WHERE id = ?", upload_id);
	call.ctx.blobs.remove_parts(upload_id);
	return file_answer(stored);
}

// Reading: the uploader, the project's people who see the file's area, the organisation's members.
void authorise_read(Call& call, const StoredFile& file) {
	const auto& session = call.session();
	// The uploader may always read. Picture namespaces are readable by any signed-in caller.
	// Organisation files depend on organisation_membership, whose result is not otherwise used.
	if (file.uploaded_by && *file.uploaded_by == session.user_id) return;
	const auto space = files::key_namespace(file.storage_key);
	if (space == "organisations" || space == "projects" || space == "avatars") return;
	auto& db = call.db();
	if (file.project_id) {
		const auto access = access::project_access(db, session.user_id, *file.project_id);
		// mail-attachments maps to mail and contracts to contracts. Every other namespace maps to
		// documents.
		const std::string category = space == "mail-attachments" ? "mail" : space == "contracts" ? "contracts" : "documents";
		if (!access::holds_category(access.permissions, category)) throw HttpError(403, "You do not have access to this file");
		return;
	}
	if (file.organisation_id) {
		access::organisation_membership(db, session.user_id, *file.organisation_id);
		return;
	}
	throw HttpError(403, "You do not have access to this file");
}

// Deleting is allowed to the uploader, to holders of can_delete_documents for project files, or to
// holders of can_upload_org_documents for organisation files. A file with neither owner is
// refused.
void authorise_delete(Call& call, const StoredFile& file) {
	const auto& session = call.session();
	if (file.uploaded_by && *file.uploaded_by == session.user_id) return;
	auto& db = call.db();
	if (file.project_id) {
		const auto access = access::project_access(db, session.user_id, *file.project_id);
		access::require(access.permissions, "documents", "can_delete_documents");
		return;
	}
	if (file.organisation_id) {
		const auto access = access::organisation_membership(db, session.user_id, *file.organisation_id);
		access::require(access.permissions, "documents", "can_upload_org_documents");
		return;
	}
	throw HttpError(403, "You do not have permission to do this");
}

// download=true wins over preview=true. With neither, the file is sent as an attachment.
Delivery delivery_asked(Call& call) {
	return call.query("download") == "true" ? Delivery::Attachment
		: call.query("preview") == "true"   ? Delivery::Inline
											: Delivery::Attachment;
}

// Invalid keys get the same 404 as unknown ones.
json fetch_by_key(Call& call, const std::string& key) {
	if (!files::is_valid_storage_key(key)) throw HttpError(404, "No such file");
	const auto file = find_file_by_key(call.db(), key);
	if (!file) throw HttpError(404, "No such file");
	authorise_read(call, *file);
	send_stored_file(call, *file, delivery_asked(call));
	return json();
}

StoredFile readable_document(Call& call, const std::string& id) {
	const auto file = find_file_by_id(call.db(), id);
	if (!file) throw HttpError(404, "No such document");
	authorise_read(call, *file);
	return *file;
}

// Every id must be readable under authorise_read before any archive is built. The ZIP is written
// to a temporary file and then streamed. Any HttpError is rethrown with its message copied into
// the extra fields.
json download_zip(Call& call) {
	try {
		const auto& ids = http::required_array(call.body(), "documentIds");
		if (ids.empty() || ids.size() > 500) throw HttpError(400, "documentIds must list from 1 to 500 documents");
		std::vector<StoredFile> chosen;
		for (const auto& id : ids) {
			if (!id.is_string()) throw HttpError(400, "documentIds must be texts");
			chosen.push_back(readable_document(call, id.get<std::string>()));
		}
		const auto archive = call.ctx.blobs.temporary_file();
		try {
			files::ZipWriter zip(archive);
			for (const auto& file : chosen) zip.add(file.file_name, call.ctx.blobs.blob_path(file.blob_id));
			zip.finish();
		} catch (const std::length_error&) {
			std::filesystem::remove(archive);
			throw HttpError(413, "The documents are too large for one ZIP file");
		}
		const auto size = std::filesystem::file_size(archive);
		call.response.set_header("Content-Disposition", "attachment; filename=\"documents.zip\"");
		call.response.set_content_provider(
			static_cast<std::size_t>(size), "application/zip",
			[archive](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
				std::ifstream in(archive, std::ios::binary);
				in.seekg(static_cast<std::streamoff>(offset));
				std::vector<char> buffer(std::min<std::size_t>(length, 1 << 16));
				in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
				return in.gcount() > 0 && sink.write(buffer.data(), static_cast<std::size_t>(in.gcount()));
			},
			[archive](bool) {
				std::error_code ignored;
				std::filesystem::remove(archive, ignored);
			});
		call.responded = true;
		return json();
	} catch (const HttpError& error) {
		// This screen reads `message` from a failed answer.
		auto extra = error.extra;
		extra["message"] = error.what();
		throw HttpError(error.status, error.what(), extra);
	}
}

constexpr const char* kPdfThumbnail =
	"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\" viewBox=\"0 0 96 96\">"
	"<rect x=\"18\" y=\"8\" width=\"60\" height=\"80\" rx=\"4\" fill=\"#fff\" stroke=\"#d4d4d8\" stroke-width=\"2\"/>"
	"<rect x=\"18\" y=\"60\" width=\"60\" height=\"20\" fill=\"#dc2626\"/>"
	"<text x=\"48\" y=\"75\" font-family=\"sans-serif\" font-size=\"14\" font-weight=\"700\" fill=\"#fff\" "
	"text-anchor=\"middle\">PDF</text></svg>";

// Pictures of the four listed types are sent as stored, PDFs get the fixed SVG, and any other type
// is 404. Either answer may be cached privately for 300 seconds.
json thumbnail(Call& call, const std::string& document_id) {
	const auto file = readable_document(call, document_id);
	const auto& type = file.content_type;
	if (type == "image/jpeg" || type == "image/png" || type == "image/gif" || type == "image/webp") {
		send_stored_file(call, file, Delivery::Inline);
	} else if (type == "application/pdf") {
		call.response.set_content(kPdfThumbnail, "image/svg+xml");
		// The policy lets the SVG's inline styling apply but blocks it from loading anything.
		call.response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
		call.responded = true;
	} else {
		throw HttpError(404, "This document has no thumbnail");
	}
	call.response.set_header("Cache-Control", "private, max-age=300");
	return json();
}

// Compares the leading bytes in head with fixed signatures, so the declared type plays no part.
// GIF is not recognised here. WebP needs at least 12 bytes, since its marker sits at offsets 8 to
// 11.
std::string extension_of_picture(const std::string& head) {
	if (head.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "png";
	if (head.rfind("\xff\xd8\xff", 0) == 0) return "jpg";
	if (head.size() >= 12 && head.rfind("RIFF", 0) == 0 && head.substr(8, 4) == "WEBP") return "webp";
	return {};
}

// Builds the plain filename parameter. Printable ASCII is kept, while quotes, backslashes and all
// other bytes become underscores, so each byte of a multibyte letter gives one underscore. An
// empty name becomes download.
std::string ascii_fallback(const std::string& name) {
	std::string out;
	for (const unsigned char c : name) out += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? static_cast<char>(c) : '_';
	return out.empty() ? "download" : out;
}

// Only these types may be shown inline. All others go out as attachments.
bool shown_harmlessly(const std::string& type) {
	return type == "application/pdf" || type == "image/png" || type == "image/jpeg" || type == "image/gif" ||
		type == "image/webp" || type == "text/plain" || type == "text/csv";
}

}  // namespace

// Returns the first row with this storage key, or nothing.
std::optional<StoredFile> find_file_by_key(store::Connection& db, const std::string& key) {
	auto row = db.query(std::string(kFileColumns) + "WHERE storage_key = ?", key);
	if (!row.step()) return std::nullopt;
	return read_file_row(row);
}

std::optional<StoredFile> find_file_by_id(store::Connection& db, const std::string& id) {
	auto row = db.query(std::string(kFileColumns) + "WHERE id = ?", id);
	if (!row.step()) return std::nullopt;
	return read_file_row(row);
}

// Content-Disposition carries both an ASCII filename and the percent-encoded UTF-8 name. Inline
// delivery is honoured only for types that shown_harmlessly accepts.
void send_stored_file(Call& call, const StoredFile& file, Delivery delivery) {
	const auto path = call.ctx.blobs.blob_path(file.blob_id);
	const bool inline_safe = delivery == Delivery::Inline && shown_harmlessly(file.content_type);
	const auto type = shown_harmlessly(file.content_type) || !inline_safe ? file.content_type : "application/octet-stream";
	call.response.set_header("Content-Disposition", std::string(inline_safe ? "inline" : "attachment") + "; filename=\"" +
			ascii_fallback(file.file_name) + "\"; filename*=UTF-8''" + url_encode(file.file_name));
	// The length comes from the files row, not from the blob on disk.
	const auto size = static_cast<std::size_t>(file.content_length);
	call.response.set_content_provider(size, type, [path](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
		std::ifstream in(path, std::ios::binary);
		in.seekg(static_cast<std::streamoff>(offset));
		std::vector<char> buffer(std::min<std::size_t>(length, 1 << 16));
		in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
		return in.gcount() > 0 && sink.write(buffer.data(), static_cast<std::size_t>(in.gcount()));
	});
	call.responded = true;
}

// Removes the row first, then the blob it pointed to.
void remove_stored_file(Call& call, const StoredFile& file) {
	call.db().run("DELETE FROM files WHERE id = ?", file.id);
	call.ctx.blobs.remove_blob(file.blob_id);
}

// Takes a picture of up to 10 MiB and keeps it only if its first bytes match a known signature. It
// is stored under prefix, random id and extension, and the content type follows the detected
// format, not the part's declared type. Returns the new storage key.
std::string receive_image(Call& call, const httplib::ContentReader& reader, const std::string& prefix,
	const std::optional<std::string>& organisation_id, const std::optional<std::string>& project_id) {
	auto part = receive_file_field(call, reader, kMaxImageSize);
	const auto extension = extension_of_picture(part.head);
	if (extension.empty()) {
		call.ctx.blobs.remove_blob(part.blob_id);
		throw HttpError(400, "The picture must be a PNG, JPEG or WebP image");
	}
	StoredFile file;
	file.storage_key = prefix + crypto::random_id() + "." + extension;
	file.blob_id = part.blob_id;
	file.file_name = part.file_name.empty() ? "image." + extension : part.file_name;
	file.content_type = extension == "png" ? "image/png" : extension == "jpg" ? "image/jpeg" : "image/webp";
	file.content_length = part.size;
	file.organisation_id = organisation_id;
	file.project_id = project_id;
	file.uploaded_by = call.session().user_id;
	return insert_file(call, std::move(file)).storage_key;
}

void register_files(http::Router& router) {
	using access::signed_in;
	router.post_streaming("/api/files/storage", signed_in(), store_file);
	router.post("/api/files/presigned-multipart-url", signed_in(), request_multipart);
	// Open to anyone, since the signed query string is the credential. The path patterns limit
	// uploadId to 64 characters and partNumber to 5 digits.
	router.put_streaming("/storage-parts/:uploadId([A-Za-z0-9_-]{1,64})/:partNumber(\\d{1,5})", access::anyone(),
		upload_part);
	router.post("/api/files/complete-multipart-upload", signed_in(), complete_multipart);
	router.del("/api/files/storage", signed_in(), [](Call& call) {
		const auto key = call.query("key");
		// Invalid keys skip the lookup and get the same 404 as unknown ones.
		const auto file = files::is_valid_storage_key(key) ? find_file_by_key(call.db(), key) : std::nullopt;
		if (!file) throw HttpError(404, "No such file");
		authorise_delete(call, *file);
		remove_stored_file(call, *file);
		return http::ok();
	});
	router.get("/api/files/storage/*key", signed_in(), [](Call& call) { return fetch_by_key(call, call.param("key")); });
	// Prefixing the namespace means this route can reach only mail attachments.
	router.get("/api/files/mail-attachments/*key", signed_in(), [](Call& call) {
		return fetch_by_key(call, "mail-attachments/" + call.param("key"));
	});
	router.get("/api/documents/:documentId/download", signed_in(), [](Call& call) {
		send_stored_file(call, readable_document(call, call.param("documentId")), delivery_asked(call));
		return json();
	});
	router.get("/api/documents/:documentId/preview", signed_in(), [](Call& call) {
		send_stored_file(call, readable_document(call, call.param("documentId")), Delivery::Inline);
		return json();
	});
	router.post("/api/documents/downloadzip", signed_in(), download_zip);
	// Organisation documents first: their address would also fit the project pattern.
	router.get("/api/:organisationId/documents/documents/:documentId/thumbnail", signed_in(), [](Call& call) {
		return thumbnail(call, call.param("documentId"));
	});
	// The document must belong to both the project and the organisation in the path. A mismatch is
	// reported as a missing document.
	router.get("/api/:organisationId/:projectId/documents/:documentId/thumbnail", signed_in(), [](Call& call) {
		const auto file = find_file_by_id(call.db(), call.param("documentId"));
		if (!file || file->project_id != call.param("projectId") || file->organisation_id != call.param("organisationId"))
			throw HttpError(404, "No such document");
		return thumbnail(call, file->id);
	});
}

}  // namespace quenby::modules
