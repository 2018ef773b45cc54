// The check-in game's texts and rules, apart from the screen: the nearby reply and request, the
// check-in request and reply, the result and rank banners and the title promotion.
//
// Promises:
// - Every function is pure: no clock, no network, no view.
// - Replies that are not of their form come back as nullopt, never half read: a nearby reply
//   with fewer than three "|" parts, fewer than two ">" pieces in its part 0, or fewer points
//   than ids; a check-in reply with fewer than three parts or a duplicate flag past the satellites
//   of the check-in.
// - A piece of the nearby reply that is not a number (its id or its points) is no satellite: the
//   check-in leaves it out.
// - Promotions never index outside the title ladder: a promotion from below the first mark has
//   no previous title, one to the top title has no next mark, an empty ladder none at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/TextSplit.h"
#include "common/TitleLadder.h"
#include "platform/ui/Text.h"

namespace checkins {

// A finite decimal number taking the whole text, at most kMaxPoints in size; nullopt otherwise.
std::optional<double> pointsNumber(std::string_view text);
inline constexpr double kMaxPoints = 1e9;

// The shortest decimal text that reads back as the same 32-bit value ("37.7749", "-122.4194").
std::string floatText(float value);
// Percent-encoding for a query component: letters, digits and - . _ ~ : / ? @ ! $ ' ( ) * , ;
// stay; every other byte (the blank, ">", "&", "=", "+", "#") becomes %XX.
std::string encodeQueryComponent(std::string_view text);

// The nearby reply ("count>total|id>id>|points>points>").
struct NearbyReply {
  int64_t satCount = 0;    // 0 when empty or not a whole number
  int64_t pointCount = 0;  // the same
  // As split on ">", empty pieces kept (the last one is the empty text after the last ">").
  std::vector<std::string> ids;
  std::vector<std::string> points;
};
std::optional<NearbyReply> parseNearbyReply(std::string_view text);

// The query of the nearby request: each already-checked id percent-encoded and followed by ",".
std::string nearbyQuery(float latitude, float longitude,
                        const std::vector<std::string>& alreadyCheckedIds);

// One satellite of a check-in, from the nearby reply's lists.
struct CheckinEntry {
  int64_t id = 0;
  std::string pointsText;  // as the nearby reply gave it
  double points = 0;
};
// The satellites of a check-in: every id piece but the last with its points piece; pairs whose id
// or points are not numbers, or that have no points piece, are left out.
std::vector<CheckinEntry> checkinEntries(const std::vector<std::string>& idPieces,
                                         const std::vector<std::string>& pointPieces);
// The form body of the check-in: "userID", "satID", "dateTime", "points", in this order.
std::string checkinBody(int64_t userId, const std::vector<CheckinEntry>& entries,
                        const std::string& dateTime);

// A satellite a member checked in with, and when (Unix seconds): kept in a stored file so that a
// start within the hour still leaves it out of the nearby offer.
struct RecentCheckin {
  int64_t userId = 0;
  std::string satId;
  double time = 0;
  bool operator==(const RecentCheckin&) const = default;
};
inline constexpr double kCheckinHourSeconds = 3600;
// One "user satellite time" line per check-in. Reading keeps the well-formed lines whose hour is
// not over at `now` (a time later than `now`, from a clock set back, counts from `now`).
std::string recentCheckinsText(const std::vector<RecentCheckin>& checkins);
std::vector<RecentCheckin> parseRecentCheckins(std::string_view text, double now);
// The satellites of `checkins` that `userId` checked in with during the hour before `now`.
std::vector<std::string> recentlyCheckedIds(const std::vector<RecentCheckin>& checkins,
                                            int64_t userId, double now);

// The check-in reply ("flag>flag>|old>new>unseen|records").
struct CheckinReply {
  // Positions in the check-in of the duplicates (flag "0"), last first.
  std::vector<size_t> duplicates;
  // Old rank, new rank, never-seen count; missing pieces read "0".
  std::vector<std::string> rankPieces;
  std::string records;
};
std::optional<CheckinReply> parseCheckinReply(std::string_view text, size_t satellites);

// The points of a check-in: each value's integer part (toward zero), summed.
int64_t pointsTotal(const std::vector<double>& points);
// A points value as the list screen keeps it: always with a decimal point ("5.0", "2.7").
std::string pointsListText(double points);

// Banners: running text in Futura-Bold 17, numbers in 25, white with a black outline of width 4.
ui::AttributedText resultBanner(size_t satellites, int64_t points, int64_t duplicates);
// Empty when neither the never-seen count nor the new rank has anything to say.
ui::AttributedText rankBanner(const std::vector<std::string>& rankPieces);
ui::AttributedText accountReminder();
ui::AttributedText failureBanner();

// What the promotion popup shows.
struct Promotion {
  std::string prevTitle;  // "" when the old total was below the first mark
  std::string postTitle;
  std::string body;
  std::string upcoming;  // "" for the top title
  std::string link;
  int64_t imageNumber = 0;  // title images are numbered from 1
};
// The promotion when the total moves from `oldTotal` to `newTotal` past one or more marks of the
// ladder, naming the title actually reached; nothing when no mark is crossed.
std::optional<Promotion> promotionFor(const TitleLadder& ladder, int64_t oldTotal,
                                      int64_t newTotal);

}  // namespace checkins
