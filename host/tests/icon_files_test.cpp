// The bundle icons the build writes from the PNG icons: headers, entry tables and embedded PNGs.
#include <gtest/gtest.h>

#include "icons/icon_files.h"
#include "util/atomic_file.h"

namespace quenby {
namespace {

uint32_t little(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

uint32_t big32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string read(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(readWholeFile(path, bytes)) << path;
  return bytes;
}

const std::string kSources = QUENBY_ICON_SOURCES_DIR;
const std::string kBuilt = QUENBY_BUNDLE_ICONS_DIR;

TEST(BundleIcons, IcoHoldsEachPngWhole) {
  std::string ico = read(kBuilt + "/icon.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(little(ico, 0, 2), 0u);
  EXPECT_EQ(little(ico, 2, 2), 1u);
  ASSERT_EQ(little(ico, 4, 2), 3u);
  struct Entry {
    int widthByte;
    const char* source;
  };
  const Entry expected[] = {{32, "/32x32.png"}, {128, "/128x128.png"}, {0, "/128x128@2x.png"}};  // 0 stands for 256
  for (size_t i = 0; i < 3; ++i) {
    size_t at = 6 + 16 * i;
    EXPECT_EQ(static_cast<unsigned char>(ico[at]), expected[i].widthByte);
    EXPECT_EQ(static_cast<unsigned char>(ico[at + 1]), expected[i].widthByte);
    EXPECT_EQ(little(ico, at + 4, 2), 1u);
    EXPECT_EQ(little(ico, at + 6, 2), 32u);
    uint32_t size = little(ico, at + 8, 4), offset = little(ico, at + 12, 4);
    ASSERT_LE(static_cast<uint64_t>(offset) + size, ico.size());
    EXPECT_EQ(ico.substr(offset, size), read(kSources + expected[i].source)) << expected[i].source;
  }
}

TEST(BundleIcons, IcnsEntriesAreTypedBySizeAndSpanTheFile) {
  std::string icns = read(kBuilt + "/icon.icns");
  ASSERT_GE(icns.size(), 8u);
  EXPECT_EQ(icns.substr(0, 4), "icns");
  EXPECT_EQ(big32(icns, 4), icns.size());
  const std::pair<const char*, const char*> expected[] = {
      {"icp5", "/32x32.png"}, {"ic07", "/128x128.png"}, {"ic08", "/128x128@2x.png"}};
  size_t at = 8;
  for (const auto& [type, source] : expected) {
    ASSERT_LE(at + 8, icns.size());
    EXPECT_EQ(icns.substr(at, 4), type);
    uint32_t length = big32(icns, at + 4);
    ASSERT_LE(at + length, icns.size());
    EXPECT_EQ(icns.substr(at + 8, length - 8), read(kSources + source)) << type;
    at += length;
  }
  EXPECT_EQ(at, icns.size());
}

TEST(BundleIcons, WritersRefuseWhatTheFormatsCannotHold) {
  std::string png = read(kSources + "/32x32.png");
  EXPECT_EQ(pngSize(png).width, 32u);
  std::string wide = png;
  wide[19] = 64;  // header width 64, height 32
  std::string huge = png;
  huge[18] = 2;  // 512 pixels a side
  huge[19] = 0;
  huge[22] = 2;
  huge[23] = 0;
  EXPECT_THROW(pngSize("GIF89a...................."), std::invalid_argument);
  EXPECT_THROW(writeIco({wide}), std::invalid_argument);
  EXPECT_THROW(writeIco({huge}), std::invalid_argument);
  EXPECT_THROW(writeIco({}), std::invalid_argument);
  EXPECT_EQ(writeIcns({huge}).substr(8, 4), "ic09");
  EXPECT_THROW(writeIcns({png, png}), std::invalid_argument);
  EXPECT_THROW(icnsTypeFor(48), std::invalid_argument);
}

}  // namespace
}  // namespace quenby
