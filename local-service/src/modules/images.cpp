/*
 * Stores pictures sent as an already-parsed multipart field `file`, held whole in memory, and
 * serves them back by key. store_upload checks the file's size, decides its type from its first
 * bytes, writes it to a new blob and records a files row with no organisation or project. It
 * returns a key built from the prefix, a dash, a random id and the extension. serve finds the key
 * among image rows only and reads the whole blob into the response with a private one-day cache
 * header. It then marks the call as answered and returns null.
 */
#include "modules/images.h"

#include <fstream>

#include "core/crypto.h"
#include "core/time.h"

namespace quenby::modules::images {

using http::HttpError;

namespace {

constexpr std::size_t kMaxImageBytes = 10 * 1024 * 1024;

// The picture's type from its first bytes; what the client claims is not trusted.
std::string sniff(const std::string& bytes) {
	// JPEG needs more than 3 bytes and WebP more than 12, checked by the size tests before the
	// comparisons.
	if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "image/png";
	if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xff && static_cast<unsigned char>(bytes[1]) == 0xd8 &&
		static_cast<unsigned char>(bytes[2]) == 0xff)
		return "image/jpeg";
	if (bytes.size() > 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0) return "image/webp";
	return "";
}

std::string extension(const std::string& type) {
	if (type == "image/png") return "png";
	if (type == "image/webp") return "webp";
	// Only ever called with a sniffed type, so any type other than PNG or WebP here is JPEG.
	return "jpg";
}

}  // namespace

std::string store_upload(http::Call& call, const std::string& prefix) {
	if (!call.request.has_file("file")) throw HttpError(400, "No file was sent");
	const auto file = call.request.get_file_value("file");
	// An empty upload is rejected before the size and type checks.
	if (file.content.empty()) throw HttpError(400, "The file is empty");
	if (file.content.size() > kMaxImageBytes) throw HttpError(413, "The picture is larger than 10 MB");
	const auto type = sniff(file.content);
	if (type.empty()) throw HttpError(400, "Only PNG, JPEG and WebP pictures can be uploaded");

	auto writer = call.ctx.blobs.writer();
	if (!writer.write(file.content.data(), file.content.size())) throw HttpError(500, "Failed to store the picture");
	const auto blob = call.ctx.blobs.commit(writer);
	// Unlike receive_image, the key puts a dash between the prefix and the random id.
	const auto key = prefix + "-" + crypto::random_id() + "." + extension(type);
	call.db().run(
		"INSERT INTO files (id, storage_key, blob_id, file_name, content_type, content_length, uploaded_by, date_created) "
		"VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
		crypto::random_id(), key, blob, "image." + extension(type), type, static_cast<std::int64_t>(file.content.size()),
		call.session().user_id, iso_timestamp(call.ctx.now()));
	return key;
}

nlohmann::json serve(http::Call& call, const std::string& key) {
	// The LIKE filter means a non-image file stored under the same key answers 404.
	auto row = call.db().query("SELECT blob_id, content_type FROM files WHERE storage_key = ? AND content_type LIKE 'image/%'", key);
	if (!row.step()) throw HttpError(404, "Image not found");
	std::ifstream in(call.ctx.blobs.blob_path(row.text(0)), std::ios::binary);
	// A row whose blob cannot be opened also answers 404.
	if (!in) throw HttpError(404, "Image not found");
	std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	call.response.set_content(bytes, row.text(1));
	call.response.set_header("Cache-Control", "private, max-age=86400");
	call.responded = true;
	return nullptr;
}

}  // namespace quenby::modules::images
