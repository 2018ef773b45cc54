// The go-to list: opening a list of satellites and events (fetching what is missing once), the
// ticker and its wrapping, multi-select adds, the swipes, the close and More buttons and the
// multi-select switch. The event card is another concern's: its calls are recorded.
#include <gtest/gtest.h>

#include "main_screen/card/CardFixture.h"
#include "platform/settings/Settings.h"
#include "platform/system/Console.h"

namespace orbtest {
namespace {

using localservice::SampleSatellite;
constexpr const char* kFetchScript = "appFetchSatData4-29-2023.php";

class GoToListTest : public CardTest {
 protected:
  // The first `n` sample satellites in orbit as rows, the last `unpositioned` of them without a
  // position yet; their ids.
  std::vector<std::string> addInOrbit(size_t n, size_t unpositioned = 0) {
    std::vector<std::string> ids;
    for (const SampleSatellite& sat : sample().satellites) {
      if (ids.size() == n) break;
      if (sat.orbit < 1 || sat.intldes == "TBD") continue;
      const bool positioned = ids.size() + unpositioned < n;
      addSatellite(sat, positioned ? std::array<std::string, 3>{"0.5", "1.2", "420"}
                                   : std::array<std::string, 3>{"0", "0", "0"});
      ids.push_back(sat.satID);
    }
    return ids;
  }
  std::string row(const std::string& id) { return std::to_string(vc->catalogue().rowOf(id)); }
  std::string ticker() { return vc->card().PopupTickerText->text(); }
  double tickerHeight() { return vc->card().PopupTickerHeight->constant(); }
  size_t count(const std::string& call) {
    return std::count(vc->calls.begin(), vc->calls.end(), call);
  }
  // How often the card opened on the satellite: each opening puts the AR arrow on its row.
  size_t openings(const std::string& id) {
    return count("arrow " + std::to_string(vc->catalogue().rowOf(id)));
  }
};

TEST_F(GoToListTest, OpensTheFirstEntryWithTheTickerAndStartsTheOthersMoving) {
  const auto ids = addInOrbit(2, 1);
  vc->goToIdList(ids[0] + "," + ids[1] + ",", 0, 1);
  EXPECT_EQ(vc->card().state().selectedID, ids[0]);
  EXPECT_EQ(vc->card().state().multiGoToSatBin, ids);
  EXPECT_EQ(vc->SatListVC->details.state().multiGoToSatBin, ids);
  EXPECT_EQ(ticker(), "1 / 2");
  EXPECT_EQ(tickerHeight(), SatelliteCard::PopupTickerHeightOn);
  EXPECT_EQ(vc->card().PopupTickerBottomConstraint->priority(), 750);
  EXPECT_EQ(vc->card().CdmPopupTickerBottomConstraint->priority(), 250);
  EXPECT_TRUE(vc->called("position " + row(ids[1]) + " 1 0"));
  EXPECT_EQ(requestsFor(kFetchScript), 0u);
}

TEST_F(GoToListTest, ACardALinkOpensEndsTheListOnShowAndItsTicker) {
  const auto ids = addInOrbit(3);
  const std::string norad = vc->catalogue().satNorad().at(vc->catalogue().rowOf(ids[2]));
  const std::vector<std::pair<const char*, std::function<void()>>> links = {
      {"norad link", [&] { vc->openByNorad(norad); }},
      {"reminder", [&] { vc->openNotifiedSatellite(ids[2]); }},
  };
  for (const auto& [name, open] : links) {
    SCOPED_TRACE(name);
    vc->goToIdList(ids[0] + "," + ids[1], 1, 1);
    ASSERT_EQ(ticker(), "2 / 2");
    open();
    advance(1);
    EXPECT_EQ(vc->card().state().selectedID, ids[2]);
    EXPECT_EQ(tickerHeight(), 0);
    EXPECT_TRUE(vc->card().state().multiGoToSatBin.empty());
    EXPECT_TRUE(vc->SatListVC->details.state().multiGoToSatBin.empty());
    // Stepping does nothing now: no list is open.
    vc->showNextInGoToList();
    EXPECT_EQ(vc->card().state().selectedID, ids[2]);
  }
}

TEST_F(GoToListTest, StepsWrapAtBothEndsAndTheButtonsAndSwipesStep) {
  const auto ids = addInOrbit(3);
  vc->goToIdList(ids[0] + "," + ids[1] + "," + ids[2], 0, 1);
  vc->showPreviousInGoToList();
  EXPECT_EQ(ticker(), "3 / 3");
  EXPECT_EQ(vc->card().state().selectedID, ids[2]);
  EXPECT_EQ(vc->SatListVC->details.state().multiGoToSatIndex, 2);
  vc->showNextInGoToList();
  EXPECT_EQ(ticker(), "1 / 3");
  EXPECT_EQ(vc->card().state().selectedID, ids[0]);

  // The ticker's buttons and the card's swipes step the same way.
  std::dynamic_pointer_cast<ui::Button>(vc->view()->findByName("PopupTickerNextButton"))
      ->sendTouchUpInside();
  EXPECT_EQ(ticker(), "2 / 3");
  std::dynamic_pointer_cast<ui::Button>(vc->view()->findByName("PopupTickerPrevButton"))
      ->sendTouchUpInside();
  EXPECT_EQ(ticker(), "1 / 3");
  ui::SwipeGestureRecognizer left(ui::SwipeDirection::Left), right(ui::SwipeDirection::Right);
  vc->card().respondToSwipeGestureWithGesture(left);
  EXPECT_EQ(vc->card().state().selectedID, ids[1]);
  vc->card().respondToSwipeGestureWithGesture(right);
  vc->card().respondToSwipeGestureWithGesture(right);
  EXPECT_EQ(vc->card().state().selectedID, ids[2]);
  EXPECT_EQ(ticker(), "3 / 3");
}

TEST_F(GoToListTest, OneEntryATutorialStepAndNothingToOpen) {
  const auto ids = addInOrbit(2);
  vc->goToIdList(ids[0] + ",", 0, 1);
  EXPECT_EQ(vc->card().state().selectedID, ids[0]);
  EXPECT_TRUE(vc->card().state().multiGoToSatBin.empty());
  EXPECT_EQ(tickerHeight(), 0);
  // A one-entry list: the swipes do nothing.
  ui::SwipeGestureRecognizer left(ui::SwipeDirection::Left);
  vc->card().respondToSwipeGestureWithGesture(left);
  EXPECT_EQ(vc->card().state().selectedID, ids[0]);

  // During the help tour (at its check-in hint), and the tour closed again.
  vc->tutorials().TutorialStart->sendTouchUpInside();
  vc->tutorials().showCheckInHint();
  ASSERT_TRUE(vc->tutorials().tutorialOn());
  vc->goToIdList(ids[1] + "," + ids[0], 0, 1);
  EXPECT_EQ(vc->card().state().selectedID, ids[1]);
  EXPECT_TRUE(vc->card().state().multiGoToSatBin.empty());
  EXPECT_EQ(tickerHeight(), 0);
  vc->tutorials().closeHelpOverlay();
  ASSERT_FALSE(vc->tutorials().tutorialOn());

  // Nothing in the list, or a start past its end: nothing changes, nothing is fetched.
  vc->calls.clear();
  for (const auto& [list, start] : std::vector<std::pair<std::string, int>>{
           {"", 0}, {",", 0}, {",,,", 0}, {ids[0], 1}, {ids[0] + "," + ids[1], 2}, {ids[0], -1}})
    vc->goToIdList(list, start, 1);
  EXPECT_EQ(vc->card().state().selectedID, ids[1]);
  EXPECT_EQ(requestsFor(kFetchScript), 0u);
  EXPECT_EQ(openings(ids[0]), 0u);
}

TEST_F(GoToListTest, EventsOpenOnTheEventCardAndTheOthersAreDrawn) {
  const auto ids = addInOrbit(2, 2);
  // The events are in the cache, with their satellites loaded.
  const auto& events = world->ready().events;
  ASSERT_GE(events.size(), 2u);
  std::vector<CdmEvent> cached;
  for (size_t i = 0; i < 2; ++i) cached.push_back(CdmEvent::parse(events[i].dump()));
  vc->mergeConjunctionEvents(cached);
  const std::string e1 = events[0]["EventID"].get<std::string>();
  const std::string e2 = events[1]["EventID"].get<std::string>();
  for (const auto& event : {events[0], events[1]})
    for (const char* key : {"Sat1Id", "Sat2Id"}) {
      const std::string id = event[key].get<std::string>();
      if (id == "0" || vc->catalogue().rowOf(id) >= 0) continue;
      for (const SampleSatellite& sat : sample().satellites)
        if (sat.satID == id) addSatellite(sat);
    }

  vc->goToIdList("-" + e1 + "," + ids[0] + "," + ids[1], 0, 1);
  EXPECT_TRUE(vc->called("event " + e1 + " 1"));
  EXPECT_EQ(ticker(), "1 / 3");
  EXPECT_EQ(vc->card().PopupTickerBottomConstraint->priority(), 250);
  EXPECT_EQ(vc->card().CdmPopupTickerBottomConstraint->priority(), 750);
  EXPECT_TRUE(vc->called("position " + row(ids[0]) + " 1 0"));
  EXPECT_TRUE(vc->called("position " + row(ids[1]) + " 1 0"));
  EXPECT_EQ(requestsFor(kFetchScript), 0u);

  // Two events: the other is drawn (flag 0) before the start entry opens (flag 1).
  vc->calls.clear();
  vc->goToIdList("-" + e1 + ",-" + e2, 0, 1);
  EXPECT_EQ(vc->calls, (std::vector<std::string>{"goto -" + e1 + ",-" + e2 + " 0 1",
                                                 "event " + e2 + " 0", "event " + e1 + " 1"}));
  // Without the draw flag the other event is not drawn.
  vc->calls.clear();
  vc->goToIdList("-" + e1 + ",-" + e2, 1, 0);
  EXPECT_EQ(vc->calls,
            (std::vector<std::string>{"goto -" + e1 + ",-" + e2 + " 1 0", "event " + e2 + " 1"}));
  // Stepping onto an event closes the satellite card first.
  vc->catalogue().setPositionTexts(vc->catalogue().rowOf(ids[0]), {"0.5", "1.2", "420"});
  vc->goToIdList(ids[0] + ",-" + e2, 0, 1);
  EXPECT_GE(vc->card().state().AltitudeOnPopupRenderID, 0);
  vc->showNextInGoToList();
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  EXPECT_EQ(vc->calls.back(), "event " + e2 + " 1");
  EXPECT_EQ(ticker(), "2 / 2");
  EXPECT_EQ(vc->card().CdmPopupTickerBottomConstraint->priority(), 750);
}

TEST_F(GoToListTest, AMissingSatelliteIsFetchedOnceAndTheListOpensWhenItArrives) {
  const auto ids = addInOrbit(1);
  const SampleSatellite* missing = nullptr;
  for (const SampleSatellite& sat : sample().satellites)
    if (sat.orbit >= 1 && vc->catalogue().rowOf(sat.satID) < 0) {
      missing = &sat;
      break;
    }
  ASSERT_NE(missing, nullptr);
  service.hold(kFetchScript);
  vc->goToIdList(ids[0] + "," + missing->satID, 0, 1);
  ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFetchScript) == 1; }));
  // Nothing shows while the fetch is out.
  EXPECT_FALSE(openings(ids[0]) > 0);
  EXPECT_TRUE(vc->card().state().multiGoToSatBin.empty());
  service.release(kFetchScript);
  ASSERT_TRUE(waitUntil([&] { return openings(ids[0]) > 0; }));
  EXPECT_EQ(openings(ids[0]), 1u);
  EXPECT_EQ(ticker(), "1 / 2");
  EXPECT_GE(vc->catalogue().rowOf(missing->satID), 0);
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
  advance(120);
  EXPECT_EQ(openings(ids[0]), 1u);
}

