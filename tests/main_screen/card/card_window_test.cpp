// The card as a person sees and uses it in the window: it slides up from below the screen with
// its texts in their places, its buttons and the ticker take clicks and drags, and it slides away
// again; sharing shows the share sheet stand-in over it and copies the link; and the network-error
// retry closes the card and the ticker.
#include <gtest/gtest.h>

#include "main_screen/card/CardFixture.h"
#include "platform/globe/GlobeView.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Config.h"
#include "platform/window/InputRouter.h"
#include "platform/window/ShareSheetView.h"
#include "platform/window/TextPainter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"

namespace orbtest {
namespace {

using localservice::SampleSatellite;

class CardWindowTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    ui::window().setRootViewController(vc);
  }
  window::PixelBuffer render() { return renderer_.render(1.0, platform::clock().monotonic()); }
  // Light pixels (the card's white letters) inside a view's window rectangle.
  static int lightPixels(const window::PixelBuffer& pixels, const ui::View& view) {
    return lightPixels(pixels, view.frameInWindow());
  }
  static int lightPixels(const window::PixelBuffer& pixels, const ui::Rect& r) {
    int count = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min<int>(pixels.height, r.maxY());
         ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min<int>(pixels.width, r.maxX());
           ++x) {
        const auto c = window::unpremultiplied(pixels.at(x, y));
        if (c.r > 170 && c.g > 170 && c.b > 170) ++count;
      }
    return count;
  }
  ui::Point centre(const ui::View& view) {
    const ui::Rect r = view.frameInWindow();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  std::vector<std::string> addInOrbit(size_t n) {
    std::vector<std::string> ids;
    for (const SampleSatellite& sat : sample().satellites) {
      if (ids.size() == n) break;
      if (sat.orbit < 1 || sat.intldes == "TBD") continue;
      addSatellite(sat);
      ids.push_back(sat.satID);
    }
    return ids;
  }

  window::WindowRenderer renderer_;
};

TEST_F(CardWindowTest, TheCardSlidesUpWithItsTextsInPlaceAndAwayWhenClosed) {
  const auto ids = addInOrbit(1);
  const auto& popup = *vc->card().Popup;
  // Closed: the card waits below the screen.
  EXPECT_GE(popup.frameInWindow().y, ui::kScreenHeight);
  const std::vector<std::shared_ptr<ui::Label>> labels = {
      vc->card().PopupLabel2,  vc->card().PopupLabel, vc->card().PopupLaunch,
      vc->card().PopupLaunch2, vc->card().PopupNorad, vc->card().PopupIntldes,
      vc->card().PopupChecks,  vc->card().PopupPoints};

  vc->showSatellitePopup(ids[0]);
  advance(0.5);
  // Open: wholly on the screen, its bottom a little above the screen's.
  const ui::Rect open = popup.frameInWindow();
  EXPECT_GT(open.y, ui::kScreenHeight / 2);
  EXPECT_LE(open.maxY(), ui::kScreenHeight);
  EXPECT_GE(open.maxY(), ui::kScreenHeight - 40);
  const window::PixelBuffer shown = render();
  keepSnapshot(shown, "card-open");
  std::vector<ui::Rect> places;
  for (const auto& label : labels) {
    ASSERT_FALSE(vc->text(label).empty()) << label->name();
    places.push_back(label->frameInWindow());
    EXPECT_GT(lightPixels(shown, places.back()), 10)
        << label->name() << " \"" << vc->text(label) << "\"";
  }
  // Between the lines the card is dark.
  const auto gap = window::unpremultiplied(
      shown.at(static_cast<int>(open.x + 6), static_cast<int>(open.y + open.height - 3)));
  EXPECT_LT(gap.r, 60);

  // A click on the close button: the card slides back below the screen.
  window::InputRouter input(&renderer_);
  input.click(centre(*vc->card().ClosePopup));
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  advance(0.5);
  EXPECT_GE(popup.frameInWindow().y, ui::kScreenHeight);
  const window::PixelBuffer closed = render();
  // Where the texts were, the globe shows again.
  for (size_t i = 0; i < labels.size(); ++i)
    EXPECT_LT(lightPixels(closed, places[i]), lightPixels(shown, places[i])) << labels[i]->name();
}

