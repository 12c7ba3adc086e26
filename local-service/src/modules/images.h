#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "http/api.h"

// Pictures (logos, photos, avatars): stored from a multipart field `file` and served by the
// key the store made, so no client text ever becomes part of a path.
namespace quenby::modules::images {

// Stores the request's `file` as a PNG, JPEG or WebP picture under a new key beginning with
// `prefix`; 400 for anything else. Answers the key.
std::string store_upload(http::Call& call, const std::string& prefix);

// Sends the picture stored under `key`; 404 when there is none.
nlohmann::json serve(http::Call& call, const std::string& key);

}  // namespace quenby::modules::images
