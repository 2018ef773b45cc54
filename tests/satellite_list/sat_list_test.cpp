// The satellite list screen's part that the main screen relies on now: outlets, favourites,
// the colour rules and check-ins hand-over, the catalogue read in place, hiding the details popup
// and closing.
#include <memory>

#include "common/Favourites.h"
#include "platform/settings/Settings.h"
#include "satellite_list/ListScreenFixture.h"
#include "satellite_list/SatListViewController.h"
#include "support/ScopedTimeZone.h"
#include "support/ScreenTest.h"

namespace {

// Tests the satellite list controller on its own, presenting it over the base fixture's root
// screen only when a test calls presentList. SetUp makes a fresh controller for every test, this
// fixture's and HideDetailsTest's alike, so no state carries over except what is written to the
// shared settings. Some tests deliberately act before the view loads, when outlets are null, and
// check that nothing is touched and no request is lost. HideDetailsTest puts the details popup
// into its opened state by hand and then drives hideDetailsPopup with advance() to watch the fade
// and what follows it.
class SatListTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Made but not presented, so the view stays unloaded; the before-load tests depend on that.
    list_ = std::make_shared<SatListViewController>();
  }
  // Presents the list screen and lets the presentation finish.
  void presentList() { presentOverRoot(list_); }
  std::shared_ptr<SatListViewController> list_;
};

TEST_F(SatListTest, OutletsAreAbsentBeforeTheViewLoadsAndBoundAfter) {
  // The lambda reads the fields afresh on each call, so one list serves both the check before
  // presenting and the one after.
  auto outlets = [this] {
    auto& l = *list_;
    return std::vector<std::pair<const char*, bool>>{
        {"GoAway", l.GoAway != nullptr},
        {"searchBar", l.searchBar != nullptr},
        {"SatlistButton", l.modes.SatlistButton != nullptr},
        {"OriginButton", l.modes.OriginButton != nullptr},
        {"PurposeButton", l.modes.PurposeButton != nullptr},
        {"CheckinButton", l.modes.CheckinButton != nullptr},
        {"Satlist", l.Satlist != nullptr},
        {"ViewBlock", l.ViewBlock != nullptr},
        {"CheckinPopup", l.messages.CheckinPopup != nullptr},
        {"CheckinPopupLabel", l.messages.CheckinPopupLabel != nullptr},
        {"CheckinOkay", l.messages.CheckinOkay != nullptr},
        {"SatMorePopup", l.details.SatMorePopup != nullptr},
        {"SatMoreTickerText", l.details.SatMoreTickerText != nullptr},
        {"SatMoreTickerHeight", l.details.SatMoreTickerHeight != nullptr},
        {"MoreDesc", l.details.MoreDesc != nullptr},
        {"MoreDescScrollView", l.details.MoreDescScrollView != nullptr},
        {"SatMoreImageLaunchToggle", l.details.SatMoreImageLaunchToggle != nullptr},
        {"SatMoreImageHeight", l.details.SatMoreImageHeight != nullptr},
        {"SatMoreLaunchedWithLabel", l.details.SatMoreLaunchedWithLabel != nullptr},
        {"SatMoreLaunchedWithTable", l.details.SatMoreLaunchedWithTable != nullptr},
        {"MoreOkay", l.details.MoreOkay != nullptr},
        {"FirstPass", l.FirstPass != nullptr},
    };
  };
  // Before presenting, every outlet is still null.
  for (const auto& [name, bound] : outlets()) EXPECT_FALSE(bound) << name;
  presentList();
  for (const auto& [name, bound] : outlets()) EXPECT_TRUE(bound) << name;
  EXPECT_TRUE(list_->scene().isValid());
  // A valid scene is not enough: the console must also carry no message about the SatList scene.
  EXPECT_FALSE(platform::consoleContains("scene SatList")) << "the scene file has a problem";
  // The screen is laid out for a 390 x 844 screen.
  EXPECT_EQ(list_->view()->frame(), (ui::Rect{0, 0, 390, 844}));
}

TEST_F(SatListTest, FieldsStartAtTheirInitialValues) {
  // -1 is the "no satellite yet" value for both ids; 47 is the ticker height that showDetails
  // later uses as the open height.
  EXPECT_EQ(list_->state().myID, -1);
  EXPECT_EQ(list_->details.state().MoreIDHold, -1);
  EXPECT_EQ(list_->state().debrisIndex, -1);
  EXPECT_FALSE(list_->returnsToMain());
  EXPECT_EQ(list_->state().checkIfSatDataNeededBool, 0);
  EXPECT_DOUBLE_EQ(list_->details.state().SatMoreTickerHeightOn, 47.0);
  EXPECT_EQ(list_->restyle.colorPrefs, defaultColorRules());
  // The committed rules and the editing copy both start from the defaults, and there is one
  // palette colour for each of the eleven slots.
  EXPECT_EQ(list_->restyle.paletteHold, defaultColorRules());
  EXPECT_EQ(list_->restyle.colorPalettes.size(), 11u);
  EXPECT_TRUE(list_->state().FilterObjectsCache.is_object());
  EXPECT_NE(list_->filterView, nullptr);
}