TEST_F(CardWindowTest, EveryLineAndIconShowsOnTheDarkCardAfterTheBlinkAndWithRadioDetails) {
  // The highlight blink runs with a globe.
  vc->globeCamera().setGlobe(std::make_shared<globe::GlobeView>(390, 844));
  const auto& sat = sampleWhere([](const SampleSatellite& s) {
    return s.orbit >= 1 && s.intldes != "TBD" && s.radio != localservice::RadioState::None;
  });
  addSatellite(sat);
  const std::vector<std::shared_ptr<ui::Label>> labels = {
      vc->card().PopupLabel2,  vc->card().PopupLabel, vc->card().PopupLaunch,
      vc->card().PopupLaunch2, vc->card().PopupNorad, vc->card().PopupIntldes,
      vc->card().PopupChecks,  vc->card().PopupPoints};
  // The card's icons differ from its ground by more than this in every channel.
  const auto shows = [](const window::PixelBuffer& pixels, const ui::View& view) {
    const ui::Rect r = view.frameInWindow();
    const uint32_t ground = pixels.at(static_cast<int>(r.x) + 1, static_cast<int>(r.y) + 1);
    return differingCount(pixels, static_cast<int>(r.x), static_cast<int>(r.y),
                          static_cast<int>(r.maxX()), static_cast<int>(r.maxY()), ground, 90);
  };
  window::TextPainter painter;
  struct Case {
    const char* name;
    bool favourite;
    // The sky view was switched on and off before the card opened.
    bool afterSkyView;
  };
  for (const Case& c : {Case{"not a favourite", false, false}, Case{"favourite", true, false},
                        Case{"after the sky view", false, true}}) {
    SCOPED_TRACE(c.name);
    vc->SatListVC->favStore.clear();
    if (c.favourite) vc->SatListVC->favStore.push_back(sat.satID);
    if (c.afterSkyView) {
      // The sky view opens only around a known observer.
      vc->location().setObserver(48.85f, 2.35f);
      vc->sky().StartAR->sendTouchUpInside();
      ASSERT_TRUE(vc->sky().arOn());
      vc->sky().StartAR->sendTouchUpInside();
      advance(2.0);
    }
    vc->showSatellitePopup(sat.satID);
    // The statistics reply brings the radio details; then the blink rewrites the altitude line.
    ASSERT_TRUE(waitUntil([&] { return !vc->card().ExtraSatDetailsTextView->text().empty(); }));
    advance(2.0);
    const window::PixelBuffer pixels = render();
    keepSnapshot(pixels, std::string("card-") + (c.favourite ? "favourite" : "plain") +
                             (c.afterSkyView ? "-after-sky-view" : ""));
    for (const auto& label : labels)
      EXPECT_GT(lightPixels(pixels, *label), 10)
          << label->name() << " \"" << vc->text(label) << "\"";
    for (const auto& run : vc->card().PopupLaunch2->attributedText())
      EXPECT_EQ(run.color, vc->card().PopupLaunch2->textColor()) << run.text;
    // The star and the observe button show on the card.
    EXPECT_EQ(vc->card().PopupGoToSat->imageName(), "cameraIconWhite");
    for (const auto& icon : {vc->card().PopupFavorite, vc->card().PopupGoToSat})
      EXPECT_GT(shows(pixels, *icon), 20) << icon->name();
    // The radio details: shown whole inside their frame, clear of the points line.
    const auto& details = *vc->card().ExtraSatDetailsTextView;
    const ui::Rect frame = details.frameInWindow();
    ui::TextRun run;
    run.text = details.text();
    run.font = details.font();
    const ui::Size size =
        painter.measure({run}, frame.width, window::TextStyle{details.alignment(), 0});
    EXPECT_LE(size.height, frame.height) << details.text();
    EXPECT_GE(frame.y, vc->card().PopupPoints->frameInWindow().maxY());
    EXPECT_GT(lightPixels(pixels, frame), 40);
    EXPECT_LE(frame.maxY(), vc->card().PopupDescriptionScrollView->frameInWindow().y);
  }
}

