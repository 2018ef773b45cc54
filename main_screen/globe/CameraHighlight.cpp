// The selection highlight: a white sphere on the satellite whose card is open that shows for 1.5 s
// and vanishes for 1.5 s, following the satellite, and refreshes the card's altitude line.
//
// Each highlight has a generation: a blink step of an older highlight (the same satellite flown
// to again, a newer card) ends, so exactly one loop blinks. A step checks that its row still
// exists, and a row without a position ("0" or "null") keeps the highlight where it was and the
// altitude line as it is.
#include <charconv>
#include <cmath>

#include "main_screen/ViewController.h"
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

// The height taken to three decimals (halves away from zero), in its shortest text with at
// least one digit after the point: 408.12345 gives "408.123", 408 gives "408.0".
std::string altitudeText(double km) {
  const double rounded = std::round(km * 1000.0) / 1000.0;
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  std::string text = error == std::errc() ? std::string(buffer, end) : "0";
  if (std::isfinite(rounded) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

void ViewController::highlightSatellite(int64_t row) {
  if (!theViewC || row < 0 || row >= static_cast<int64_t>(catalogue.posList.size())) return;
  const auto& position = catalogue.posList[row];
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
      spheres.colorPref, {at(catalogue.satCountry), at(catalogue.satPurpose), at(catalogue.satID)},
      ColourVariant::highlight);
  double blinkSize = kBlinkSize;
  if (match.big) {
    sphere.radius = kBigHighlightRadius;
    blinkSize = kBigBlinkSize;
  }
  const globe::Handle handle = theViewC->add({sphere});
  if (row < static_cast<int64_t>(catalogue.highlightStop.size())) catalogue.highlightStop[row] = 0;
  highlightGeneration += 1;
  blinkHighlight(row, 1, sphere, handle, blinkSize, highlightGeneration);
}

void ViewController::blinkHighlight(int64_t row, int64_t count, globe::Sphere sphere,
                                    globe::Handle handle, double blinkSize, uint64_t generation) {
  const bool current = generation == highlightGeneration && row >= 0 &&
                       row < static_cast<int64_t>(catalogue.highlightStop.size()) &&
                       row < static_cast<int64_t>(catalogue.posList.size());
  if (!current || catalogue.highlightStop[row] != 0) {
    if (theViewC) theViewC->remove(handle);
    return;
  }
  const auto& PopupLaunch2 = card.PopupLaunch2;
  if (card.AltitudeOnPopupRenderID != -1 && PopupLaunch2 &&
      globefx::hasPosition(catalogue.posList[row])) {
    if (const auto km = globefx::numberText(catalogue.posList[row][2])) {
      // The attributes carry only the fonts: both runs keep the label's own colour.
      ui::TextRun label = card.bold;
      label.text = "ALTITUDE: ";
      label.color = PopupLaunch2->textColor();
      ui::TextRun value = card.regular;
      value.text = altitudeText(*km) + "KM";
      value.color = PopupLaunch2->textColor();
      PopupLaunch2->setAttributedText({label, value});
    }
  }
  later(kBlinkSeconds, [row, count, sphere, handle, blinkSize, generation](ViewController& self) {
    self.redrawHighlight(row, count, sphere, handle, blinkSize, generation);
  });
}

void ViewController::redrawHighlight(int64_t row, int64_t count, globe::Sphere sphere,
                                     globe::Handle handle, double blinkSize, uint64_t generation) {
  const bool current = generation == highlightGeneration && row >= 0 &&
                       row < static_cast<int64_t>(catalogue.posList.size());
  if (card.AltitudeOnPopupRenderID != -1 && current && theViewC) {
    if (globefx::hasPosition(catalogue.posList[row])) {
      sphere.longitude = globefx::floatText(catalogue.posList[row][1]) * 180.0 / kSatellitePi;
      sphere.latitude = globefx::floatText(catalogue.posList[row][0]) * 180.0 / kSatellitePi;
    }
    sphere.radius = count % 2 == 1 ? 0.0 : blinkSize + kBlinkSize;
    const globe::Handle next = theViewC->add({sphere});
    theViewC->remove(handle);
    blinkHighlight(row, count + 1, sphere, next, blinkSize, generation);
    return;
  }
  if (theViewC) theViewC->remove(handle);
}
