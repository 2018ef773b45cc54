// The record parsers: the streaming catalogue reader against the app's JSON reader, the text
// record form, the TLE intake check and the categories text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/Utf8Text.h"
#include "main_screen/catalogue/CatalogueJsonParser.h"
#include "main_screen/catalogue/CatalogueRecords.h"

namespace {

const std::string kLine1 = "1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009";
const std::string kLine2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

// What the catalogue reads as with the app's document reader (the reference behaviour).
std::optional<ParsedCatalogue> referenceParse(const std::string& text) {
  json::Reader doc = json::Reader::parse(text);
  if (!doc["satellites"].isArray()) return std::nullopt;
  ParsedCatalogue out;
  for (const json::Reader& r : doc["satellites"].array())
    out.rows.append(r["satID"].text(), r["satName"].text(), r["country"].text(),
                    r["purpose"].text(), r["tle"].text(), r["launchDate"].text(), r["norad"].text(),
                    r["orbit"].integer(), r["decayDate"].text(), r["intldes"].text(),
                    r["period"].text());
  out.cacheCreatedTime = doc["cacheCreatedTime"].integer();
  return out;
}

void expectSameRows(const CatalogueRows& a, const CatalogueRows& b) {
  EXPECT_EQ(a.satID, b.satID);
  EXPECT_EQ(a.satName, b.satName);
  EXPECT_EQ(a.satCountry, b.satCountry);
  EXPECT_EQ(a.satPurpose, b.satPurpose);
  EXPECT_EQ(a.satTLE, b.satTLE);
  EXPECT_EQ(a.satLaunch, b.satLaunch);
  EXPECT_EQ(a.satNorad, b.satNorad);
  EXPECT_EQ(a.orbit, b.orbit);
  EXPECT_EQ(a.decayDate, b.decayDate);
  EXPECT_EQ(a.intldes, b.intldes);
  EXPECT_EQ(a.period, b.period);
  EXPECT_EQ(a.tleUsable, b.tleUsable);
}

TEST(CatalogueJsonParser, AgreesWithTheDocumentReader) {
  const std::string tle = kLine1 + "\\r\\n" + kLine2;
  const std::vector<std::string> cases = {
      // Plain record, numbers where texts are expected, a decimal and big numbers.
      R"j({"cacheCreatedTime":1700000000,"satellites":[{"satID":"25544","satName":"ISS (ZARYA)",)j"
      R"j("country":3,"purpose":12,"tle":")j" +
          tle +
          R"j(","launchDate":"11/20/1998","norad":25544,"orbit":1,"decayDate":null,)j"
          R"j("intldes":"1998-067A","period":92.9}]})j",
      R"j({"satellites":[{"satID":-0,"period":1e2,"norad":12345678901234567890,"orbit":"2"},)j"
      R"j({"satID":1.5e-7,"orbit":3.9,"period":-12.0,"norad":99999999999999999999999}]})j",
      // Escapes, non-ASCII text and a surrogate pair; keys given with escapes and twice.
      R"j({"satellites":[{"sat\u0049D":"7","satName":"caf\u00e9 \ud83d\ude80 \"q\" \/","satName":"é✓",)j"
      R"j("orbit":true,"intldes":false,"country":{"a":[1,{"b":[]}]},"purpose":[1,2]}]})j",
      // Elements that are not objects, unknown members, orbit in odd forms.
      R"j({"other":{"x":[[],[{}]]},"satellites":[1,"x",null,[],{},{"orbit":"12abc"},{"orbit":null}]})j",
      // Key order, cacheCreatedTime as text, satellites given twice (the last counts).
      R"j(  {"satellites":[{"satID":"1"}],"cacheCreatedTime":"86400","satellites":[{"satID":"2"}]} )j",
      "\xEF\xBB\xBF{\"satellites\":[]}",
      // Not a catalogue.
      R"j({"satellites":{"satID":"1"}})j",
      R"j({"satellites":[{"satID":"1"}],"satellites":7})j",
      R"j([{"satellites":[]}])j",
      R"j({})j",
      "",
      "null",
      "<html>500</html>",
      // Not JSON: truncated, trailing text, bad literal, bad number, control character, bad
      // escape, lone surrogate, bad UTF-8, trailing comma, leading zero.
      R"j({"satellites":[{"satID":"1"})j",
      R"j({"satellites":[]} x)j",
      R"j({"satellites":[tru]})j",
      R"j({"satellites":[-]})j",
      "{\"satellites\":[\"a\tb\"]}",
      R"j({"satellites":["\x"]})j",
      R"j({"satellites":["\ud83d"]})j",
      R"j({"satellites":["\udc00"]})j",
      "{\"satellites\":[\"\xC0\xAF\"]}",
      "{\"satellites\":[\"\xED\xA0\x80\"]}",
      R"j({"satellites":[1,]})j",
      R"j({"satellites":[01]})j",
      R"j({"satellites":[1.]})j",
      R"j({"satellites":[{"a":1,}]})j",
      R"j({"satellites":[{"a" 1}]})j",
      R"j({"satellites":[]})j"
      R"j({})j",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    auto expected = referenceParse(text);
    auto actual = parseCatalogueJson(text);
    ASSERT_EQ(expected.has_value(), actual.has_value());
    // The stored copy written in the same pass: the file form of the rows read, "" for none.
    std::string stored = "left over";
    auto withStored = parseCatalogueJson(text, &stored);
    ASSERT_EQ(withStored.has_value(), actual.has_value());
    if (!expected) {
      EXPECT_EQ(stored, "");
      continue;
    }
    EXPECT_EQ(expected->cacheCreatedTime, actual->cacheCreatedTime);
    expectSameRows(expected->rows, actual->rows);
    expectSameRows(withStored->rows, actual->rows);
    EXPECT_EQ(stored, nlohmann::json(catalogueJsonText(*actual)).dump());
  }
}