TEST_F(GoToListTest, AFailedFetchDropsItsListAndALaterFetchDoesNotOpenIt) {
  const auto ids = addInOrbit(1);
  service.failWith(kFetchScript, 500);
  vc->goToIdList(ids[0] + ",990001", 0, 1);
  ASSERT_TRUE(waitUntil([&] { return platform::consoleContains("go-to list: the fetch failed"); }));
  service.clearFaults(kFetchScript);
  // An unrelated fetch of the screen succeeds later: the old list stays closed.
  bool done = false;
  vc->feed().fetchSatDataByIds({"990002"}, false,
                               [&](const ViewController::FetchResult&) { done = true; });
  ASSERT_TRUE(waitUntil([&] { return done; }));
  advance(1);
  EXPECT_FALSE(openings(ids[0]) > 0);
  EXPECT_TRUE(vc->card().state().multiGoToSatBin.empty());

  // A list superseded by a newer one while its fetch is out is not opened either.
  service.hold(kFetchScript);
  vc->feed().startOpening();
  vc->goToIdList(ids[0] + ",990003", 0, 1);
  ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFetchScript) == 1; }));
  vc->goToIdList(ids[0], 0, 1);
  EXPECT_EQ(openings(ids[0]), 1u);
  service.release(kFetchScript);
  ASSERT_TRUE(waitUntil([&] { return requestsFor(kFetchScript) == 3u; }));
  advance(61);
  EXPECT_EQ(openings(ids[0]), 1u);
}

