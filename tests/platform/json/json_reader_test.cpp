// The lenient reader: typed reads of every kind of value, bad documents and safe chaining.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/json/Json.h"

namespace {

using json::Reader;

// The sample reply holds a mixed-kind array, numbers beyond the int64 range, and texts that hold
// numbers in valid, lenient and invalid forms.
const char* kReply = R"({
  "satellites": [
    {"satID": "25544", "tle": "1 25544U", "norad": 25544, "period": 92.5, "orbit": 1.0},
    {"satID": 17, "tle": null},
    "text", 3, true, [1, 2]
  ],
  "cacheCreatedTime": 1700000000,
  "flags": {"z": 1, "a": 2, "m": 3},
  "big": 18446744073709551615,
  "huge": 1e300,
  "tiny": 0.00001,
  "negative": -480.5,
  "textInt": "12", "signed": "-7", "plus": "+8", "mixed": "12abc", "fraction": "12.5",
  "padded": " 12", "overflow": "99999999999999999999", "empty": "",
  "yes": "YES", "one": "1", "no": "no", "zero": 0, "nan": "nan", "inf": "-inf",
  "truth": true, "falsity": false, "nothing": null
})";

// Row holds one key and the expected results of the four typed reads on it.
struct Row {
  const char* key;
  std::string text;
  int64_t integer;
  double number;
  bool boolean;
};

