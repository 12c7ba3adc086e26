/*
 * Handles pictures for the file service with libvips and libexif. It recognises the kind from the
 * first bytes, makes JPEG thumbnails and full-size copies, and reads EXIF details such as camera
 * fields, date taken and GPS position. Every decode goes through read_bounded and load, which cap
 * the file size and pixel count and open the bytes only with the loader for the recognised kind;
 * load calls start_images itself, so libvips is set up before its first use. Image owns each
 * intermediate libvips result, so every path that throws still releases it. exif_block and
 * make_jpeg build test pictures with known metadata.
 */
#include "files/images.h"

#include <libexif/exif-data.h>
#include <vips/vips.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>

#include "core/validation.h"

namespace quenby::files {

namespace {

// Owns one reference to a libvips image.
class Image {
 public:
  Image() = default;
  // Takes over a reference the caller already holds, without adding one; the destructor drops it.
  explicit Image(VipsImage* image) : image_(image) {}
  ~Image() {
    if (image_ != nullptr) g_object_unref(image_);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  // Gives libvips the slot to store its output in; the slot must still be empty, because a pointer
  // already there would never be released.
  VipsImage** out() { return &image_; }
  VipsImage* get() const { return image_; }

 private:
  VipsImage* image_ = nullptr;
};

[[noreturn]] void fail(const char* what) {
  // Takes the error text libvips has collected and clears it, so the next failure reports only its
  // own cause.
  std::string detail = vips_error_buffer();
  vips_error_clear();
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
  throw ImageError(std::string(what) + (detail.empty() ? "" : ": " + detail));
}

std::string read_bounded(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw ImageError("The file cannot be read");
  // The size is checked before reading, so an oversized file is never loaded into memory.
  if (size > kMaxImageBytes) throw ImageError("The picture is too large");
  std::ifstream in(file, std::ios::binary);
  // The whole file is read into one string, which load hands to libvips without copying; it must
  // outlive every image made from it.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) throw ImageError("The file cannot be read");
  return bytes;
}

// Opens the bytes with the loader of their detected kind only. `bytes` must outlive the image.
void load(const std::string& bytes, ImageKind kind, Image& image) {
  start_images();
  const void* data = bytes.data();
  const auto size = bytes.size();
  int status = -1;
  switch (kind) {
    case ImageKind::Jpeg:
      // Sequential access lets libvips decode JPEG and PNG top to bottom in a single pass.
      status = vips_jpegload_buffer(const_cast<void*>(data), size, image.out(), "access", VIPS_ACCESS_SEQUENTIAL,
                                    nullptr);
      break;
    case ImageKind::Png:
      status = vips_pngload_buffer(const_cast<void*>(data), size, image.out(), "access", VIPS_ACCESS_SEQUENTIAL,
                                   nullptr);
      break;
    case ImageKind::Webp:
      status = vips_webpload_buffer(const_cast<void*>(data), size, image.out(), nullptr);
      break;
    case ImageKind::Heic:
      status = vips_heifload_buffer(const_cast<void*>(data), size, image.out(), nullptr);
      break;
    case ImageKind::Gif:
      status = vips_gifload_buffer(const_cast<void*>(data), size, image.out(), nullptr);
      break;
    case ImageKind::Pdf:
      // Only the first page is rendered, at 72 dpi.
      status = vips_pdfload_buffer(const_cast<void*>(data), size, image.out(), "page", 0, "dpi", 72.0, nullptr);
      break;
    // Bytes that matched no known kind never reach a loader.
    case ImageKind::None:
      throw ImageError("The file is not a picture");
  }
  if (status != 0) fail("The picture cannot be read");
  // Width and height are multiplied in 64 bits, so large dimensions cannot overflow before the
  // limit test.
  const auto pixels = static_cast<std::uint64_t>(vips_image_get_width(image.get())) *
                      static_cast<std::uint64_t>(vips_image_get_height(image.get()));
  // A picture with zero pixels is refused as well.
  if (pixels == 0 || pixels > kMaxImagePixels) throw ImageError("The picture has too many pixels");
}

// Upright, flattened onto white and saved as a JPEG.
std::string encode_jpeg(VipsImage* picture) {
  Image flat;
  // JPEG has no transparency, so an alpha channel is flattened onto white first.
  if (vips_image_hasalpha(picture)) {
    VipsArrayDouble* white = vips_array_double_newv(3, 255.0, 255.0, 255.0);
    const int status = vips_flatten(picture, flat.out(), "background", white, nullptr);
    vips_area_unref(VIPS_AREA(white));
    if (status != 0) fail("The picture cannot be converted");
  } else {
    // An extra reference is taken because flat drops one when it goes, while the caller still owns
    // picture.
    g_object_ref(picture);
    *flat.out() = picture;
  }
  Image srgb;
  if (vips_colourspace(flat.get(), srgb.out(), VIPS_INTERPRETATION_sRGB, nullptr) != 0)
    fail("The picture cannot be converted");
  void* buffer = nullptr;
  std::size_t length = 0;
  // Quality 82, and strip keeps metadata out of the output, so thumbnails and copies carry no EXIF
  // such as a location.
  if (vips_jpegsave_buffer(srgb.get(), &buffer, &length, "Q", 82, "strip", TRUE, nullptr) != 0)
    fail("The picture cannot be converted");
  std::string jpeg(static_cast<const char*>(buffer), length);
  // The buffer comes from libvips, so it is released with g_free once copied into the string.
  g_free(buffer);
  return jpeg;
}

std::string scaled_jpeg(const std::filesystem::path& file, ImageKind kind, int size) {
  const auto bytes = read_bounded(file);
  Image source;
  load(bytes, kind, source);
  Image upright;
  // autorot turns the picture upright from its orientation tag; it runs before scaling so the size
  // limits apply to the sides as shown.
  if (vips_autorot(source.get(), upright.out(), nullptr) != 0) fail("The picture cannot be read");
  Image scaled;
  // Fits the picture inside a size-by-size box, keeping its proportions; VIPS_SIZE_DOWN never
  // enlarges, so a 300 by 200 picture asked for 1024 stays 300 by 200.
  if (vips_thumbnail_image(upright.get(), scaled.out(), size, "height", size, "size", VIPS_SIZE_DOWN, nullptr) != 0)
    fail("The picture cannot be read");
  return encode_jpeg(scaled.get());
}

// ---- EXIF ---------------------------------------------------------------------------------

struct ExifOwner {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifPointer = std::unique_ptr<ExifData, ExifOwner>;

std::string shown_text(const char* value) {
  std::string cleaned;
  // Invalid UTF-8 becomes replacement characters first, then only control bytes are dropped; bytes
  // of 0x80 and above pass, so multibyte characters survive.
  for (const unsigned char c : validation::repaired_utf8(value))
    if (c >= 0x20 && c != 0x7f) cleaned += static_cast<char>(c);
  return validation::trim(cleaned);
}

std::string ascii_of(ExifEntry* entry) {
  if (entry == nullptr || entry->format != EXIF_FORMAT_ASCII || entry->data == nullptr) return {};
  std::string text(reinterpret_cast<const char*>(entry->data), entry->size);
  // Cut at the first NUL, since the stored size can count a terminator or padding.
  return text.substr(0, text.find('\0'));
}

std::optional<std::string> date_taken_of(ExifData* data) {
  auto text = ascii_of(exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL));
  // When the original capture time is missing, the general date tag in the main directory is used
  // instead.
  if (text.empty()) text = ascii_of(exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_DATE_TIME));
  static const std::regex pattern(R"(^(\d{4}):(\d{2}):(\d{2}) (\d{2}):(\d{2}):(\d{2})$)");
  std::smatch match;
  // EXIF writes YYYY:MM:DD HH:MM:SS; a match is rewritten with dashes in the date and a T before
  // the time, with no time zone added.
  if (!std::regex_match(text, match, pattern)) return std::nullopt;
  const int month = std::stoi(match[2]);
  const int day = std::stoi(match[3]);
  if (month < 1 || month > 12 || day < 1 || day > 31 || std::stoi(match[4]) > 23 || std::stoi(match[5]) > 59 ||
      std::stoi(match[6]) > 60)
    return std::nullopt;
  return match[1].str() + "-" + match[2].str() + "-" + match[3].str() + "T" + match[4].str() + ":" +
         match[5].str() + ":" + match[6].str();
}

std::optional<double> coordinate(ExifData* data, ExifTag value_tag, ExifTag ref_tag, double limit) {
  auto* content = data->ifd[EXIF_IFD_GPS];
  auto* value = exif_content_get_entry(content, value_tag);
  // Three rationals of 8 bytes each make 24 bytes; an entry of any other shape gives no
  // coordinate.
  if (value == nullptr || value->format != EXIF_FORMAT_RATIONAL || value->components != 3 || value->size < 24)
    return std::nullopt;
  const auto order = exif_data_get_byte_order(data);
  double parts[3];
  for (int i = 0; i < 3; ++i) {
    const auto rational = exif_get_rational(value->data + 8 * i, order);
    // A zero denominator leaves the coordinate unknown rather than dividing by zero.
    if (rational.denominator == 0) return std::nullopt;
    parts[i] = static_cast<double>(rational.numerator) / rational.denominator;
  }
  // Degrees, minutes and seconds add up: 51, 30 and 36 give 51 + 0.5 + 0.01 = 51.51.
  double degrees = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
  const auto ref = ascii_of(exif_content_get_entry(content, ref_tag));
  // South and west references make the value negative.
  if (ref == "S" || ref == "W") degrees = -degrees;
  // limit is 90 for latitude and 180 for longitude, so a NaN, an infinity or an out-of-range value
  // gives nothing.
  if (!std::isfinite(degrees) || std::fabs(degrees) > limit) return std::nullopt;
  return degrees;
}

PhotoDetails details_of(const unsigned char* bytes, std::size_t size) {
  PhotoDetails details;
  // A missing block, or one under 8 bytes or over 1 MiB, gives empty details.
  if (bytes == nullptr || size < 8 || size > 1024 * 1024) return details;
  ExifPointer data(exif_data_new());
  if (!data) return details;
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), bytes, static_cast<unsigned int>(size));
  for (const auto ifd : {EXIF_IFD_0, EXIF_IFD_EXIF, EXIF_IFD_GPS}) {
    auto* content = data->ifd[ifd];
    // The null test covers directories that are absent after loading a damaged block.
    for (unsigned int i = 0; content != nullptr && i < content->count; ++i) {
      auto* entry = content->entries[i];
      // Binary tags (maker notes, thumbnails, version bytes) mean nothing to a person.
      if (entry->format == EXIF_FORMAT_UNDEFINED || entry->tag == EXIF_TAG_MAKER_NOTE) continue;
      // Tags with no name in this directory are skipped.
      const char* name = exif_tag_get_name_in_ifd(entry->tag, ifd);
      if (name == nullptr) continue;
      char value[512];
      // Entries libexif cannot render as text are skipped.
      if (exif_entry_get_value(entry, value, sizeof value) == nullptr) continue;
      const auto text = shown_text(value);
      // The map is keyed by tag name, so a name found in two directories keeps the value from the
      // later one in the order main, EXIF, GPS.
      if (!text.empty()) details.exif[name] = text;
    }
  }
  details.date_taken = date_taken_of(data.get());
  details.latitude = coordinate(data.get(), static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE),
                                static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), 90);
  details.longitude = coordinate(data.get(), static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE),
                                 static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF), 180);
  // A position needs both halves; one without the other is dropped.
  if (!details.latitude || !details.longitude) details.latitude = details.longitude = std::nullopt;
  return details;
}