TEST_F(GoToListTest, MultiSelectAddsToTheListFromTheOpenCard) {
  const auto ids = addInOrbit(2);
  vc->showSatellitePopup(ids[0]);
  vc->card().addToGoToList(ids[1]);
  EXPECT_EQ(vc->card().state().multiGoToSatBin, ids);
  EXPECT_EQ(vc->card().state().multiGoToSatIndex, 1);
  EXPECT_EQ(vc->SatListVC->details.state().multiGoToSatIndex,
            1);  // the list screen's copy follows the index
  EXPECT_EQ(ticker(), "2 / 2");
  EXPECT_EQ(vc->card().state().selectedID, ids[1]);
  vc->card().addToGoToList(ids[0]);
  EXPECT_EQ(vc->card().state().multiGoToSatBin, ids);
  EXPECT_EQ(ticker(), "1 / 2");
  EXPECT_EQ(vc->card().state().selectedID, ids[0]);

  // With nothing open the id opens alone, without a ticker.
  vc->closeTicker();
  vc->closePopup();
  vc->card().addToGoToList(ids[1]);
  EXPECT_EQ(vc->card().state().selectedID, ids[1]);
  EXPECT_TRUE(vc->card().state().multiGoToSatBin.empty());
  // The open card's own satellite: the card opens again.
  vc->card().addToGoToList(ids[1]);
  EXPECT_TRUE(vc->card().state().multiGoToSatBin.empty());

  // From the event card: its event again reopens it; another id makes a list of the two.
  vc->closePopup();
  // The test screen records the event card's openings instead of showing them: the event on
  // show is written here.
  vc->events().stateForTest().cdmEventIdStore = "301";
  vc->calls.clear();
  vc->card().addToGoToList("-301");
  EXPECT_EQ(vc->calls, (std::vector<std::string>{"event 301 1"}));
  const uint64_t lists = vc->card().state().goToRequest;
  vc->card().addToGoToList(ids[0]);
  EXPECT_EQ(vc->card().state().goToRequest, lists + 1);
  // The list of the two opens at the id once the event's fetch has ended.
  ASSERT_TRUE(waitUntil([&] { return !vc->card().state().multiGoToSatBin.empty(); }));
  EXPECT_EQ(vc->card().state().multiGoToSatBin, (std::vector<std::string>{"-301", ids[0]}));
  EXPECT_EQ(vc->card().state().multiGoToSatIndex, 1);
  EXPECT_EQ(vc->card().state().selectedID, ids[0]);
}

