// The sky view as a person sees it on the main screen: switched on and pointed at a satellite
// whose card drew its minute path, the window shows the satellite's sphere in its colour and the
// path's minute labels in white over the dark sky.
#include <gtest/gtest.h>

#include <cmath>

#include "main_screen/ar/ArFixture.h"
#include "main_screen/card/MinutePath.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "tools/local_service/SampleCatalogue.h"

namespace orbtest {
namespace {

using platform::ar::Vector3;

constexpr double kPi = 3.14159265358979323846;

class ArWindowTest : public ArTest {
 protected:
  window::PixelBuffer render() { return renderer_.render(1.0, platform::clock().monotonic()); }
  // Pixels within `radius` of `centre` for which `test` holds, and how many were looked at.
  template <class Test>
  static std::pair<int, int> countAround(const window::PixelBuffer& px, ui::Point centre,
                                         double radius, Test test) {
    int hits = 0, seen = 0;
    for (int y = static_cast<int>(centre.y - radius); y <= static_cast<int>(centre.y + radius); ++y)
      for (int x = static_cast<int>(centre.x - radius); x <= static_cast<int>(centre.x + radius);
           ++x) {
        if (x < 0 || y < 0 || x >= px.width || y >= px.height) continue;
        if (std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y) > radius) continue;
        ++seen;
        if (test(window::unpremultiplied(px.at(x, y)))) ++hits;
      }
    return {hits, seen};
  }

  window::WindowRenderer renderer_;
};

TEST_F(ArWindowTest, PointingAtASatelliteShowsItsSphereAndItsPathLabels) {
  ui::window().setRootViewController(vc);
  // The start-up's loading wheel and message are not part of this picture.
  vc->feed().ActivityWheel->setHidden(true);
  vc->feed().LoadingMessage->setHidden(true);
  vc->location().setObserver(40.0f, -75.0f);
  std::vector<ColorRule> rules(11, ColorRule{-1, 0, 0});
  vc->spheres().saveColorPrefs(rules);
  const auto sample = localservice::generateCatalogue(12, kTestEpoch, 7);

  // Every satellite in a low orbit gets a row at its position now; the view comes on.
  std::vector<localservice::SampleSatellite> leo;
  for (const auto& sat : sample.satellites) {
    if (sat.orbit != 1 || sat.orbitClass != localservice::OrbitClass::Leo) continue;
    const MinutePathAnswer now = readMinutePathAnswer(minutePathScriptAnswers(sat.tle).front());
    ASSERT_EQ(now.kind, MinutePathAnswer::Kind::point);
    vc->addRow(
        sat.satID,
        {std::to_string(now.latitude), std::to_string(now.longitude), std::to_string(now.heightKm)},
        sat.country, sat.purpose, 1, sat.tle);
    leo.push_back(sat);
  }
  ASSERT_FALSE(leo.empty());
  vc->sky().StartAR->sendTouchUpInside();
  advance(2);
  auto& session = vc->sky().arView->session();

  // The satellite whose path shows a label beside its sphere, in red by its own rule.
  const auto inView = [](const Vector3& p) {
    return p.z < 1 && p.x > 30 && p.x < 330 && p.y > 300 && p.y < 760;
  };
  std::shared_ptr<platform::ar::Node> sphere, label;
  for (const auto& sat : leo) {
    const int64_t row = vc->catalogue().rowOf(sat.satID);
    rules[0] = {2, std::stoi(sat.satID), 0};
    vc->spheres().saveColorPrefs(rules);
    vc->sky().buildArSatelliteNodes(row);
    vc->card().drawMinutePath(sat.satID);
    const auto node = vc->catalogue().nodes()[static_cast<size_t>(row)];
    ASSERT_EQ(node->parent(), vc->sky().scene().rootNode());
    // Look at the sphere, a little from above, with the widest lens.
    const Vector3 d = node->position.normalized();
    session.setAttitude({std::atan2(d.x, -d.z) * 180 / kPi, std::asin(d.y) * 180 / kPi - 8,
                         platform::ar::kMaxFieldOfView});
    for (const auto& text : vc->card().state().textNodeBin)
      if (inView(vc->sky().arView->projectPoint(text->position))) {
        sphere = node;
        label = text;
        break;
      }
    if (label) break;
  }
  ASSERT_TRUE(label) << "no sample satellite shows a label beside its sphere";

  const window::PixelBuffer px = render();
  keepSnapshot(px, "main_screen_ar_pointing_at_a_satellite");
  ASSERT_EQ(px.width, 390);

  // The sphere: a red disc where it projects.
  const Vector3 s = vc->sky().arView->projectPoint(sphere->position);
  const double radius = vc->sky().arView->projection().focalLength() * sphere->geometry.radius /
                        vc->sky().arView->projection().viewDepth(sphere->position);
  ASSERT_GT(radius, 2);
  const auto [red, disc] = countAround(px, {s.x, s.y}, radius * 0.8, [](window::Rgba8 c) {
    return c.r > 150 && c.g < 130 && c.b < 130;
  });
  EXPECT_GT(red, disc * 6 / 10) << red << " of " << disc;

  // The label: white letters to the right of where it stands, above its baseline.
  const Vector3 l = vc->sky().arView->projectPoint(label->position);
  int white = 0;
  for (int y = static_cast<int>(l.y) - 30; y <= static_cast<int>(l.y) + 4; ++y)
    for (int x = static_cast<int>(l.x) - 4; x <= static_cast<int>(l.x) + 90; ++x) {
      if (x < 0 || y < 0 || x >= px.width || y >= px.height) continue;
      const auto c = window::unpremultiplied(px.at(x, y));
      white += c.r > 200 && c.g > 200 && c.b > 200;
    }
  EXPECT_GT(white, 12) << label->geometry.text;

  ui::window().reset();
}

}  // namespace
}  // namespace orbtest