TEST_F(SatListTest, ToggleFavouriteTable) {
  struct Case {
    std::string label;
    std::vector<std::string> before;
    std::string id;
    std::vector<std::string> after;
    std::string stored;
  };
  // Stored text ends each id with '>' and writes an empty list as "-1>". Duplicates: from {5, 7,
  // 5}, toggling "5" drops only index 0, leaving {7, 5} stored as "7>5>".
  const std::vector<Case> cases = {
      {"add to empty", {}, "25544", {"25544"}, "25544>"},
      {"remove the last", {"25544"}, "25544", {}, "-1>"},
      {"append", {"1", "2"}, "3", {"1", "2", "3"}, "1>2>3>"},
      {"only the first duplicate goes", {"5", "7", "5"}, "5", {"7", "5"}, "7>5>"},
      {"remove from the middle", {"1", "2", "3"}, "2", {"1", "3"}, "1>3>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // favStore is reset for every case, so cases do not build on one another; the settings string
    // is simply overwritten.
    list_->favStore = c.before;
    list_->toggleFavourite(c.id);
    EXPECT_EQ(list_->favStore, c.after);
    EXPECT_EQ(platform::Settings::shared().string(kFavouritesKey), c.stored);
    // What a later start-up reads back is the same list.
    EXPECT_EQ(favouritesFromText(platform::Settings::shared().string(kFavouritesKey)), c.after);
  }
}

TEST_F(SatListTest, ARowPastTheRowsGetsNoCellInsteadOfACrash) {
  presentList();
  // The table may still count rows from before its rows changed (a mode button empties them and
  // lays the table out before it reloads): such a row gets no cell.
  list_->table.filteredData = {"1>ONE", "2>TWO"};
  // In the empty case row 0 is the header and row 1 the footer, so with two rows the header is row
  // 0, the rows are 1 and 2 and the footer is 3; 4 and beyond are past the end.
  for (int row : {4, 5, 40}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(list_->cellForRow(*list_->Satlist, {0, row}), nullptr);
  }
  list_->table.filteredData.clear();
  EXPECT_EQ(list_->cellForRow(*list_->Satlist, {0, 2}), nullptr);
  // The header and the footer are still made.
  EXPECT_NE(list_->cellForRow(*list_->Satlist, {0, 0}), nullptr);
  // With no rows, row 1 is the footer.
  EXPECT_NE(list_->cellForRow(*list_->Satlist, {0, 1}), nullptr);
}

TEST_F(SatListTest, ToggleFavouriteReloadsTheTableOnlyOnceTheViewIsLoaded) {
  // Still stored to the settings even without a view, which is why "1" shows up in the stored text
  // below.
  list_->toggleFavourite("1");  // no view yet: nothing to reload, no crash
  EXPECT_FALSE(list_->isViewLoaded());
  presentList();
  auto source = std::make_shared<orbtest::CountingSource>();
  // A counting source stands in, so each reload shows up as one more ask.
  list_->Satlist->setDataSource(source);
  list_->Satlist->reloadData();
  const int before = source->asks;
  list_->toggleFavourite("2");
  // Exactly one more ask: the toggle reloads the table once.
  EXPECT_EQ(source->asks, before + 1);
  // Stored on disk at once: a fresh read of the settings file sees it.
  platform::Settings::shared().reload();
  EXPECT_EQ(platform::Settings::shared().string(kFavouritesKey), "1>2>");
}

// The list reads the main screen's catalogue where it is kept: every row a replace or an append
// brings, and nothing once the catalogue is gone.
TEST_F(SatListTest, ReadsTheCatalogueInPlaceAndNothingOnceItIsGone) {
  auto& l = *list_;
  EXPECT_TRUE(l.catalogue().satID.empty());
  auto catalogue = std::make_unique<SatelliteCatalogue>();
  orbtest::loadListCatalogue(*catalogue, l,
                             {.satID = {"1", "2"}, .satName = {"A", "B"}, .orbit = {1, -1}});
  // Comparing addresses shows the list refers to the catalogue's own vector.
  EXPECT_EQ(&l.catalogue().satID, &catalogue->satID()) << "read in place, not copied";
  EXPECT_EQ(l.catalogue().satName, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(l.catalogue().orbit, (std::vector<int64_t>{1, -1}));

  CatalogueRows more;
  more.append("2", "B AGAIN", "", "", "", "", "", 0, "", "", "");
  more.append("3", "C", "7", "12", "", "2020-01-01", "44444", 2, "", "2020-001A", "");
  // Only one row is added: "2" is already present, so its second row is dropped and "3" is the
  // only new id.
  EXPECT_EQ(catalogue->append(std::move(more), &l), 1u);
  EXPECT_EQ(l.catalogue().satID, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(l.catalogue().satNorads.back(), "44444");
  EXPECT_EQ(l.catalogue().intldes.back(), "2020-001A");

  catalogue.reset();
  // Once the catalogue is destroyed the list sees empty columns instead of stale ones.
  EXPECT_TRUE(l.catalogue().satID.empty());
  EXPECT_TRUE(l.catalogue().orbit.empty());
}

TEST_F(SatListTest, SetPaletteAndCheckInsReplacesExactlyItsSixTargets) {
  auto& l = *list_;
  // What the main screen hands over otherwise.
  l.setFavourites({"f"});
  SatelliteCatalogue catalogue;
  orbtest::loadListCatalogue(catalogue, l, {.satID = {"s"}});
  l.setCategories({.purposeIDs = {"p"}});
  // Nothing fills the check-in rows yet, so they are set through the test hook.
  l.stateForTest().checkID = {"c"};  // nothing fills the check-in rows yet
  l.stateForTest().checkinData = {"d"};
  l.showGoToList({"g"}, 0);
  l.showLaunchedWith({"w"}, 0, true);
  l.setSatelliteNotes({}, {{"1", "2"}}, {});
  l.setMemberId(77);
  l.preparePassesFor(3);
  l.stayOnList();
  l.appendCheckIns({"old"}, {"2026-12-01 08:00:00"}, {"1.0"});
  // Every other handed-over field is captured before the call, so the comparison afterwards proves
  // none of them changed.
  const auto snapshot = [&l] {
    return std::make_tuple(l.favStore, l.catalogue().satID, l.state().purposeIDs, l.state().checkID,
                           l.state().checkinData, l.details.state().multiGoToSatBin,
                           l.details.state().LaunchedWithData, l.state().satTagHold, l.state().myID,
                           l.details.state().MoreIDHold, l.returnsToMain(),
                           l.state().TutorialModeOn);
  };
  const auto others = snapshot();

  std::vector<ColorRule> rules(11, ColorRule{});
  rules[4] = {2, 25544, 1};
  std::vector<RgbColor> palette(11, RgbColor{0.1, 0.2, 0.3});
  // Times are taken as given; "x" is not checked as a date.
  l.setPaletteAndCheckIns(rules, palette, {"10", "11"}, {"2026-12-14 12:00:00", "x"},
                          {"5.0", "2.5"});

  EXPECT_EQ(l.restyle.colorPrefs, rules);
  EXPECT_EQ(l.restyle.paletteHold, rules);
  EXPECT_EQ(l.restyle.colorPalettes, palette);
  EXPECT_EQ(l.pastCheckIns().ids, (std::vector<std::string>{"10", "11"}));
  EXPECT_EQ(l.pastCheckIns().times, (std::vector<std::string>{"2026-12-14 12:00:00", "x"}));
  EXPECT_EQ(l.pastCheckIns().points, (std::vector<std::string>{"5.0", "2.5"}));
  EXPECT_EQ(snapshot(), others);
  // The editing copy is a copy: editing it leaves the committed rules alone.
  l.restyle.paletteHold[0] = {0, 1, 0};
  EXPECT_EQ(l.restyle.colorPrefs, rules);
}

class HideDetailsTest : public SatListTest {
 protected:
  // Opens the details popup the way its opening leaves it: visible over a dimmed screen.
  void showDetails() {
    presentList();
    auto& l = *list_;
    // Mirrors what opening the details leaves: dimming at half alpha, the popup opaque, the ticker
    // at its open height and the image shown.
    l.ViewBlock->setHidden(false);
    l.ViewBlock->setAlpha(0.5);
    l.details.SatMorePopup->setHidden(false);
    l.details.SatMorePopup->setAlpha(1);
    l.details.SatMoreTickerHeight->setConstant(l.details.state().SatMoreTickerHeightOn);
    l.details.SatMoreImageHeight->setConstant(200);
    l.details.SatMoreImageLaunchToggle->setHidden(false);
  }
};

TEST_F(HideDetailsTest, OutsideTheTutorialBothViewsFadeOutAndHide) {
  showDetails();
  auto& l = *list_;
  l.hideDetailsPopup();
  // Target values are set at once, while hiding waits for the animation to finish.
  EXPECT_EQ(l.details.SatMoreTickerHeight->constant(), 0);
  EXPECT_EQ(l.details.SatMorePopup->alpha(), 0);
  EXPECT_EQ(l.ViewBlock->alpha(), 0);
  ASSERT_TRUE(l.details.SatMorePopup->animation().has_value());
  EXPECT_DOUBLE_EQ(l.details.SatMorePopup->animation()->duration, 0.2);
  EXPECT_FALSE(l.details.SatMorePopup->isHidden()) << "hidden only once the fade is over";
  // 0.19 s is just short of the 0.2 s fade, and the next 0.01 reaches it exactly.
  advance(0.19);
  EXPECT_FALSE(l.details.SatMorePopup->isHidden());
  advance(0.01);
  EXPECT_TRUE(l.details.SatMorePopup->isHidden());
  EXPECT_TRUE(l.ViewBlock->isHidden());
  // The image area collapses and its toggle hides only when the fade completes.
  EXPECT_EQ(l.details.SatMoreImageHeight->constant(), 0);
  EXPECT_TRUE(l.details.SatMoreImageLaunchToggle->isHidden());
  EXPECT_TRUE(l.messages.CheckinPopup->isHidden()) << "no hint outside the tutorial";
  EXPECT_EQ(root_->presentedViewController(), list_) << "the screen stays open";
}

TEST_F(HideDetailsTest, AtTutorialStepFourTheHintShowsAndTheDimmingStays) {
  showDetails();
  auto& l = *list_;
  // Step 4 of the tour makes closing the details show the next hint.
  l.setTourStep(4);
  l.hideDetailsPopup();
  EXPECT_FALSE(l.messages.CheckinPopup->isHidden());
  EXPECT_EQ(l.messages.CheckinPopup->alpha(), 1);
  ASSERT_TRUE(l.messages.CheckinPopup->animation().has_value());
  // The hint fades in over 0.4 s, twice the popup's fade.
  EXPECT_DOUBLE_EQ(l.messages.CheckinPopup->animation()->duration, 0.4);
  EXPECT_EQ(l.messages.CheckinPopupLabel->text(), "FINALLY, PRESS THE ARROW BUTTON TO LOCATE IT");
  advance(1);
  EXPECT_TRUE(l.details.SatMorePopup->isHidden());
  EXPECT_FALSE(l.ViewBlock->isHidden());
  // During the tour the dimming stays at half alpha behind the hint.
  EXPECT_EQ(l.ViewBlock->alpha(), 0.5);
  EXPECT_FALSE(l.messages.CheckinPopup->isHidden());
}

TEST_F(HideDetailsTest, ReturnToMainClosesTheScreenOnce) {
  showDetails();
  // Asks for the screen to close once the details are hidden.
  list_->returnToMainAfterwards();
  list_->hideDetailsPopup();
  // The request is used up when hiding closes the screen, so it does not fire a second time.
  EXPECT_FALSE(list_->returnsToMain());
  // The screen is dismissed at once, yet the popup still finishes hiding afterwards.
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  advance(1);
  EXPECT_TRUE(list_->details.SatMorePopup->isHidden());
}

TEST_F(HideDetailsTest, BeforeTheViewLoadsNothingIsTouched) {
  list_->setTourStep(4);
  list_->returnToMainAfterwards();
  list_->hideDetailsPopup();
  advance(1);
  EXPECT_FALSE(list_->isViewLoaded());
  // With no view to close, the request stays pending instead of being dropped.
  EXPECT_TRUE(list_->returnsToMain()) << "no screen to close, so the request stays";
}

TEST_F(SatListTest, GoAwayDismissesAndDoesNothingWithoutTheOutlet) {
  // Without the outlet the press reports false and leaves the view unloaded.
  EXPECT_FALSE(list_->pressGoAway());
  EXPECT_FALSE(list_->isViewLoaded());
  presentList();
  EXPECT_EQ(root_->presentedViewController(), list_);
  EXPECT_TRUE(list_->pressGoAway());
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  // Lets the dismissal finish before the second press.
  advance(ui::kPresentDuration);
  // Pressing it again on a closed screen changes nothing.
  EXPECT_TRUE(list_->pressGoAway());
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(SatListTest, NowUtcTextIsUtcWhateverTheTimeZone) {
  // Under the Auckland zone a local-time text would differ; the expected value is the test clock's
  // instant written in UTC.
  orbtest::ScopedTimeZone zone("Pacific/Auckland");
  EXPECT_EQ(list_->nowUtcText(), "2026-12-14 12:00:00");
}

}  // namespace
