// Bounds on outside texts: a cut keeps whole characters and marks itself with an ellipsis.
#include <gtest/gtest.h>

#include "platform/ui/TextBounds.h"

namespace {

TEST(TextBoundsTest, ACutKeepsWholeCharactersAndEndsWithAnEllipsis) {
  const std::string ellipsis = "\xE2\x80\xA6";
  struct Case {
    const char* name;
    std::string text;
    size_t bound;
    std::string kept;  // what boundedText() gives
  };
  const Case cases[] = {
      {"fits", "ORBIT FAN", 9, "ORBIT FAN"},
      {"ascii cut", "ORBIT FAN", 5, "ORBIT" + ellipsis},
      // "é" is two bytes, "🛰" four: a bound inside either keeps the characters before it.
      {"inside a two-byte letter", "caf\xC3\xA9s", 4, "caf" + ellipsis},
      {"after a two-byte letter", "caf\xC3\xA9s", 5, "caf\xC3\xA9" + ellipsis},
      {"inside a four-byte symbol", "A\xF0\x9F\x9B\xB0Z", 3, "A" + ellipsis},
      {"just after a four-byte symbol", "A\xF0\x9F\x9B\xB0Z", 5, "A\xF0\x9F\x9B\xB0" + ellipsis},
      {"invalid bytes are cut where they stand", std::string(10, '\x80'), 4,
       std::string(1, '\x80') + ellipsis},
      {"nothing left", "\xF0\x9F\x9B\xB0", 2, ellipsis},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::boundedText(c.text, c.bound), c.kept) << c.name;
    std::string inPlace = c.text;
    EXPECT_EQ(ui::boundText(inPlace, c.bound), c.text.size() > c.bound) << c.name;
    EXPECT_EQ(inPlace, c.kept) << c.name;
  }
}

}  // namespace