TEST_F(CardWindowTest, TheTickerStepsWithClicksAndTheCardWithDrags) {
  const auto ids = addInOrbit(3);
  vc->goToIdList(ids[0] + "," + ids[1] + "," + ids[2], 0, 1);
  advance(0.5);
  window::InputRouter input(&renderer_);
  const auto next = vc->view()->findByName("PopupTickerNextButton");
  const auto previous = vc->view()->findByName("PopupTickerPrevButton");
  ASSERT_TRUE(next && previous);
  input.click(centre(*next));
  EXPECT_EQ(vc->card().PopupTickerText->text(), "2 / 3");
  EXPECT_EQ(vc->card().state().selectedID, ids[1]);
  input.click(centre(*previous));
  input.click(centre(*previous));
  EXPECT_EQ(vc->card().PopupTickerText->text(), "3 / 3");
  advance(0.5);
  const window::PixelBuffer pixels = render();
  keepSnapshot(pixels, "card-ticker");
  EXPECT_GT(lightPixels(pixels, *vc->card().PopupTickerText), 10);

  // A leftward drag across the card steps forward (wrapping), a rightward one back.
  const ui::Rect line = vc->card().PopupLaunch->frameInWindow();
  const ui::Point right{line.maxX() - 5, line.y + line.height / 2};
  const ui::Point left{line.x + 5, right.y};
  input.drag(right, left);
  EXPECT_EQ(vc->card().PopupTickerText->text(), "1 / 3");
  input.drag(left, right);
  EXPECT_EQ(vc->card().PopupTickerText->text(), "3 / 3");
  EXPECT_EQ(vc->card().state().selectedID, ids[2]);
}

TEST_F(CardWindowTest, TheDescriptionStartsAtTheTopInWholeLinesAtEveryOpening) {
  const auto ids = addInOrbit(2);
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "A LONG DESCRIPTION OF WORDS ";
  vc->card().keepSatelliteNotes({{ids[0], "ONE SHORT LINE"}, {ids[1], longText}},
                                vc->card().state().satTagHold, vc->card().state().satTagTable);
  const auto& label = *vc->card().PopupDescription;
  const auto& scroll = *vc->card().PopupDescriptionScrollView;
  window::TextPainter painter;
  // Each one twice, in turns: a short text after a long one and the other way round.
  for (const size_t which : {0u, 1u, 0u, 1u}) {
    vc->showSatellitePopup(ids[which]);
    advance(0.5);
    const std::string& text = vc->card().state().satDescriptionHold[which][1];
    ASSERT_EQ(label.text(), text);
    const double lines =
        painter
            .measure(window::plainRuns(text, label.font(), label.textColor()), label.frame().width,
                     window::TextStyle{ui::TextAlignment::Left, 0})
            .height;
    // The label holds every line from the top of the content, and the content is the label.
    EXPECT_EQ(label.frame().y, 0) << which;
    EXPECT_GE(label.frame().height, lines) << which;
    EXPECT_LT(label.frame().height, lines + 2) << which;
    EXPECT_EQ(scroll.contentSize().height, label.frame().height) << which;
    EXPECT_EQ(scroll.contentOffset().y, 0) << which;
    if (which == 1) {
      EXPECT_GT(lines, 10 * scroll.frame().height / 3) << "ten lines and more";
    }
    // The first line is drawn from the top of the visible part, not cut by its bottom edge.
    const window::PixelBuffer shown = render();
    const ui::Rect visible = scroll.frameInWindow();
    EXPECT_GT(lightPixels(shown, ui::Rect{visible.x, visible.y, visible.width, 8}), 20) << which;
    if (which == 0) {
      EXPECT_LT(label.frame().height, visible.height);
      keepSnapshot(shown, "card-short-description");
    }
  }
}

