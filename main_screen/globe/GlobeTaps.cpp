// What the main screen does with the globe's reports: camera moves (the user's gestures cancel
// joystick animations, a low camera resizes the pin), taps that hit no object (the manual
// location pick, or the satellite nearest the tap on screen) and selected objects (a satellite,
// an event or a piece of an orbit track).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "common/Geometry.h"
#include "main_screen/ViewController.h"
#include "main_screen/propagation/GlobePositions.h"

namespace {

// Radians of a tap to degrees of the manual location.
constexpr double kTapPi = 3.1415925;
// Radians of the camera and the event spheres to degrees in the distance checks.
constexpr double kSelectionPi = 3.14159;
constexpr double kSelectableKm = 9000;

// The value taken to three decimals (halves away from zero), as the shortest text of that float.
std::string threeDecimals(float value) {
  const float rounded =
      static_cast<float>(std::round(static_cast<double>(value) * 1000.0) / 1000.0);
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

// An event's id as text, whether the service sent a text or a number.
std::string eventIdText(const CdmEvent& event) {
  if (!event.is_object()) return "";
  const auto it = event.find("EventID");
  if (it == event.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

void ViewController::onGlobeStartedMoving(bool userMotion) {
  if (!userMotion) return;
  lastTiltSetId += 1;
  lastPosSetId += 1;
}

void ViewController::onGlobeMoved() {
  if (!theViewC) return;
  const double height = theViewC->camera().height;
  if (height < 0.17 && height != prevHeight) {
    prevHeight = height;
    showLocationPin();
  }
}

void ViewController::onGlobeTapped(double longitude, double latitude) {
  if (location.AddingManualLocation) {
    if (ManualLocationConfirm) ui::animate(0.2, [&] { ManualLocationConfirm->setAlpha(1); });
    location.myLat = static_cast<float>(latitude * 180.0 / kTapPi);
    location.myLong = static_cast<float>(longitude * 180.0 / kTapPi);
    globefx::copyObserver(*SatListVC, location.myLat, location.myLong);
    if (ManualLocationPositionLabel)
      ManualLocationPositionLabel->setText("LATITUDE: " + threeDecimals(location.myLat) +
                                           "\nLONGITUDE: " + threeDecimals(location.myLong));
    showLocationPin();
    return;
  }

  // The satellite whose ground point is nearest the tap on screen; the earlier row on a tie.
  if (!theViewC) return;
  const globe::ScreenPoint tap = theViewC->screenPoint(longitude, latitude);
  if (tap.x == 0) return;
  int64_t best = -1;
  double bestDistance = 999999.9;
  for (size_t row = 0; row < catalogue.posList.size(); ++row) {
    if (!globefx::hasPosition(catalogue.posList[row])) continue;
    const float lon = globefx::floatText(catalogue.posList[row][1]);
    const float lat = globefx::floatText(catalogue.posList[row][0]);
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

void ViewController::onGlobeObjectSelected(const globe::Selection& selection) {
  if (ARselectHold == 1 || location.AddingManualLocation) return;
  feed.startOpening();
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
      if (row >= catalogue.componentObjects.size() || catalogue.componentObjects[row] != handle)
        return;
      if (row < catalogue.posList.size() && globefx::hasPosition(catalogue.posList[row]) &&
          globefx::numberText(catalogue.posList[row][1])) {
        const double lat =
            *globefx::numberText(catalogue.posList[row][0]) * 180.0 / std::numbers::pi;
        const double lon =
            *globefx::numberText(catalogue.posList[row][1]) * 180.0 / std::numbers::pi;
        if (distanceBetween(cameraLat, cameraLon, lat, lon, "K") <= kSelectableKm)
          selectGlobeObject(static_cast<int64_t>(row));
      }
      return;
    }

    // An event sphere (its centre is kept in degrees).
    const size_t w = EventState::eventIndexOfSphereTag(selection.tag);
    if (w >= events.cdmComponentObject.size() || events.cdmComponentObject[w] != handle) return;
    if (w >= events.cdmShapeSphere.size() || w >= events.eventCache.size()) return;
    const globe::Sphere& sphere = events.cdmShapeSphere[w];
    if (distanceBetween(cameraLat, cameraLon, sphere.latitude, sphere.longitude, "K") >
        kSelectableKm)
      return;
    const std::string eventId = eventIdText(events.eventCache[w]);
    if (card.MultiSelectEnabled != 0) {
      addToGoToList("-" + eventId);
    } else {
      if (events.cdmEventIdStore != eventId) closeTicker();
      showEvent(eventId, 1);
    }
    return;
  }

  // A piece of an orbit track (the card's or the event card's) carries its satellite's row.
  if (selection.kind != globe::ShapeKind::polyline) return;
  const auto isHandle = [&handle](const globe::Handle& piece) { return piece == handle; };
  if (std::any_of(card.satPathComponentObject.begin(), card.satPathComponentObject.end(),
                  isHandle) ||
      std::any_of(events.cdmSatPathComponentObject.begin(), events.cdmSatPathComponentObject.end(),
                  isHandle))
    selectGlobeObject(selection.tag);
}

void ViewController::selectGlobeObject(int64_t row) {
  if (row < 0 || row >= static_cast<int64_t>(catalogue.satID.size())) return;
  if (card.MultiSelectEnabled == 0) {
    if (row != card.AltitudeOnPopupRenderID) closeTicker();
    showSatellitePopup(catalogue.satID[row]);
  } else {
    addToGoToList(catalogue.satID[row]);
  }
}