TEST(JsonReaderTest, TypedReadsOfEveryKind) {
  const Reader reply = Reader::parse(kReply);
  // integer() clamps big and huge values to the int64 maximum and truncates toward zero (-480.5
  // gives -480). A text gives an integer only if it is a strict whole number, so "12.5" and " 12"
  // give 0, but "12.5" still gives 12.5 as a number. boolean() is true for non-zero numbers, true,
  // "YES" and "1", and false for "12". Objects, arrays, null and missing keys read as "" and 0.
  const Row rows[] = {
      // key, text(), integer(), number(), boolean()
      {"cacheCreatedTime", "1700000000", 1700000000, 1700000000.0, true},
      {"big", "18446744073709551615", std::numeric_limits<int64_t>::max(), 1.8446744073709552e19,
       true},
      {"huge", "1e+300", std::numeric_limits<int64_t>::max(), 1e300, true},
      {"tiny", "1e-05", 0, 0.00001, true},
      {"negative", "-480.5", -480, -480.5, true},
      {"textInt", "12", 12, 12.0, false},
      {"signed", "-7", -7, -7.0, false},
      {"plus", "+8", 8, 8.0, false},
      {"mixed", "12abc", 0, 0.0, false},
      {"fraction", "12.5", 0, 12.5, false},
      {"padded", " 12", 0, 0.0, false},
      {"overflow", "99999999999999999999", 0, 1e20, false},
      {"empty", "", 0, 0.0, false},
      {"yes", "YES", 0, 0.0, true},
      {"one", "1", 1, 1.0, true},
      {"no", "no", 0, 0.0, false},
      {"zero", "0", 0, 0.0, false},
      {"nan", "nan", 0, 0.0, false},
      {"inf", "-inf", 0, 0.0, false},
      {"truth", "true", 1, 1.0, true},
      {"falsity", "false", 0, 0.0, false},
      {"nothing", "", 0, 0.0, false},
      {"missing", "", 0, 0.0, false},
      {"flags", "", 0, 0.0, false},
      {"satellites", "", 0, 0.0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    const Reader value = reply[row.key];
    EXPECT_EQ(value.text(), row.text);
    EXPECT_EQ(value.integer(), row.integer);
    EXPECT_DOUBLE_EQ(value.number(), row.number);
    EXPECT_EQ(value.boolean(), row.boolean);
  }
}

// text() of a whole double gives no fraction, so 1.0 reads "1", not the "1.0" that formatDouble
// writes.
TEST(JsonReaderTest, NumbersAsTextTakeTheirDecimalForm) {
  const Reader reply = Reader::parse(kReply);
  const auto first = reply["satellites"][0];
  EXPECT_EQ(first["norad"].text(), "25544");
  EXPECT_EQ(first["period"].text(), "92.5");
  EXPECT_EQ(first["orbit"].text(), "1");  // a whole double reads without a fraction
  EXPECT_EQ(first["orbit"].integer(), 1);
  EXPECT_EQ(reply["satellites"][1]["satID"].text(), "17");
}

// Indexing never fails. A missing entry, an index out of range or the wrong kind of value gives an
// empty Reader, and exists() tells a present null apart from a missing key.
TEST(JsonReaderTest, ChainsThroughMissingAndWrongKindsSafely) {
  const Reader reply = Reader::parse(kReply);
  EXPECT_EQ(reply["satellites"][0]["tle"].text(), "1 25544U");
  EXPECT_EQ(reply["satellites"][1]["tle"].text(), "");  // null
  EXPECT_TRUE(reply["satellites"][1]["tle"].exists());
  EXPECT_TRUE(reply["satellites"][1]["tle"].isNull());
  EXPECT_EQ(reply["satellites"][99]["tle"].text(), "");  // index out of range
  EXPECT_EQ(reply["satellites"][-1].text(), "");         // negative index
  EXPECT_EQ(reply["satellites"][2]["tle"].text(), "");   // key into a text
  EXPECT_EQ(reply["satellites"]["0"].text(), "");        // key into an array
  EXPECT_EQ(reply["flags"][0].text(), "");               // index into an object
  EXPECT_FALSE(reply["nope"]["deeper"][3]["still"].exists());
  EXPECT_EQ(reply["nope"]["deeper"][3]["still"].array().size(), 0u);
  // Index 5 is the inner array [1, 2], so its element 1 is 2.
  EXPECT_EQ(reply["satellites"][5][1].integer(), 2);
}

TEST(JsonReaderTest, AnythingButAnArrayReadsAsTheEmptyArray) {
  const Reader reply = Reader::parse(kReply);
  EXPECT_EQ(reply["satellites"].array().size(), 6u);
  // size() agrees with array().size(), and array() of any non-array value is empty.
  EXPECT_EQ(reply["satellites"].size(), 6u);
  for (const char* key : {"flags", "textInt", "cacheCreatedTime", "truth", "nothing", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(reply[key].array().empty());
  }
}

TEST(JsonReaderTest, KeysComeInDocumentOrder) {
  const Reader reply = Reader::parse(kReply);
  // keys() keeps the document's order, not sorted order, and dump() writes the object compactly in
  // that same order.
  EXPECT_EQ(reply["flags"].keys(), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_TRUE(reply["flags"].isObject());
  EXPECT_TRUE(reply["satellites"].keys().empty());
  EXPECT_EQ(reply["flags"].dump(), R"({"z":1,"a":2,"m":3})");
}

TEST(JsonReaderTest, TextThatIsNotJsonReadsAsAnEmptyDocument) {
  // The cases are empty text, an HTML page, an unclosed object, trailing text, a trailing comma,
  // single quotes and invalid UTF-8 bytes. Every one of them reads as a null document whose dump
  // is "null".
  for (const char* text : {"", "<html>502 Bad Gateway</html>", "-1", "{\"a\":1", "{\"a\":1} x",
                           "[1,2,]", "{'a':1}", "\xff\xfe"}) {
    SCOPED_TRACE(text);
    const Reader reply = Reader::parse(text);
    if (std::string(text) == "-1") {
      // A bare number is a JSON document of its own.
      EXPECT_EQ(reply.integer(), -1);
      continue;
    }
    EXPECT_TRUE(reply.isNull());
    EXPECT_EQ(reply["satellites"].array().size(), 0u);
    EXPECT_EQ(reply["cacheCreatedTime"].text(), "");
    EXPECT_EQ(reply.dump(), "null");
  }
}

// A Reader taken out of another one still reads correctly after the Reader it came from is
// destroyed.
TEST(JsonReaderTest, ReadersOutliveTheReaderTheyCameFrom) {
  Reader tle;
  {
    const Reader reply = Reader::parse(kReply);
    tle = reply["satellites"][0]["tle"];
  }
  EXPECT_EQ(tle.text(), "1 25544U");
}

TEST(JsonReaderTest, StrictIntegerAndNumberTexts) {
  struct Case {
    const char* text;
    std::optional<int64_t> integer;
    std::optional<double> number;
  };
  // parseInteger takes only an optional sign and digits within the int64 range. parseNumber also
  // takes an exponent and a leading dot, but rejects a trailing space, hex, nan, inf and values
  // beyond double's range such as 1e400.
  const Case cases[] = {
      {"0", 0, 0.0},
      {"-0", 0, -0.0},
      {"+5", 5, 5.0},
      {"9223372036854775807", std::numeric_limits<int64_t>::max(), 9223372036854775807.0},
      {"9223372036854775808", std::nullopt, 9223372036854775808.0},
      {"1e3", std::nullopt, 1000.0},
      {".5", std::nullopt, 0.5},
      {"+-5", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"5 ", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
      {"1e400", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json::parseInteger(c.text), c.integer);
    EXPECT_EQ(json::parseNumber(c.text), c.number);
  }
}

// The deepest nesting of a parsed document, walked on the document itself (the top level is 1).
size_t documentDepth(const json::Document& value) {
  // A scalar has depth 0, so "1" has depth 0 and "[]" has depth 1, since the loop adds nothing for
  // an empty container.
  if (!value.is_array() && !value.is_object()) return 0;
  size_t deepest = 0;
  for (const auto& element : value) deepest = std::max(deepest, documentDepth(element));
  return deepest + 1;
}

// Even levels open "[" and odd levels open {"k":, and the closers are chosen by the same parity in
// reverse. For example, nested(3) gives [{"k":[1]}].
std::string nested(size_t levels, const std::string& inner = "1") {
  std::string text;
  for (size_t i = 0; i < levels; ++i) text += i % 2 ? "{\"k\":" : "[";
  text += inner;
  for (size_t i = levels; i-- > 0;) text += i % 2 ? "}" : "]";
  return text;
}

TEST(JsonReaderTest, NestingIsCountedOutsideTextsOnly) {
  struct Case {
    std::string text;
    size_t limit;
  };
  const Case cases[] = {
      {"1", 0},
      {"[]", 1},
      {"[]", 0},
      {"[[],[[]],{}]", 2},
      {"[[],[[]],{}]", 3},
      // Brackets inside texts, escaped quotes and backslashes are no nesting.
      {R"(["[[[[", "\"[[[", "\\", {"a{": "}}]]"}])", 2},
      {R"(["[[[[", "\"[[[", "\\", {"a{": "}}]]"}])", 1},
      {R"({"\\\"{[": [{"x": "]"}]})", 3},
      {R"({"\\\"{[": [{"x": "]"}]})", 2},
      {nested(256), 256},
      {nested(257), 256},
      {nested(40, "\"[{[{\""), 39},
      {nested(40, "\"[{[{\""), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60) + " within " + std::to_string(c.limit));
    const auto reference = json::Document::parse(c.text);
    // nestingWithin must agree, for each limit, with the depth that a full parse measures. A text
    // of 40 levels passes at limit 40 and fails at 39, whatever brackets its inner string holds.
    EXPECT_EQ(json::nestingWithin(c.text, c.limit), documentDepth(reference) <= c.limit);
  }
}

TEST(JsonReaderTest, TooDeepADocumentReadsAsNotJson) {
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  const Case cases[] = {
      {"at the limit", nested(json::kMaxNesting), true},
      {"one level more", nested(json::kMaxNesting + 1), false},
      // The settings file that once stopped every start: valid JSON, 60,000 levels.
      {"60,000 levels", "{\"a\":" + std::string(60000, '[') + std::string(60000, ']') + "}", false},
      {"deep inside texts only", "[\"" + std::string(100000, '[') + "\"]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reader::parse and parseDocument both reject anything deeper than kMaxNesting. Brackets
    // inside a string, even 100,000 of them, do not count.
    const Reader reader = Reader::parse(c.text);
    EXPECT_EQ(reader.isArray() || reader.isObject(), c.read);
    EXPECT_EQ(json::parseDocument(c.text).has_value(), c.read);
    if (c.read) {
      // What is read can be copied and written out like any document.
      const json::Document copy = reader.document();
      // None of these inputs has whitespace, so the compact dump has the same length as the input.
      EXPECT_EQ(copy.dump().size(), c.text.size());
    }
  }
}

}  // namespace