// A description longer than its box shows whole lines only, whatever the scroll and in both of
// the card's heights: no line is cut through by the box's top or bottom edge (nothing is drawn in
// the strips between the whole lines and the edges), and the whole lines are there.
TEST_F(CardWindowTest, TheDescriptionShowsWholeLinesAtEveryScrollAndHeight) {
  const auto ids = addInOrbit(1);
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "A LONG DESCRIPTION OF WORDS ";
  vc->card().keepSatelliteNotes({{ids[0], longText}}, vc->card().state().satTagHold,
                                vc->card().state().satTagTable);
  vc->showSatellitePopup(ids[0]);
  advance(0.5);
  auto& scroll = *vc->card().PopupDescriptionScrollView;
  const auto& label = *vc->card().PopupDescription;
  window::TextPainter painter;
  const double line = painter
                          .measure(window::plainRuns("A", label.font(), label.textColor()),
                                   label.frame().width, window::TextStyle{label.alignment(), 0})
                          .height;
  const double first =
      (label.frame().height -
       painter
           .measure(window::plainRuns(label.text(), label.font(), label.textColor()),
                    label.frame().width, window::TextStyle{label.alignment(), 0})
           .height) /
      2;
  ASSERT_GT(line, 5);
  ui::SwipeGestureRecognizer up(ui::SwipeDirection::Up);
  for (const bool expanded : {false, true}) {
    if (expanded) {
      vc->card().respondToSwipeGestureWithGesture(up);
      advance(0.5);
    }
    const ui::Rect box = scroll.frameInWindow();
    ASSERT_GT(box.height, 2 * line) << expanded;
    for (int quarter = 0; quarter < 8; ++quarter) {
      const double offset = quarter * line / 4;
      SCOPED_TRACE((expanded ? "expanded, offset " : "offset ") + std::to_string(offset));
      scroll.setContentOffset({0, offset});
      const window::PixelBuffer shown = render();
      // The whole lines' edges, in the window.
      const double top = box.y + first + std::ceil((offset - first) / line - 0.01) * line - offset;
      const double bottom =
          box.y + first + std::floor((offset + box.height - first) / line + 0.01) * line - offset;
      ASSERT_GT(bottom - top, line);
      const auto strip = [&](double from, double to) {
        const double y0 = std::ceil(from) + 1, y1 = std::floor(to) - 1;
        return y1 > y0 ? lightPixels(shown, ui::Rect{box.x, y0, box.width, y1 - y0}) : 0;
      };
      EXPECT_EQ(strip(box.y, top), 0) << "a line cut by the top edge";
      EXPECT_EQ(strip(bottom, box.maxY()), 0) << "a line cut by the bottom edge";
      EXPECT_GT(strip(top, bottom), 20) << "the whole lines";
      if (expanded && quarter == 2) keepSnapshot(shown, "card-description-lines");
    }
  }
}

