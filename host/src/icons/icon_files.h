#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

struct PngSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The size in a PNG's header; throws std::invalid_argument when `png` is not a PNG.
PngSize pngSize(std::string_view png);

// A Windows icon holding each PNG as it is (PNG-compressed entries), in the order given.
// Entries are square and at most 256 pixels a side; throws std::invalid_argument otherwise.
std::string writeIco(const std::vector<std::string>& pngs);

// The ICNS type code of a square PNG of `side` pixels: icp4 (16), icp5 (32), icp6 (64), ic07 (128),
// ic08 (256), ic09 (512), ic10 (1024). Throws std::invalid_argument for other sizes.
std::string icnsTypeFor(uint32_t side);
// An Apple icon file with one PNG entry per picture, typed by its size, in the order given.
std::string writeIcns(const std::vector<std::string>& pngs);

}  // namespace quenby
