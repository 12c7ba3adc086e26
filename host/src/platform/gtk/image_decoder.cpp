/*
 * Decodes PNG bytes into an Image of tightly packed RGBA rows. A GdkPixbuf loader limited to PNG
 * is fed the bytes while a size-prepared handler flags any side above Image::kMaxSide. The decoded
 * pixbuf then gets an alpha channel and is copied row by row without its stride padding. Toolkit
 * failures throw runtime_error; bad or oversized input throws CommandArgumentError.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <stdexcept>

#include "ipc/command_error.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/platform.h"

namespace quenby::platform {
namespace {

// Stops the loader at the header of a picture too large to hold.
void onSizePrepared(GdkPixbufLoader*, int width, int height, gpointer tooLarge) {
  // This only sets the flag; the write loop checks it after each piece and stops feeding.
  if (width > Image::kMaxSide || height > Image::kMaxSide) *static_cast<bool*>(tooLarge) = true;
}

}  // namespace

Image decodeImage(std::string_view bytes) {
  auto loader = GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) throw std::runtime_error("This system cannot read PNG pictures");
  bool tooLarge = false;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &tooLarge);
  GError* error = nullptr;
  // Fed in pieces, so a picture too large is refused from its header before its pixels are decoded.
  constexpr size_t kPiece = 64 * 1024;
  bool ok = true;
  for (size_t at = 0; ok && !tooLarge && at < bytes.size(); at += kPiece) {
    auto piece = bytes.substr(at, kPiece);
    ok = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(piece.data()), piece.size(), &error);
  }
  GError* closeError = nullptr;
  bool closed = gdk_pixbuf_loader_close(loader.get(), &closeError);
  // The handler is detached before returning, so it never writes to this function's local flag
  // afterwards.
  g_signal_handlers_disconnect_by_data(loader.get(), &tooLarge);
  // The write error takes precedence over the close error; with neither, the message is empty and
  // the thrown text gets no suffix.
  std::string message = error ? error->message : closeError ? closeError->message : "";
  g_clear_error(&error);
  g_clear_error(&closeError);
  if (tooLarge)
    throw CommandArgumentError("Pictures are at most " + std::to_string(Image::kMaxSide) + " pixels a side");
  GdkPixbuf* decoded = ok && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (!decoded) throw CommandArgumentError("Not a PNG picture" + (message.empty() ? "" : ": " + message));

  // This adds an opaque alpha channel when the PNG has none (FALSE makes no colour transparent),
  // so every pixel is 4 bytes.
  auto rgba = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0));
  if (!rgba) throw std::runtime_error("Out of memory decoding the picture");
  int width = gdk_pixbuf_get_width(rgba.get()), height = gdk_pixbuf_get_height(rgba.get()),
      stride = gdk_pixbuf_get_rowstride(rgba.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba.get());
  std::string out;
  out.reserve(static_cast<size_t>(width) * height * 4);
  // Rows may be padded out to the rowstride, so only width*4 bytes of each are copied; width 3
  // gives 12 bytes a row even when the stride is 16.
  for (int row = 0; row < height; ++row)
    out.append(reinterpret_cast<const char*>(pixels + static_cast<size_t>(row) * stride),
               static_cast<size_t>(width) * 4);
  return Image::fromRgba(width, height, std::move(out));
}

}  // namespace quenby::platform
