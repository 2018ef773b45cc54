// The article feed's text rules: entities, publication times, usable addresses.
#include "news/ArticleText.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "common/CivilCalendar.h"
#include "platform/net/Url.h"

namespace {

// Moves past each inserted `to`, so replaced text is never searched again: "&amp;amp;" becomes
// "&amp;" and not "&".
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// Reads exactly `count` digits at `at`.
bool readDigits(const std::string& text, size_t& at, int count, int& value) {
  // Fails without moving `at` when fewer than `count` characters remain or any of them is not a
  // digit; `value` may then hold a partial number, which callers drop.
  if (at + static_cast<size_t>(count) > text.size()) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[at + static_cast<size_t>(i)];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  at += static_cast<size_t>(count);
  return true;
}

// Moves `at` only on a match, so a failed check leaves the position where it was.
bool expect(const std::string& text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

// Only these five named entities change; numeric ones such as "&#39;" stay as written.
std::string decodeHtmlEntities(std::string text) {
  replaceAll(text, "&amp;", "&");
  replaceAll(text, "&lt;", "<");
  replaceAll(text, "&gt;", ">");
  replaceAll(text, "&quot;", "\"");
  replaceAll(text, "&apos;", "'");
  return text;
}

std::optional<int64_t> parseArticleTime(const std::string& text, bool withFraction) {
  size_t at = 0;
  int year, month, day, hour, minute, second;
  if (!readDigits(text, at, 4, year) || !expect(text, at, '-') || !readDigits(text, at, 2, month) ||
      !expect(text, at, '-') || !readDigits(text, at, 2, day) || !expect(text, at, 'T') ||
      !readDigits(text, at, 2, hour) || !expect(text, at, ':') ||
      !readDigits(text, at, 2, minute) || !expect(text, at, ':') ||
      !readDigits(text, at, 2, second)) {
    return std::nullopt;
  }
  // The fraction must be exactly three digits and is checked but dropped, so the result keeps
  // whole seconds.
  if (withFraction) {
    int millis;
    if (!expect(text, at, '.') || !readDigits(text, at, 3, millis)) return std::nullopt;
  }
  int offset = 0;
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    int hours, minutes;
    if (!readDigits(text, at, 2, hours)) return std::nullopt;
    // The colon between offset hours and minutes is optional, so "+0530" and "+05:30" both give an
    // offset of 19800 seconds.
    if (at < text.size() && text[at] == ':') ++at;
    if (!readDigits(text, at, 2, minutes) || hours > 23 || minutes > 59) return std::nullopt;
    offset = sign * (hours * 3600 + minutes * 60);
  } else {
    return std::nullopt;
  }
  // Nothing may follow the zone, and value ranges are checked only after the shape has matched, so
  // a second of 60 gives nullopt.
  if (at != text.size()) return std::nullopt;
  if (!calendar::isValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  // The offset is subtracted to reach UTC: "...T10:00:00+02:00" gives 7200 seconds less than
  // "...T10:00:00Z".
  return calendar::daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
         offset;
}

std::string articleDateText(const std::string& text, bool withFraction) {
  const auto seconds = parseArticleTime(text, withFraction);
  if (!seconds) return "";
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t t = static_cast<time_t>(*seconds);
  tm local{};
  // tzset reads the process's time zone setting, which localtime_r need not do itself, so the
  // conversion uses the current zone.
  tzset();
  if (!localtime_r(&t, &local)) return "";
  // Midnight and noon show as 12: tm_hour 0 gives "12 AM" and 13 gives "01 PM".
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char out[64];
  std::snprintf(out, sizeof out, "%s %02d %04d %02d:%02d %s", kMonths[local.tm_mon], local.tm_mday,
                local.tm_year + 1900, hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
  return out;
}

bool isWebAddress(const std::string& text) {
  const auto url = net::Url::parse(text);
  return url && url->isHttp() && !url->host.empty();
}