// The copy to store comes out of the reading pass itself: the same bytes as the JSON library
// writes for the catalogue's text as one string value, with each row as the catalogue keeps it
// (an element set's lone line feed taken as CR LF, a long text cut), whatever order the keys
// came in, with keys given twice, a second "satellites" array, long texts with escapes late in
// them, and the save time before, after or without the array. A text cut off or broken gives
// no rows and no copy.
TEST(CatalogueJsonParser, TheCopyToStoreIsWrittenInTheReadingPass) {
  const std::string lf = kLine1 + "\\n" + kLine2;
  const std::string crlf = kLine1 + "\\r\\n" + kLine2;
  const std::string longName = std::string(1100, 'n') + "\\\"\\u00e9\\\\";
  const std::string record = R"j({"period":"92.9","intldes":"1998-067A","decayDate":"",)j"
                             R"j("orbit":1,"norad":"25544","launchDate":"11/20/1998","tle":")j" +
                             crlf +
                             R"j(","purpose":"12","country":"3","satName":"ISS",)j"
                             R"j("satID":"25544"})j";
  struct Case {
    std::string text;
    size_t rows;  // 0 with `read` false: not a catalogue
    bool read;
  };
  const std::vector<Case> cases = {
      {R"j({"satellites":[)j" + record + "," + record + R"j(],"cacheCreatedTime":1700000000})j", 2,
       true},
      {R"j({"cacheCreatedTime":"86400","satellites":[{"satID":"1","tle":")j" + lf +
           R"j("},{"satName":")j" + longName + R"j(","satName":")j" + longName +
           R"j(x","x":[{"y":"\"z"}]}]})j",
       2, true},
      {R"j({"satellites":[{"satID":"gone"}],"satellites":[)j" + record + R"j(,7,null,{}]})j", 4,
       true},
      {R"j({"satellites":[]})j", 0, true},
      {R"j({"satellites":[)j" + record + "," + record, 0, false},
      {R"j({"satellites":[)j" + record + R"j(],"cacheCreatedTime":})j", 0, false},
      {R"j({"satellites":[)j" + record + R"j(],"satellites":1})j", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 120));
    std::string stored = "left over";
    const auto parsed = parseCatalogueJson(c.text, &stored);
    ASSERT_EQ(parsed.has_value(), c.read);
    if (!parsed) {
      EXPECT_EQ(stored, "");
      continue;
    }
    ASSERT_EQ(parsed->rows.size(), c.rows);
    EXPECT_EQ(stored, nlohmann::json(catalogueJsonText(*parsed)).dump());
    expectSameRows(parsed->rows, parseCatalogueJson(c.text)->rows);
  }
  // The element set with a lone line feed is kept, and stored, with CR LF; the long name is cut.
  std::string stored;
  const auto parsed = parseCatalogueJson(cases[1].text, &stored);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->rows.satTLE[0], kLine1 + "\r\n" + kLine2);
  EXPECT_LT(parsed->rows.satName[1].size(), 1100u);
  EXPECT_NE(stored.find(kLine1 + "\\\\u000d\\\\u000a" + kLine2), std::string::npos);
}