TEST_F(CardWindowTest, SharingShowsTheSheetAndCopiesTheLinkAndCloseRemovesIt) {
  platform::Config::values().webAddress = "https://orbelune.example";
  platform::setClipboardText("");
  renderer_.shareSheet().attach();
  const auto ids = addInOrbit(1);
  vc->showSatellitePopup(ids[0]);
  advance(0.5);
  const std::string link = "https://orbelune.example/?ID=" + ids[0];
  const std::string phrase =
      "Check out " + vc->catalogue().satName().at(vc->catalogue().rowOf(ids[0])) + " on Orbelune!";

  // Before the share nothing is drawn where the sheet comes.
  const ui::Rect place{20, 295, 350, 254};
  const window::PixelBuffer before = render();

  window::InputRouter input(&renderer_);
  const auto share = vc->view()->findByName("PopupShareButton");
  ASSERT_TRUE(share);
  input.click(centre(*share));
  EXPECT_EQ(platform::clipboardText(), link);
  const auto sheet = renderer_.shareSheet().sheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->superview().get(), vc->view().get());
  EXPECT_EQ(vc->view()->subviews().back(), sheet);
  const auto text =
      std::dynamic_pointer_cast<ui::Label>(sheet->findByName(window::kShareSheetTextName));
  const auto linkLabel =
      std::dynamic_pointer_cast<ui::Label>(sheet->findByName(window::kShareSheetLinkName));
  const auto copied =
      std::dynamic_pointer_cast<ui::Label>(sheet->findByName(window::kShareSheetCopiedName));
  const auto close = sheet->findByName(window::kShareSheetCloseName);
  ASSERT_TRUE(text && linkLabel && copied && close);
  EXPECT_EQ(text->text(), phrase);
  EXPECT_EQ(linkLabel->text(), link);
  // The sheet says where the link went.
  EXPECT_EQ(copied->text(), "Link copied to the clipboard");

  const window::PixelBuffer shown = render();
  keepSnapshot(shown, "card-share-sheet");
  const ui::Rect frame = sheet->frameInWindow();
  EXPECT_EQ(frame, place);
  // The sheet is white where it has no text, and its texts leave dark (or blue) ink in place.
  const auto corner = window::unpremultiplied(
      shown.at(static_cast<int>(frame.maxX() - 20), static_cast<int>(frame.y + 20)));
  EXPECT_GT(corner.r, 240);
  EXPECT_GT(corner.b, 240);
  for (const auto& label : {text, linkLabel, copied}) {
    const ui::Rect r = label->frameInWindow();
    const int ink =
        differingCount(shown, static_cast<int>(r.x), static_cast<int>(r.y),
                       static_cast<int>(r.maxX()), static_cast<int>(r.maxY()), 0xFFFFFFFFu, 40);
    EXPECT_GT(ink, 40) << label->name();
  }
  // Below the texts and above the button the sheet is plain white.
  const ui::Rect gap{frame.x + 16, frame.y + 187, frame.width - 32, 8};
  EXPECT_EQ(
      differingCount(shown, static_cast<int>(gap.x), static_cast<int>(gap.y),
                     static_cast<int>(gap.maxX()), static_cast<int>(gap.maxY()), 0xFFFFFFFFu, 10),
      0);
  EXPECT_GT(differingCount(shown, static_cast<int>(place.x), static_cast<int>(place.y),
                           static_cast<int>(place.maxX()), static_cast<int>(place.maxY()),
                           0xFFFFFFFFu, 10),
            0);

  // A click on close removes the sheet: the window draws what it drew before the share.
  input.click(centre(*close));
  EXPECT_FALSE(renderer_.shareSheet().sheet());
  EXPECT_EQ(sheet->superview(), nullptr);
  const window::PixelBuffer closed = render();
  int changed = 0;
  for (int y = static_cast<int>(place.y); y < static_cast<int>(place.maxY()); ++y)
    for (int x = static_cast<int>(place.x); x < static_cast<int>(place.maxX()); ++x)
      if (closed.at(x, y) != before.at(x, y)) ++changed;
  EXPECT_EQ(changed, 0);
  // The link stays on the clipboard.
  EXPECT_EQ(platform::clipboardText(), link);
}

TEST_F(CardTest, TheNetworkErrorRetryClosesTheCardAndTheTicker) {
  std::vector<std::string> ids;
  for (const SampleSatellite& sat : sample().satellites) {
    if (ids.size() == 2) break;
    if (sat.orbit < 1 || sat.intldes == "TBD") continue;
    addSatellite(sat);
    ids.push_back(sat.satID);
  }
  vc->goToIdList(ids[0] + "," + ids[1], 0, 1);
  ASSERT_EQ(vc->card().PopupTickerHeight->constant(), SatelliteCard::PopupTickerHeightOn);
  ASSERT_GE(vc->card().state().AltitudeOnPopupRenderID, 0);
  auto retry =
      std::dynamic_pointer_cast<ui::Button>(vc->view()->findByName("NetworkErrorRetryButton"));
  ASSERT_TRUE(retry);
  vc->calls.clear();
  retry->sendTouchUpInside();
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  EXPECT_EQ(popupBottom(), SatelliteCard::PopupBottomOff);
  EXPECT_EQ(vc->card().PopupTickerHeight->constant(), 0);
  EXPECT_TRUE(vc->card().state().multiGoToSatBin.empty());
  EXPECT_TRUE(vc->SatListVC->details.state().multiGoToSatBin.empty());
  EXPECT_TRUE(vc->called("hide event"));
  // The ticker's buttons find nothing to step to.
  vc->showNextInGoToList();
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
}

}  // namespace
}  // namespace orbtest
