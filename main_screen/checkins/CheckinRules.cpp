// The check-in game's texts and rules: replies read, requests written, banners and promotions.
#include "main_screen/checkins/CheckinRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "common/TextSplit.h"
#include "common/ViewHelpers.h"
#include "platform/json/NumberText.h"

namespace checkins {

namespace {

// Three text sizes: running text, the numbers set in it so counts and ranks stand out, and the
// smaller account reminder.
constexpr double kTextSize = 17;
constexpr double kNumberSize = 25;
constexpr double kReminderSize = 15;

// Every banner is a list of these runs: a bold font of the given size, white fill, and a black
// outline of width 4.
ui::TextRun run(const std::string& text, double size) {
  ui::TextRun r =
      strokedTextAttributes(ui::Font::bold(size), ui::Color::white(), ui::Color::black(), 4);
  r.text = text;
  return r;
}

}  // namespace

std::optional<double> pointsNumber(std::string_view text) {
  // A leading plus sign is not accepted. A parsed value whose magnitude exceeds kMaxPoints comes
  // back as nullopt, so "2e9" is refused while "-5" passes as -5.
  const auto value = json::numberFromText<double>(text, json::PlusSign::Refused);
  if (!value || std::fabs(*value) > kMaxPoints) return std::nullopt;
  return value;
}

std::string floatText(float value) {
  char buffer[32];
  // to_chars without a precision writes the shortest text that reads back as the same float, and
  // any float's shortest form fits in 32 chars.
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ptr);
}

