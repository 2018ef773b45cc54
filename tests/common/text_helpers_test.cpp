// Splitting delimited replies, and counting, cutting and indexing texts by user-perceived
// characters.
#include <gtest/gtest.h>

#include "common/TextClusters.h"
#include "common/TextSplit.h"

namespace {

using Pieces = std::vector<std::string>;

// Each case gives the split (empty pieces dropped) and the components (every piece kept). For
// "1,,2," the split is {"1","2"}, but the components are {"1","","2",""}, because the pieces
// between and after the commas stay. An empty text has no split pieces but one empty component.
TEST(TextSplitTest, SplitDropsEmptyPiecesAndComponentsKeepThem) {
  struct Case {
    std::string text;
    Pieces split;       // splitIds / splitFields / splitSections with the same separator
    Pieces components;  // every piece
  };
  const std::vector<Case> ids = {
      {"1,,2,", {"1", "2"}, {"1", "", "2", ""}},
      {"", {}, {""}},
      {",5", {"5"}, {"", "5"}},
      {"12", {"12"}, {"12"}},
      {",,,", {}, {"", "", "", ""}},
      {"-456,123", {"-456", "123"}, {"-456", "123"}},
  };
  for (const auto& c : ids) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(splitIds(c.text), c.split);
    // components() takes the separator as an argument, so the same cases check it against splitIds
    // with a comma.
    EXPECT_EQ(components(c.text, ","), c.components);
  }
  // A trailing separator leaves one trailing empty component: "1>2>" gives three pieces, not two.
  EXPECT_EQ(components("1>2>", ">"), (Pieces{"1", "2", ""}));
  EXPECT_EQ(components("-1>", ">"), (Pieces{"-1", ""}));
  EXPECT_EQ(splitFields(">a>>b>"), (Pieces{"a", "b"}));
  // splitSections cuts only at "|", so the ">" signs stay inside each section, and the trailing
  // "|" adds no empty section.
  EXPECT_EQ(splitSections("p1>p2>|o1>|"), (Pieces{"p1>p2>", "o1>"}));
  // A two-character separator is matched as one unit, so "a||b" gives two pieces with no empty
  // piece between the bars.
  EXPECT_EQ(components("a||b", "||"), (Pieces{"a", "b"}));
}

// The limit n counts clusters, not bytes or code points. The ellipsis is added after the first n
// clusters, so a cut result holds n+1 clusters: 41 letters at n=40 become 40 letters plus the
// ellipsis. At n=0, any non-empty text becomes the ellipsis alone.
TEST(TextClustersTest, TruncatedCountsUserPerceivedCharacters) {
  const std::string ellipsis = "\u2026";
  const std::string forty(40, 'a');
  // Two regional indicators join into one cluster, so three flags at n=2 keep two flags.
  const std::string flag = "\U0001F1FA\U0001F1F8";  // two regional indicators
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // ZWJ sequence
  const std::string eAcute = "e\u0301";                                     // e + combining acute
  struct Case {
    std::string label, text;
    size_t n;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"40 unchanged", forty, 40, forty},
      {"41 cut", forty + "b", 40, forty + ellipsis},
      {"empty", "", 40, ""},
      {"flags", flag + flag + flag, 2, flag + flag + ellipsis},
      {"family emoji is one", family + family, 1, family + ellipsis},
      {"family emoji fits", family, 1, family},
      {"combining marks", eAcute + eAcute + eAcute, 2, eAcute + eAcute + ellipsis},
      {"non-ASCII letters", "Ærøskøbing", 3, "Ærø" + ellipsis},
      {"n zero", "abc", 0, ellipsis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(truncated(c.text, c.n, ellipsis), c.expected);
  }
  // The joined family counts as 1, e plus combining acute as 1, and "x" as 1, which gives 3.
  EXPECT_EQ(characterCount(family + eAcute + "x"), 3u);
}

// The index counts clusters, so index 1 is the rocket that follows "a" and its combining mark. Any
// index at or past the end gives an empty string.
TEST(TextClustersTest, CharacterAtGivesWholeClusters) {
  const std::string text = "a\u0301\U0001F680z";
  EXPECT_EQ(characterAt(text, 0), "a\u0301");
  EXPECT_EQ(characterAt(text, 1), "\U0001F680");
  EXPECT_EQ(characterAt(text, 2), "z");
  EXPECT_EQ(characterAt(text, 3), "");
  EXPECT_EQ(characterAt("", 0), "");
}

}  // namespace
