// The event list's row cell and its texts: header count, probability and countdown seconds.
#include "news/EventCells.h"

#include <cmath>

#include "common/EventTexts.h"
#include "platform/json/Json.h"
#include "platform/ui/OutletLists.h"

// Every outlet of CdmCell: X(field).
// clang-format off
#define ORB_CDM_CELL_OUTLETS(X)                                                                    \
  X(Precedence1Button) X(Precedence2Button) X(Precedence3Button) X(Precedence4Button)              \
  X(ObserveCDM) X(TopLeftLabel) X(DatetimeLabel) X(PrecedenceBox) X(LineBetweenSatNames)           \
  X(MarginAboveSat1Name) X(Sat1Name) X(Sat2Name) X(Sat1Type) X(Sat2Type) X(Sat1Country)            \
  X(Sat2Country) X(cdmCreated) X(cdmDatetime) X(cdmProb) X(cdmMinRange)
// clang-format on

void CdmCell::bindOutlets(ui::Scene& scene){ORB_BIND_OUTLETS(ORB_CDM_CELL_OUTLETS)}

std::string eventHeaderCountText(bool loading, bool failed, int64_t total) {
  // Loading is checked before failure, so a search under way shows "LOADING" even while the failed
  // flag is still set.
  if (loading) return "LOADING";
  if (failed) return "COULD NOT LOAD";
  return std::to_string(total) + (total == 1 ? " RESULT" : " RESULTS");
}

std::string eventProbabilityText(const std::string& probability) {
  constexpr const char* kNone = "≈ 0 %";
  // Only the exact text "0" takes this shortcut; "0.0" reaches the reciprocal, which is infinite,
  // and ends with the same text.
  if (probability == "0") return kNone;
  const std::optional<double> p = json::parseNumber(probability);
  if (!p) return "1 / 1";
  // For "0.25" the reciprocal is 4, giving "1 / 4"; a negative probability keeps its sign, so
  // "-0.5" gives "1 / -2".
  const double reciprocal = 1.0 / *p;
  // Just below the 64-bit maximum of about 9.22e18, so the cast that follows stays defined.
  constexpr double kLimit = 9.2e18;  // within the 64-bit whole numbers
  if (!std::isfinite(reciprocal) || std::fabs(reciprocal) >= kLimit) return kNone;
  return "1 / " + std::to_string(static_cast<int64_t>(std::trunc(reciprocal)));
}

int64_t eventCountdownSeconds(double now, const std::string& eventUnixSeconds) {
  const double when = json::parseNumber(eventUnixSeconds).value_or(0);
  // A non-finite parsed time counts as 0 as well; for now 1000.7 and text "400" the difference
  // 600.7 is cut to 600, and a time still ahead gives a negative count.
  const double difference = std::trunc(now - (std::isfinite(when) ? when : 0));
  return std::isfinite(difference) && std::fabs(difference) < 9e18
             ? static_cast<int64_t>(difference)
             : 0;
}
