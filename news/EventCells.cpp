// The event list's row cell and its texts: header count, probability and countdown seconds.
#include "news/EventCells.h"

#include <cmath>

#include "common/EventTexts.h"

void CdmCell::bindOutlets(ui::Scene& scene) {
  Precedence1Button = scene.outlet<ui::Button>("Precedence1Button");
  Precedence2Button = scene.outlet<ui::Button>("Precedence2Button");
  Precedence3Button = scene.outlet<ui::Button>("Precedence3Button");
  Precedence4Button = scene.outlet<ui::Button>("Precedence4Button");
  ObserveCDM = scene.outlet<ui::Button>("ObserveCDM");
  TopLeftLabel = scene.outlet<ui::Label>("TopLeftLabel");
  DatetimeLabel = scene.outlet<ui::Label>("DatetimeLabel");
  PrecedenceBox = scene.outlet<ui::View>("PrecedenceBox");
  LineBetweenSatNames = scene.outlet<ui::View>("LineBetweenSatNames");
  MarginAboveSat1Name = scene.outlet<ui::LayoutConstraint>("MarginAboveSat1Name");
  Sat1Name = scene.outlet<ui::Label>("Sat1Name");
  Sat2Name = scene.outlet<ui::Label>("Sat2Name");
  Sat1Type = scene.outlet<ui::Label>("Sat1Type");
  Sat2Type = scene.outlet<ui::Label>("Sat2Type");
  Sat1Country = scene.outlet<ui::Label>("Sat1Country");
  Sat2Country = scene.outlet<ui::Label>("Sat2Country");
  cdmCreated = scene.outlet<ui::Label>("cdmCreated");
  cdmDatetime = scene.outlet<ui::Label>("cdmDatetime");
  cdmProb = scene.outlet<ui::Label>("cdmProb");
  cdmMinRange = scene.outlet<ui::Label>("cdmMinRange");
}

std::string eventHeaderCountText(bool loading, int64_t total) {
  if (loading) return "LOADING";
  return std::to_string(total) + (total == 1 ? " RESULT" : " RESULTS");
}

std::string eventProbabilityText(const std::string& probability) {
  constexpr const char* kNone = "≈ 0 %";
  if (probability == "0") return kNone;
  const std::optional<double> p = decimalNumber(probability);
  if (!p) return "1 / 1";
  const double reciprocal = 1.0 / *p;
  constexpr double kLimit = 9.2e18;  // within the 64-bit whole numbers
  if (!std::isfinite(reciprocal) || std::fabs(reciprocal) >= kLimit) return kNone;
  return "1 / " + std::to_string(static_cast<int64_t>(std::trunc(reciprocal)));
}

int64_t eventCountdownSeconds(double now, const std::string& eventUnixSeconds) {
  const double when = decimalNumber(eventUnixSeconds).value_or(0);
  const double difference = std::trunc(now - (std::isfinite(when) ? when : 0));
  return std::isfinite(difference) && std::fabs(difference) < 9e18
             ? static_cast<int64_t>(difference)
             : 0;
}
