// Storage operations: single and multipart uploads, deletion, fetching stored files and
// project documents, ZIP downloads and thumbnails.
#include <cctype>
#include <fstream>
#include <set>

#include "access/access.h"
#include "core/time.h"
#include "files/storage_keys.h"
#include "files/zip_writer.h"
#include "modules/modules.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

constexpr std::int64_t kPartSize = 100LL * 1024 * 1024;
constexpr std::int64_t kMaxParts = 10000;
// Part addresses stay valid for a day, long enough for a large upload on a slow line.
constexpr std::int64_t kPartAddressLifetime = 24LL * 60 * 60 * 1000;

struct StoredFile {
	std::string id;
	std::string storage_key;
	std::string blob_id;
	std::string file_name;
	std::string content_type;
	std::int64_t content_length = 0;
	std::optional<std::string> organisation_id;
	std::optional<std::string> project_id;
};

std::optional<StoredFile> find_file(store::Connection& db, const char* column, const std::string& value) {
	auto row = db.query(std::string("SELECT id, storage_key, blob_id, file_name, content_type, content_length, "
									"organisation_id, project_id FROM files WHERE ") +
							column + " = ?",
		value);
	if (!row.step()) return std::nullopt;
	return StoredFile{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.integer(5),
		row.optional_text(6), row.optional_text(7)};
}

// 403/404 unless the signed-in user may reach files of that project, or of that organisation.
void require_place(Call& call, const std::optional<std::string>& organisation_id, const std::optional<std::string>& project_id) {
	const auto& user = call.session().user_id;
	if (project_id && !project_id->empty()) {
		if (organisation_id && !organisation_id->empty())
			access::project_access(call.db(), user, *organisation_id, *project_id);
		else
			access::project_access(call.db(), user, *project_id);
	} else if (organisation_id && !organisation_id->empty()) {
		access::organisation_access(call.db(), user, *organisation_id);
	} else {
		throw HttpError(400, "organisationId or projectId is required");
	}
}

StoredFile readable_file(Call& call, std::optional<StoredFile> file) {
	if (!file) throw HttpError(404, "File not found");
	require_place(call, file->organisation_id, file->project_id);
	return *file;
}

std::optional<std::string> blank_to_none(const std::string& text) {
	return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// The organisation whose storage a file counts against.
std::optional<std::string> owning_organisation(store::Connection& db, const std::optional<std::string>& organisation_id,
	const std::optional<std::string>& project_id) {
	if (organisation_id) return organisation_id;
	if (project_id) return db.text("SELECT organisation_id FROM projects WHERE id = ?", *project_id);
	return std::nullopt;
}

void require_room(store::Connection& db, const std::optional<std::string>& organisation_id, std::int64_t adding) {
	if (!organisation_id) return;
	const auto limit = db.integer("SELECT storage_limit FROM organisations WHERE id = ?", *organisation_id);
	const auto used = db.integer("SELECT COALESCE(SUM(content_length), 0) FROM files WHERE organisation_id = ?", *organisation_id);
	if (used + adding > limit) throw HttpError(403, "Storage limit exceeded");
}

void require_key(const std::string& key) {
	if (!files::is_valid_storage_key(key)) throw HttpError(400, "The storage key is not valid");
}

json insert_file(Call& call, const std::string& key, const std::string& blob_id, const std::string& file_name,
	const std::string& content_type, std::int64_t length, const std::optional<std::string>& organisation_id,
	const std::optional<std::string>& project_id) {
	auto& db = call.db();
	if (db.exists("SELECT 1 FROM files WHERE storage_key = ?", key)) {
		call.ctx.blobs.remove_blob(blob_id);
		throw HttpError(409, "A file is already stored under this key");
	}
	const auto id = crypto::random_id();
	db.run("INSERT INTO files (id, storage_key, blob_id, file_name, content_type, content_length, organisation_id, "
		   "project_id, uploaded_by, date_created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
		id, key, blob_id, file_name, content_type, length, organisation_id, project_id, call.session().user_id,
		iso_timestamp(call.ctx.now()));
	return http::ok({{"documentId", id}, {"key", key}, {"fileName", file_name}, {"contentType", content_type},
		{"contentLength", length}});
}

// Only letters, digits and a few safe marks survive into a quoted header value; the full name
// travels percent-encoded in filename*.
std::string content_disposition(const std::string& kind, const std::string& file_name) {
	std::string plain;
	std::string encoded;
	for (const unsigned char c : file_name) {
		plain += (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ' ' || c == '(' || c == ')') ? static_cast<char>(c) : '_';
		if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
			encoded += static_cast<char>(c);
		} else {
			static constexpr char kHex[] = "0123456789ABCDEF";
			encoded += '%';
			encoded += kHex[c >> 4];
			encoded += kHex[c & 15];
		}
	}
	return kind + "; filename=\"" + plain + "\"; filename*=UTF-8''" + encoded;
}