// The stored copy of a catalogue: its exact form for a plain record, and texts with every kind
// of character that needs escaping read back by the app's document reader as they were.
TEST(CatalogueJsonText, StoredCopyReadsBackAsTheRowsItWasWrittenFrom) {
  ParsedCatalogue plain;
  plain.cacheCreatedTime = 1700000000;
  plain.rows.append("25544", "ISS", "3", "12", kLine1 + "\r\n" + kLine2, "11/20/1998", "25544", 1,
                    "", "1998-067A", "92.9");
  EXPECT_EQ(catalogueJsonText(plain),
            R"({"satellites":[{"satID":"25544","satName":"ISS","country":"3","purpose":"12",)"
            R"("tle":")" +
                kLine1 + R"(\u000d\u000a)" + kLine2 +
                R"(","launchDate":"11/20/1998","norad":"25544","decayDate":"","intldes":)"
                R"("1998-067A","period":"92.9","orbit":1}],"cacheCreatedTime":1700000000})");

  const std::vector<std::string> texts = {
      "",
      "\"",
      "\\",
      "a\"b\\c\"",
      std::string("\x01\x1f\x7f", 3),
      "tab\tnew\nline\r",
      std::string(1, '\0') + "nul",
      "caf\xC3\xA9 \xF0\x9F\x9A\x80",
      std::string(300, 'x') + "\"",
  };
  const ParsedCatalogue empty;
  ParsedCatalogue tricky;
  tricky.cacheCreatedTime = -5;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    const std::string& u = texts[(i + 3) % texts.size()];
    tricky.rows.append(t, u, t + u, u + t, t, u, t, static_cast<int64_t>(i) - 4, u, t, u);
  }
  const std::string stored = catalogueJsonText(tricky);
  const auto readBack = referenceParse(stored);
  ASSERT_TRUE(readBack) << stored;
  EXPECT_EQ(readBack->cacheCreatedTime, -5);
  expectSameRows(readBack->rows, tricky.rows);
  ASSERT_TRUE(parseCatalogueJson(stored));
  expectSameRows(parseCatalogueJson(stored)->rows, tricky.rows);

  // The file form is what the JSON library writes for the text as one string value (the form
  // Storage keeps texts in), for both catalogues and an empty one.
  for (const ParsedCatalogue* catalogue : {&std::as_const(plain), &std::as_const(tricky), &empty}) {
    EXPECT_EQ(storedCatalogueFileText(*catalogue),
              nlohmann::json(catalogueJsonText(*catalogue)).dump());
  }
}

