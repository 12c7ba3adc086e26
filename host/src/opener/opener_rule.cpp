#include "opener/opener_rule.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quenby {

bool openerAllows(std::string_view url) {
  std::string lowered(url);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lowered.find_first_of(" \t\r\n") != std::string::npos) return false;
  for (std::string_view prefix : {"http://", "https://", "mailto:", "tel:"})
    if (lowered.starts_with(prefix) && lowered.size() > prefix.size()) return true;
  return false;
}

}  // namespace quenby
