// The deep-link filter: arguments (separated by NUL here) that reach the page, and their log form.
#include <cstdint>
#include <string>
#include <vector>

#include "deeplink/deep_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (size_t start = 0; start <= input.size();) {
    size_t end = input.find('\0', start);
    if (end == std::string::npos) end = input.size();
    arguments.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  for (const auto& link : quenby::deepLinkArguments(arguments)) {
    if (!link.starts_with("quenby://")) __builtin_trap();
    // The log line never carries the query or fragment, where one-time tokens travel.
    std::string logged = quenby::redactedDeepLink(link);
    size_t cut = link.find_first_of("?#");
    if (cut != std::string::npos && logged != link.substr(0, cut) + "?…") __builtin_trap();
  }
  return 0;
}
