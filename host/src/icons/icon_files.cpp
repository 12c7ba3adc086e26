/*
 * Reads the pixel size from a PNG header and packs square PNGs unchanged into Windows ICO and
 * Apple ICNS containers. Both writers check each picture with squareSide, which calls pngSize.
 * writeIco first writes a 6-byte header and then one 16-byte directory entry per picture, then
 * appends the PNGs in the same order. writeIcns writes one typed entry per picture after an 8-byte
 * file header. Each size field is checked against the 32-bit limit before it is written.
 */
#include "icons/icon_files.h"

#include <limits>
#include <set>
#include <stdexcept>

namespace quenby {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

uint32_t bigEndian32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

void putLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

void putBig32(std::string& out, uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

// Only the header is read, so a picture passes on its declared width and height alone.
uint32_t squareSide(std::string_view png) {
  auto size = pngSize(png);
  if (size.width != size.height)
    throw std::invalid_argument("Icon pictures must be square, not " + std::to_string(size.width) + "x" +
                                std::to_string(size.height));
  return size.width;
}

}  // namespace

// The 24 bytes checked are the 8-byte signature, the 4-byte IHDR length, the "IHDR" tag at offset
// 12, then the width at 16 and the height at 20, each big-endian.
PngSize pngSize(std::string_view png) {
  // Signature, then the IHDR chunk first: length 13, "IHDR", width, height.
  if (png.size() < 24 || png.substr(0, 8) != kPngSignature || png.substr(12, 4) != "IHDR")
    throw std::invalid_argument("Not a PNG picture");
  PngSize size{bigEndian32(png, 16), bigEndian32(png, 20)};
  if (size.width == 0 || size.height == 0) throw std::invalid_argument("A PNG picture without pixels");
  return size;
}

std::string writeIco(const std::vector<std::string>& pngs) {
  if (pngs.empty() || pngs.size() > 0xffff) throw std::invalid_argument("An icon holds 1 to 65535 pictures");
  std::string out;
  putLittle(out, 0, 2);  // reserved
  putLittle(out, 1, 2);  // type: icon
  putLittle(out, static_cast<uint32_t>(pngs.size()), 2);
  // Picture data starts right after the directory; with two pictures the first sits at 6 + 32 =
  // 38, and each later one follows the previous picture's bytes.
  uint64_t offset = 6 + 16 * pngs.size();
  for (const auto& png : pngs) {
    uint32_t side = squareSide(png);
    if (side > 256) throw std::invalid_argument("Icon entries are at most 256 pixels a side");
    // The check runs before the entry is written, on the offset plus this picture's size, so no
    // offset or size written can exceed 32 bits.
    if (offset + png.size() > std::numeric_limits<uint32_t>::max())
      throw std::invalid_argument("The icon would be too large");
    // A side byte cannot hold 256, so 0 stands for it; the earlier check keeps every other value
    // in 1..255.
    out.push_back(static_cast<char>(side == 256 ? 0 : side));  // 0 means 256
    out.push_back(static_cast<char>(side == 256 ? 0 : side));
    out.push_back(0);       // no palette
    out.push_back(0);       // reserved
    putLittle(out, 1, 2);   // colour planes
    putLittle(out, 32, 2);  // bits per pixel
    putLittle(out, static_cast<uint32_t>(png.size()), 4);
    putLittle(out, static_cast<uint32_t>(offset), 4);
    offset += png.size();
  }
  for (const auto& png : pngs) out += png;
  return out;
}

std::string icnsTypeFor(uint32_t side) {
  switch (side) {
    case 16:
      return "icp4";
    case 32:
      return "icp5";
    case 64:
      return "icp6";
    case 128:
      return "ic07";
    case 256:
      return "ic08";
    case 512:
      return "ic09";
    case 1024:
      return "ic10";
    default:
      throw std::invalid_argument("No ICNS entry holds a " + std::to_string(side) + "-pixel picture");
  }
}

std::string writeIcns(const std::vector<std::string>& pngs) {
  if (pngs.empty()) throw std::invalid_argument("An icon holds at least one picture");
  std::string entries;
  std::set<std::string> types;
  for (const auto& png : pngs) {
    std::string type = icnsTypeFor(squareSide(png));
    // The set holds the type codes already written, so a second picture of the same side is
    // refused rather than written as a repeat entry.
    if (!types.insert(type).second) throw std::invalid_argument("Two pictures of the same size for ICNS entry " + type);
    if (png.size() + 8 > std::numeric_limits<uint32_t>::max())
      throw std::invalid_argument("The icon would be too large");
    entries += type;
    putBig32(entries, static_cast<uint32_t>(png.size() + 8));  // the length counts the entry's own header
    entries += png;
  }
  // The file length counts the 8-byte "icns" header as well as all entries.
  if (entries.size() + 8 > std::numeric_limits<uint32_t>::max())
    throw std::invalid_argument("The icon would be too large");
  std::string out = "icns";
  putBig32(out, static_cast<uint32_t>(entries.size() + 8));
  return out + entries;
}

}  // namespace quenby
