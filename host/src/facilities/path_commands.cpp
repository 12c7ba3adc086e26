// Path queries beyond the app's own folders: the user's folders, lexical helpers and the
// resources, which are the read-only asset table served at the app's origin.
#include "facilities/facilities.h"
#include "paths/path_ops.h"
#include "util/json_args.h"

namespace quenby {

void Facilities::registerPathCommands(CommandChannel& c) {
  c.add("path.resolve_directory", [this](CommandCall& call) {
    std::string directory = requireString(call.args, "directory");
    std::string path = optionalString(call.args, "path").value_or("");
    if (directory != "resource") return Answer::of(resolveDirectory(host_.userDirectories(), directory, path));
    std::string below = relativeBelow(path.empty() ? "." : path);
    if (below == ".") return Answer::of(host_.appOrigin());
    if (!host_.assets()->find("/" + below)) throw CommandArgumentError("No resource `" + below + "`");
    return Answer::of(host_.appOrigin() + "/" + below);
  });
  c.add("path.resource_dir", [this](CommandCall&) { return Answer::of(host_.appOrigin()); });
  c.add("path.join", [](CommandCall& call) {
    auto paths = call.args.find("paths");
    if (paths == call.args.end() || !paths->is_array()) throw CommandArgumentError("Argument `paths` must be a list of strings");
    std::vector<std::string> segments;
    for (const auto& segment : *paths) {
      if (!segment.is_string()) throw CommandArgumentError("Argument `paths` must be a list of strings");
      segments.push_back(segment.get<std::string>());
    }
    return Answer::of(joinPaths(segments));
  });
  c.add("path.normalize", [](CommandCall& call) { return Answer::of(normalizePath(requireString(call.args, "path"))); });
  c.add("path.basename", [](CommandCall& call) {
    return Answer::of(baseName(requireString(call.args, "path"), optionalString(call.args, "ext").value_or("")));
  });
  c.add("path.dirname", [](CommandCall& call) { return Answer::of(dirName(requireString(call.args, "path"))); });
}

}  // namespace quenby