std::string encodeQueryComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kKept = "-._~:/?@!$'()*,;";
  std::string out;
  for (const char c : text) {
    // The byte is made unsigned so isalnum never sees a negative value and the two hex indexes
    // stay in 0..15. A blank (0x20) becomes "%20" and ">" becomes "%3E".
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::optional<NearbyReply> parseNearbyReply(std::string_view text) {
  // For example, "3>7|25544>43013>|5.5>2>" gives head {"3","7"}, ids {"25544","43013",""} and
  // points {"5.5","2",""}.
  const std::vector<std::string> parts = components(text, "|");
  if (parts.size() < 3) return std::nullopt;
  const std::vector<std::string> head = components(parts[0], ">");
  if (head.size() < 2) return std::nullopt;
  NearbyReply reply;
  reply.satCount = wholeNumber(head[0]).value_or(0);
  reply.pointCount = wholeNumber(head[1]).value_or(0);
  reply.ids = components(parts[1], ">");
  reply.points = components(parts[2], ">");
  // Each id needs its points: a shorter points list is no reply of this form.
  if (reply.points.size() < reply.ids.size()) return std::nullopt;
  return reply;
}

std::string nearbyQuery(float latitude, float longitude,
                        const std::vector<std::string>& alreadyCheckedIds) {
  std::string list;
  // Every id, including the last, gets a trailing comma: {"25544","43013"} becomes "25544,43013,".
  for (const std::string& id : alreadyCheckedIds) list += encodeQueryComponent(id) + ",";
  return "lat=" + floatText(latitude) + "&lon=" + floatText(longitude) +
         "&alreadyCheckedIdList=" + list;
}

std::string recentCheckinsText(const std::vector<RecentCheckin>& checkins) {
  std::string text;
  for (const RecentCheckin& c : checkins) {
    char time[32];
    // The time is written in its shortest round-trip form, so parseRecentCheckins reads back the
    // same double. A line whose time fails to convert is dropped whole.
    const auto [end, error] = std::to_chars(time, time + sizeof time, c.time);
    if (error != std::errc()) continue;
    text += std::to_string(c.userId) + " " + c.satId + " " + std::string(time, end) + "\n";
  }
  return text;
}

std::vector<RecentCheckin> parseRecentCheckins(std::string_view text, double now) {
  std::vector<RecentCheckin> out;
  for (const std::string& line : components(text, "\n")) {
    const std::vector<std::string> fields = components(line, " ");
    if (fields.size() != 3) continue;
    const std::optional<int64_t> user = wholeNumber(fields[0]);
    const std::optional<int64_t> sat = wholeNumber(fields[1]);
    const std::optional<double> time =
        json::numberFromText<double>(fields[2], json::PlusSign::Refused);
    if (!user || !sat || *sat < 1 || !time) continue;
    // A future time is clamped to now, so it is kept and stored as now. With now=5000, a time of
    // 1500 (age 3500) is kept, but 1400 (age 3600) is dropped.
    if (now - std::min(*time, now) >= kCheckinHourSeconds) continue;
    out.push_back({*user, std::to_string(*sat), std::min(*time, now)});
  }
  return out;
}

std::vector<std::string> recentlyCheckedIds(const std::vector<RecentCheckin>& checkins,
                                            int64_t userId, double now) {
  std::vector<std::string> ids;
  // Only the first occurrence of each satellite id is kept, in the order the check-ins appear.
  for (const RecentCheckin& c : checkins)
    if (c.userId == userId && now - c.time < kCheckinHourSeconds &&
        std::find(ids.begin(), ids.end(), c.satId) == ids.end())
      ids.push_back(c.satId);
  return ids;
}

std::vector<CheckinEntry> checkinEntries(const std::vector<std::string>& idPieces,
                                         const std::vector<std::string>& pointPieces) {
  std::vector<CheckinEntry> entries;
  // The last id piece is the empty text after the trailing ">", so it is skipped. With no pieces
  // the loop never runs, because 0+1 < 0 is false. Ids {"25544","43013",""} with points
  // {"5.5","x",""} give only 25544 at 5.5.
  for (size_t i = 0; i + 1 < idPieces.size(); ++i) {
    if (i >= pointPieces.size()) break;
    const std::optional<int64_t> id = wholeNumber(idPieces[i]);
    const std::optional<double> points = pointsNumber(pointPieces[i]);
    if (!id || !points) continue;
    // The points text is kept exactly as received, so the request repeats the nearby reply's own
    // text rather than a reformatted double.
    entries.push_back({*id, pointPieces[i], *points});
  }
  return entries;
}

std::string checkinBody(int64_t userId, const std::vector<CheckinEntry>& entries,
                        const std::string& dateTime) {
  std::string ids;
  std::string points;
  for (const CheckinEntry& entry : entries) {
    ids += std::to_string(entry.id) + ">";
    points += entry.pointsText + ">";
  }
  // Each list keeps its trailing ">", encoded: "25544>43013>" is sent as "25544%3E43013%3E".
  return "userID=" + encodeQueryComponent(std::to_string(userId)) +
         "&satID=" + encodeQueryComponent(ids) + "&dateTime=" + encodeQueryComponent(dateTime) +
         "&points=" + encodeQueryComponent(points);
}

std::optional<CheckinReply> parseCheckinReply(std::string_view text, size_t satellites) {
  const std::vector<std::string> parts = components(text, "|");
  if (parts.size() < 3) return std::nullopt;
  CheckinReply reply;
  const std::vector<std::string> flags = components(parts[0], ">");
  // The loop counts down with i-- > 0, so duplicates are listed last first, which the caller needs
  // to erase by position. Only a flag of exactly "0" marks a duplicate, and such a flag at a
  // position past the check-in's satellites rejects the whole reply.
  for (size_t i = flags.size(); i-- > 0;) {
    if (flags[i] != "0") continue;
    if (i >= satellites) return std::nullopt;
    reply.duplicates.push_back(i);
  }
  reply.rankPieces = components(parts[1], ">");
  // "12>9" becomes {"12","9","0"}, and any pieces after the third are dropped.
  reply.rankPieces.resize(3);
  for (std::string& piece : reply.rankPieces)
    if (piece.empty()) piece = "0";
  reply.records = parts[2];
  return reply;
}

int64_t pointsTotal(const std::vector<double>& points) {
  int64_t total = 0;
  // Each value is truncated before summing: {5.9, 2.7, -1.5} totals 5+2-1 = 6, where truncating
  // the sum 7.1 would give 7.
  for (const double value : points) total += static_cast<int64_t>(std::trunc(value));
  return total;
}

std::string pointsListText(double points) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, points);
  std::string text(buffer, ptr);
  // Shortest form writes 5.0 as "5", so ".0" is added. A text holding ".", "e" or "n" (such as
  // "1e+20" or "inf") is left as it is.
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

