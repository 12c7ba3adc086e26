#pragma once
#include <stdexcept>

namespace quenby {

// A call the page made with arguments the command refuses: missing, mistyped or out of range,
// a URL outside the HTTP scope, an id the window does not hold. The dispatcher answers it 400 with
// the message; anything else a command throws is a failure (500).
class CommandArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quenby
