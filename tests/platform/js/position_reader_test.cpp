// Reading the script's position text by character positions.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/js/PositionReader.h"

namespace {

using platform::js::readPositionJson;

TEST(PositionReader, ReadsThePiecesByPosition) {
  struct Case {
    const char* text;
    const char* longitude;
    const char* latitude;
    const char* height;
  };
  const Case cases[] = {
      {R"({"longitude":-2.5,"latitude":0.1,"height":420.5})", "-2.5", "0.1", "420.5"},
      {R"({"longitude":null,"latitude":null,"height":null})", "null", "null", "null"},
      {R"({"longitude":0.7853981633974483,"latitude":-1.2e-7,"height":35791.29})",
       "0.7853981633974483", "-1.2e-7", "35791.29"},
      // Never read by key: the pieces are whatever stands at those positions.
      {R"({"longitude":1,"latitude":2,"height":3})", "1", "2", "3"},
  };
  for (const Case& c : cases) {
    const auto position = readPositionJson(c.text);
    ASSERT_TRUE(position) << c.text;
    EXPECT_EQ(position->longitude, c.longitude);
    EXPECT_EQ(position->latitude, c.latitude);
    EXPECT_EQ(position->height, c.height);
  }
}

TEST(PositionReader, ShortOrMalformedTextIsNoPosition) {
  const char* cases[] = {
      "",
      "undefined",
      "null",
      R"({"longitude":)",                 // 13 characters
      R"({"longitude":-2.5})",            // no comma
      R"({"longitude":-2.5,"lat":0.1})",  // one comma
      R"({"error":"Error processing satellite data"})",
      R"({"longitude":1,"latitude":2,)",            // nothing after the second comma
      R"({"longitude":,"latitude":2,"height":3})",  // an empty piece
      R"({"longitude":1,"latitude":2,"height":})",
      ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,",
  };
  for (const char* text : cases) EXPECT_FALSE(readPositionJson(text)) << text;
}

}  // namespace