TEST(CatalogueJsonParser, DeepNestingIsSkippedWithoutRecursion) {
  std::string deep = R"j({"x":)j" + std::string(200000, '[') + std::string(200000, ']') +
                     R"j(,"satellites":[{"satID":"5"}]})j";
  auto parsed = parseCatalogueJson(deep);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->rows.satID, std::vector<std::string>{"5"});
  deep.pop_back();
  EXPECT_FALSE(parseCatalogueJson(deep));
}

// One rule of well-formed UTF-8 serves the reply check and the catalogue reader's strings.
TEST(Utf8Text, ReplyCheckAndCatalogueReaderShareOneRule) {
  struct Case {
    std::string bytes;
    size_t firstLength;  // of the sequence that opens the bytes; 0 when it is not well formed
    bool text;
  };
  const std::vector<Case> cases = {
      {"", 0, true},
      {"a", 1, true},
      {"\xC3\xA9", 2, true},           // e acute
      {"\xE2\x9C\x93", 3, true},       // check mark
      {"\xF0\x9F\x9A\x80", 4, true},   // rocket, the highest plane's lowest lead
      {"\xF4\x8F\xBF\xBF", 4, true},   // U+10FFFF, the last code point
      {"\xED\x9F\xBF", 3, true},       // U+D7FF, just below the surrogates
      {"\xC0\xAF", 0, false},          // overlong "/"
      {"\xC1\xBF", 0, false},          // overlong
      {"\xE0\x80\xAF", 0, false},      // overlong three-byte form
      {"\xF0\x8F\xBF\xBF", 0, false},  // overlong four-byte form
      {"\xED\xA0\x80", 0, false},      // a surrogate
      {"\xF4\x90\x80\x80", 0, false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, false},  // lead byte past the range
      {"\xFF", 0, false},
      {"\x80", 0, false},              // a continuation byte alone
      {"\xE2\x9C", 0, false},          // cut short
      {"\xE2\x28\xA1", 0, false},      // a second byte that does not continue
      {"\xF0\x9F\x9A\x28", 0, false},  // a last byte that does not continue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8SequenceLength(c.bytes), c.firstLength);
    EXPECT_EQ(isUtf8Text(c.bytes), c.text);
    EXPECT_EQ(isUtf8Text("ok " + c.bytes + " ok"), c.text);
    // The catalogue reader takes a name with these bytes exactly when they are text.
    const auto parsed = parseCatalogueJson("{\"satellites\":[{\"satName\":\"" + c.bytes + "\"}]}");
    ASSERT_EQ(parsed.has_value(), c.text);
    if (parsed) {
      EXPECT_EQ(parsed->rows.satName, std::vector<std::string>{c.bytes});
    }
  }
}

TEST(TleIntake, ChecksAndNormalisesTheTwoLines) {
  struct Case {
    std::string tle;
    bool usable;
    std::string stored;
  };
  const std::string crlf = kLine1 + "\r\n" + kLine2;
  const std::vector<Case> cases = {
      {crlf, true, crlf},
      {kLine1 + "\n" + kLine2, true, crlf},
      {kLine1 + "\r" + kLine2, false, kLine1 + "\r" + kLine2},
      {kLine1 + "\r\n" + kLine2 + "\r\n", false, kLine1 + "\r\n" + kLine2 + "\r\n"},
      {kLine1.substr(0, 68) + "\r\n" + kLine2, false, kLine1.substr(0, 68) + "\r\n" + kLine2},
      // Characters outside the TLE alphabet (a quote, a backslash, lower case).
      {kLine1.substr(0, 68) + "'\r\n" + kLine2, false, kLine1.substr(0, 68) + "'\r\n" + kLine2},
      {kLine1 + "\r\n" + kLine2.substr(0, 68) + "\\", false,
       kLine1 + "\r\n" + kLine2.substr(0, 68) + "\\"},
      {kLine1 + "\n" + kLine2.substr(0, 68) + "a", false,
       kLine1 + "\n" + kLine2.substr(0, 68) + "a"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tle);
    std::string tle = c.tle;
    EXPECT_EQ(c.usable, checkTleText(tle));
    EXPECT_EQ(c.stored, tle);
  }
}

