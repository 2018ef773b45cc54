// The globe with an event open, as the window draws it: the event's tracks end at the event point
// in the camera's centre, and closing the card takes them off the picture.
#include <gtest/gtest.h>

#include "main_screen/events/EventFixture.h"
#include "platform/files/Files.h"
#include "platform/globe/MbtilesSource.h"
#include "platform/window/GlobeRenderer.h"
#include "platform/window/WindowTestSupport.h"

namespace {

using orbtest::EventTest;

// Largest difference of one colour channel between two pixels.
int channelDifference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 255u) -
                                   static_cast<int>((b >> shift) & 255u)));
  return most;
}

TEST_F(EventTest, SnapshotShowsTheEventPointAndItsTracks) {
  auto imagery =
      globe::MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5"));
  ASSERT_NE(imagery, nullptr);
  globe->addLayer(imagery);
  const auto lows = lowSatellites();
  serve(conjunction("5101", lows[0]->satID, lows[1]->satID, epoch() + 1800, epoch() - 600));
  fetch({"-5101"});
  const size_t index = indexOf("5101");
  vc->events().showEvent("5101", 1);
  settle();
  advance(vc->globeCamera().state().animateTime + 0.1);
  const globe::Sphere point = vc->events().state().cdmShapeSphere[index];
  ASSERT_NE(point.longitude, 0);

  // The snapshot holds the event point: a selectable, all but transparent white sphere.
  const auto snapshot = globe->snapshot();
  bool pointFound = false;
  for (const auto& batch : *snapshot->batches)
    for (const auto& shape : batch->shapes)
      if (const auto* sphere = std::get_if<globe::Sphere>(&shape))
        pointFound |= sphere->selectable && sphere->tag == EventState::sphereTagOfEvent(index) &&
                      sphere->longitude == point.longitude && sphere->color.a < 0.05f;
  EXPECT_TRUE(pointFound);

  window::GlobeRenderer renderer;
  const auto open = renderer.render(*snapshot, 1.0);
  orbtest::keepSnapshot(open->pixels, "event_open");
  vc->events().cdmClosePopup();
  window::GlobeRenderer fresh;
  const auto closed = fresh.render(*globe->snapshot(), 1.0);
  orbtest::keepSnapshot(closed->pixels, "event_closed");

  // Along each track, the drawn points that lie in view show the track over the Earth.
  size_t inView = 0, drawn = 0;
  ASSERT_TRUE(vc->events().state().cdmSatPathLine.empty());
  for (const auto& batch : *snapshot->batches)
    for (const auto& shape : batch->shapes) {
      const auto* line = std::get_if<globe::Polyline>(&shape);
      if (!line) continue;
      for (const auto& p : line->points) {
        const auto screen = globe->screenPoint(p.longitude, p.latitude, p.height);
        const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
        if (screen.x == 0 || x < 2 || y < 2 || x >= open->pixels.width - 2 ||
            y >= open->pixels.height - 2)
          continue;
        ++inView;
        if (channelDifference(open->pixels.at(x, y), closed->pixels.at(x, y)) > 40) ++drawn;
      }
    }
  ASSERT_GT(inView, 10u);
  EXPECT_GE(drawn * 10, inView * 9) << drawn << " of " << inView;

  // The camera looks straight down at the event point: the tracks' end is drawn in the centre.
  const auto centre = globe->screenPoint(point.longitude * globe::kDegreesToRadians,
                                         point.latitude * globe::kDegreesToRadians, point.height);
  EXPECT_NEAR(centre.x, 195, 2);
  EXPECT_NEAR(centre.y, 422, 2);
  int nearCentre = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      if (channelDifference(open->pixels.at(195 + dx, 422 + dy),
                            closed->pixels.at(195 + dx, 422 + dy)) > 40)
        ++nearCentre;
  EXPECT_GT(nearCentre, 5);
  // Away from the tracks the picture is the same.
  EXPECT_EQ(channelDifference(open->pixels.at(3, 3), closed->pixels.at(3, 3)), 0);
}

}  // namespace
