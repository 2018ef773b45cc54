// The selection highlight: a white sphere on the satellite whose card is open that shows for 1.5 s
// and vanishes for 1.5 s, following the satellite, and refreshes the card's altitude line.
//
// Each highlight has a generation: a blink step of an older highlight (the same satellite flown
// to again, a newer card) ends, so exactly one loop blinks. A step checks that its row still
// exists, and a row without a position ("0" or "null") keeps the highlight where it was and the
// altitude line as it is.
#include <cmath>

#include "main_screen/globe/GlobeCamera.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/propagation/GlobePositions.h"

using globefx::kSatellitePi;

namespace {

constexpr double kHighlightRadius = 0.01;
constexpr double kBigHighlightRadius = 0.0153;
constexpr double kBlinkSize = 0.005;
constexpr double kBigBlinkSize = 0.0148;
constexpr double kBlinkSeconds = 1.5;
const globe::Color kWhite{1, 1, 1, 1};

}  // namespace

void GlobeCamera::highlightSatellite(int64_t row) {
  if (!theViewC || row < 0 || row >= static_cast<int64_t>(catalogue_.posList().size())) return;
  const auto& position = catalogue_.posList()[row];
  if (!globefx::hasPosition(position)) return;

  globe::Sphere sphere;
  sphere.longitude = globefx::floatText(position[1]) * 180.0 / kSatellitePi;
  sphere.latitude = globefx::floatText(position[0]) * 180.0 / kSatellitePi;
  sphere.radius = kHighlightRadius;
  sphere.height = globefx::floatText(position[2]) / 6371.0;
  sphere.color = kWhite;

  const auto at = [row](const std::vector<std::string>& column) -> std::string_view {
    return row < static_cast<int64_t>(column.size()) ? std::string_view(column[row])
                                                     : std::string_view();
  };
  const RuleMatch match = matchColourRules(
      roles_.colours.colourRules(),
      {at(catalogue_.satCountry()), at(catalogue_.satPurpose()), at(catalogue_.satID())},
      ColourVariant::highlight);
  double blinkSize = kBlinkSize;
  if (match.big) {
    sphere.radius = kBigHighlightRadius;
    blinkSize = kBigBlinkSize;
  }
  const globe::Handle handle = theViewC->add({sphere});
  catalogue_.startHighlight(static_cast<size_t>(row));
  highlightGeneration += 1;
  blinkHighlight(row, 1, sphere, handle, blinkSize, highlightGeneration);
}

void GlobeCamera::blinkHighlight(int64_t row, int64_t count, globe::Sphere sphere,
                                 globe::Handle handle, double blinkSize, uint64_t generation) {
  const bool current = generation == highlightGeneration && row >= 0 &&
                       row < static_cast<int64_t>(catalogue_.highlightStop().size()) &&
                       row < static_cast<int64_t>(catalogue_.posList().size());
  if (!current || catalogue_.highlightStop()[row] != 0) {
    if (theViewC) theViewC->remove(handle);
    return;
  }
  if (roles_.card.cardRow() != -1 && globefx::hasPosition(catalogue_.posList()[row])) {
    if (const auto km = globefx::positionNumber(catalogue_.posList()[row][2]))
      roles_.card.showAltitude(*km);
  }
  later(kBlinkSeconds, [row, count, sphere, handle, blinkSize, generation](GlobeCamera& self) {
    self.redrawHighlight(row, count, sphere, handle, blinkSize, generation);
  });
}

void GlobeCamera::redrawHighlight(int64_t row, int64_t count, globe::Sphere sphere,
                                  globe::Handle handle, double blinkSize, uint64_t generation) {
  const bool current = generation == highlightGeneration && row >= 0 &&
                       row < static_cast<int64_t>(catalogue_.posList().size());
  if (roles_.card.cardRow() != -1 && current && theViewC) {
    if (globefx::hasPosition(catalogue_.posList()[row])) {
      sphere.longitude = globefx::floatText(catalogue_.posList()[row][1]) * 180.0 / kSatellitePi;
      sphere.latitude = globefx::floatText(catalogue_.posList()[row][0]) * 180.0 / kSatellitePi;
    }
    sphere.radius = count % 2 == 1 ? 0.0 : blinkSize + kBlinkSize;
    const globe::Handle next = theViewC->add({sphere});
    theViewC->remove(handle);
    blinkHighlight(row, count + 1, sphere, next, blinkSize, generation);
    return;
  }
  if (theViewC) theViewC->remove(handle);
}