// The checksum digit a line of 68 characters needs (digits count their value, "-" one).
char checksumDigit(const std::string& line) {
  int sum = 0;
  for (size_t i = 0; i < 68; ++i) {
    if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
    if (line[i] == '-') sum += 1;
  }
  return static_cast<char>('0' + sum % 10);
}

// A line with one column range replaced and its checksum made right again, so that only the
// replaced columns can fail the check.
std::string withColumns(std::string line, size_t first, const std::string& text) {
  line.replace(first, text.size(), text);
  line[68] = checksumDigit(line);
  return line;
}

TEST(TleIntake, PublishedElementSetsPass) {
  // Element sets as published (SGP4 verification sets and the ISS example), checksums included.
  const std::vector<std::pair<std::string, std::string>> published = {
      {"1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
       "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537"},
      {"1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
       "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667"},
      {"1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814",
       "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380"},
      {"1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    87",
       "2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518  1058"},
      {"1 11801U          80230.29629788  .01431103  00000-0  14311-1      13",
       "2 11801  46.7916 230.4354 7318036  47.4722  10.4117  2.28537848    13"},
  };
  for (const auto& [line1, line2] : published) {
    std::string tle = line1 + "\r\n" + line2;
    EXPECT_TRUE(checkTleText(tle)) << line1;
  }
}

TEST(RowPeriod, PublishedElementSetsGiveTheirPeriodInMinutes) {
  // The service writes a row's period as 1440 / mean motion (revolutions a day, line 2 columns
  // 53-63) with two decimals. Worked by hand:
  //   ISS, 15.72125391 rev/day: 1440 / 15.72125391 = 91.5957 min -> "91.60"; the card's track
  //   then spans 91.60 x 60 = 5496 s in steps of 5496 / 180 = 30.5 -> 30 s.
  //   Molniya 1-83 (09880), 2.00813614 rev/day: 1440 / 2.00813614 = 717.0829 min -> "717.08".
  //   Vanguard 1 (00005), 10.82419157 rev/day: 1440 / 10.82419157 = 133.0353 min -> "133.04".
  const struct {
    std::string line2;
    std::string periodText;
    double minutes;
  } published[] = {
      {"2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537", "91.60", 91.5957},
      {"2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380", "717.08", 717.0829},
      {"2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667", "133.04", 133.0353},
  };
  for (const auto& set : published) {
    const double meanMotion = std::stod(set.line2.substr(52, 11));
    EXPECT_NEAR(1440 / meanMotion, set.minutes, 1e-4) << set.line2;
    EXPECT_NEAR(periodMinutes(set.periodText), set.minutes, 0.005) << set.periodText;
  }
  const double iss = periodMinutes("91.60");
  EXPECT_EQ(5496, static_cast<int64_t>(iss * 60));
  EXPECT_EQ(30, static_cast<int64_t>(iss * 60 / 180));
}

TEST(RowPeriod, TextThatIsNoNumberReadsAsNoPeriod) {
  const std::pair<const char*, double> cases[] = {
      {"92.68", 92.68}, {"+92.68", 92.68}, {"9.268e1", 92.68}, {"92", 92},    {"0", 0},
      {"", 0},          {"abc", 0},        {"92.68 ", 0},      {" 92.68", 0}, {"92,68", 0},
      {"92.68min", 0},  {"+-92.68", 0},    {"nan", 0},         {"inf", 0},    {"1e400", 0},
  };
  for (const auto& [text, minutes] : cases) EXPECT_DOUBLE_EQ(minutes, periodMinutes(text)) << text;
}

