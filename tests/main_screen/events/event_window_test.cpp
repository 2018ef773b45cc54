// The event card as the window draws it, a conjunction and then a decay report: the decay keeps
// nothing of the conjunction's probability and miss distance, its four level circles sit apart
// from each other and from the observe button with their numbers readable, and the observe button
// shows on the dark card.
#include <gtest/gtest.h>

#include "main_screen/events/EventFixture.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"

namespace orbtest {
namespace {

class EventWindowTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    ui::window().setRootViewController(vc);
  }
  window::PixelBuffer render() { return renderer_.render(1.0, platform::clock().monotonic()); }
  static int lightPixels(const window::PixelBuffer& pixels, const ui::Rect& r) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min<int>(pixels.height, r.maxY());
         ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min<int>(pixels.width, r.maxX());
           ++x) {
        const auto c = window::unpremultiplied(pixels.at(x, y));
        if (c.r > 170 && c.g > 170 && c.b > 170) ++n;
      }
    return n;
  }
  static bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
  }

  window::WindowRenderer renderer_;
};

TEST_F(EventWindowTest, ADecayAfterAConjunctionShowsOnlyItsOwnTextsAndApartLevelButtons) {
  const auto lows = lowSatellites();
  ASSERT_GE(lows.size(), 3u);
  serve(conjunction("7101", lows[0]->satID, lows[1]->satID, epoch() + 600, epoch() - 60, "0.000884",
                    "1378"));
  serve(decay("7102", lows[2]->satID,
              {{1, epoch() + 20000, epoch() - 100}, {3, epoch() + 18000, epoch() - 50}}, 3));
  fetch({"-7101", "-7102"});

  vc->events().showEvent("7101", 1);
  advance(0.5);
  const window::PixelBuffer conjunctionCard = render();
  keepSnapshot(conjunctionCard, "event-conjunction");
  EXPECT_EQ(vc->events().cdmProbLabel->text(), "1 / 1131");
  EXPECT_EQ(vc->events().cdmMinRangeLabel->text(), "1378 METERS");
  for (const auto& label : {vc->events().cdmProbLabel, vc->events().cdmMinRangeLabel})
    EXPECT_GT(lightPixels(conjunctionCard, label->frameInWindow()), 10) << label->name();

  vc->events().showEvent("7102", 1);
  advance(0.5);
  const window::PixelBuffer decayCard = render();
  keepSnapshot(decayCard, "event-decay");
  // Nothing of the conjunction stays on the decay card.
  for (const auto& label : {vc->events().cdmProbLabel, vc->events().cdmMinRangeLabel}) {
    EXPECT_TRUE(label->text().empty() || label->isHidden()) << label->text();
    EXPECT_EQ(lightPixels(decayCard, label->frameInWindow()), 0) << label->name();
  }
  // The level buttons: images only, apart from each other and from the observe button, each
  // drawn with its number beneath it.
  const std::array<std::shared_ptr<ui::Button>, 4> buttons = {
      vc->events().Precedence1Button, vc->events().Precedence2Button,
      vc->events().Precedence3Button, vc->events().Precedence4Button};
  const ui::Rect observe = vc->events().ObserveCDMButton->frameInWindow();
  const ui::Rect card = vc->events().cdmPopup->frameInWindow();
  for (size_t k = 0; k < buttons.size(); ++k) {
    const auto& button = buttons[k];
    SCOPED_TRACE(button->name());
    EXPECT_TRUE(button->title().empty());
    const ui::Rect r = button->frameInWindow();
    EXPECT_FALSE(overlap(r, observe));
    EXPECT_LE(r.maxY(), card.maxY());
    for (size_t other = k + 1; other < buttons.size(); ++other)
      EXPECT_FALSE(overlap(r, buttons[other]->frameInWindow())) << buttons[other]->name();
    const auto number = vc->view()->findByName("Precedence" + std::to_string(k + 1) + "Number");
    ASSERT_TRUE(number);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(number)->text(), std::to_string(k + 1));
    const ui::Rect place = number->frameInWindow();
    EXPECT_FALSE(overlap(place, observe));
    EXPECT_LE(place.maxY(), card.maxY());
    EXPECT_GT(lightPixels(decayCard, place), 5);
    // The circle is drawn in its colour on the dark card.
    EXPECT_GT(
        differingCount(
            decayCard, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.maxX()),
            static_cast<int>(r.maxY()),
            decayCard.at(static_cast<int>(card.x) + 20, static_cast<int>(card.maxY()) - 4), 60),
        20);
  }
  // The observe button shows its camera on the card.
  EXPECT_GT(lightPixels(decayCard, observe), 20);
  settle();
}

}  // namespace
}  // namespace orbtest
