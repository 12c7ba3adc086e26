#pragma once
#include <optional>
#include <string>
#include <vector>

#include "context.h"

namespace quenby {

struct Options {
  ServiceConfig config;
  int port = 8787;
  bool reset = false;
  bool show_help = false;
};

// Nothing when the arguments are not understood; `error` then says why.
std::optional<Options> parse_options(const std::vector<std::string>& arguments, std::string& error);
std::string usage();

}  // namespace quenby