// ---- Writing EXIF (fixtures) ----------------------------------------------------------------

ExifEntry* add_entry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components) {
  ExifMem* memory = exif_mem_new_default();
  ExifEntry* entry = exif_entry_new_mem(memory);
  const auto size = exif_format_get_size(format) * components;
  // The entry's data comes from the same allocator as the entry, so both are freed together when
  // the entry goes.
  entry->data = static_cast<unsigned char*>(exif_mem_alloc(memory, size));
  entry->size = size;
  entry->tag = tag;
  entry->components = components;
  entry->format = format;
  exif_content_add_entry(data->ifd[ifd], entry);
  exif_mem_unref(memory);
  // The content took its own reference when the entry was added, so the entry stays alive, owned
  // by data, and the returned pointer is valid for as long as data is.
  exif_entry_unref(entry);
  return entry;
}

void add_text(ExifData* data, ExifIfd ifd, ExifTag tag, const std::string& text) {
  // The component count includes the terminating NUL, which memcpy copies too.
  auto* entry = add_entry(data, ifd, tag, EXIF_FORMAT_ASCII, text.size() + 1);
  std::memcpy(entry->data, text.c_str(), text.size() + 1);
}

void add_position(ExifData* data, ExifTag value_tag, ExifTag ref_tag, double degrees, const char* positive,
                  const char* negative) {
  add_text(data, EXIF_IFD_GPS, ref_tag, degrees < 0 ? negative : positive);
  auto* entry = add_entry(data, EXIF_IFD_GPS, value_tag, EXIF_FORMAT_RATIONAL, 3);
  const double magnitude = std::fabs(degrees);
  const auto whole = static_cast<ExifLong>(magnitude);
  const auto minutes = static_cast<ExifLong>((magnitude - whole) * 60);
  // For 51.51: whole is 51, minutes is 30 from 30.6, and seconds rounds 0.6 × 60 × 10000 to
  // 360000, stored over 10000 as 36.
  const auto seconds = static_cast<ExifLong>(std::llround(((magnitude - whole) * 60 - minutes) * 60 * 10000));
  // Seconds are kept in ten-thousandths, so four decimal places survive.
  const ExifRational parts[3] = {{whole, 1}, {minutes, 1}, {seconds, 10000}};
  for (int i = 0; i < 3; ++i) exif_set_rational(entry->data + 8 * i, EXIF_BYTE_ORDER_INTEL, parts[i]);
}

