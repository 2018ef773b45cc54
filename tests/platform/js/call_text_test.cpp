// The intake check, the seconds texts and the text of a `tle2geo` call.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/js/PropagationCall.h"

namespace {

using platform::js::doubleText;
using platform::js::integerText;
using platform::js::passesTleIntake;
using platform::js::tle2geoCallText;

const std::string kLine1 = "1 25544U 98067A   26347.91667824  .00012000  00000+0  21000-3 0  9993";
const std::string kLine2 = "2 25544  51.6390 123.4567 0005123  80.1234 280.0123 15.50123456 48766";
const std::string kTle = kLine1 + "\r\n" + kLine2;

// Overwrites one byte of a copy; at must lie inside the text.
std::string withCharacter(std::string text, size_t at, char c) {
  text[at] = c;
  return text;
}

TEST(TleIntake, AcceptsOnlyTwoLinesOfTheTleAlphabetJoinedByCrLf) {
  struct Case {
    const char* what;
    std::string tle;
    bool passes;
  };
  const Case cases[] = {
      {"a valid element set", kTle, true},
      {"a bare line feed", kLine1 + "\n" + kLine2, false},
      {"a bare carriage return", kLine1 + "\r" + kLine2, false},
      {"line 1 one short", kLine1.substr(1) + "\r\n" + kLine2, false},
      {"line 2 one long", kLine1 + "\r\n" + kLine2 + "0", false},
      {"a trailing line break", kTle + "\r\n", false},
      {"a double quote", withCharacter(kTle, 20, '"'), false},
      {"a backslash", withCharacter(kTle, 100, '\\'), false},
      {"a lower-case letter", withCharacter(kTle, 7, 'u'), false},
      {"a tab", withCharacter(kTle, 1, '\t'), false},
      {"a NUL", withCharacter(kTle, 30, '\0'), false},
      {"a non-ASCII byte", withCharacter(kTle, 30, '\xc3'), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(passesTleIntake(c.tle), c.passes) << c.what;
}

TEST(SecondsText, DoublesAsThePhoneWritesThem) {
  struct Case {
    double value;
    const char* text;
  };
  // Whole values keep a trailing ".0". Below 1e-4 the text switches to an exponent, and 1e16 is
  // still plain while 4e16 is not.
  const Case cases[] = {
      {0.0, "0.0"},
      {60.0, "60.0"},
      {61.25, "61.25"},
      {3.75, "3.75"},
      {-0.5, "-0.5"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {123456789.0, "123456789.0"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1e16, "10000000000000000.0"},
      {4e16, "4e+16"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {std::nan(""), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(doubleText(c.value), c.text) << c.text;
  // Each text reads back through stod as the very same double.
  for (double value : {0.1, 61.25, 1.0 / 3.0, 2.0 / 7.0 * 1e5, 1e-7})
    EXPECT_EQ(std::stod(doubleText(value)), value);
}

TEST(SecondsText, IntegersInPlainDecimal) {
  EXPECT_EQ(integerText(-480), "-480");
  EXPECT_EQ(integerText(600), "600");
  EXPECT_EQ(integerText(0), "0");
}

TEST(CallText, IsTheDocumentedTextWithLineTwoAtCodeUnit71) {
  const auto call = tle2geoCallText(kTle, doubleText(0.0));
  ASSERT_TRUE(call);
  EXPECT_EQ(*call, "tle2geo(\"" + kLine1 + "  " + kLine2 + "\",0.0);");
  // The string's first code unit is right after `tle2geo("` (9 characters).
  EXPECT_EQ(call->substr(9 + 71, 69), kLine2);

  EXPECT_EQ(*tle2geoCallText(kTle, doubleText(60.0)),
            "tle2geo(\"" + kLine1 + "  " + kLine2 + "\",60.0);");
  EXPECT_EQ(*tle2geoCallText(kTle, integerText(-480)),
            "tle2geo(\"" + kLine1 + "  " + kLine2 + "\",-480);");
}

TEST(CallText, NoCallForABadTleOrSecondsThatAreNotANumber) {
  EXPECT_FALSE(tle2geoCallText(withCharacter(kTle, 20, '"'), "0.0"));
  EXPECT_FALSE(tle2geoCallText(withCharacter(kTle, 20, '\\'), "0.0"));
  EXPECT_FALSE(tle2geoCallText(kLine1 + "\n" + kLine2, "0.0"));
  EXPECT_FALSE(tle2geoCallText("", "0.0"));
  // Seconds must be a complete decimal literal: no empty or non-finite words, bare dot, dangling
  // exponent, trailing space, hex or extra code.
  for (const char* seconds : {"", "nan", "inf", "-", "1.", ".5", "1e", "0);alert(1", "1 ", "0x10"})
    EXPECT_FALSE(tle2geoCallText(kTle, seconds)) << seconds;
  // Integers, negatives, fractions and exponent forms, including the texts doubleText writes, are
  // all accepted.
  for (const char* seconds : {"0", "-5", "61.25", "1e-05", "4e+16"})
    EXPECT_TRUE(tle2geoCallText(kTle, seconds)) << seconds;
}

}  // namespace
