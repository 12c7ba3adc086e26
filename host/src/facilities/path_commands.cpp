// Paths: path.* — the app's folders, the user's folders, the resources (the read-only asset table
// served at the app's origin) and lexical helpers.
#include "app/app_config.h"
#include "facilities/facilities.h"
#include "paths/path_ops.h"

namespace quenby {
namespace {

struct ResolveArgs {
  std::string directory;
  std::string path;
  // `path` is optional and defaults to empty.
  static ResolveArgs parse(ArgReader& in) { return {in.string("directory"), in.optionalString("path").value_or("")}; }
};

struct JoinArgs {
  std::vector<std::string> paths;
  // Every segment must be a string. An empty list is accepted and passed to joinPaths.
  static JoinArgs parse(ArgReader& in) {
    const nlohmann::json* paths = in.find("paths");
    auto malformed = [] { return CommandArgumentError("Argument `paths` must be a list of strings"); };
    if (!paths || !paths->is_array()) throw malformed();
    JoinArgs out;
    for (const auto& segment : *paths) {
      if (!segment.is_string()) throw malformed();
      out.paths.push_back(segment.get<std::string>());
    }
    return out;
  }
};

struct PathArgs {
  std::string path;
  static PathArgs parse(ArgReader& in) { return {in.string("path")}; }
};

struct BaseNameArgs {
  std::string path;
  std::string ext;
  // `ext` is optional and defaults to empty.
  static BaseNameArgs parse(ArgReader& in) { return {in.string("path"), in.optionalString("ext").value_or("")}; }
};

}  // namespace

void registerPathCommands(CommandRegistry& c, const AppConfig& config, const platform::Folders& folders,
                          const PlatformServices& services) {
  // The app folders are returned as plain path strings.
  c.add<NoArgs>("path.app_config_dir", [&folders] { return folders.config.string(); });
  c.add<NoArgs>("path.app_cache_dir", [&folders] { return folders.cache.string(); });
  c.add<NoArgs>("path.app_data_dir", [&folders] { return folders.data.string(); });
  c.add<ResolveArgs>("path.resolve_directory", [&config, &services](ResolveArgs& args) {
    // Any directory other than "resource" is resolved against the user's directories.
    if (args.directory != "resource") return resolveDirectory(services.userDirectories(), args.directory, args.path);
    // An empty path counts as ".". A result of "." means the asset root, which is the app origin
    // itself.
    std::string below = relativeBelow(args.path.empty() ? "." : args.path);
    if (below == ".") return config.appOrigin;
    // The asset is looked up with a leading slash. For example, "img/a.png" is checked as
    // "/img/a.png" and gives appOrigin + "/img/a.png"; an unknown asset throws instead of
    // returning a URL.
    if (!config.assets->find("/" + below)) throw CommandArgumentError("No resource `" + below + "`");
    return config.appOrigin + "/" + below;
  });
  // The resource directory is the app's origin, not a filesystem path.
  c.add<NoArgs>("path.resource_dir", [&config] { return config.appOrigin; });
  c.add<JoinArgs>("path.join", [](JoinArgs& args) { return joinPaths(args.paths); });
  c.add<PathArgs>("path.normalize", [](PathArgs& args) { return normalizePath(args.path); });
  c.add<BaseNameArgs>("path.basename", [](BaseNameArgs& args) { return baseName(args.path, args.ext); });
  c.add<PathArgs>("path.dirname", [](PathArgs& args) { return dirName(args.path); });
}

}  // namespace quenby