void send_path(Call& call, const std::filesystem::path& path, const std::string& content_type, const std::string& disposition) {
	std::error_code error;
	const auto size = std::filesystem::file_size(path, error);
	if (error) throw HttpError(404, "File not found");
	call.response.set_header("Content-Disposition", disposition);
	call.response.set_header("Cache-Control", "private, no-store");
	call.response.set_content_provider(static_cast<std::size_t>(size), content_type,
		[path](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
			std::ifstream in(path, std::ios::binary);
			in.seekg(static_cast<std::streamoff>(offset));
			std::vector<char> buffer(std::min<std::size_t>(length, 1 << 16));
			in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
			return in.gcount() > 0 && sink.write(buffer.data(), static_cast<std::size_t>(in.gcount()));
		});
	call.responded = true;
}

// Types a browser may show inline without running anything; all else is offered as a download.
bool safe_inline(const std::string& content_type) {
	static const std::set<std::string> kInline{"application/pdf", "image/png", "image/jpeg", "image/gif", "image/webp", "text/plain"};
	return kInline.contains(content_type);
}

void send_file(Call& call, const StoredFile& file, bool preview) {
	const bool inline_view = preview && safe_inline(file.content_type);
	const auto type = inline_view || !preview ? file.content_type : "application/octet-stream";
	send_path(call, call.ctx.blobs.blob_path(file.blob_id), type.empty() ? "application/octet-stream" : type,
		content_disposition(inline_view ? "inline" : "attachment", file.file_name));
}

std::string part_message(const std::string& upload_id, std::int64_t part_number, std::int64_t expires) {
	return "part:" + upload_id + ":" + std::to_string(part_number) + ":" + std::to_string(expires);
}

std::int64_t expected_part_size(std::int64_t file_size, std::int64_t part_number) {
	return std::min(kPartSize, file_size - (part_number - 1) * kPartSize);
}

void register_single_upload(http::Router& router) {
	router.post_streaming("/api/files/storage", [](Call& call, const httplib::ContentReader& reader) {
		const auto key = call.query("key");
		require_key(key);
		const auto project_id = blank_to_none(call.query("projectId"));
		const auto organisation_id = blank_to_none(call.query("organisationId"));
		require_place(call, organisation_id, project_id);
		if (!call.request.is_multipart_form_data()) throw HttpError(400, "The file must be sent as form data");

		auto writer = call.ctx.blobs.writer();
		std::string field;
		std::string file_name;
		bool seen = false;
		bool written = true;
		reader(
			[&](const httplib::MultipartFormData& part) {
				field = part.name;
				if (field == "file") {
					seen = true;
					file_name = part.filename;
				}
				return true;
			},
			[&](const char* data, std::size_t size) {
				if (field == "file") written = written && writer.write(data, size);
				return written;
			});
		if (!seen) throw HttpError(400, "The form has no field file");
		if (!written) throw HttpError(500, "The file could not be stored");
		const auto content_type = call.has_query("contentType") ? call.query("contentType") : "application/octet-stream";
		const auto size = static_cast<std::int64_t>(writer.size());
		auto& db = call.db();
		require_room(db, owning_organisation(db, organisation_id, project_id), size);
		const auto blob = call.ctx.blobs.commit(writer);
		return insert_file(call, key, blob, file_name.empty() ? files::key_file_name(key) : file_name, content_type, size,
			owning_organisation(db, organisation_id, project_id), project_id);
	});
}

