#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

// Pictures from users, decoded with libvips: thumbnails, JPEG display copies and the EXIF data
// of photos. The loader is chosen from the bytes, never from the name or the declared type; the
// loaders libvips marks untrusted stay blocked (PDF alone is opened, for first-page thumbnails),
// and sizes and pixel counts are bounded. Anything unreadable is an ImageError, never a crash.
namespace quenby::files {

class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ImageKind { None, Jpeg, Png, Webp, Heic, Gif, Pdf };

// Sets libvips up once per process (blocking its untrusted loaders); safe to call again.
void start_images();

// What the first bytes (at least 32 when the file has them) say the file is.
ImageKind detect_image(const std::string& head);
ImageKind detect_image_file(const std::filesystem::path& file);
// A photo the browsers show as it is, or one that needs a JPEG copy (HEIC).
bool is_photo(ImageKind kind);
const char* content_type_of(ImageKind kind);

inline constexpr std::uintmax_t kMaxImageBytes = 64ULL * 1024 * 1024;
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;

// A JPEG of at most `size` pixels on its longer side (the first page, for a PDF).
std::string jpeg_thumbnail(const std::filesystem::path& file, ImageKind kind, int size);
// The whole picture as a JPEG (for formats browsers cannot show), at most 4096 pixels a side.
std::string jpeg_copy(const std::filesystem::path& file, ImageKind kind);

struct PhotoDetails {
  // "YYYY-MM-DDTHH:MM:SS", the camera's local time without a zone.
  std::optional<std::string> date_taken;
  std::optional<double> latitude;
  std::optional<double> longitude;
  // Tag name → shown value: texts made valid UTF-8, binary tags (MakerNote and the like) left out.
  nlohmann::json exif = nlohmann::json::object();
};
PhotoDetails read_photo_details(const std::filesystem::path& file, ImageKind kind);

// Seed and test data: a JPEG of the given size and colour carrying EXIF tags (camera, date
// taken as "YYYY:MM:DD HH:MM:SS", and a GPS position when given).
struct ExifFixture {
  std::string make;
  std::string model;
  std::string date_time_original;
  std::optional<double> latitude;
  std::optional<double> longitude;
};
std::string make_jpeg(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                      const ExifFixture& exif);

}  // namespace quenby::files