std::string exif_block(const ExifFixture& fixture) {
  ExifPointer data(exif_data_new());
  exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_INTEL);
  exif_data_set_data_type(data.get(), EXIF_DATA_TYPE_COMPRESSED);
  add_text(data.get(), EXIF_IFD_0, EXIF_TAG_MAKE, fixture.make);
  add_text(data.get(), EXIF_IFD_0, EXIF_TAG_MODEL, fixture.model);
  add_text(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, fixture.date_time_original);
  // A position is written only when both coordinates are given.
  if (fixture.latitude && fixture.longitude) {
    add_position(data.get(), static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE),
                 static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), *fixture.latitude, "N", "S");
    add_position(data.get(), static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE),
                 static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF), *fixture.longitude, "E", "W");
  }
  unsigned char* buffer = nullptr;
  unsigned int length = 0;
  exif_data_save_data(data.get(), &buffer, &length);
  std::string block(reinterpret_cast<const char*>(buffer), length);
  free(buffer);
  return block;
}

}  // namespace

void start_images() {
  static std::once_flag once;
  std::call_once(once, [] {
    // If the lambda throws, call_once leaves the flag unset, so a later call tries to start
    // libvips again.
    if (VIPS_INIT("quenby-local-service") != 0) throw ImageError("libvips cannot start");
    // Loaders libvips marks as untrusted are blocked, then the PDF loader alone is allowed again.
    vips_block_untrusted_set(TRUE);
    // PDFs are opened only after their bytes said so, and only for a first-page thumbnail.
    vips_operation_block_set("VipsForeignLoadPdf", FALSE);
    // Files are read once each; a cache would only hold memory and open files.
    vips_cache_set_max(0);
    vips_concurrency_set(1);
  });
}