TEST(TleIntake, LinesThatAreNoElementSetFail) {
  const std::string l1 = "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753";
  const std::string l2 = "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667";
  struct Case {
    const char* name;
    std::string line1, line2;
  };
  const std::vector<Case> cases = {
      {"lines swapped", l2, l1},
      {"line number 3", withColumns(l1, 0, "3"), l2},
      {"satellite numbers differ", l1, withColumns(l2, 2, "00006")},
      {"satellite number of blanks", withColumns(l1, 2, "     "), withColumns(l2, 2, "     ")},
      {"classification not U, C or S", withColumns(l1, 7, "X"), l2},
      {"checksum of line 1 off by one", l1.substr(0, 68) + "4", l2},
      {"checksum of line 2 off by one", l1, l2.substr(0, 68) + "8"},
      {"checksum a letter", l1.substr(0, 68) + "A", l2},
      {"epoch year a letter", withColumns(l1, 18, "0O"), l2},
      {"epoch day 0", withColumns(l1, 20, "000.00000000"), l2},
      {"epoch day 400", withColumns(l1, 20, "400.78495062"), l2},
      {"epoch of blanks", withColumns(l1, 18, "   .        "), l2},
      {"epoch with two points", withColumns(l1, 20, "179.784.5062"), l2},
      {"first derivative with an E", withColumns(l1, 33, " .0000E023"), l2},
      {"drag term without exponent sign", withColumns(l1, 53, " 2809814"), l2},
      {"second derivative with a point", withColumns(l1, 44, " 00.00-0"), l2},
      {"element set number a letter", withColumns(l1, 64, " 47E"), l2},
      {"blank column holds a digit", withColumns(l1, 32, "1"), l2},
      {"inclination 190", l1, withColumns(l2, 8, "190.2682")},
      {"inclination negative", l1, withColumns(l2, 8, "-34.2682")},
      {"node of 360", l1, withColumns(l2, 17, "360.0000")},
      {"eccentricity with a blank", l1, withColumns(l2, 26, "18596 7")},
      {"eccentricity negative", l1, withColumns(l2, 26, "-859667")},
      {"mean motion 0", l1, withColumns(l2, 52, " 0.00000000")},
      {"mean motion negative", l1, withColumns(l2, 52, "-0.82419157")},
      {"mean motion missing", l1, withColumns(l2, 52, "  .        ")},
      {"revolution number with a sign", l1, withColumns(l2, 63, "4-366")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.line1.size(), 69u);
    ASSERT_EQ(c.line2.size(), 69u);
    std::string tle = c.line1 + "\r\n" + c.line2;
    const std::string asSent = tle;
    EXPECT_FALSE(checkTleText(tle));
    EXPECT_EQ(tle, asSent);
  }

  // Lines of digits, signs, "E", points and blanks with the right line numbers and checksums:
  // what hung the propagation. None reads as an element set.
  std::mt19937 random(12);
  const std::string alphabet = "0123456789+-.E ";
  for (int i = 0; i < 2000; ++i) {
    std::string lines[2];
    for (int n = 0; n < 2; ++n) {
      std::string& line = lines[n];
      line.assign(69, ' ');
      for (char& c : line) c = alphabet[random() % alphabet.size()];
      line[0] = static_cast<char>('1' + n);
      line[1] = ' ';
      line[68] = checksumDigit(line);
    }
    std::string tle = lines[0] + "\r\n" + lines[1];
    EXPECT_FALSE(checkTleText(tle)) << tle;
  }
}

