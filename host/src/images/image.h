#pragma once
#include <cstdint>
#include <string>

#include "resources/resource_table.h"

namespace quenby {

// A decoded picture: straight (not premultiplied) RGBA, 4 bytes a pixel, rows top to bottom.
struct Image final : Resource {
  static constexpr const char* kArticleKind = "an image";
  const char* kind() const override { return "image"; }

  uint32_t width = 0;
  uint32_t height = 0;
  std::string rgba;

  // Throws CommandArgumentError unless the sizes are positive, at most kMaxSide, and `rgba`
  // holds exactly width x height pixels.
  static Image fromRgba(int64_t width, int64_t height, std::string rgba);
  static constexpr int64_t kMaxSide = 4096;
};

}  // namespace quenby