ImageKind detect_image(const std::string& head) {
  // Each test compares fixed signature bytes at the start of head; the tests that read at offsets
  // first require at least 12 bytes.
  if (head.rfind("\xff\xd8\xff", 0) == 0) return ImageKind::Jpeg;
  if (head.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return ImageKind::Png;
  if (head.size() >= 12 && head.rfind("RIFF", 0) == 0 && head.compare(8, 4, "WEBP") == 0) return ImageKind::Webp;
  if (head.rfind("GIF87a", 0) == 0 || head.rfind("GIF89a", 0) == 0) return ImageKind::Gif;
  if (head.rfind("%PDF-", 0) == 0) return ImageKind::Pdf;
  // HEIF-family files carry ftyp at offset 4 and a brand at offset 8; only the listed brands count
  // as HEIC.
  if (head.size() >= 12 && head.compare(4, 4, "ftyp") == 0) {
    const auto brand = head.substr(8, 4);
    for (const char* heic : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"})
      if (brand == heic) return ImageKind::Heic;
  }
  return ImageKind::None;
}

ImageKind detect_image_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(32, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than 32 bytes, or one that cannot be read, leaves head shorter, often empty, so
  // detection usually gives None.
  head.resize(static_cast<std::size_t>(in.gcount()));
  return detect_image(head);
}

// Every recognised kind except PDF counts as a photo.
bool is_photo(ImageKind kind) { return kind != ImageKind::None && kind != ImageKind::Pdf; }

const char* content_type_of(ImageKind kind) {
  switch (kind) {
    case ImageKind::Jpeg: return "image/jpeg";
    case ImageKind::Png: return "image/png";
    case ImageKind::Webp: return "image/webp";
    case ImageKind::Heic: return "image/heic";
    case ImageKind::Gif: return "image/gif";
    case ImageKind::Pdf: return "application/pdf";
    case ImageKind::None: break;
  }
  return "application/octet-stream";
}

std::string jpeg_thumbnail(const std::filesystem::path& file, ImageKind kind, int size) {
  return scaled_jpeg(file, kind, size);
}

// A full-size copy is capped at 4096 pixels on its longer side and never enlarged.
std::string jpeg_copy(const std::filesystem::path& file, ImageKind kind) { return scaled_jpeg(file, kind, 4096); }

PhotoDetails read_photo_details(const std::filesystem::path& file, ImageKind kind) {
  const auto bytes = read_bounded(file);
  Image image;
  load(bytes, kind, image);
  const void* blob = nullptr;
  std::size_t length = 0;
  // A picture without an EXIF blob gives empty details; the error is cleared so it does not leak
  // into a later message.
  if (!vips_image_get_typeof(image.get(), VIPS_META_EXIF_NAME) ||
      vips_image_get_blob(image.get(), VIPS_META_EXIF_NAME, &blob, &length) != 0) {
    vips_error_clear();
    return {};
  }
  // blob belongs to image, which stays alive until details_of has copied what it needs.
  return details_of(static_cast<const unsigned char*>(blob), length);
}

std::string make_jpeg(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                      const ExifFixture& exif) {
  start_images();
  Image ramp;
  // vips_grey draws a ramp that runs from 0 at the left to 1 at the right.
  if (vips_grey(ramp.out(), width, height, nullptr) != 0) fail("Cannot draw");
  // A horizontal shade of the colour, from half to full strength.
  double scale[3] = {red / 2.0, green / 2.0, blue / 2.0};
  // With scale and offset both half of each colour, every band runs from half to full strength:
  // red 200 goes from 100 at the left to 200 at the right.
  double offset[3] = {red / 2.0, green / 2.0, blue / 2.0};
  Image shaded;
  if (vips_linear(ramp.get(), shaded.out(), scale, offset, 3, nullptr) != 0) fail("Cannot draw");
  Image bytes;
  // Cast to 8 bits per band so the image can be marked sRGB and saved as a JPEG.
  if (vips_cast_uchar(shaded.get(), bytes.out(), nullptr) != 0) fail("Cannot draw");
  Image srgb;
  if (vips_copy(bytes.get(), srgb.out(), "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0)
    fail("Cannot draw");
  auto jpeg = encode_jpeg(srgb.get());
  // The EXIF block goes in an APP1 segment straight after the JFIF header.
  const auto block = exif_block(exif);
  // Without a JFIF APP0 segment, the block goes straight after the start-of-image marker at offset
  // 2.
  std::size_t at = 2;
  if (jpeg.size() > 6 && static_cast<unsigned char>(jpeg[2]) == 0xff && static_cast<unsigned char>(jpeg[3]) == 0xe0)
    at = 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
  // The APP1 length field counts its own two bytes, hence two more than the block.
  const auto length = block.size() + 2;
  std::string segment = {'\xff', '\xe1', static_cast<char>(length >> 8), static_cast<char>(length & 0xff)};
  jpeg.insert(at, segment + block);
  return jpeg;
}

}  // namespace quenby::files
