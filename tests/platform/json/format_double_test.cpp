// The phone's text for doubles: shortest round-trip digits in decimal or exponent form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "platform/json/Json.h"

namespace {

TEST(FormatDoubleTest, MatchesThePhonesText) {
  struct Case {
    double value;
    const char* text;
  };
  // Whole values keep ".0" up to 2^53, and larger values switch to exponent form. Below 1e-4 the
  // exponent form is used, with at least two exponent digits, so 0.0001 stays decimal and 0.00001
  // becomes "1e-05".
  const Case cases[] = {
      {60.0, "60.0"},
      {61.25, "61.25"},
      {1700000000.0, "1700000000.0"},
      {0.0001, "0.0001"},
      {-480.5, "-480.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {51.5074, "51.5074"},
      {-0.1278, "-0.1278"},
      {123456.789, "123456.789"},
      {0.00012, "0.00012"},
      {0.00001, "1e-05"},
      {0.000099999, "9.9999e-05"},
      {-1.5e-7, "-1.5e-07"},
      {1e16, "1e+16"},
      {9007199254740992.0, "9007199254740992.0"},  // 2^53, the last plain whole number
      {9007199254740994.0, "9.007199254740994e+15"},
      {1.5e300, "1.5e+300"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  // The in-place form writes the same text over whatever the string held before.
  std::string slot = "a longer text that was in the slot before";
  // formatDoubleInto must overwrite all of the longer earlier text, not just a prefix of it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json::formatDouble(c.value), c.text);
    json::formatDoubleInto(c.value, slot);
    EXPECT_EQ(slot, c.text);
  }
}

TEST(FormatDoubleTest, EveryTextReadsBackAsTheSameDouble) {
  // The fixed seed makes all 20,000 values the same on every run. The magnitudes go from about
  // 1e-12 up to 1e21, across both the decimal and exponent forms.
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-12, 20);
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(rng) * std::pow(10.0, exponent(rng));
    const std::string text = json::formatDouble(value);
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    std::string slot;
    json::formatDoubleInto(value, slot);
    ASSERT_EQ(slot, text);
    // Every finite text has a '.' or an 'e', so it never reads back as a bare integer.
    ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
  }
}

}  // namespace
