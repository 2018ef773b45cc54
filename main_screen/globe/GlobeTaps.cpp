// What the main screen does with the globe's reports: camera moves (the user's gestures cancel
// joystick animations, a low camera resizes the pin), taps that hit no object (the manual
// location pick, or the satellite nearest the tap on screen) and selected objects (a satellite,
// an event or a piece of an orbit track).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/Geometry.h"
#include "main_screen/globe/GlobeCamera.h"
#include "main_screen/propagation/GlobePositions.h"

namespace {

// Radians of the camera and the event spheres to degrees in the distance checks.
constexpr double kSelectionPi = 3.14159;
constexpr double kSelectableKm = 9000;

}  // namespace

void GlobeCamera::globeDidStartMoving(bool userMotion) {
  if (!userMotion) return;
  lastTiltSetId += 1;
  lastPosSetId += 1;
}

void GlobeCamera::globeDidStopMoving() {
  if (!theViewC) return;
  const double height = theViewC->camera().height;
  if (height < 0.17 && height != prevHeight) {
    prevHeight = height;
    showLocationPin();
  }
}

void GlobeCamera::globeDidTap(double longitude, double latitude) {
  if (roles_.observer.pickingManualLocation()) {
    roles_.observer.pickManualLocation(longitude, latitude);
    return;
  }

  // The satellite whose ground point is nearest the tap on screen; the earlier row on a tie.
  if (!theViewC) return;
  const globe::ScreenPoint tap = theViewC->screenPoint(longitude, latitude);
  if (tap.x == 0) return;
  int64_t best = -1;
  double bestDistance = 999999.9;
  for (size_t row = 0; row < catalogue_.posList().size(); ++row) {
    float lat = 0.0f, lon = 0.0f;
    if (!globefx::groundPoint(catalogue_.posList(), row, lat, lon)) continue;
    const globe::ScreenPoint point = theViewC->screenPoint(lon, lat);
    if (point.x == 0) continue;
    const double distance = std::hypot(point.x - tap.x, point.y - tap.y);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int64_t>(row);
    }
  }
  if (best >= 0) selectGlobeObject(best);
}

void GlobeCamera::globeDidSelect(const globe::Selection& selection) {
  if (ARselectHold == 1 || roles_.observer.pickingManualLocation()) return;
  roles_.feed.startOpening();
  ARselectHold = 1;
  struct Release {
    int64_t& flag;
    ~Release() { flag = 0; }
  } release{ARselectHold};

  const globe::Handle handle = selection.handle;
  if (handle.empty()) return;
  double cameraLat = 0, cameraLon = 0;
  if (theViewC) {
    cameraLat = theViewC->camera().latitude * 180.0 / kSelectionPi;
    cameraLon = theViewC->camera().longitude * 180.0 / kSelectionPi;
  }

  // A satellite sphere carries its row, an event sphere its event's tag; a stale tag (a sphere
  // no longer in its place) selects nothing.
  if (selection.kind == globe::ShapeKind::sphere) {
    if (selection.tag >= 0) {
      const auto row = static_cast<size_t>(selection.tag);
      if (row >= catalogue_.componentObjects().size() ||
          catalogue_.componentObjects()[row] != handle)
        return;
      if (row < catalogue_.posList().size() && globefx::hasPosition(catalogue_.posList()[row]) &&
          globefx::positionNumber(catalogue_.posList()[row][1])) {
        const double lat =
            *globefx::positionNumber(catalogue_.posList()[row][0]) * 180.0 / std::numbers::pi;
        const double lon =
            *globefx::positionNumber(catalogue_.posList()[row][1]) * 180.0 / std::numbers::pi;
        if (distanceBetween(cameraLat, cameraLon, lat, lon, "K") <= kSelectableKm)
          selectGlobeObject(static_cast<int64_t>(row));
      }
      return;
    }

    // An event sphere (its centre is kept in degrees).
    const auto event = roles_.eventCard.eventSphere(selection.tag, handle);
    if (!event) return;
    const globe::Sphere& sphere = event->sphere;
    if (distanceBetween(cameraLat, cameraLon, sphere.latitude, sphere.longitude, "K") >
        kSelectableKm)
      return;
    const std::string& eventId = event->eventId;
    if (roles_.card.multiSelectOn()) {
      roles_.card.addToGoToList("-" + eventId);
    } else {
      if (roles_.eventCard.eventOnShow() != eventId) roles_.card.closeTicker();
      roles_.eventCard.showEvent(eventId, 1);
    }
    return;
  }

  // A piece of an orbit track (the card's or the event card's) carries its satellite's row.
  if (selection.kind != globe::ShapeKind::polyline) return;
  if (roles_.card.isCardTrackPiece(handle) || roles_.eventCard.isEventTrackPiece(handle))
    selectGlobeObject(selection.tag);
}

void GlobeCamera::selectGlobeObject(int64_t row) {
  if (row < 0 || row >= static_cast<int64_t>(catalogue_.satID().size())) return;
  if (!roles_.card.multiSelectOn()) {
    if (row != roles_.card.cardRow()) roles_.card.closeTicker();
    roles_.card.showSatellitePopup(catalogue_.satID()[row]);
  } else {
    roles_.card.addToGoToList(catalogue_.satID()[row]);
  }
}
