// The observer's location pin: an image sticker over the observer, half-size 0.35 degrees from
// camera height 0.17 up and shrinking with the height below it. The latitude span is scaled by
// the cosine of the latitude taken in radians.
#include <cmath>

#include "main_screen/globe/GlobeCamera.h"
#include "main_screen/propagation/GlobePositions.h"

using globefx::kObserverPi;

void GlobeCamera::showLocationPin() {
  if (!theViewC) return;
  const auto observer = roles_.observer.observer();
  theViewC->remove(locationPin);
  const double height = theViewC->camera().height;
  const double s = height >= 0.17 ? 0.35 : 0.35 * height / 0.17;
  const double toRadians = kObserverPi / 180.0;
  const double latitudeSpan = s * std::cos(observer.first * toRadians);
  globe::Sticker pin;
  pin.image = "locationpin";
  pin.lowerLeftLongitude = (observer.second - s) * toRadians;
  pin.lowerLeftLatitude = (observer.first - latitudeSpan) * toRadians;
  pin.upperRightLongitude = (observer.second + s) * toRadians;
  pin.upperRightLatitude = (observer.first + latitudeSpan) * toRadians;
  locationPin = theViewC->add({pin});
}
