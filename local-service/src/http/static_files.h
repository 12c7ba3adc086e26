#pragma once
#include <httplib.h>

#include <filesystem>
#include <string_view>

// The front end's files as a browser wants them: the compressed copy the request accepts (made
// once by the web build, as NAME.br and NAME.gz beside the file), a validator for conditional
// requests, byte ranges of the file itself, and how long the browser may keep it.
namespace quenby::http {

// Answers a GET or HEAD for `relative` (a path inside `folder`, without the leading slash).
// False, and nothing set, when it names no regular file inside the folder.
bool serve_static(const std::filesystem::path& folder, std::string_view relative, const httplib::Request& request,
                  httplib::Response& response);

}  // namespace quenby::http
