// Today's month and day and the birthday rule (see LaunchAnniversary.h).
#include "common/LaunchAnniversary.h"

#include <cmath>
#include <ctime>
#include <optional>
#include <utility>

namespace launchdate {

namespace {

// The month and day at the start of a "M/D/..." text, with or without leading zeros; none when
// the text does not begin that way or names no such month or day.
std::optional<std::pair<int, int>> leadingMonthDay(const std::string& text) {
  size_t at = 0;
  const auto number = [&]() -> std::optional<int> {
    const size_t start = at;
    int value = 0;
    while (at < text.size() && at - start < 2 && text[at] >= '0' && text[at] <= '9')
      value = value * 10 + (text[at++] - '0');
    if (at == start || at >= text.size() || text[at] != '/') return std::nullopt;
    ++at;
    return value;
  };
  const std::optional<int> month = number();
  if (!month) return std::nullopt;
  const std::optional<int> day = number();
  if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  return std::make_pair(*month, *day);
}

}  // namespace

std::string todaysDateText(double unixTime) {
  const std::time_t t = static_cast<std::time_t>(std::floor(unixTime));
  std::tm parts{};
  localtime_r(&t, &parts);
  return std::to_string(parts.tm_mon + 1) + "/" + std::to_string(parts.tm_mday) + "/";
}

bool isLaunchAnniversary(const std::string& launch, const std::string& todaysDate) {
  const std::optional<std::pair<int, int>> today = leadingMonthDay(todaysDate);
  return today && leadingMonthDay(launch) == today;
}

}  // namespace launchdate
