// The event card: a conjunction or a decay report filled from the event cache, its point placed
// on the globe (and in the AR view) from the first satellite's position at the event time, the
// tracks of its satellites over the eight minutes before, and the camera flight there.
//
// One placement per event at a time: while an evaluation for an unplaced event waits for its
// answer, another opening starts none but may raise the flag (an opening with flag 1 still flies
// when the answer comes). An answer whose placement was dropped meanwhile (the card closed, the
// event redrawn) places nothing.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/Geometry.h"
#include "main_screen/ViewController.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "common/EventTexts.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/js/PositionReader.h"
#include "platform/system/Console.h"

namespace {

// The event point's radians to degrees and back, with the constant the event display has
// always used.
constexpr double kEventPi = 3.1415;
constexpr double kCardFade = 0.3;
constexpr double kEventSphereRadius = 0.02;
// The tracks: the eight minutes that end at the event, a point every 30 s.
constexpr int64_t kTrackSpan = 480;
constexpr int64_t kTrackStep = 30;

double degreesOf(double radians) {
  return radians * 180.0 / kEventPi;
}
double radiansOf(double degrees) {
  return degrees * kEventPi / 180.0;
}

void setText(const std::shared_ptr<ui::Label>& label, const std::string& text) {
  if (label) label->setText(text);
}
void setHidden(const std::shared_ptr<ui::View>& view, bool hidden) {
  if (view) view->setHidden(hidden);
}

// A position piece as a finite number; none for "null", "undefined", "NaN" or anything else.
std::optional<double> positionNumber(const std::string& text) {
  const std::optional<double> value = decimalNumber(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace

bool ViewController::hasEventObjects(size_t index) const {
  return index < events.cdmShapeSphere.size() && index < events.cdmComponentObject.size() &&
         index < events.cdmNodes.size();
}

std::optional<size_t> ViewController::eventIndexOf(const std::string& eventId) const {
  const size_t known = std::min({events.eventCache.size(), events.cdmShapeSphere.size(),
                                 events.cdmComponentObject.size(), events.cdmNodes.size()});
  for (size_t i = 0; i < known; ++i)
    if (eventText(events.eventCache[i], "EventID") == eventId) return i;
  return std::nullopt;
}

void ViewController::evaluateEventPoint(
    const std::string& tle, int64_t seconds,
    std::function<void(const platform::js::ScriptResult&)> completion) {
  // The same evaluation as a track point's, whatever a subclass does with track points.
  ViewController::evaluateTrackPoint(tle, seconds, std::move(completion));
}

void ViewController::showEvent(const std::string& eventId, int flag) {
  // An event that is not cached, or whose satellites have no row, changes nothing.
  const std::optional<size_t> found = eventIndexOf(eventId);
  if (!found) {
    platform::console("event: no event " + eventId);
    return;
  }
  const size_t index = *found;
  const CdmEvent event = events.eventCache[index];
  const bool conjunction = eventText(event, "typeid") == "0";
  const int64_t row1 = catalogue.rowOf(eventText(event, "Sat1Id"));
  const int64_t row2 = conjunction ? catalogue.rowOf(eventText(event, "Sat2Id")) : -1;
  if (row1 < 0 || (conjunction && row2 < 0)) {
    platform::console("event: satellites of event " + eventId + " not in the catalogue");
    return;
  }

  // 1. The list screen and the satellite card make way.
  if (SatListVC) SatListVC->pressGoAway();
  closePopup();

  // 2. The current event: the satellite tracks go (kept in multi-select).
  if (flag == 1) {
    if (card.MultiSelectEnabled != 1) clearCardOrbitTrack();
    events.cdmEventIdStore = eventId;
  }

  // 5. The first satellite; the second for a conjunction.
  const auto fillSatellite = [this](int64_t row, const std::shared_ptr<ui::Label>& name,
                                    const std::shared_ptr<ui::Label>& type,
                                    const std::shared_ptr<ui::Label>& country) {
    const size_t r = static_cast<size_t>(row);
    if (r < catalogue.satName.size()) setText(name, catalogue.satName[r]);
    // The whole purpose field must equal an id: several ids ("3;7") match none, and a label
    // without a match keeps its text.
    if (r < catalogue.satPurpose.size()) {
      const auto& ids = catalogue.purposeID;
      const auto k = std::find(ids.begin(), ids.end(), catalogue.satPurpose[r]) - ids.begin();
      if (static_cast<size_t>(k) < std::min(ids.size(), catalogue.purposes.size()))
        setText(type, catalogue.purposes[k]);
    }
    if (r < catalogue.satCountry.size()) {
      const auto& ids = catalogue.countryID;
      const auto k = std::find(ids.begin(), ids.end(), catalogue.satCountry[r]) - ids.begin();
      if (static_cast<size_t>(k) < std::min(ids.size(), catalogue.countries.size()))
        setText(country, catalogue.countries[k]);
    }
  };
  fillSatellite(row1, cdmSat1Name, cdmSat1Type, cdmSat1Country);

  const std::optional<EventVersion> shown = shownEventVersion(event);
  if (!conjunction) {
    // 6. A decay report: its report versions on the level buttons.
    setText(CdmSatellitesInvolvedLabel, "SATELLITE INVOLVED");
    const std::array<std::shared_ptr<ui::Button>, 4> buttons = {
        Precedence1Button, Precedence2Button, Precedence3Button, Precedence4Button};
    for (size_t b = 0; b < buttons.size(); ++b) {
      if (!buttons[b]) continue;
      buttons[b]->setAlpha(0.4);
      buttons[b]->setImageName("precedence" + std::to_string(b + 1));
    }
    const json::Reader reader(event);
    const int64_t main = reader["MainPrecedence"].integer();
    for (const json::Reader& entry : reader["Precedence"].array()) {
      const int64_t level = entry["precedence"].integer();
      const int64_t buttonLevel = precedenceButtonLevel(level);
      const auto& button = buttons[static_cast<size_t>(buttonLevel - 1)];
      if (button) button->setAlpha(1.0);
      // The image follows the button, so a level outside 1 to 4 still lights an image.
      if (level == main && button)
        button->setImageName("precedence" + std::to_string(buttonLevel) + "s");
    }
    // Without a shown version there is no report time to tell.
    setText(cdmCreatedLabel, shown ? "UPDATED " + cdmReportTimeText(shown->created) : "");
    setText(CdmDatetimeTopLabel, "APPROXIMATE REENTRY");
    setText(TopLeftLabel, "DECAY REPORT");
    setHidden(PrecedenceBox, false);
    if (MarginAboveSat1Name) MarginAboveSat1Name->setConstant(40);
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             LineBetweenSatNames, cdmSat2Name, cdmSat2Type, cdmSat2Country})
      setHidden(view, true);
    // A decay has no probability or miss distance: nothing of an earlier conjunction stays.
    for (const auto& label : {cdmProbLabel, cdmMinRangeLabel}) {
      setText(label, "");
      setHidden(label, true);
    }
  } else {
    // 7. A conjunction: both satellites, the probability and the miss distance.
    setText(CdmSatellitesInvolvedLabel, "SATELLITES INVOLVED");
    setText(CdmDatetimeTopLabel, "CLOSEST APPROACH TIME");
    setText(TopLeftLabel, "CONJUNCTION REPORT");
    setHidden(PrecedenceBox, true);
    if (MarginAboveSat1Name) MarginAboveSat1Name->setConstant(7);
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             LineBetweenSatNames, cdmSat2Name, cdmSat2Type, cdmSat2Country})
      setHidden(view, false);
    fillSatellite(row2, cdmSat2Name, cdmSat2Type, cdmSat2Country);
    setHidden(cdmProbLabel, false);
    setHidden(cdmMinRangeLabel, false);
    setText(cdmProbLabel, cdmProbabilityText(eventText(event, "Probability")));
    setText(cdmMinRangeLabel, eventText(event, "MinRange") + " METERS");
    setText(cdmCreatedLabel, "UPDATED " + cdmReportTimeText(eventText(event, "created")));
  }

  // 8. The countdown (one chain per event) and the card coming up.
  const uint64_t chain = ++events.lastCountdownChain;
  events.cdmCountdownChain[index] = chain;
  updateEventCountdown(index, chain);
  if (cdmPopupHeight) cdmPopupHeight->setConstant(EventState::cdmPopupHeightOn);
  ui::animate(kCardFade, [this] {
    layoutIfNeeded();
    if (cdmPopup) cdmPopup->setAlpha(1);
  });

  // 9. The point and the tracks, once per placement; a placed event only flies.
  if (events.cdmShapeSphere[index].longitude != 0) {
    if (flag == 1) flyToEvent(index);
    return;
  }
  // An event without a shown version has no time: no point and no tracks.
  if (!shown) return;
  if (auto pending = events.cdmPendingPlacement.find(index);
      pending != events.cdmPendingPlacement.end()) {
    pending->second.flag = std::max(pending->second.flag, flag);
    return;
  }
  const int64_t offset = decimalInteger(shown->datetime).value_or(0) -
                         static_cast<int64_t>(std::floor(platform::now()));
  const uint64_t ticket = ++events.lastPlacementTicket;
  events.cdmPendingPlacement[index] = {ticket, flag};
  evaluateEventPoint(
      catalogue.satTLE[static_cast<size_t>(row1)], offset,
      whileAlive([index, ticket](ViewController& self, const platform::js::ScriptResult& result) {
        self.applyEventPoint(result, index, ticket);
      }));
  const uint64_t drawing = ++events.lastTrackDrawing;
  events.cdmTrackDrawing[index] = drawing;
  for (const int64_t row : {row1, row2})
    if (row >= 0)
      globeCamera.drawOrbitPath(row, offset - kTrackSpan, kTrackSpan, kTrackStep, 0,
                                static_cast<int64_t>(index), drawing);
}