void register_multipart(http::Router& router) {
	router.post("/api/files/presigned-multipart-url", [](Call& call) {
		const auto& body = call.body();
		const auto key = http::required_text(body, "key");
		require_key(key);
		const auto content_type = http::optional_text(body, "contentType").value_or("application/octet-stream");
		const auto file_size = http::optional_integer(body, "fileSize").value_or(0);
		const auto part_count = http::optional_integer(body, "partCount").value_or(0);
		const auto project_id = blank_to_none(http::optional_text(body, "projectId").value_or(""));
		const auto organisation_id = blank_to_none(http::optional_text(body, "organisationId").value_or(""));
		if (file_size <= 0) throw HttpError(400, "fileSize must be above zero");
		if (part_count != (file_size + kPartSize - 1) / kPartSize || part_count > kMaxParts)
			throw HttpError(400, "partCount does not match the file size");
		require_place(call, organisation_id, project_id);
		auto& db = call.db();
		const auto owner = owning_organisation(db, organisation_id, project_id);
		require_room(db, owner, file_size);

		const auto upload_id = crypto::random_id();
		const auto expires = call.ctx.now() + kPartAddressLifetime;
		db.run("INSERT INTO multipart_uploads (id, storage_key, content_type, file_size, part_count, organisation_id, "
			   "project_id, user_id, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
			upload_id, key, content_type, file_size, part_count, owner, project_id, call.session().user_id, expires);
		json parts = json::array();
		for (std::int64_t number = 1; number <= part_count; ++number) {
			const auto signature = crypto::sign(call.ctx.signing_key, part_message(upload_id, number, expires));
			parts.push_back({{"partNumber", number},
				{"presignedUrl", call.ctx.config.public_url + "/api/files/multipart/" + upload_id + "/parts/" +
									 std::to_string(number) + "?expires=" + std::to_string(expires) +
									 "&signature=" + signature}});
		}
		return http::ok({{"uploadId", upload_id}, {"parts", parts}});
	});

	// Reached by its signed address alone, as object storage would be: no session needed.
	router.put_streaming(R"(/api/files/multipart/([A-Za-z0-9_-]{21})/parts/([0-9]{1,5}))",
		[](Call& call, const httplib::ContentReader& reader) {
			const auto upload_id = call.match(1);
			const std::int64_t part_number = std::stoll(call.match(2));
			std::int64_t expires = 0;
			try {
				expires = static_cast<std::int64_t>(std::stoll(call.query("expires")));
			} catch (const std::exception&) {
				throw HttpError(403, "The part address is not valid");
			}
			if (!crypto::signature_matches(call.ctx.signing_key, part_message(upload_id, part_number, expires), call.query("signature")))
				throw HttpError(403, "The part address is not valid");
			if (expires < call.ctx.now()) throw HttpError(403, "The part address has expired");
			auto& db = call.db();
			auto upload = db.query("SELECT file_size, part_count FROM multipart_uploads WHERE id = ?", upload_id);
			if (!upload.step()) throw HttpError(404, "No such upload");
			const auto file_size = upload.integer(0);
			if (part_number < 1 || part_number > upload.integer(1)) throw HttpError(400, "No such part");

			const auto target = call.ctx.blobs.part_path(upload_id, part_number);
			const auto partial = std::filesystem::path(target).concat(".partial");
			std::filesystem::create_directories(target.parent_path());
			std::ofstream out(partial, std::ios::binary | std::ios::trunc);
			crypto::ContentHash hash;
			std::int64_t size = 0;
			reader([&](const char* data, std::size_t length) {
				size += static_cast<std::int64_t>(length);
				hash.add(data, length);
				out.write(data, static_cast<std::streamsize>(length));
				return static_cast<bool>(out);
			});
			out.close();
			std::error_code ignored;
			if (!out || size != expected_part_size(file_size, part_number)) {
				std::filesystem::remove(partial, ignored);
				throw HttpError(400, "The part does not have the expected size");
			}
			std::filesystem::rename(partial, target);
			const auto etag = "\"" + hash.hex() + "\"";
			db.run("INSERT OR REPLACE INTO multipart_parts (upload_id, part_number, etag, size) VALUES (?, ?, ?, ?)", upload_id,
				part_number, etag, size);
			call.response.status = 200;
			call.response.set_header("ETag", etag);
			call.response.set_header("Access-Control-Expose-Headers", "ETag");
			call.responded = true;
			return json();
		});

	router.post("/api/files/complete-multipart-upload", [](Call& call) {
		const auto& body = call.body();
		const auto upload_id = http::required_text(body, "uploadId");
		const auto key = http::required_text(body, "key");
		const auto& parts = http::required_array(body, "parts");
		auto& db = call.db();
		auto upload = db.query("SELECT storage_key, content_type, file_size, part_count, organisation_id, project_id, user_id "
							   "FROM multipart_uploads WHERE id = ?",
			upload_id);
		if (!upload.step() || upload.text(6) != call.session().user_id) throw HttpError(404, "No such upload");
		if (upload.text(0) != key) throw HttpError(400, "The key does not match the upload");
		const auto content_type = upload.text(1);
		const auto file_size = upload.integer(2);
		const auto part_count = upload.integer(3);
		const auto organisation_id = upload.optional_text(4);
		const auto project_id = upload.optional_text(5);
		require_place(call, organisation_id, project_id);

		if (static_cast<std::int64_t>(parts.size()) != part_count) throw HttpError(400, "Every part must be listed");
		std::vector<std::int64_t> numbers;
		for (std::int64_t expected = 1; const auto& part : parts) {
			const auto number = http::optional_integer(part, "partNumber").value_or(0);
			const auto etag = http::optional_text(part, "etag").value_or("");
			if (number != expected++) throw HttpError(400, "Parts must be listed in order");
			if (db.text("SELECT etag FROM multipart_parts WHERE upload_id = ? AND part_number = ?", upload_id, number) != etag)
				throw HttpError(400, "Part " + std::to_string(number) + " was not received");
			numbers.push_back(number);
		}
		require_room(db, organisation_id, file_size);
		const auto blob = call.ctx.blobs.assemble(upload_id, numbers);
		call.ctx.blobs.remove_parts(upload_id);
		db.run("DELETE FROM multipart_uploads WHERE id = ?", upload_id);
		const auto file_name = http::optional_text(body, "fileName").value_or(files::key_file_name(key));
		return insert_file(call, key, blob, file_name, content_type, file_size, organisation_id, project_id);
	});
}