ui::AttributedText resultBanner(size_t satellites, int64_t points, int64_t duplicates) {
  // When no satellite was counted, this single line is the whole banner.
  if (satellites == 0) return {run("YOU ALREADY CHECKED IN WITH THESE SATELLITES", kTextSize)};
  ui::AttributedText text = {
      run("YOU CHECKED IN WITH ", kTextSize),
      run(std::to_string(satellites), kNumberSize),
      run(satellites == 1 ? " SATELLITE" : " SATELLITES", kTextSize),
      run("\nFOR ", kTextSize),
      run(std::to_string(points), kNumberSize),
      run(" POINTS!", kTextSize),
  };
  if (duplicates == 1) text.push_back(run("\nONE WAS A DUPLICATE.", kTextSize));
  if (duplicates >= 2)
    text.push_back(run("\n" + std::to_string(duplicates) + " WERE DUPLICATES.", kTextSize));
  return text;
}

ui::AttributedText rankBanner(const std::vector<std::string>& rankPieces) {
  const auto piece = [&](size_t i) { return i < rankPieces.size() ? rankPieces[i] : "0"; };
  ui::AttributedText text;
  // Piece 2 is the never-seen count and piece 1 the new rank; "0" means there is nothing to say.
  // "AND" joins the two only when both are present.
  if (piece(2) != "0") {
    text.push_back(run(piece(2), kNumberSize));
    text.push_back(run(" YOU HAVE NOT SEEN BEFORE", kTextSize));
  }
  if (piece(1) != "0") {
    if (!text.empty()) text.push_back(run("\nAND\n", kTextSize));
    text.push_back(run("YOU MOVED FROM RANK \n", kTextSize));
    text.push_back(run(piece(0), kNumberSize));
    text.push_back(run(" TO ", kTextSize));
    text.push_back(run(piece(1), kNumberSize));
  }
  return text;
}

ui::AttributedText accountReminder() {
  return {run("CREATE AN ACCOUNT TO\nKEEP YOUR POINTS", kReminderSize)};
}

ui::AttributedText failureBanner() {
  return {run("CHECK-IN FAILED", kTextSize)};
}

std::optional<Promotion> promotionFor(const TitleLadder& ladder, int64_t oldTotal,
                                      int64_t newTotal) {
  // Only the length of the shortest of the four lists counts, so every index below stays inside
  // all of them.
  const size_t titles = std::min({ladder.titles.size(), ladder.startMarks.size(),
                                  ladder.descriptions.size(), ladder.links.size()});
  if (titles == 0) return std::nullopt;
  const auto& marks = ladder.startMarks;
  // The title a total holds: the one before the first mark above it; -1 below the first mark.
  const auto held = [&](int64_t total) {
    size_t k = 0;
    while (k < titles && total >= marks[k]) ++k;
    return static_cast<int64_t>(k) - 1;
  };
  const int64_t before = held(oldTotal);
  const int64_t reached = held(newTotal);
  // Staying at the same title, or dropping, gives no promotion. Moving from 50 to 600 goes
  // straight to title 2, skipping title 1.
  if (reached <= before || reached < 0) return std::nullopt;
  const auto at = static_cast<size_t>(reached);
  Promotion promotion;
  if (before >= 0) promotion.prevTitle = ladder.titles[static_cast<size_t>(before)];
  promotion.postTitle = ladder.titles[at];
  promotion.body = ladder.descriptions[at];
  promotion.link = ladder.links[at];
  promotion.imageNumber = reached + 1;
  if (at + 1 < titles)
    promotion.upcoming = "NEXT PROMOTION IN " + std::to_string(marks[at + 1] - newTotal) +
                         " POINTS:\n" + ladder.titles[at + 1];
  return promotion;
}

}  // namespace checkins