void ViewController::applyEventPoint(const platform::js::ScriptResult& result, size_t index,
                                     uint64_t ticket) {
  // Only the placement still pending for the event places it.
  const auto pending = events.cdmPendingPlacement.find(index);
  if (pending == events.cdmPendingPlacement.end() || pending->second.ticket != ticket) return;
  const int flag = pending->second.flag;
  events.cdmPendingPlacement.erase(pending);
  if (!hasEventObjects(index)) return;

  // 1.-2. No answer, or a position the satellite does not have ("null"): the event stays
  // unplaced, and the next opening tries again.
  if (!result.ok || result.text == "undefined") return;
  const auto position = platform::js::readPositionJson(result.text);
  if (!position) return;
  const auto longitude = positionNumber(position->longitude);
  const auto latitude = positionNumber(position->latitude);
  const auto heightKm = positionNumber(position->height);
  if (!longitude || !latitude || !heightKm) return;

  // 3. The sphere: a practically invisible tap target and camera target.
  globe::Sphere sphere = EventState::unplacedSphere(index);
  sphere.longitude = degreesOf(*longitude);
  sphere.latitude = degreesOf(*latitude);
  sphere.radius = kEventSphereRadius;
  sphere.height = *heightKm / 6371.0;
  sphere.color = globe::Color{1, 1, 1, 0.01f};
  sphere.selectable = true;
  events.cdmShapeSphere[index] = sphere;
  if (globeCamera.theViewC) {
    globeCamera.theViewC->remove(events.cdmComponentObject[index]);
    events.cdmComponentObject[index] = globeCamera.theViewC->add({sphere});
  }

  // 4. In the AR view, a white node in the event's direction, nearer ones bigger.
  if (sky.inAR == 1) sky.placeArEventNode(index, *latitude, *longitude, *heightKm);

  // 5.
  if (flag == 1) flyToEvent(index);
}