void register_fetching(http::Router& router) {
	router.del("/api/files/storage", [](Call& call) {
		const auto file = readable_file(call, find_file(call.db(), "storage_key", call.query("key")));
		call.db().run("DELETE FROM files WHERE id = ?", file.id);
		call.ctx.blobs.remove_blob(file.blob_id);
		return http::ok();
	});
	router.get(R"(/api/files/storage/(.+))", [](Call& call) {
		const auto file = readable_file(call, find_file(call.db(), "storage_key", call.match(1)));
		send_file(call, file, call.query("preview") == "true");
		return json();
	});
	router.get(R"(/api/files/mail-attachments/([^/]+))", [](Call& call) {
		const auto file = readable_file(call, find_file(call.db(), "storage_key", "mail-attachments/" + call.match(1)));
		send_file(call, file, call.query("preview") == "true");
		return json();
	});
	router.get(R"(/api/documents/([A-Za-z0-9_-]+)/download)", [](Call& call) {
		const auto file = readable_file(call, find_file(call.db(), "id", call.match(1)));
		send_file(call, file, call.query("preview") == "true");
		return json();
	});
	router.get(R"(/api/documents/([A-Za-z0-9_-]+)/preview)", [](Call& call) {
		send_file(call, readable_file(call, find_file(call.db(), "id", call.match(1))), true);
		return json();
	});
	// Images are their own thumbnails; other types have none here, and the client shows its icon.
	router.get(R"(/api/([A-Za-z0-9_-]+)/([A-Za-z0-9_-]+)/documents/([A-Za-z0-9_-]+)/thumbnail)", [](Call& call) {
		const auto file = readable_file(call, find_file(call.db(), "id", call.match(3)));
		if (file.project_id != call.match(2) || !file.content_type.starts_with("image/") || !safe_inline(file.content_type))
			throw HttpError(404, "No thumbnail");
		send_file(call, file, true);
		return json();
	});
}

void register_zip(http::Router& router) {
	router.post("/api/documents/downloadzip", [](Call& call) {
		const auto& ids = http::required_array(call.body(), "documentIds");
		if (ids.empty()) throw HttpError(400, "No documents were chosen");
		std::vector<StoredFile> chosen;
		for (const auto& id : ids) {
			if (!id.is_string()) throw HttpError(400, "documentIds must be a list of ids");
			chosen.push_back(readable_file(call, find_file(call.db(), "id", id.get<std::string>())));
		}
		const auto archive = call.ctx.blobs.temporary_file();
		{
			files::ZipWriter zip(archive);
			for (const auto& file : chosen) zip.add(file.file_name, call.ctx.blobs.blob_path(file.blob_id));
			zip.finish();
		}
		const auto name = "documents-" + iso_timestamp(call.ctx.now()).substr(0, 10) + ".zip";
		std::error_code error;
		const auto size = std::filesystem::file_size(archive, error);
		if (error) throw HttpError(500, "The ZIP file could not be made");
		call.response.set_header("Content-Disposition", content_disposition("attachment", name));
		// Streamed from the temporary file, which goes once the answer is sent or abandoned.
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
	});
}

}  // namespace

void register_files(http::Router& router) {
	register_single_upload(router);
	register_multipart(router);
	register_fetching(router);
	register_zip(router);
}

}  // namespace quenby::modules
