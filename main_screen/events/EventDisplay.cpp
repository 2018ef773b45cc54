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

#include "common/EventTexts.h"
#include "common/Geometry.h"
#include "common/PrecedenceButtons.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "main_screen/events/ConjunctionEvents.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/js/PositionReader.h"
#include "platform/json/Json.h"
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

}  // namespace

void ConjunctionEvents::showEvent(const std::string& eventId, int flag) {
  if (showWatch_ && !showWatch_(eventId, flag)) return;
  // An event that is not cached, or whose satellites have no row, changes nothing.
  const std::optional<size_t> found = eventIndexOf(eventId);
  if (!found) {
    platform::console("event: no event " + eventId);
    // The event asked to be on show (a link, a list's entry) is not there: the user is told.
    if (flag == 1) roles_.banner.show(kEventNotFoundBanner);
    return;
  }
  const size_t index = *found;
  const CdmEvent event = eventCache[index];
  const bool conjunction = eventText(event, "typeid") == "0";
  const int64_t row1 = catalogue_.rowOf(eventText(event, "Sat1Id"));
  const int64_t row2 = conjunction ? catalogue_.rowOf(eventText(event, "Sat2Id")) : -1;
  if (row1 < 0 || (conjunction && row2 < 0)) {
    platform::console("event: satellites of event " + eventId + " not in the catalogue");
    if (flag == 1) roles_.banner.show(kEventNotFoundBanner);
    return;
  }

  // 1. The list screen and the satellite card make way.
  host_.eventMakeWay();
  roles_.card.closePopup();

  // 2. The current event: the satellite tracks go (kept in multi-select).
  if (flag == 1) {
    if (!roles_.card.multiSelectOn()) roles_.card.clearCardOrbitTrack();
    cdmEventIdStore = eventId;
  }

  // 5. The first satellite; the second for a conjunction.
  const auto fillSatellite = [this](int64_t row, const std::shared_ptr<ui::Label>& name,
                                    const std::shared_ptr<ui::Label>& type,
                                    const std::shared_ptr<ui::Label>& country) {
    const size_t r = static_cast<size_t>(row);
    if (r < catalogue_.satName().size()) setText(name, catalogue_.satName()[r]);
    // The whole purpose field must equal an id: several ids ("3;7") match none, and a label
    // without a match keeps its text.
    if (r < catalogue_.satPurpose().size()) {
      const auto& ids = catalogue_.purposeID();
      const auto k = std::find(ids.begin(), ids.end(), catalogue_.satPurpose()[r]) - ids.begin();
      if (static_cast<size_t>(k) < std::min(ids.size(), catalogue_.purposes().size()))
        setText(type, catalogue_.purposes()[k]);
    }
    if (r < catalogue_.satCountry().size()) {
      const auto& ids = catalogue_.countryID();
      const auto k = std::find(ids.begin(), ids.end(), catalogue_.satCountry()[r]) - ids.begin();
      if (static_cast<size_t>(k) < std::min(ids.size(), catalogue_.countries().size()))
        setText(country, catalogue_.countries()[k]);
    }
  };
  fillSatellite(row1, cdmSat1Name, cdmSat1Type, cdmSat1Country);

  const std::optional<EventVersion> shown = shownEventVersion(event);
  if (!conjunction) {
    // 6. A decay report: its report versions on the level buttons.
    setText(CdmSatellitesInvolvedLabel, "SATELLITE INVOLVED");
    const PrecedenceButtons buttons = {Precedence1Button, Precedence2Button, Precedence3Button,
                                       Precedence4Button};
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
      const auto button = precedenceButton(buttons, buttonLevel);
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
  const uint64_t chain = ++lastCountdownChain;
  cdmCountdownChain[index] = chain;
  updateEventCountdown(index, chain);
  if (cdmPopupHeight) cdmPopupHeight->setConstant(cdmPopupHeightOn);
  ui::animate(kCardFade, [this] {
    host_.eventLayout();
    if (cdmPopup) cdmPopup->setAlpha(1);
  });

  // 9. The point and the tracks, once per placement; a placed event only flies.
  if (cdmShapeSphere[index].longitude != 0) {
    if (flag == 1) flyToEvent(index);
    return;
  }
  // An event without a shown version has no time: no point and no tracks.
  if (!shown) return;
  if (auto pending = cdmPendingPlacement.find(index); pending != cdmPendingPlacement.end()) {
    pending->second.flag = std::max(pending->second.flag, flag);
    return;
  }
  const int64_t offset = decimalInteger(shown->datetime).value_or(0) -
                         static_cast<int64_t>(std::floor(platform::now()));
  const uint64_t ticket = ++lastPlacementTicket;
  cdmPendingPlacement[index] = {ticket, flag};
  askEventPoint(catalogue_.satTLE()[static_cast<size_t>(row1)], offset,
                whileAlive(weakSelf(), [index, ticket](ConjunctionEvents& events,
                                                       const platform::js::ScriptResult& result) {
                  events.applyEventPoint(result, index, ticket);
                }));
  const uint64_t drawing = ++lastTrackDrawing;
  cdmTrackDrawing[index] = drawing;
  for (const int64_t row : {row1, row2})
    if (row >= 0)
      roles_.camera.drawOrbitPath(row, offset - kTrackSpan, kTrackSpan, kTrackStep, 0,
                                  static_cast<int64_t>(index), drawing);
}

void ConjunctionEvents::applyEventPoint(const platform::js::ScriptResult& result, size_t index,
                                        uint64_t ticket) {
  // Only the placement still pending for the event places it.
  const auto pending = cdmPendingPlacement.find(index);
  if (pending == cdmPendingPlacement.end() || pending->second.ticket != ticket) return;
  const int flag = pending->second.flag;
  cdmPendingPlacement.erase(pending);
  if (!hasEventObjects(index)) return;

  // 1.-2. No answer, or a position the satellite does not have ("null"): the event stays
  // unplaced, and the next opening tries again.
  if (!result.ok || result.text == "undefined") return;
  const auto position = platform::js::readPositionJson(result.text);
  if (!position) return;
  const auto longitude = json::parseNumber(position->longitude);
  const auto latitude = json::parseNumber(position->latitude);
  const auto heightKm = json::parseNumber(position->height);
  if (!longitude || !latitude || !heightKm) return;

  // 3. The sphere: a practically invisible tap target and camera target.
  globe::Sphere sphere = unplacedSphere(index);
  sphere.longitude = degreesOf(*longitude);
  sphere.latitude = degreesOf(*latitude);
  sphere.radius = kEventSphereRadius;
  sphere.height = *heightKm / 6371.0;
  sphere.color = globe::Color{1, 1, 1, 0.01f};
  sphere.selectable = true;
  cdmShapeSphere[index] = sphere;
  if (globe::GlobeView* globe = roles_.camera.globe()) {
    globe->remove(cdmComponentObject[index]);
    cdmComponentObject[index] = globe->add({sphere});
  }

  // 4. In the AR view, a white node in the event's direction, nearer ones bigger.
  if (roles_.sky.arOn()) roles_.sky.placeArEventNode(index, *latitude, *longitude, *heightKm);

  // 5.
  if (flag == 1) flyToEvent(index);
}

void ConjunctionEvents::flyToEvent(size_t index) {
  roles_.catalogueMarks.stopHighlights();
  if (index >= cdmShapeSphere.size()) return;
  const int64_t token = roles_.camera.startFlight();
  const globe::Sphere point = cdmShapeSphere[index];
  const double flight = roles_.camera.flightSeconds();
  if (globe::GlobeView* globe = roles_.camera.globe()) {
    const globe::CameraState camera = globe->camera();
    const double h = camera.height;
    const double d = distanceBetween(degreesOf(camera.latitude), degreesOf(camera.longitude),
                                     point.latitude, point.longitude, "K");
    if (h > 0.5 || d < 1600) {
      if (d < 50 && static_cast<int64_t>(index) == lastGoToCdmID) {
        // A repeated flight to the event in view: up a little, then settle.
        globe->flyTo(point.longitude, point.latitude, point.height + 0.25, camera.heading,
                     flight * 0.3);
        later(flight * 0.3, [token, point](ConjunctionEvents& self) {
          globe::GlobeView* globe = self.roles_.camera.globe();
          if (!self.roles_.camera.flightCurrent(token) || !globe) return;
          globe->flyTo(point.longitude, point.latitude, point.height + 0.2, globe->camera().heading,
                       self.roles_.camera.flightSeconds() * 0.3);
        });
      } else {
        globe->flyTo(point.longitude, point.latitude, point.height + 0.2, camera.heading, flight);
      }
    } else {
      // Far and low: up to the midpoint first, then down to the event.
      const GreatCircleMidpoint mid = greatCircleMidpoint(
          camera.latitude, camera.longitude, radiansOf(point.latitude), radiansOf(point.longitude));
      globe->flyTo(degreesOf(mid.longitude), degreesOf(mid.latitude), 1.2, camera.heading,
                   flight * 0.75);
      later(flight * 0.75, [token, point](ConjunctionEvents& self) {
        globe::GlobeView* globe = self.roles_.camera.globe();
        if (!self.roles_.camera.flightCurrent(token) || !globe) return;
        globe->flyTo(point.longitude, point.latitude, point.height + 0.2, globe->camera().heading,
                     self.roles_.camera.flightSeconds() * 0.75);
      });
    }
  }
  lastGoToCdmID = static_cast<int64_t>(index);
  roles_.sky.publishArrowAim();
  if (roles_.sky.arOn()) roles_.sky.addArrowNode(-1);
}

void ConjunctionEvents::hideEventPopup() {
  if (hideWatch_ && !hideWatch_()) return;
  roles_.card.removeArrowFromScene();
  cdmEventIdStore = "-1";
  if (cdmPopupHeight) cdmPopupHeight->setConstant(cdmPopupHeightOff);
  ui::animate(kCardFade, [this] {
    if (cdmPopup) cdmPopup->setAlpha(0);
    host_.eventLayout();
  });
  lastGoToCdmID = -1;
  roles_.sky.publishArrowAim();
}

void ConjunctionEvents::cdmClosePopup() {
  roles_.card.closeTicker();
  roles_.camera.clearPathObjects(1);
  hideEventPopup();
}

void ConjunctionEvents::removeEventObjects(size_t index) {
  if (!hasEventObjects(index)) return;
  globe::GlobeView* globe = roles_.camera.globe();
  if (globe) globe->remove(cdmComponentObject[index]);
  cdmComponentObject[index] = globe::Handle{};
  if (cdmNodes[index]) cdmNodes[index]->removeFromParent();
  cdmShapeSphere[index] = unplacedSphere(index);
  cdmPendingPlacement.erase(index);
  cdmTrackDrawing.erase(index);

  // The event's track pieces and AR segments; the others stay in their order. Lists that are
  // out of step cannot tell whose a piece is: then every event track goes.
  const auto event = static_cast<int64_t>(index);
  const size_t pieces = cdmSatPathComponentObject.size();
  if (cdmSatPathLine.size() != pieces || cdmSatPathRenderId.size() != pieces ||
      cdmSatPathEvent.size() != pieces || cdmNodeBin.size() != cdmNodeBinEvent.size()) {
    if (globe)
      for (const auto& handle : cdmSatPathComponentObject) globe->remove(handle);
    for (const auto& node : cdmNodeBin)
      if (node) node->removeFromParent();
    cdmSatPathComponentObject.clear();
    cdmSatPathLine.clear();
    cdmSatPathRenderId.clear();
    cdmNodeBin.clear();
    forgetEventObjects();
    return;
  }
  size_t kept = 0;
  for (size_t i = 0; i < pieces; ++i) {
    if (cdmSatPathEvent[i] == event) {
      if (globe) globe->remove(cdmSatPathComponentObject[i]);
      continue;
    }
    cdmSatPathComponentObject[kept] = cdmSatPathComponentObject[i];
    cdmSatPathLine[kept] = cdmSatPathLine[i];
    cdmSatPathRenderId[kept] = cdmSatPathRenderId[i];
    cdmSatPathEvent[kept] = cdmSatPathEvent[i];
    ++kept;
  }
  cdmSatPathComponentObject.resize(kept);
  cdmSatPathLine.resize(kept);
  cdmSatPathRenderId.resize(kept);
  cdmSatPathEvent.resize(kept);

  const size_t segments = cdmNodeBin.size();
  kept = 0;
  for (size_t i = 0; i < segments; ++i) {
    if (cdmNodeBinEvent[i] == event) {
      if (cdmNodeBin[i]) cdmNodeBin[i]->removeFromParent();
      continue;
    }
    cdmNodeBin[kept] = cdmNodeBin[i];
    cdmNodeBinEvent[kept] = cdmNodeBinEvent[i];
    ++kept;
  }
  cdmNodeBin.resize(kept);
  cdmNodeBinEvent.resize(kept);
}

void ConjunctionEvents::keepTrackPiece(const globe::Polyline& line, int64_t row,
                                       const globe::Handle& handle, int64_t eventIndex) {
  cdmSatPathLine.push_back(line);
  cdmSatPathRenderId.push_back(row);
  cdmSatPathComponentObject.push_back(handle);
  cdmSatPathEvent.push_back(eventIndex);
}

void ConjunctionEvents::keepArTrackPiece(std::shared_ptr<platform::ar::Node> segment,
                                         int64_t eventIndex) {
  cdmNodeBin.push_back(std::move(segment));
  cdmNodeBinEvent.push_back(eventIndex);
}

void ConjunctionEvents::removeAllEventObjects(globe::GlobeView* globe) {
  auto removeAll = [globe](const std::vector<globe::Handle>& handles) {
    if (!globe) return;
    for (const auto& handle : handles) globe->remove(handle);
  };
  auto detachAll = [](const std::vector<std::shared_ptr<platform::ar::Node>>& nodes) {
    for (const auto& node : nodes)
      if (node) node->removeFromParent();
  };
  detachAll(cdmNodes);
  detachAll(cdmNodeBin);
  cdmNodeBin.clear();
  removeAll(cdmComponentObject);
  // Fresh spheres without a position: the event display places them again.
  for (size_t w = 0; w < cdmShapeSphere.size(); ++w) cdmShapeSphere[w] = unplacedSphere(w);
  removeAll(cdmSatPathComponentObject);
  cdmSatPathComponentObject.clear();
  cdmSatPathRenderId.clear();
  cdmSatPathLine.clear();
  forgetEventObjects();
}

void ConjunctionEvents::askEventPoint(const std::string& tle, int64_t seconds,
                                      EventHost::PointDone done) {
  if (eventPointSource_) {
    eventPointSource_(tle, seconds, std::move(done));
    return;
  }
  roles_.positions.evaluateTle(tle, seconds, std::move(done));
}
