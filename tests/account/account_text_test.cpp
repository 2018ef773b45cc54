// The account page's text rules: the contact query, the render-filter string, the sign-up
// checks, the title ladder and the readings of the account replies.
#include <gtest/gtest.h>

#include "account/AccountText.h"
#include "common/EmailAddress.h"

namespace {

using namespace account;

// contactQuery percent-encodes every byte outside letters, digits and -._~, so "@" becomes %40, a
// space %20 and "+" %2B, and UTF-8 bytes are encoded one by one; the email item keeps its "&" even
// with no name, and two empty values give just "?".
TEST(ContactQuery, EncodesValuesWithTheUnreservedSetOnly) {
  struct Case {
    std::string email, name, query;
  };
  const Case cases[] = {
      {"", "", "?"},
      {"ada@example.org", "", "?email=ada%40example.org&"},
      {"", "ada", "?name=ada"},
      {"ada@example.org", "ada lovelace", "?email=ada%40example.org&name=ada%20lovelace"},
      // UTF-8 bytes of "é" (C3 A9).
      {"", "Andr\xC3\xA9", "?name=Andr%C3%A9"},
      // A name cannot add or override items of the contact page, and "+" stays a plus.
      {"", "a&email=x", "?name=a%26email%3Dx"},
      {"", "a+b", "?name=a%2Bb"},
      {"", "-._~", "?name=-._~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email + " / " + c.name);
    EXPECT_EQ(contactQuery(c.email, c.name), c.query);
  }
}

TEST(RenderFilterString, DefaultSwitchAndRowToggles) {
  // The first field is the default: a "0" string becomes "1>61" and a "1" string becomes "0", and
  // any row tokens after it are dropped either way.
  EXPECT_EQ(toggledFilterDefault("0"), "1>61");
  EXPECT_EQ(toggledFilterDefault("1>61"), "0");
  EXPECT_EQ(toggledFilterDefault("0>12>-5"), "1>61");
  EXPECT_EQ(toggledFilterDefault("1>61>4>-7"), "0");

  // A sequence of toggles, each from the string before.
  struct Step {
    std::string token, after;
  };
  // Row toggles add a token that is absent and remove one that is present, keeping the default
  // field.
  std::string s = "0";
  const Step steps[] = {{"12", "0>12"}, {"-5", "0>12>-5"}, {"12", "0>-5"}, {"-5", "0"}};
  for (const auto& step : steps) {
    s = toggledFilterEntry(s, step.token);
    EXPECT_EQ(s, step.after) << step.token;
  }
  EXPECT_EQ(toggledFilterEntry("1>61", "4"), "1>61>4");
  EXPECT_EQ(toggledFilterEntry("1>61>4", "4"), "1>61");
  // Only the first match goes, and empty fields of the old string disappear.
  EXPECT_EQ(toggledFilterEntry("0>>7>3>7", "7"), "0>3>7");
  // Adding appends to the old string as it stands, so its trailing separator leaves an empty
  // field.
  EXPECT_EQ(toggledFilterEntry("0>", "3"), "0>>3");
}

TEST(RenderFilterString, RowStateUnderEitherFlag) {
  struct Case {
    std::string filter, token;
    bool shown;
  };
  // Under "0" a row shows only when its token is listed; under "1" a listed token hides it, and 61
  // is listed by default; a leading "2" shows nothing here. A token with "-" is a separate entry
  // from the one without.
  const Case cases[] = {
      {"0", "12", false},       {"0>12", "12", true},  {"0>12", "-12", false},
      {"0>-12", "-12", true},   {"1>61", "12", true},  {"1>61>12", "12", false},
      {"1>61>12", "-12", true}, {"1>61", "61", false}, {"2>5", "5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter + " " + c.token);
    EXPECT_EQ(filterShows(c.filter, c.token), c.shown);
  }
  // filterToken prefixes "-" when its flag is set.
  EXPECT_EQ(filterToken("12", false), "12");
  EXPECT_EQ(filterToken("12", true), "-12");
}

TEST(RenderFilterString, CountTexts) {
  // Labels are singular only for a count of 1; zero takes the plural.
  EXPECT_EQ(satelliteCountText("1"), "1 SATELLITE");
  EXPECT_EQ(satelliteCountText("0"), "0 SATELLITES");
  EXPECT_EQ(satelliteCountText("21"), "21 SATELLITES");
  EXPECT_EQ(foundLabel(1, false), "1 TYPE FOUND");
  EXPECT_EQ(foundLabel(12, true), "12 ORIGINS FOUND");
  EXPECT_EQ(foundLabel(0, false), "0 TYPES FOUND");
  EXPECT_EQ(settingsCountLabel(9), "9 SETTINGS");
  EXPECT_EQ(settingsCountLabel(1), "1 SETTING");
}

TEST(SignUpChecks, OrderFiltersAndUserPerceivedCharacters) {
  const std::string ok = "secret1";
  struct Case {
    std::string rawName, rawEmail, password, confirmation, message;
  };
  // e + combining acute, five times: 10 code points, 5 characters.
  std::string decomposed;
  // Five user-perceived characters though ten code points, so this password fails the
  // six-character minimum.
  for (int i = 0; i < 5; ++i) decomposed += "e\xCC\x81";
  // A waving hand with a skin-tone modifier, then one letter: 2 characters.
  const std::string emojiName =
      "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD"
      "a";
  const std::string letters64(64, 'a');
  // Names and e-mails both pass through userNameFilter, which drops space, ">" and "|", so "a b"
  // is two characters and "a @b.co" becomes a valid address; the name needs three characters, the
  // domain's last part two to 64 letters, and the password six characters, checked only after it
  // matches its confirmation.
  const Case cases[] = {
      {"ab", "a@b.co", ok, ok, "LONGER USERNAME REQUIRED"},
      {"a b", "a@b.co", ok, ok, "LONGER USERNAME REQUIRED"},
      {"a>b", "a@b.co", ok, ok, "LONGER USERNAME REQUIRED"},
      {"a|b", "a@b.co", ok, ok, "LONGER USERNAME REQUIRED"},
      {emojiName, "a@b.co", ok, ok, "LONGER USERNAME REQUIRED"},
      {"abc", "a@b.c", ok, ok, "VALID EMAIL REQUIRED"},
      {"abc", "a@b.co", ok, ok, ""},
      {"abc", "a@b." + letters64, ok, ok, ""},
      {"abc", "a@b." + letters64 + "a", ok, ok, "VALID EMAIL REQUIRED"},
      {"abc", "a @b.co", ok, ok, ""},
      {"abc", "a@b.co", "abc", "abd", "PASSWORDS DON'T MATCH"},
      {"abc", "a@b.co", "abcde", "abcde", "LONGER PASSWORD REQUIRED"},
      {"abc", "a@b.co", "abcdef", "abcdef", ""},
      {"abc", "a@b.co", decomposed, decomposed, "LONGER PASSWORD REQUIRED"},
      // The user name is checked first, whatever else fails.
      {"ab", "bad", "x", "y", "LONGER USERNAME REQUIRED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rawName + " | " + c.rawEmail + " | " + c.password);
    EXPECT_EQ(signUpProblem(userNameFilter(c.rawName), userNameFilter(c.rawEmail), c.password,
                            c.confirmation),
              c.message);
  }
  // personalFilter removes ">" and "|" but keeps spaces.
  EXPECT_EQ(personalFilter("a >b| c"), "a b c");
}

TEST(TitleLadderRule, StandingForPoints) {
  // Marks 0, 100 and 500: at 150 points the standing is number 2, Navigator, with 500 - 150 = 350
  // points to the next title.
  const TitleLadder ladder{.titles = {"Cadet", "Navigator", "Commander"},
                           .startMarks = {0, 100, 500},
                           .descriptions = {"d1", "d2", "d3"},
                           .links = {"https://l/1", "https://l/2", "https://l/3"}};
  struct Case {
    int64_t points;
    bool has;
    size_t number;
    std::string title, upcoming;
  };
  const Case cases[] = {
      {150, true, 2, "Navigator", "NEXT PROMOTION IN 350 POINTS:\nCommander"},
      {100, true, 2, "Navigator", "NEXT PROMOTION IN 400 POINTS:\nCommander"},
      {99, true, 1, "Cadet", "NEXT PROMOTION IN 1 POINTS:\nNavigator"},
      {0, true, 1, "Cadet", "NEXT PROMOTION IN 100 POINTS:\nNavigator"},
      {-1, false, 0, "", ""},
      // The top of the ladder is a title too, with no promotion ahead.
      {500, true, 3, "Commander", ""},
      {900, true, 3, "Commander", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    // The standing's link comes from the links list at the same position as its title.
    const auto standing = titleStanding(ladder, c.points);
    ASSERT_EQ(standing.has_value(), c.has);
    if (!standing) continue;
    EXPECT_EQ(standing->number, c.number);
    EXPECT_EQ(standing->title, c.title);
    EXPECT_EQ(standing->link, "https://l/" + std::to_string(c.number));
    EXPECT_EQ(upcomingText(*standing), c.upcoming);
  }
  // An empty ladder gives no standing at any points.
  EXPECT_FALSE(titleStanding(TitleLadder{}, 50));
  // Lists of unequal length are read only as far as all of them go.
  const TitleLadder uneven{.titles = {"A", "B", "C"},
                           .startMarks = {0, 10, 20, 30},
                           .descriptions = {"a", "b"},
                           .links = {"x"}};
  // The shortest list has one entry, so only "A" is read and, being last, it is the top.
  const auto standing = titleStanding(uneven, 25);
  ASSERT_TRUE(standing);
  EXPECT_EQ(standing->title, "A");
  EXPECT_TRUE(standing->top);
}

TEST(AccountReplies, LoginReplyNeedsTenFieldsAndAMemberId) {
  // Ten ">"-separated fields; an empty personal field keeps its place, and the tenth field is the
  // satellites-seen rank.
  const auto member = readLoginReply("5>bob>>bob@x.io>10>2>1>3>4>5");
  ASSERT_TRUE(member);
  EXPECT_EQ(member->id, "5");
  EXPECT_EQ(member->name, "bob");
  EXPECT_EQ(member->personal, "");
  EXPECT_EQ(member->email, "bob@x.io");
  EXPECT_EQ(member->points, "10");
  EXPECT_EQ(member->satellitesSeenRank, "5");
  // Rejected: too few or eleven fields, an id of 0, not a number or 99999999999, and a page that
  // is not a reply.
  for (const char* bad :
       {"", "abc", "5>x", "-1", "0>a>b>c>1>2>3>4>5>6", "x>a>b>c>1>2>3>4>5>6",
        "5>a>b>c>1>2>3>4>5>6>7", "<html>error</html>", "99999999999>a>b>c>1>2>3>4>5>6"})
    EXPECT_FALSE(readLoginReply(bad)) << bad;
}

TEST(AccountReplies, SignUpAndStatsReplies) {
  // A lone negative number is a code; otherwise the first non-empty field gives the id, and an id
  // of 0, a bare "-" or an empty reply is rejected.
  EXPECT_EQ(readSignUpReply("-2")->code, -2);
  EXPECT_EQ(readSignUpReply("-4")->code, -4);
  EXPECT_EQ(readSignUpReply("123>")->id, 123);
  EXPECT_EQ(readSignUpReply(">>77>")->id, 77);
  for (const char* bad : {"", "-", "-x", "abc", ">", "0>"})
    EXPECT_FALSE(readSignUpReply(bad)) << bad;

  const auto stats = readStatsReply("120>3>5>7>9>11");
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->pointsValue, 120);
  EXPECT_EQ(stats->checkIns, "3");
  EXPECT_EQ(stats->satellitesSeen, "5");
  EXPECT_EQ(stats->pointsRank, "7");
  EXPECT_EQ(stats->checkInsRank, "9");
  EXPECT_EQ(stats->satellitesSeenRank, "11");
  // An empty rank keeps its place; a trailing separator is dropped.
  const auto gap = readStatsReply("120>3>5>>9>11>");
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->pointsRank, "");
  EXPECT_EQ(gap->checkInsRank, "9");
  // Rejected: fewer or more than six fields, or a first field that isn't a number.
  for (const char* bad : {"", "abc", "1>2", "x>1>2>3>4>5", "1>2>3>4>5>6>7"})
    EXPECT_FALSE(readStatsReply(bad)) << bad;
}

// isUtf8 rejects truncated sequences, overlong forms, surrogates, code points above U+10FFFF and
// the byte 0xFF.
TEST(AccountReplies, Utf8Check) {
  EXPECT_TRUE(isUtf8("plain"));
  EXPECT_TRUE(isUtf8("Andr\xC3\xA9 \xF0\x9F\x91\x8B"));
  EXPECT_FALSE(isUtf8("\xC3"));
  EXPECT_FALSE(isUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(isUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(isUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(isUtf8("\xFF"));
}

}  // namespace