TEST_F(GoToListTest, AnEntryThatIsNoWholeNegativeNumberIsASatellite) {
  addInOrbit(1);
  vc->goToIdList("-abc,-0", 0, 1);
  // Both are satellite ids: the card says there is no such satellite; no event is asked for.
  EXPECT_TRUE(vc->called("hide event"));  // the card's opening ran for "-abc"
  EXPECT_EQ(vc->text(vc->banner().WaitLabelText), "SATELLITE NOT FOUND");
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  for (const std::string& call : vc->calls) EXPECT_NE(call.rfind("event", 0), 0u) << call;
  EXPECT_EQ(requestsFor(kFetchScript), 0u);
}

TEST_F(GoToListTest, SwipesUpAndDownExpandAndCollapseTheCard) {
  const auto ids = addInOrbit(1);
  vc->showSatellitePopup(ids[0]);
  ui::SwipeGestureRecognizer up(ui::SwipeDirection::Up), down(ui::SwipeDirection::Down);
  vc->card().respondToSwipeGestureWithGesture(up);
  EXPECT_EQ(vc->card().PopupDescriptionScrollViewHeight->constant(), 162);
  EXPECT_EQ(vc->card().NextPassHeight->constant(), 30);
  EXPECT_EQ(vc->card().IconTrayHeight->constant(), 30);
  EXPECT_EQ(vc->card().IconTrayMargin->constant(), 4);
  EXPECT_EQ(vc->card().LaunchImageContainerWidth->constant(), 172);
  vc->card().respondToSwipeGestureWithGesture(down);
  for (const auto& c :
       {vc->card().PopupDescriptionScrollViewHeight, vc->card().NextPassHeight,
        vc->card().IconTrayHeight, vc->card().IconTrayMargin, vc->card().LaunchImageContainerWidth})
    EXPECT_EQ(c->constant(), 0) << c->name();
}