TEST(SatelliteRecordText, ReadsWholeRecordsOnly) {
  const std::string rec =
      "1>A>3>12>" + kLine1 + "\r\n" + kLine2 + ">01/01/2000>100>1>>2000-001A>90.5>";
  struct Case {
    std::string text;
    std::vector<std::string> ids;
    std::vector<int64_t> orbits;
  };
  const std::vector<Case> cases = {
      {rec, {"1"}, {1}},
      {rec + "2>B>3>12>tle>d>101>x>>i>p>", {"1", "2"}, {1, 0}},
      {rec + "2>B>3>12>tle>d>101>+4>>i>p", {"1"}, {1}},
      {"1>A>3>12>tle>d>100>1>>i>", {}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CatalogueRows rows = parseSatelliteRecordText(c.text);
    EXPECT_EQ(c.ids, rows.satID);
    EXPECT_EQ(c.orbits, rows.orbit);
    EXPECT_EQ(rows.size(), rows.period.size());
  }
  CatalogueRows rows = parseSatelliteRecordText(rec);
  EXPECT_EQ(rows.satTLE[0], kLine1 + "\r\n" + kLine2);
  EXPECT_EQ(rows.tleUsable[0], 1);
  EXPECT_EQ(rows.period[0], "90.5");
  EXPECT_EQ(rows.decayDate[0], "");
}

TEST(SatelliteRecordJson, TextFormKeepsRecordOrderAndTheTleLineBreak) {
  json::Reader record = json::Reader::parse(
      R"j({"period":"90","satID":7,"tle":"a\r\nb","orbit":1,"satName":"N","decayDate":null})j");
  EXPECT_EQ(recordTextFromJson(record), "7>N>>>a\r\nb>>>1>>>90>");
  CatalogueRows rows;
  appendRecordJson(rows, record);
  appendRecordJson(rows, json::Reader::parse(R"j({"satID":"8","orbit":1.5})j"));
  EXPECT_EQ(rows.satID, (std::vector<std::string>{"7", "8"}));
  // The orbit reads as the text form would: "1.5" is not a decimal integer.
  EXPECT_EQ(rows.orbit, (std::vector<int64_t>{1, 0}));
}

TEST(CategoriesText, GroupsPurposesAndOrigins) {
  const std::string purposes = "5>Comms>10>d>w>i>7>Nav>3>d>w>i>61>Debris>900>d> > >9>Tail>";
  const std::string origins = "1>USA>100>d>2>Russia>90>d>3>";
  auto tables = parseCategoriesText(purposes + "|" + origins + "|extra");
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->purposeID, (std::vector<std::string>{"5", "7", "61"}));
  EXPECT_EQ(tables->purposeImagelink[2], " ");
  EXPECT_EQ(tables->debrisIndex, 2);
  EXPECT_EQ(tables->countries, (std::vector<std::string>{"USA", "Russia"}));
  EXPECT_EQ(tables->countryDesc.size(), 2u);

  auto noDebris = parseCategoriesText("5>Comms>10>d>w>i>|1>USA>100>d>");
  ASSERT_TRUE(noDebris);
  EXPECT_EQ(noDebris->debrisIndex, -1);

  for (const std::string& unusable :
       {std::string(""), purposes + origins, "5>Comms>10>d>|" + origins, purposes + "|1>USA>",
        std::string("|")}) {
    SCOPED_TRACE(unusable);
    EXPECT_FALSE(parseCategoriesText(unusable));
  }
}

