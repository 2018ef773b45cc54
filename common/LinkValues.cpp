// Form checks of deep-link values.
#include "common/LinkValues.h"

#include "common/TextSplit.h"
#include "platform/system/Console.h"

namespace app {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool allDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

// A satellite id ("123") or an event id ("-456"): an optional "-" then at least one digit.
bool isIdEntry(const std::string& entry) {
  if (!entry.empty() && entry[0] == '-') return allDigits(entry.substr(1));
  return allDigits(entry);
}

// Shortens a value for a console line so a long or hostile value cannot flood the log.
std::string shown(const std::string& value) {
  constexpr std::size_t kShown = 40;
  std::string out;
  for (char c : value.substr(0, kShown)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (value.size() > kShown) out += "...";
  return out;
}

}  // namespace

std::optional<std::string> checkedNorad(const std::string& value) {
  if (allDigits(value) && value.size() <= kMaxNoradDigits) return value;
  platform::console("link: ignored norad \"" + shown(value) + "\" (expected 1 to 9 digits)");
  return std::nullopt;
}

std::optional<std::string> checkedIdList(const std::string& value) {
  if (value.size() > kMaxIdListBytes) {
    platform::console("link: ignored ID list of " + std::to_string(value.size()) +
                      " bytes (at most " + std::to_string(kMaxIdListBytes) + ")");
    return std::nullopt;
  }
  std::string kept;
  std::size_t dropped = 0;
  std::string firstDropped;
  for (const std::string& entry : splitIds(value)) {
    if (isIdEntry(entry)) {
      if (!kept.empty()) kept += ',';
      kept += entry;
    } else if (dropped++ == 0) {
      firstDropped = entry;
    }
  }
  if (dropped > 0)
    platform::console("link: dropped " + std::to_string(dropped) + " bad ID entr" +
                      (dropped == 1 ? "y" : "ies") + " (first \"" + shown(firstDropped) + "\")");
  if (kept.empty()) {
    platform::console("link: ignored ID \"" + shown(value) + "\" (no satellite or event id)");
    return std::nullopt;
  }
  return kept;
}

std::optional<std::string> checkedIntldes(const std::string& value) {
  // A designator's form: the launch year, "-", the launch number, then up to three letters for
  // the piece ("1998-067A"); the launch part alone names every piece of the launch. Anything
  // shorter would match much of the catalogue ("2" is in nearly every designator).
  bool ok = value.size() >= 8 && value.size() <= kMaxIntldesLength && value[4] == '-';
  for (std::size_t i = 0; ok && i < value.size(); ++i) {
    if (i == 4) continue;
    ok = i < 8 ? isDigit(value[i]) : isLetter(value[i]);
  }
  if (ok) return value;
  platform::console("link: ignored intldes \"" + shown(value) +
                    "\" (expected a designator such as 1998-067A)");
  return std::nullopt;
}

}  // namespace app