void ViewController::flyToEvent(size_t index) {
  for (auto& stop : catalogue.highlightStop) stop = 1;
  if (index >= events.cdmShapeSphere.size()) return;
  globeCamera.goToCount += 1;
  const int64_t token = globeCamera.goToCount;
  const globe::Sphere point = events.cdmShapeSphere[index];
  if (globeCamera.theViewC) {
    const globe::CameraState camera = globeCamera.theViewC->camera();
    const double h = camera.height;
    const double d = distanceBetween(degreesOf(camera.latitude), degreesOf(camera.longitude),
                                     point.latitude, point.longitude, "K");
    if (h > 0.5 || d < 1600) {
      if (d < 50 && static_cast<int64_t>(index) == events.lastGoToCdmID) {
        // A repeated flight to the event in view: up a little, then settle.
        globeCamera.theViewC->flyTo(point.longitude, point.latitude, point.height + 0.25,
                                    camera.heading, globeCamera.animateTime * 0.3);
        later(globeCamera.animateTime * 0.3, [token, point](ViewController& self) {
          if (self.globeCamera.goToCount != token || !self.globeCamera.theViewC) return;
          self.globeCamera.theViewC->flyTo(point.longitude, point.latitude, point.height + 0.2,
                                           self.globeCamera.theViewC->camera().heading,
                                           self.globeCamera.animateTime * 0.3);
        });
      } else {
        globeCamera.theViewC->flyTo(point.longitude, point.latitude, point.height + 0.2,
                                    camera.heading, globeCamera.animateTime);
      }
    } else {
      // Far and low: up to the midpoint first, then down to the event.
      const GreatCircleMidpoint mid = greatCircleMidpoint(
          camera.latitude, camera.longitude, radiansOf(point.latitude), radiansOf(point.longitude));
      globeCamera.theViewC->flyTo(degreesOf(mid.longitude), degreesOf(mid.latitude), 1.2,
                                  camera.heading, globeCamera.animateTime * 0.75);
      later(globeCamera.animateTime * 0.75, [token, point](ViewController& self) {
        if (self.globeCamera.goToCount != token || !self.globeCamera.theViewC) return;
        self.globeCamera.theViewC->flyTo(point.longitude, point.latitude, point.height + 0.2,
                                         self.globeCamera.theViewC->camera().heading,
                                         self.globeCamera.animateTime * 0.75);
      });
    }
  }
  events.lastGoToCdmID = static_cast<int64_t>(index);
  sky.publishArrowAim();
  if (sky.inAR == 1) addArrowNode(-1);
}

