// The account page's rules on text, apart from any view: the character filters and checks of
// the account forms, the contact query, the render-filter string, the title ladder and the
// readings of the web service's account replies.
//
// Promises:
// - Lengths are counted in user-perceived characters (extended grapheme clusters, by ICU).
// - Reply readers never throw and never read past a reply's pieces: a reply that is not in the
//   documented form reads as nothing.
// - Pure functions: no view, no clock, no network; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/TitleLadder.h"

namespace account {

// --- Forms ---------------------------------------------------------------------------------------

// Every ">", " " and "|" removed (user names and e-mail addresses).
std::string userNameFilter(const std::string& text);
// Every ">" and "|" removed (personal statements; blanks stay).
std::string personalFilter(const std::string& text);
// The first failed sign-up check's message, in the checks' order; "" when every check passes.
// `userName` and `email` are the filtered texts.
std::string signUpProblem(const std::string& userName, const std::string& email,
                          const std::string& password, const std::string& confirmation);
// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isUtf8(std::string_view text);

// The contact page's query: "?", then "email=<e-mail>&" when there is an e-mail address, then
// "name=<name>" when there is a name. Values keep only A-Z a-z 0-9 - . _ ~ and percent-encode
// every other byte, so a name can add no item of its own.
std::string contactQuery(const std::string& email, const std::string& name);

// --- Render filter -------------------------------------------------------------------------------

inline constexpr const char* kDebrisPurpose = "61";
// The exception token of a row: the id on the type list, "-" and the id on the origin list.
std::string filterToken(const std::string& id, bool originList);
// Whether the row of that token shows its switch on under the filter string.
bool filterShows(const std::string& filterString, const std::string& token);
// The string after a row switch flips the token (the first match removed, else appended).
std::string toggledFilterEntry(const std::string& filterString, const std::string& token);
// The string after the default switch flips: "1>61" from a "0" flag, else "0".
std::string toggledFilterDefault(const std::string& filterString);
// "n TYPE FOUND" / "n ORIGINS FOUND" (an "S" unless n is 1).
std::string foundLabel(size_t n, bool originList);
// "n SETTINGS" (no "S" when n is 1), over the render filter's settings tab.
std::string settingsCountLabel(size_t n);
// "<count> SATELLITE", with an "S" unless the count text is exactly "1".
std::string satelliteCountText(const std::string& count);

// --- Title ladder --------------------------------------------------------------------------------

struct TitleStanding {
  size_t number = 0;  // the current title's number, counted from 1
  std::string title, description, link;
  // The next title and the points still needed; empty and 0 at the top of the ladder.
  bool top = false;
  std::string nextTitle;
  int64_t pointsToNext = 0;
};

// The member's standing for a points total: nothing when the ladder is empty or the points lie
// below the first mark; the last title (with no next one) when no mark exceeds the points.
// Lists of unequal length are read only as far as every list reaches.
std::optional<TitleStanding> titleStanding(const TitleLadder& ladder, int64_t points);
// "NEXT PROMOTION IN n POINTS:\n<title>", or "" at the top.
std::string upcomingText(const TitleStanding& standing);

// --- Replies -------------------------------------------------------------------------------------

struct MemberRecord {
  std::string id, name, personal, email, points, checkIns, satellitesSeen;
  std::string pointsRank, checkInsRank, satellitesSeenRank;
};
// A login reply in the success form: ten ">" fields (empty ones keep their place) whose first
// is a member id (a decimal integer from 1 to the int range). The e-mail is kept as sent.
std::optional<MemberRecord> readLoginReply(const std::string& reply);

struct SignUpReply {
  std::optional<int> code;  // a refusal: the whole reply as a negative integer
  std::optional<int> id;    // an acceptance: the new member id
};
// "-n": the code; "<id>>...": the id; anything else (empty, "-x", "abc") reads as nothing.
std::optional<SignUpReply> readSignUpReply(const std::string& reply);

struct MemberStats {
  std::string points, checkIns, satellitesSeen, pointsRank, checkInsRank, satellitesSeenRank;
  int pointsValue = 0;
};
// Six ">" pieces (a trailing empty piece dropped, empty pieces inside kept) whose first is a
// whole number of points.
std::optional<MemberStats> readStatsReply(const std::string& reply);

// The whole text as an int, or nothing.
std::optional<int> wholeInt(std::string_view text);

}  // namespace account
