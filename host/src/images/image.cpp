/*
 * Builds an Image from caller-supplied sizes and RGBA bytes, refusing sizes out of range and byte
 * counts that do not match.
 */
#include "images/image.h"

#include "ipc/command_error.h"

namespace quenby {

Image Image::fromRgba(int64_t width, int64_t height, std::string rgba) {
  // The range check runs first, so the product below is at most 4096 × 4096 × 4 = 67,108,864 and
  // cannot overflow, even in the error message.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    throw CommandArgumentError("Image sizes must be between 1 and " + std::to_string(kMaxSide));
  if (static_cast<uint64_t>(rgba.size()) != static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4)
    throw CommandArgumentError("An image of " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
                               std::to_string(width * height * 4) + " bytes of RGBA, not " +
                               std::to_string(rgba.size()));
  Image image;
  image.width = static_cast<uint32_t>(width);
  image.height = static_cast<uint32_t>(height);
  image.rgba = std::move(rgba);
  return image;
}

}  // namespace quenby
