// Letter case folding for caseless search, checked against the folds of the Unicode character
// database (CaseFolding.txt, written out by hand below), and the three searches that use it.
#include <gtest/gtest.h>

#include "common/TextFold.h"

namespace {

TEST(TextFoldTest, FoldsEveryScriptWithCase) {
  struct Case {
    std::string text;
    std::string folded;
  };
  const Case cases[] = {
      {"", ""},
      {"ISS (ZARYA)", "iss (zarya)"},
      {"NOAA 19 deb", "noaa 19 deb"},
      {"12345-+/>", "12345-+/>"},
      // Latin with accents, one code point each and with a combining mark.
      {"\u00c9CLAIR \u00d1AND\u00da", "\u00e9clair \u00f1and\u00fa"},  // ÉCLAIR ÑANDÚ
      {"E\u0301", "e\u0301"},                                          // E + combining acute
      {"\u00c5\u00d8\u00c6", "\u00e5\u00f8\u00e6"},                    // ÅØÆ
      // Full folds that lengthen the text.
      {"STRA\u00dfE", "strasse"},  // STRAßE
      {"\u1e9e", "ss"},            // capital sharp s
      {"\ufb01", "fi"},            // ﬁ ligature
      {"\u0130", "i\u0307"},       // İ: i + combining dot above
      // Greek, final sigma included; Cyrillic; Armenian.
      {"\u03a3\u0399\u0393\u039c\u0391\u03c2", "\u03c3\u03b9\u03b3\u03bc\u03b1\u03c3"},
      {"\u041c\u0418\u0420-1", "\u043c\u0438\u0440-1"},  // МИР-1
      {"\u0531\u0532", "\u0561\u0562"},                  // ԱԲ
      // Scripts without case stay as they are.
      {"\u5929\u5bae\u4e00\u53f7", "\u5929\u5bae\u4e00\u53f7"},  // 天宮一号
      {"\u0639\u0631\u0628", "\u0639\u0631\u0628"},
      // Text ends at a NUL byte.
      {std::string("AB\0CD", 5), "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(foldCase(c.text), c.folded);
  }
}

TEST(TextFoldTest, BrokenSequencesFoldWithoutReadingPastTheText) {
  const std::string marker = "\xff\xbf\xbf\xbf\xbf\xbf";
  struct Case {
    std::string text;
    std::string folded;
  };
  const Case cases[] = {
      {"\xff"
       "ISS",
       marker + "iss"},
      {"AB\xc3", "ab" + marker},
      {"\xe2\x82", marker},
      {"A\xc3(B", "a" + marker + "b"},  // the lead byte takes "(" with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(foldCase(c.text), c.folded);
  }
}

TEST(TextFoldTest, NeedleFoundIgnoringCase) {
  struct Case {
    const char* needle;
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {"", "anything", true},
      {"", "", true},
      {"iss", "25544>ISS (ZARYA)>", true},
      {"Zarya", "ISS (ZARYA)", true},
      {"zarya ", "ISS (ZARYA)", false},
      {"\u00e9clair", "\u00c9CLAIR 2", true},
      {"eclair", "\u00c9CLAIR 2", false},  // accents are not taken away
      {"strasse", "STRA\u00dfE", true},
      {"\u00df", "STRASSE", true},
      // μας, final sigma, in ΣΙΓΜΑΣ.
      {"\u03bc\u03b1\u03c2", "\u03a3\u0399\u0393\u039c\u0391\u03a3", true},
      {"\u043c\u0438\u0440", "\u041c\u0418\u0420-1", true},
      {"\u5bae", "\u5929\u5bae\u4e00\u53f7", true},
      {"ISS",
       "\xff"
       "iss",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.needle) + " in " + c.text);
    EXPECT_EQ(CaselessNeedle(c.needle).foundIn(c.text), c.found);
  }
}

}  // namespace
