// Orbit tracks: a satellite's path drawn on the globe as a chain of short lines, one tle2geo
// evaluation per point, each point asked for once the previous answer is in.
//
// A track keeps the element set and the satellite id it started with: a catalogue reload that
// puts another satellite on the row ends the track instead of joining two orbits. A step of 0 or
// less draws one line and stops, so no period can make a track run for ever.
#include <cmath>
#include <optional>

#include "common/Geometry.h"
#include "common/LineNode.h"
#include "main_screen/globe/GlobeCamera.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/propagation/GlobePositions.h"
#include "platform/js/PositionReader.h"

namespace {

constexpr double kObserverPi = 3.14159;
constexpr double kTrackLineWidth = 8.0;

// A position text as a 32-bit number; 0 when it is not one.
float trackNumber(const std::string& text) {
  return globefx::floatText(text);
}

}  // namespace

struct GlobeCamera::TrackRun {
  int64_t row = 0;
  std::string satId;
  std::string tle;
  int64_t start = 0;
  int64_t span = 0;
  int64_t step = 0;
  int cardFlag = 0;
  // The card's track token when it started; a newer opening stops this track.
  uint64_t token = 0;
  // An event track's event (cache index, -1 for none) and drawing; a newer drawing stops it.
  int64_t eventIndex = -1;
  uint64_t eventDrawing = 0;
  int64_t n = 0;
  globe::Color colour;
  globe::GeoPoint previous;
  std::optional<std::array<double, 4>> previousDirection;
};

void GlobeCamera::drawOrbitPath(int64_t row, int64_t start, int64_t span, int64_t step,
                                int cardFlag, int64_t eventIndex, uint64_t eventDrawing) {
  if (row < 0 || row >= static_cast<int64_t>(catalogue_.satTLE().size()) ||
      row >= static_cast<int64_t>(catalogue_.satID().size()))
    return;
  auto run = std::make_shared<TrackRun>();
  run->row = row;
  run->satId = catalogue_.satID()[row];
  run->tle = catalogue_.satTLE()[row];
  run->start = start;
  run->span = span;
  run->step = step;
  run->cardFlag = cardFlag;
  run->token = roles_.card.cardTrack();
  run->eventIndex = cardFlag == 1 ? -1 : eventIndex;
  run->eventDrawing = eventDrawing;
  askTrackPoint(
      run->tle, start,
      whileAlive(weakSelf(), [run](GlobeCamera& self, const platform::js::ScriptResult& r) {
        self.applyFirstOrbitPoint(run, r);
      }));
}

// The AR scene's piece of an event track, between two look directions; the event keeps it.
void GlobeCamera::addArTrackPiece(const globe::Color& colour, const std::array<double, 4>& from,
                                  const std::array<double, 4>& to, int64_t eventIndex) {
  platform::ar::SceneGraph& scene = roles_.sky.scene();
  auto segment =
      lineNode(scene, {colour.r, colour.g, colour.b, colour.a}, static_cast<float>(from[0]),
               static_cast<float>(from[1]), static_cast<float>(from[2]), static_cast<float>(to[0]),
               static_cast<float>(to[1]), static_cast<float>(to[2]));
  scene.rootNode()->addChild(segment);
  roles_.eventCard.keepArTrackPiece(std::move(segment), eventIndex);
}

void GlobeCamera::askTrackPoint(const std::string& tle, int64_t seconds,
                                GlobeHost::TrackPointDone done) {
  if (trackPointSource_) {
    trackPointSource_(tle, seconds, std::move(done));
    return;
  }
  roles_.positions.evaluateTle(tle, seconds, std::move(done));
}

void GlobeCamera::applyFirstOrbitPoint(std::shared_ptr<TrackRun> run,
                                       const platform::js::ScriptResult& result) {
  if (!result.ok || result.text == "undefined") return;
  // The colour is decided once for the whole track.
  const auto at = [&](const std::vector<std::string>& column) -> std::string_view {
    return run->row < static_cast<int64_t>(column.size()) ? std::string_view(column[run->row])
                                                          : std::string_view();
  };
  const RuleSubject subject{at(catalogue_.satCountry()), at(catalogue_.satPurpose()), run->satId};
  run->colour =
      matchColour(matchColourRules(roles_.colours.colourRules(), subject, ColourVariant::track),
                  roles_.colours.colourPalette(), ColourVariant::track);
  const auto position = platform::js::readPositionJson(result.text);
  if (!position || position->height == "null") return;
  run->previous = {trackNumber(position->longitude), trackNumber(position->latitude),
                   trackNumber(position->height) / 6371.0};
  const auto observer = roles_.observer.observer();
  run->previousDirection =
      lookVector(observer.first * kObserverPi / 180.0, observer.second * kObserverPi / 180.0,
                 run->previous.latitude, run->previous.longitude, trackNumber(position->height));
  run->n = 0;
  requestOrbitPoint(std::move(run));
}

void GlobeCamera::requestOrbitPoint(std::shared_ptr<TrackRun> run) {
  if (run->cardFlag == 1 &&
      (roles_.card.cardRow() != run->row || roles_.card.cardTrack() != run->token))
    return;
  if (!roles_.eventCard.isCurrentEventTrack(run->eventIndex, run->eventDrawing)) return;
  // A reload that put another satellite on the row (or removed it) ends the track.
  if (run->row >= static_cast<int64_t>(catalogue_.satID().size()) ||
      catalogue_.satID()[run->row] != run->satId)
    return;
  const int64_t seconds = run->n * run->step + run->start;
  askTrackPoint(
      run->tle, seconds,
      whileAlive(weakSelf(), [run](GlobeCamera& self, const platform::js::ScriptResult& r) {
        self.applyOrbitPoint(run, r);
      }));
}

void GlobeCamera::applyOrbitPoint(std::shared_ptr<TrackRun> run,
                                  const platform::js::ScriptResult& result) {
  if (!result.ok || result.text == "undefined") return;
  const auto position = platform::js::readPositionJson(result.text);
  if (!position || position->latitude == "null" || position->height == "null") return;
  if (!theViewC || !roles_.eventCard.isCurrentEventTrack(run->eventIndex, run->eventDrawing))
    return;
  const float heightKm = trackNumber(position->height);
  const globe::GeoPoint point{trackNumber(position->longitude), trackNumber(position->latitude),
                              heightKm / 6371.0};

  globe::Polyline line;
  line.points = {run->previous, point};
  line.color = run->colour;
  line.width = kTrackLineWidth;
  line.selectable = true;
  line.tag = run->row;
  const globe::Handle handle = theViewC->add({line});
  if (run->cardFlag == 1)
    roles_.card.keepTrackPiece(line, run->row, handle);
  else
    roles_.eventCard.keepTrackPiece(line, run->row, handle, run->eventIndex);

  std::optional<std::array<double, 4>> direction;
  if (roles_.sky.arOn()) {
    const auto observer = roles_.observer.observer();
    direction =
        lookVector(observer.first * kObserverPi / 180.0, observer.second * kObserverPi / 180.0,
                   point.latitude, point.longitude, heightKm);
    // The AR view came on while the track was drawn: there is no segment to join.
    if (!run->previousDirection) return;
    addArTrackPiece(run->colour, *run->previousDirection, *direction, run->eventIndex);
  }

  if (run->step <= 0 || run->n * run->step >= run->span) return;
  run->n += 1;
  run->previous = point;
  run->previousDirection = direction;
  requestOrbitPoint(std::move(run));
}
