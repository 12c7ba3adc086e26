/*
 * Tests parseCommandBody, which splits a frame into JSON arguments and trailing raw bytes. An
 * empty input yields an empty object and no body. A short prefix, JSON that is not an object,
 * invalid JSON, or a length past the input throws CommandArgumentError.
 */
#include "ipc/command_body.h"

#include <gtest/gtest.h>

#include "ipc/command_error.h"

namespace quenby {
namespace {

// Writes json.size() low byte first: a 10-byte JSON gives the prefix 0x0A 0 0 0.
std::string frame(const std::string& json, const std::string& bytes) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((json.size() >> (8 * i)) & 0xff);
  return out + json + bytes;
}

TEST(CommandBody, SplitsArgumentsFromRawBytes) {
  nlohmann::json args;
  std::string body;
  std::string binary("\x00\x01\xff\x7f", 4);
  parseCommandBody(frame(R"({"rid": 7})", binary), args, body);
  EXPECT_EQ(args["rid"], 7);
  EXPECT_EQ(body, binary);
  parseCommandBody("", args, body);
  EXPECT_TRUE(args.is_object() && args.empty() && body.empty());
}

TEST(CommandBody, RefusesMalformedFrames) {
  nlohmann::json args;
  std::string body;
  for (const std::string& raw : {std::string("\x05\x00"), frame("[1, 2]", ""), frame("{nope", ""),
                                 frame("\"text\"", ""), std::string("\xff\xff\xff\x7f{}", 6)})
    EXPECT_THROW(parseCommandBody(std::string(raw), args, body), CommandArgumentError) << raw;
}

}  // namespace
}  // namespace quenby
