// Images: image.* — raw RGBA with its sizes, or a PNG file's bytes, both in the call's body.
#include "facilities/facilities.h"
#include "images/image.h"
#include "resources/resource_table.h"

namespace quenby {
namespace {

// Width and height are read as raw int64 values and handed unchecked, with the body's bytes, to
// Image::fromRgba.
struct NewImageArgs {
  int64_t width, height;
  std::string rgba;
  static NewImageArgs parse(ArgReader& in) { return {in.integer("width"), in.integer("height"), in.takeBody()}; }
};

struct ImageBytesArgs {
  std::string png;
  static ImageBytesArgs parse(ArgReader& in) {
    std::string png = in.takeBody();
    // An empty body is rejected before any decoding is tried.
    if (png.empty()) throw CommandArgumentError("The picture's bytes go in the call's body");
    return {std::move(png)};
  }
};

}  // namespace

void registerImageCommands(CommandRegistry& c, ResourceTable& resources, const PlatformServices& services) {
  // Each image goes into the resource table under the caller's label, and the page gets back
  // whatever resources.add returns.
  c.add<NewImageArgs>("image.new", [&resources](const Caller& caller, NewImageArgs& args) {
    auto image = Image::fromRgba(args.width, args.height, std::move(args.rgba));
    return resources.add(caller.label, std::make_shared<Image>(std::move(image)));
  });
  c.add<ImageBytesArgs>("image.from_bytes", [&resources, &services](const Caller& caller, ImageBytesArgs& args) {
    return resources.add(caller.label, std::make_shared<Image>(services.decodeImage(args.png)));
  });
  // The rid is looked up under the caller's label and typed as Image.
  c.add<RidArgs>("image.size", [&resources](const Caller& caller, RidArgs& args) {
    auto image = resources.get<Image>(caller.label, args.rid);
    return nlohmann::json{{"width", image->width}, {"height", image->height}};
  });
  c.add<RidArgs>("image.rgba", [&resources](const Caller& caller, RidArgs& args) {
    // The pixels go back as a raw byte answer, not as JSON.
    return Answer::ofBytes(resources.get<Image>(caller.label, args.rid)->rgba);
  });
}

}  // namespace quenby
