// The whole-text number reader as a table: signs, blanks, fractions and exponents, empty and
// trailing text, and numbers beyond each type's range; each caller picks the type and whether a
// leading "+" is a sign.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/json/Json.h"
#include "platform/json/NumberText.h"

namespace {

using json::numberFromText;
using json::PlusSign;

constexpr std::nullopt_t N = std::nullopt;

TEST(NumberTextTest, WholeTextTable) {
  struct Case {
    std::string text;
    std::optional<int> int32;          // "+" refused
    std::optional<int64_t> int64;      // "+" refused
    std::optional<int64_t> int64Plus;  // "+" accepted
    std::optional<double> real;        // "+" refused
    std::optional<double> realPlus;    // "+" accepted
    std::optional<float> single;       // "+" accepted
  };
  const int64_t max64 = std::numeric_limits<int64_t>::max();
  const int64_t min64 = std::numeric_limits<int64_t>::min();
  const Case cases[] = {
      // Signs.
      {"5", 5, 5, 5, 5.0, 5.0, 5.0f},
      {"-5", -5, -5, -5, -5.0, -5.0, -5.0f},
      {"+5", N, N, 5, N, 5.0, 5.0f},
      {"+-5", N, N, N, N, N, N},
      {"-+5", N, N, N, N, N, N},
      {"++5", N, N, N, N, N, N},
      {"--5", N, N, N, N, N, N},
      {"+", N, N, N, N, N, N},
      {"-", N, N, N, N, N, N},
      {"-0", 0, 0, 0, -0.0, -0.0, -0.0f},
      {"007", 7, 7, 7, 7.0, 7.0, 7.0f},
      // Blanks anywhere make it no number.
      {" 5", N, N, N, N, N, N},
      {"5 ", N, N, N, N, N, N},
      {"\t5", N, N, N, N, N, N},
      {"5\n", N, N, N, N, N, N},
      {"- 5", N, N, N, N, N, N},
      // Fractions and exponents: numbers for the floating types only.
      {"1.5", N, N, N, 1.5, 1.5, 1.5f},
      {".5", N, N, N, 0.5, 0.5, 0.5f},
      {"5.", N, N, N, 5.0, 5.0, 5.0f},
      {"1e3", N, N, N, 1000.0, 1000.0, 1000.0f},
      {"1E3", N, N, N, 1000.0, 1000.0, 1000.0f},
      {"1.5e+2", N, N, N, 150.0, 150.0, 150.0f},
      {"-2.5e-3", N, N, N, -0.0025, -0.0025, -0.0025f},
      {"+1e3", N, N, N, N, 1000.0, 1000.0f},
      {"1e", N, N, N, N, N, N},
      {"e3", N, N, N, N, N, N},
      {"1e3.5", N, N, N, N, N, N},
      // Empty and trailing text.
      {"", N, N, N, N, N, N},
      {"5abc", N, N, N, N, N, N},
      {"5.0.0", N, N, N, N, N, N},
      {"5,0", N, N, N, N, N, N},
      {"0x10", N, N, N, N, N, N},
      {"abc", N, N, N, N, N, N},
      {"nan", N, N, N, N, N, N},
      {"inf", N, N, N, N, N, N},
      {"-inf", N, N, N, N, N, N},
      {"infinity", N, N, N, N, N, N},
      // Each type's range: never a clipped value.
      {"2147483647", 2147483647, 2147483647, 2147483647, 2147483647.0, 2147483647.0, 2147483648.0f},
      {"2147483648", N, 2147483648, 2147483648, 2147483648.0, 2147483648.0, 2147483648.0f},
      {"-2147483649", N, -2147483649, -2147483649, -2147483649.0, -2147483649.0, -2147483648.0f},
      {"9223372036854775807", N, max64, max64, 9223372036854775807.0, 9223372036854775807.0,
       9223372036854775807.0f},
      {"9223372036854775808", N, N, N, 9223372036854775808.0, 9223372036854775808.0,
       9223372036854775808.0f},
      {"-9223372036854775808", N, min64, min64, -9223372036854775808.0, -9223372036854775808.0,
       -9223372036854775808.0f},
      {"-9223372036854775809", N, N, N, -9223372036854775809.0, -9223372036854775809.0,
       -9223372036854775809.0f},
      {"1e39", N, N, N, 1e39, 1e39, N},
      {"1e400", N, N, N, N, N, N},
      {"-1e400", N, N, N, N, N, N},
      {"1e-400", N, N, N, N, N, N},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(numberFromText<int>(c.text, PlusSign::Refused), c.int32);
    EXPECT_EQ(numberFromText<int64_t>(c.text, PlusSign::Refused), c.int64);
    EXPECT_EQ(numberFromText<int64_t>(c.text, PlusSign::Accepted), c.int64Plus);
    EXPECT_EQ(numberFromText<double>(c.text, PlusSign::Refused), c.real);
    EXPECT_EQ(numberFromText<double>(c.text, PlusSign::Accepted), c.realPlus);
    EXPECT_EQ(numberFromText<float>(c.text, PlusSign::Accepted), c.single);
    // The JSON reader's text reads are this reader with "+" accepted.
    EXPECT_EQ(json::parseInteger(c.text), c.int64Plus);
    EXPECT_EQ(json::parseNumber(c.text), c.realPlus);
    EXPECT_EQ(json::Reader(json::Document(c.text)).number(), c.realPlus.value_or(0));
  }
}

TEST(NumberTextTest, ReadsOnlyTheGivenRangeOfALongerText) {
  // Callers hand in pieces of a longer text; the reader never looks past the piece's end.
  const std::string line = "12>34.5>-6";
  const std::string_view whole(line);
  EXPECT_EQ(numberFromText<int>(whole.substr(0, 2), PlusSign::Refused), 12);
  EXPECT_EQ(numberFromText<double>(whole.substr(3, 4), PlusSign::Refused), 34.5);
  EXPECT_EQ(numberFromText<int>(whole.substr(8), PlusSign::Refused), -6);
  EXPECT_EQ(numberFromText<int>(whole.substr(0, 1), PlusSign::Refused), 1);
  EXPECT_EQ(numberFromText<int>(whole.substr(0, 0), PlusSign::Refused), N);
  EXPECT_EQ(numberFromText<int>(std::string_view(), PlusSign::Accepted), N);
}

}  // namespace
