// The cookie jar file as it is read at start: lines that pass go into curl's cookie engine.
#include <cstdint>
#include <string>

#include "http/cookie_jar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto lines = quenby::readCookieLines(text);
  if (!lines) return 0;
  // Never loaded from nor saved to this file: the jar lives in memory only here.
  quenby::CookieJar jar("/nonexistent/quenby-fuzz/.cookies");
  for (const auto& line : *lines) {
    if (!quenby::isCookieLine(line)) __builtin_trap();
    jar.add(line);
  }
  jar.lines();
  return 0;
}