TEST_F(GoToListTest, TheCloseAndMoreButtonsAndTheMultiSelectSwitch) {
  const auto ids = addInOrbit(2);
  vc->goToIdList(ids[0] + "," + ids[1], 0, 1);
  vc->card().ClosePopup->sendTouchUpInside();
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  EXPECT_EQ(popupBottom(), SatelliteCard::PopupBottomOff);
  EXPECT_TRUE(vc->card().state().multiGoToSatBin.empty());
  EXPECT_TRUE(vc->SatListVC->details.state().multiGoToSatBin.empty());
  EXPECT_EQ(tickerHeight(), 0);

  // More with an account still catching up: the card closes and nothing else.
  int listPresses = 0;
  vc->menu().SatList->addAction([&] { ++listPresses; });
  vc->session().restoreMemberId("5");
  ASSERT_TRUE(vc->session().accountWaiting()) << "no catch-up reply has come";
  vc->showSatellitePopup(ids[0]);
  vc->card().MorePopup->sendTouchUpInside();
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  EXPECT_EQ(listPresses, 0);
  EXPECT_FALSE(vc->called("details " + ids[0]));
  // Without an account: the list screen's details of the card's satellite.
  vc->session().restoreMemberId("-1");
  vc->showSatellitePopup(ids[0]);
  vc->card().MorePopup->sendTouchUpInside();
  EXPECT_EQ(listPresses, 1);
  EXPECT_TRUE(vc->called("details " + ids[0]));
  // With no card open the button does nothing.
  vc->card().MorePopup->sendTouchUpInside();
  EXPECT_EQ(listPresses, 1);

  vc->card().MultiSelectButton->sendTouchUpInside();
  EXPECT_EQ(vc->card().state().MultiSelectEnabled, 1);
  EXPECT_TRUE(platform::Settings::shared().boolean("MultiSelectEnabled"));
  EXPECT_EQ(vc->card().MultiSelectButton->imageName(), "multiselectblue");
  vc->card().MultiSelectButton->sendTouchUpInside();
  EXPECT_EQ(vc->card().state().MultiSelectEnabled, 0);
  EXPECT_FALSE(platform::Settings::shared().boolean("MultiSelectEnabled"));
  EXPECT_EQ(vc->card().MultiSelectButton->imageName(), "multiselectwhite");
}

}  // namespace
}  // namespace orbtest