// `count` copies of `piece`.
std::string repeated(const std::string& piece, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

TEST(CatalogueTexts, EveryTextColumnIsKeptCutAsTheScreensCutIt) {
  // A megabyte of two-byte letters: kept as the first 1,024 bytes (512 letters, no letter split)
  // and "…"; a text of exactly 1,024 bytes is kept whole.
  const std::string huge = repeated("\xC3\xA9", 1 << 19);
  const std::string kept = repeated("\xC3\xA9", 512) + "\xE2\x80\xA6";
  const std::string fits = std::string(1023, 'a') + "b";
  const char* keys[] = {"satID", "satName", "country",   "purpose", "tle",   "launchDate",
                        "norad", "orbit",   "decayDate", "intldes", "period"};
  for (size_t field = 0; field < 11; ++field) {
    if (field == 7) continue;  // the orbit flag is a number
    for (const auto& [given, expected] : {std::pair{huge, kept}, std::pair{fits, fits}}) {
      SCOPED_TRACE(std::string(keys[field]) + " of " + std::to_string(given.size()) + " bytes");
      std::vector<std::string> fields = {"1", "A", "3", "12", "tle", "d", "100", "1", "", "i", "p"};
      fields[field] = given;
      std::string text;
      for (const auto& f : fields) text += f + ">";
      nlohmann::ordered_json record;
      for (size_t k = 0; k < 11; ++k) record[keys[k]] = fields[k];
      CatalogueRows fromJson;
      appendRecordJson(fromJson, json::Reader::parse(record.dump()));
      for (const CatalogueRows& rows : {parseSatelliteRecordText(text), fromJson}) {
        ASSERT_EQ(rows.size(), 1u);
        const std::vector<std::string> columns = {
            rows.satID[0],     rows.satName[0],   rows.satCountry[0], rows.satPurpose[0],
            rows.satTLE[0],    rows.satLaunch[0], rows.satNorad[0],   "1",
            rows.decayDate[0], rows.intldes[0],   rows.period[0]};
        EXPECT_EQ(columns[field], expected);
      }
    }
  }
  // The stored copy holds the cut texts: it reads back as the rows.
  ParsedCatalogue catalogue;
  catalogue.rows = parseSatelliteRecordText("1>" + huge + ">3>12>tle>d>100>1>>" + huge + ">p>");
  const std::string stored = catalogueJsonText(catalogue);
  EXPECT_LT(stored.size(), 4096u);
  const auto again = parseCatalogueJson(stored);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->rows.satName, (std::vector<std::string>{kept}));
  EXPECT_EQ(again->rows.intldes, (std::vector<std::string>{kept}));
}

TEST(CategoriesText, FieldsAreCutAndTheStoredFormKeepsTheGroups) {
  const std::string huge(1 << 20, 'x');
  const std::string name = std::string(1024, 'x') + "\xE2\x80\xA6";
  const std::string description = std::string(8192, 'x') + "\xE2\x80\xA6";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> purposes, purposeDesc, purposeWeblink, countries, countryDesc;
  };
  const Case cases[] = {
      {"short texts stay",
       "5>Comms>10>d>w>i>|1>USA>100>e>",
       {"Comms"},
       {"d"},
       {"w"},
       {"USA"},
       {"e"}},
      {"a purpose's name",
       "5>" + huge + ">10>d>w>i>|1>USA>100>e>",
       {name},
       {"d"},
       {"w"},
       {"USA"},
       {"e"}},
      {"a purpose's description and link",
       "5>C>10>" + huge + ">" + huge + ">i>|1>USA>100>e>",
       {"C"},
       {description},
       {description},
       {"USA"},
       {"e"}},
      {"an origin's name and description",
       "5>C>10>d>w>i>|1>" + huge + ">100>" + huge + ">",
       {"C"},
       {"d"},
       {"w"},
       {name},
       {description}},
      {"the second group's fields",
       "5>C>10>d>w>i>7>" + huge + ">3>" + huge + ">w>i>|1>U>1>e>",
       {"C", name},
       {"d", description},
       {"w", "w"},
       {"U"},
       {"e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bounded = boundedCategoriesText(c.text);
    for (const std::string& text : {c.text, bounded}) {
      const auto tables = parseCategoriesText(text);
      ASSERT_TRUE(tables);
      EXPECT_EQ(tables->purposes, c.purposes);
      EXPECT_EQ(tables->purposeDesc, c.purposeDesc);
      EXPECT_EQ(tables->purposeWeblink, c.purposeWeblink);
      EXPECT_EQ(tables->countries, c.countries);
      EXPECT_EQ(tables->countryDesc, c.countryDesc);
    }
    EXPECT_LT(bounded.size(), 4 * 8200u);
    if (c.text.size() < 100) {
      EXPECT_EQ(bounded, c.text);
    }
  }
  // Whatever follows the two groups is cut too, and the separators stay where they were.
  EXPECT_EQ(boundedCategoriesText("a>b|c>d|" + huge + ">"), "a>b|c>d|" + name + ">");
}

}  // namespace
