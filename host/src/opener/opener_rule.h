#pragma once
#include <string>
#include <string_view>

namespace quenby {

// The URL opener's default rule: only http://, https://, mailto: and tel: URLs may be opened.
bool openerAllows(std::string_view url);

// What is handed to the system for an allowed URL: a mailto: address keeps only its `to`, `cc`,
// `bcc`, `subject` and `body` fields (mail programs honour others, such as `attach`, that would
// attach the user's files); any other URL as it is.
std::string openerAddress(std::string_view url);

}  // namespace quenby