void ViewController::hideEventPopup() {
  if (card.arrowNode) card.arrowNode->removeFromParent();
  events.cdmEventIdStore = "-1";
  if (cdmPopupHeight) cdmPopupHeight->setConstant(EventState::cdmPopupHeightOff);
  ui::animate(kCardFade, [this] {
    if (cdmPopup) cdmPopup->setAlpha(0);
    layoutIfNeeded();
  });
  events.lastGoToCdmID = -1;
  sky.publishArrowAim();
}

void ViewController::cdmClosePopup() {
  closeTicker();
  globeCamera.clearPathObjects(1);
  hideEventPopup();
}

void ViewController::removeEventObjects(size_t index) {
  if (!hasEventObjects(index)) return;
  if (globeCamera.theViewC) globeCamera.theViewC->remove(events.cdmComponentObject[index]);
  events.cdmComponentObject[index] = globe::Handle{};
  if (events.cdmNodes[index]) events.cdmNodes[index]->removeFromParent();
  events.cdmShapeSphere[index] = EventState::unplacedSphere(index);
  events.cdmPendingPlacement.erase(index);
  events.cdmTrackDrawing.erase(index);

  // The event's track pieces and AR segments; the others stay in their order. Lists that are
  // out of step cannot tell whose a piece is: then every event track goes.
  const auto event = static_cast<int64_t>(index);
  const size_t pieces = events.cdmSatPathComponentObject.size();
  if (events.cdmSatPathLine.size() != pieces || events.cdmSatPathRenderId.size() != pieces ||
      events.cdmSatPathEvent.size() != pieces ||
      events.cdmNodeBin.size() != events.cdmNodeBinEvent.size()) {
    if (globeCamera.theViewC)
      for (const auto& handle : events.cdmSatPathComponentObject)
        globeCamera.theViewC->remove(handle);
    for (const auto& node : events.cdmNodeBin)
      if (node) node->removeFromParent();
    events.cdmSatPathComponentObject.clear();
    events.cdmSatPathLine.clear();
    events.cdmSatPathRenderId.clear();
    events.cdmNodeBin.clear();
    events.forgetEventObjects();
    return;
  }
  size_t kept = 0;
  for (size_t i = 0; i < pieces; ++i) {
    if (events.cdmSatPathEvent[i] == event) {
      if (globeCamera.theViewC) globeCamera.theViewC->remove(events.cdmSatPathComponentObject[i]);
      continue;
    }
    events.cdmSatPathComponentObject[kept] = events.cdmSatPathComponentObject[i];
    events.cdmSatPathLine[kept] = events.cdmSatPathLine[i];
    events.cdmSatPathRenderId[kept] = events.cdmSatPathRenderId[i];
    events.cdmSatPathEvent[kept] = events.cdmSatPathEvent[i];
    ++kept;
  }
  events.cdmSatPathComponentObject.resize(kept);
  events.cdmSatPathLine.resize(kept);
  events.cdmSatPathRenderId.resize(kept);
  events.cdmSatPathEvent.resize(kept);

  const size_t segments = events.cdmNodeBin.size();
  kept = 0;
  for (size_t i = 0; i < segments; ++i) {
    if (events.cdmNodeBinEvent[i] == event) {
      if (events.cdmNodeBin[i]) events.cdmNodeBin[i]->removeFromParent();
      continue;
    }
    events.cdmNodeBin[kept] = events.cdmNodeBin[i];
    events.cdmNodeBinEvent[kept] = events.cdmNodeBinEvent[i];
    ++kept;
  }
  events.cdmNodeBin.resize(kept);
  events.cdmNodeBinEvent.resize(kept);
}
