// Reading a position answer by character positions.
#include "platform/js/PositionReader.h"

namespace platform::js {

namespace {
constexpr size_t kLongitudeStart = 13;  // {"longitude":
constexpr size_t kLatitudeSkip = 12;    // ,"latitude":
constexpr size_t kHeightSkip = 10;      // ,"height":
}  // namespace

std::optional<PositionTexts> readPositionJson(std::string_view text) {
  const size_t n = text.size();
  if (n < 14) return std::nullopt;
  const size_t firstComma = text.find(',', kLongitudeStart);
  if (firstComma == std::string_view::npos) return std::nullopt;
  const size_t latitudeStart = firstComma + kLatitudeSkip;
  if (latitudeStart >= n) return std::nullopt;
  const size_t secondComma = text.find(',', latitudeStart);
  if (secondComma == std::string_view::npos) return std::nullopt;
  const size_t heightStart = secondComma + kHeightSkip;
  const size_t heightEnd = n - 1;  // the final brace is dropped
  if (heightStart >= heightEnd) return std::nullopt;
  if (firstComma == kLongitudeStart || secondComma == latitudeStart) return std::nullopt;
  return PositionTexts{std::string(text.substr(kLongitudeStart, firstComma - kLongitudeStart)),
                       std::string(text.substr(latitudeStart, secondComma - latitudeStart)),
                       std::string(text.substr(heightStart, heightEnd - heightStart))};
}

}  // namespace platform::js
