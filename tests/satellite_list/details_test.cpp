// The details popup with the real main screen and the loopback service on the manual clock:
// opened from the card (with and without an orbit) and from the list, before the screen has
// appeared, for a satellite that must be fetched first or that the service does not know; stale
// statistics; a satellite of no known category after one that had one; the launch list, sharing,
// the web link; the restyle popup from the popup, committed to the globe and "myColors2.txt".
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "common/Storage.h"
#include "main_screen/card/CardFixture.h"
#include "main_screen/propagation/ColourRules.h"
#include "platform/settings/Settings.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"
#include "platform/system/ShareSheet.h"
#include "satellite_list/ListCellTypes.h"
#include "satellite_list/ListRows.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/ListScripts.h"
#include "tools/local_service/PurposePictures.h"

namespace orbtest {
namespace {

using localservice::SampleSatellite;
using Rules = std::vector<ColorRule>;

// Tests count this script's requests and hold and release it, to control when the list's fetch of
// a satellite that is not yet in the catalogue answers.
constexpr const char* kFetchScript = "appFetchSatData4-29-2023.php";
// The statistics script: its logged request carries the userID and satID fields, and holding it
// lets two openings' replies arrive in a chosen order.
constexpr const char* kStatsScript = "appUserSatDetails7-29-2023.php";

// The card's screen, whose requests for the list's details reach the list screen.
class DetailsScreen : public CardScreen {
 public:
  // Each details request from the card is recorded as "details <id>" in calls and answered with
  // true, so a test can check with called() that the id reached the list screen.
  DetailsScreen() {
    setDetailsWatchForTest([this](const std::string& id) {
      calls.push_back("details " + id);
      return true;
    });
  }
};

// Fixture on the manual clock: presentation, fades, the search debounce and the one-minute fetch
// limit move only when advance() is called, while replies from the loopback service are awaited
// with the bounded waitUntil.
class DetailsTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    // The shared settings are reset before the base set-up, so no value left by an earlier test
    // carries over; tutorialComplete is then set after the reset, so every test starts with it
    // true.
    platform::Settings::shared().resetForTests();
    ManualTimeTest::SetUp();
    platform::Settings::shared().setBool("tutorialComplete", true);
    // Card and list scripts are registered against the same 200-satellite world, so the fetch,
    // statistics, launch and picture scripts all answer about the one sample that sample()
    // returns.
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 200;
    world = localservice::registerCatalogueScripts(service, options);
    localservice::registerCardScripts(service, world);
    localservice::registerListScripts(service, world);
    // The service starts only after every script is registered; if it fails to start, the
    // assertion stops the set-up.
    ASSERT_TRUE(orbtest::startLoopbackService(service));
    vc = std::make_shared<DetailsScreen>();
    vc->loadViewIfNeeded();
    // The category tables are applied without a base address, unlike the picture test, which
    // applies them again with the service's address so pictures can be fetched from it.
    vc->feed().applyCategories(localservice::categoriesText(sample()));
    // Made at the test's epoch, with today's date written as the start-up writes it.
    vc->card().setMadeAt(kTestEpoch);
    vc->card().writeTodaysDate();
    // The chains' wave is marked as not running and the feed's catalogue as ready, before the
    // screen becomes the window's root.
    vc->chains().markWaveRunning(false);
    vc->feed().markCatalogueReady();
    ui::window().setRootViewController(vc);
    // list is the screen's own list controller, so tests drive the same instance the menu button
    // and the card present.
    list = vc->SatListVC;
  }
  // Category `k`'s web link becomes `link`, as a new hand-over of the category tables brings it
  // (the pictures kept stay kept).
  void setCategoryLink(size_t k, const std::string& link) {
    // setCategories replaces every table at once, so all eleven are rebuilt from the list's held
    // state and only entry k of the web links changes; at() throws if k is past the end.
    const ListState& held = list->state();
    ListCategories tables{held.purposeIDs,  held.purposeList,    held.purposeCounts,
                          held.purposeDesc, held.purposeWeblink, held.purposeImagelink,
                          held.countryIDs,  held.countryList,    held.countryCounts,
                          held.countryDesc, held.debrisIndex};
    tables.purposeWeblink.at(k) = link;
    // The pictures are copied by value before the hand-over, so re-keeping them below reads what
    // was held before the tables changed.
    const auto pictures = held.purposeImageBin;
    list->setCategories(std::move(tables));
    // Every index is kept again with its old picture, null entries included, in the same order as
    // before.
    for (size_t i = 0; i < pictures.size(); ++i)
      list->keepCategoryImage(static_cast<int64_t>(i), pictures[i]);
  }
  void TearDown() override {
    // One more second lets pending fades and timers finish. The URL opener is then cleared,
    // because tests install openers that capture a local vector by reference.
    advance(1.0);
    platform::setUrlOpener({});
    // The window lets go of the screen before the test's own pointers are released; the service
    // stops only after that.
    ui::window().reset();
    list.reset();
    vc.reset();
    orbtest::stopLoopbackService(service);
    ManualTimeTest::TearDown();
  }

  // Read anew on each call from the world's ready state; the tests keep references into it while
  // they run.
  const localservice::SampleCatalogue& sample() { return world->ready().catalogue; }
  // Returns the first matching satellite in sample order. If none matches, it throws, so the test
  // fails instead of running with an unrelated satellite.
  const SampleSatellite& sampleWhere(const std::function<bool(const SampleSatellite&)>& test) {
    for (const auto& sat : sample().satellites)
      if (test(sat)) return sat;
    throw std::runtime_error("no such sample satellite");
  }
  // A linear lookup of a category's display name by id; an id absent from the table gives "".
  std::string nameOf(const std::vector<localservice::PurposeCategory>& table,
                     const std::string& id) {
    for (const auto& entry : table)
      if (entry.id == id) return entry.name;
    return "";
  }
  // Same lookup over the sample's origins; an unknown origin id gives "".
  std::string originName(const std::string& id) {
    for (const auto& o : sample().origins)
      if (o.id == id) return o.name;
    return "";
  }
  // One satellite record is appended through the feed, as a catalogue update would bring it, and
  // its row is looked up by id. Three position strings are set on that row, and the row is
  // returned for later checks.
  int64_t addSatellite(const SampleSatellite& sat) {
    vc->feed().appendSatelliteRecords(localservice::satelliteRecordText(sat));
    const int64_t row = vc->catalogue().rowOf(sat.satID);
    vc->catalogue().setPositionTexts(row, {"0.5", "1.2", "412.3"});
    return row;
  }
  // Presents the list screen as its button does and lets it appear.
  void presentList() {
    // The screen is opened the way a user does, with the menu button, and then given the
    // presentation time plus 0.2 s to appear.
    vc->menu().SatList->sendTouchUpInside();
    advance(ui::kPresentDuration + 0.2);
    ASSERT_TRUE(list->hasAppeared());
    // The list's first search has answered, so it writes no rows later.
    ASSERT_TRUE(
        waitUntil([&] { return list->search.SearchNumber > 0 && !list->search.fetchingSatData; }));
  }
  // The popup must exist and not be hidden. Alpha is not checked, so a popup in the middle of a
  // fade still counts as shown.
  bool popupShown() {
    return list->details.SatMorePopup && !list->details.SatMorePopup->isHidden();
  }
  // Labels are read through the card screen's text helper, the same way for every label in these
  // tests.
  std::string text(const std::shared_ptr<ui::Label>& label) { return vc->text(label); }
  // Counts every logged request for the script since the service started, not since the last
  // check, so tests compare against a fixed count or a count taken earlier.
  size_t requestsFor(const std::string& script) { return service.requestsFor(script).size(); }
  // Waits, bounded, until the statistics of the latest opening have been written.
  bool statisticsArrived() {
    // "CHECKS: ..." is the placeholder written at each opening. The wait's result is returned, so
    // callers can assert that the statistics came rather than hang.
    return waitUntil([&] { return text(list->details.MoreCheckPoints) != "CHECKS: ..."; });
  }

  localservice::LocalService service;
  std::shared_ptr<localservice::CatalogueWorld> world;
  std::shared_ptr<DetailsScreen> vc;
  std::shared_ptr<SatListViewController> list;
};

// An active radio, orbit 1 and a known designator are required, so that every line of the popup
// has a value to show.
TEST_F(DetailsTest, FromTheCardASatelliteWithAnOrbitShowsEveryLineAndTheMembersStatistics) {
  const SampleSatellite& sat = sampleWhere([](const SampleSatellite& s) {
    return s.radio == localservice::RadioState::Active && s.orbit == 1 && s.intldes != "TBD";
  });
  // The member id and the favourite are set before the opening, so the star and the statistics
  // request reflect them.
  const int64_t row = addSatellite(sat);
  list->setMemberId(101);
  list->favStore = {sat.satID};
  // Two members have check-ins for the same satellite; only member 101's 3 checks and 40 points
  // should appear.
  service.update([&](localservice::ServiceData& data) {
    data.satelliteCheckins.push_back({101, sat.satID, 3, 40});
    data.satelliteCheckins.push_back({102, sat.satID, 9, 90});
  });

  // The card's ellipsis: the card closes, the list screen comes up with the details.
  vc->showSatellitePopup(sat.satID);
  // The card's ellipsis is tapped after showSatellitePopup has opened the card for the satellite.
  vc->card().MorePopup->sendTouchUpInside();
  EXPECT_TRUE(vc->called("details " + sat.satID));
  EXPECT_FALSE(popupShown());  // the screen has not appeared yet
  // Presentation must finish before the popup shows; 0.2 s later its fade-in is complete and the
  // dimming view stands at half alpha.
  advance(ui::kPresentDuration + 0.1);
  ASSERT_TRUE(popupShown());
  advance(0.2);
  EXPECT_EQ(list->details.SatMorePopup->alpha(), 1.0);
  EXPECT_EQ(list->ViewBlock->alpha(), 0.5);

  // The popup keeps the catalogue row it was filled from, and the restyle holds the pair of 2 and
  // the satellite's numeric id.
  EXPECT_EQ(list->details.state().MoreIDHold, row);
  EXPECT_EQ(list->restyle.IDHold, (std::vector<int>{2, std::stoi(sat.satID)}));
  EXPECT_EQ(text(list->details.MoreName), sat.satName);
  EXPECT_EQ(text(list->details.MoreCountry), "ORIGIN: " + originName(sat.country));
  EXPECT_EQ(text(list->details.MorePurpose), "CATEGORY: " + nameOf(sample().purposes, sat.purpose));
  EXPECT_EQ(text(list->details.MoreDate), "LAUNCHED: " + sat.launchDate);
  // The date line is built from two attributed runs: a bold 9-point label and a medium 9-point
  // value.
  ASSERT_EQ(list->details.MoreDate->attributedText().size(), 2u);
  EXPECT_EQ(list->details.MoreDate->attributedText()[0].font, ui::Font::bold(9));
  EXPECT_EQ(list->details.MoreDate->attributedText()[1].font, ui::Font::medium(9));
  // With orbit 1 the status reads TRACKABLE; a block value of 0 with full alpha means the pass
  // button is open.
  EXPECT_EQ(text(list->details.MoreDate2), "STATUS: TRACKABLE");
  EXPECT_EQ(text(list->details.MoreNorad), "NORAD: " + sat.norad);
  EXPECT_EQ(text(list->details.MoreNorad2), "INTLDES: " + sat.intldes);
  EXPECT_EQ(list->details.state().PassPredictionBlock, 0);
  EXPECT_EQ(list->details.PassPredictionButton->alpha(), 1.0);
  EXPECT_EQ(list->details.PassPredictionButton->title(), "NEXT PASS");
  EXPECT_FALSE(list->details.SatMoreGoToSat->isHidden());
  EXPECT_EQ(list->details.SatMoreFavorite->imageName(), "star.fill");
  EXPECT_EQ(list->details.SatMoreFavorite->tintColor(), ui::Color::systemYellow());

  // Only after the reply do the check-in numbers replace the placeholder. 3 and 40 are member
  // 101's numbers, not member 102's 9 and 90.
  ASSERT_TRUE(statisticsArrived());
  EXPECT_EQ(text(list->details.MoreCheckPoints), "CHECKS: 3");
  EXPECT_EQ(text(list->details.MoreCheckPoints2), "POINTS: 40");
  EXPECT_EQ(text(list->details.ExtraSatDetailsTextView),
            "\nRadio Details:\nName: " + sat.satName +
                "\nDownlink: 145.800\nMode: FM\nStatus: active\n\n");
  // The request logged last carries the member id set above and the satellite shown.
  const auto asked = service.requestsFor(kStatsScript).back();
  EXPECT_EQ(asked.field("userID"), "101");
  EXPECT_EQ(asked.field("satID"), sat.satID);

  // The star flips the favourite; the close button hides the popup and the screen stays.
  list->details.SatMoreFavorite->sendTouchUpInside();
  // The satellite was the only favourite, so the tap empties favStore and the icon falls back to
  // the plain star.
  EXPECT_TRUE(list->favStore.empty());
  EXPECT_EQ(list->details.SatMoreFavorite->imageName(), "star");
  list->details.MoreOkay->sendTouchUpInside();
  advance(0.25);
  EXPECT_FALSE(popupShown());
  // Closing the popup opened from the list screen leaves that screen presented.
  EXPECT_EQ(vc->presentedViewController(), list);
}

TEST_F(DetailsTest, FromTheCardASatelliteWithoutAnOrbitBlocksPassesAndClosesBackToTheGlobe) {
  // Each case gives an orbit, a decay date as stored, and the status line expected for that pair.
  struct Case {
    int orbit;
    const char* decayDate;
    const char* status;
  };
  // With orbit 0 the status says CANNOT TRACK. With -1 the decay date is shown as month/day/year
  // without leading zeros, whether it was stored with dashes and the year first or already in
  // slash form.
  const Case cases[] = {{0, "", "STATUS: CANNOT TRACK"},
                        {-1, "2023-03-05", "DECAYED: 3/5/2023"},
                        {-1, "3/5/2023", "DECAYED: 3/5/2023"},
                        {-1, "2021-11-20", "DECAYED: 11/20/2021"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The counter picks a different sample satellite for each case, so no opening reuses a row
    // changed by an earlier case.
    SampleSatellite sat = sample().satellites.at(n++);
    sat.orbit = c.orbit;
    sat.decayDate = c.decayDate;
    addSatellite(sat);
    vc->showSatellitePopup(sat.satID);
    // For a satellite without an orbit the card's popup request opens the list's details directly,
    // with the list marked to return to the main screen when done.
    EXPECT_TRUE(list->returnsToMain());
    advance(ui::kPresentDuration + 0.1);
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(text(list->details.MoreName), sat.satName);
    EXPECT_EQ(text(list->details.MoreDate2), c.status);
    // Without an orbit, passes are blocked (value 1, half alpha) and the go-to button is hidden.
    EXPECT_EQ(list->details.state().PassPredictionBlock, 1);
    EXPECT_EQ(list->details.PassPredictionButton->alpha(), 0.5);
    EXPECT_TRUE(list->details.SatMoreGoToSat->isHidden());
    // Closing the popup closes the screen that was opened only for it.
    list->details.MoreOkay->sendTouchUpInside();
    // The close uses up the return mark; after the presentation time the main screen presents
    // nothing.
    EXPECT_FALSE(list->returnsToMain());
    advance(ui::kPresentDuration + 0.1);
    EXPECT_EQ(vc->presentedViewController(), nullptr);
  }
}

TEST_F(DetailsTest, FromTheListASatelliteNotLoadedIsFetchedOnceThenShown) {
  presentList();
  const std::string loaded = sample().satellites.at(0).satID;
  addSatellite(sample().satellites.at(0));  // with no rows at all nothing is fetched
  const SampleSatellite& sat =
      sampleWhere([&](const SampleSatellite& s) { return s.orbit == 1 && s.satID != loaded; });
  // A negative row means the satellite is not in the catalogue, so opening it has to fetch it
  // first.
  ASSERT_LT(vc->catalogue().rowOf(sat.satID), 0);
  // A data row's tap (the row holds the satellite's id first).
  list->table.filteredData = {sat.satID + ">" + sat.satName + ">" + sat.country + ">" +
                              sat.purpose + ">" + sat.launchDate + ">1"};
  // Row 0 holds the section header, so the one data row is row 1 and is scrolled into view before
  // its cell is read.
  list->Satlist->reloadData();
  // The row's details button (the ellipsis).
  list->Satlist->scrollToRow({0, 1}, ui::ScrollPosition::Top);
  auto cell = std::dynamic_pointer_cast<SatCell>(list->Satlist->cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  cell->MoreButton->sendTouchUpInside();
  // Nothing is shown until the fetch answers. After that the held row must be the fetched
  // satellite's, and exactly one fetch request went out.
  EXPECT_FALSE(popupShown());
  ASSERT_TRUE(waitUntil([&] { return popupShown(); }));
  EXPECT_EQ(text(list->details.MoreName), sat.satName);
  EXPECT_EQ(list->catalogue().satID.at(list->details.state().MoreIDHold), sat.satID);
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
  ASSERT_TRUE(statisticsArrived());
  // This satellite has no check-ins in the service data, so the count comes back 0.
  EXPECT_EQ(text(list->details.MoreCheckPoints), "CHECKS: 0");
}

TEST_F(DetailsTest, TwoOpeningsDuringTheFetchOpenOnlyTheSecond) {
  presentList();
  const SampleSatellite& first = sample().satellites.at(5);
  const SampleSatellite& second = sample().satellites.at(6);
  addSatellite(sample().satellites.at(0));  // with no rows at all nothing is fetched
  // With the fetch held, both openings are in flight at once; a held count of 2 proves each one
  // sent its own request.
  service.hold(kFetchScript);
  list->showSatelliteDetails(first.satID);
  list->showSatelliteDetails(second.satID);
  ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFetchScript) == 2; }));
  service.release(kFetchScript);
  ASSERT_TRUE(waitUntil([&] { return popupShown(); }));
  // Both rows end up loaded, so the first reply did arrive. The extra 0.5 s gives any late
  // completion its chance to replace the second satellite, which must not happen.
  ASSERT_TRUE(waitUntil([&] {
    return vc->catalogue().rowOf(first.satID) >= 0 && vc->catalogue().rowOf(second.satID) >= 0;
  }));
  advance(0.5);
  EXPECT_EQ(text(list->details.MoreName), second.satName);
  EXPECT_EQ(list->restyle.IDHold[1], std::stoi(second.satID));
}

TEST_F(DetailsTest, AFetchThatNeverEndsGivesUpAfterAMinuteWithAMessage) {
  presentList();
  addSatellite(sample().satellites.at(0));  // with no rows at all nothing is fetched
  const SampleSatellite& late = sample().satellites.at(7);
  const SampleSatellite& other = sample().satellites.at(8);
  // Both the details path and the restyle path are tried, each with its own satellite, so the
  // first pass's late row cannot make the second's satellite already present.
  for (const bool restyle : {false, true}) {
    SCOPED_TRACE(restyle ? "restyle" : "details");
    const SampleSatellite& sat = restyle ? other : late;
    // The message popup is hidden before each pass, so the check after the limit sees a message
    // from this pass only.
    list->messages.CheckinPopup->setHidden(true);
    service.hold(kFetchScript);
    if (restyle)
      list->openRestyleForSatellite(sat.satID, 1);
    else
      list->showSatelliteDetails(sat.satID);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFetchScript) == 1; }));
    // At 59 s there is still no message; 1.5 s later, past one minute, the failure message is
    // showing.
    advance(59);
    EXPECT_TRUE(list->messages.CheckinPopup->isHidden());
    advance(1.5);
    EXPECT_FALSE(list->messages.CheckinPopup->isHidden());
    EXPECT_EQ(list->messages.CheckinPopupLabel->text(),
              "THE SATELLITE COULD NOT BE LOADED, PLEASE TRY AGAIN");
    // The reply that comes after all opens nothing.
    service.release(kFetchScript);
    // The held reply is let through and its row loaded; neither the details popup nor the restyle
    // popup opens for it.
    ASSERT_TRUE(waitUntil([&] { return vc->catalogue().rowOf(sat.satID) >= 0; }));
    advance(0.5);
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(list->restyle.ColorPopup->isHidden());
  }
}

TEST_F(DetailsTest, AnIdNobodyKnowsLeavesThePopupClosedWithAMessageAndIsNotFetchedAgain) {
  presentList();
  const SampleSatellite& sat = sample().satellites.at(0);
  // The first satellite is already in the catalogue, so opening it needs no fetch; the single
  // fetch counted later belongs to the unknown id.
  addSatellite(sat);
  list->showSatelliteDetails(sat.satID);
  advance(0.3);
  ASSERT_TRUE(popupShown());

  list->showSatelliteDetails("987654321");
  ASSERT_TRUE(waitUntil([&] { return !list->messages.CheckinPopup->isHidden(); }));
  EXPECT_EQ(list->messages.CheckinPopupLabel->text(), "SATELLITE NOT FOUND");
  EXPECT_FALSE(popupShown());
  // Two more seconds bring no retry: the unknown id was asked for once.
  advance(2.0);
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
  // The popup's actions do not reach the satellite shown before: none is reachable.
  EXPECT_TRUE(list->details.SatMorePopup->isHidden());
}

TEST_F(DetailsTest, OpeningsBeforeTheScreenAppearsCompleteOnceItIsOnView) {
  const SampleSatellite& a = sample().satellites.at(0);
  const SampleSatellite& b = sample().satellites.at(1);
  addSatellite(a);
  addSatellite(b);
  // Both openings come before the screen has appeared; only the later one, b, is shown once it
  // appears, and neither shows before.
  list->showSatelliteDetails(a.satID);
  list->showSatelliteDetails(b.satID);
  advance(1.0);
  EXPECT_FALSE(popupShown());
  EXPECT_FALSE(list->hasAppeared());
  presentList();
  advance(0.1);
  ASSERT_TRUE(popupShown());
  EXPECT_EQ(text(list->details.MoreName), b.satName);
  EXPECT_EQ(list->restyle.IDHold[1], std::stoi(b.satID));
}

TEST_F(DetailsTest, StatisticsForASatelliteNoLongerShownAreDropped) {
  presentList();
  // a has an active radio and b has none, so the radio text shows which satellite's reply was
  // written.
  const SampleSatellite& a = sampleWhere(
      [](const SampleSatellite& s) { return s.radio == localservice::RadioState::Active; });
  const SampleSatellite& b = sampleWhere([&](const SampleSatellite& s) {
    return s.radio == localservice::RadioState::None && s.satID != a.satID;
  });
  addSatellite(a);
  addSatellite(b);
  list->setMemberId(101);
  service.update([&](localservice::ServiceData& data) {
    data.satelliteCheckins.push_back({101, a.satID, 3, 40});
  });
  platform::clearConsole();
  // With the statistics script held, both openings' requests wait; once released, a's reply must
  // be dropped with a console line, because b is the satellite shown.
  service.hold(kStatsScript);
  list->showSatelliteDetails(a.satID);
  list->showSatelliteDetails(b.satID);  // refilled in place
  ASSERT_TRUE(waitUntil([&] { return service.heldCount(kStatsScript) == 2; }));
  service.release(kStatsScript);
  ASSERT_TRUE(waitUntil([&] {
    return platform::consoleContains("details: statistics for " + a.satID + " dropped") &&
           text(list->details.MoreCheckPoints) != "CHECKS: ...";
  }));
  advance(0.1);
  EXPECT_EQ(text(list->details.MoreName), b.satName);
  // b has no check-ins, so zeros are shown, not member 101's 3 and 40 for a.
  EXPECT_EQ(text(list->details.MoreCheckPoints), "CHECKS: 0");
  EXPECT_EQ(text(list->details.MoreCheckPoints2), "POINTS: 0");
  // The shown satellite's own answer: no radio, said so; nothing of the first one's channel.
  EXPECT_EQ(text(list->details.ExtraSatDetailsTextView),
            "\nRadio Details:\nName: " + b.satName + "\nStatus: no amateur radio on board\n\n");
}

TEST_F(DetailsTest, ASatelliteOfNoKnownCategoryKeepsNothingOfTheOneBefore) {
  presentList();
  const SampleSatellite& a = sampleWhere([&](const SampleSatellite& s) {
    return s.intldes != "TBD" && s.purpose != "61" && s.orbit == 1;
  });
  addSatellite(a);
  // find returns the end when the purpose is absent, giving k equal to the size, which the
  // assertion rejects.
  const size_t k = static_cast<size_t>(
      std::find(list->state().purposeIDs.begin(), list->state().purposeIDs.end(), a.purpose) -
      list->state().purposeIDs.begin());
  ASSERT_LT(k, list->state().purposeIDs.size());
  // Category k gets a description and a web link, so the first opening shows both and the second
  // must clear them.
  list->showCategoryDescription(static_cast<int64_t>(k), "ABOUT THIS CATEGORY");
  setCategoryLink(k, "https://www.example.com/about");
  list->showSatelliteDetails(a.satID);
  ASSERT_TRUE(popupShown());
  EXPECT_EQ(text(list->details.MoreDesc), "ABOUT THIS CATEGORY");
  EXPECT_FALSE(list->details.SatMoreWeblink->isHidden());
  // The wait lasts until the first opening's launch reply (data or a debris count) has come back,
  // so it cannot arrive after b is shown and be taken for b's.
  ASSERT_TRUE(waitUntil([&] {
    return !list->details.state().LaunchedWithData.empty() ||
           list->details.state().LaunchedWithDebrisCount >= 0;
  }));

  SampleSatellite b = sample().satellites.at(3);
  b.satID = "7777777";
  b.purpose = "4242";  // in no table
  addSatellite(b);
  list->showSatelliteDetails(b.satID);
  // b's category is in no table: its name is blank, the description is empty, the link is hidden
  // with index -1, and launch list, toggle and picture are all gone.
  EXPECT_EQ(text(list->details.MoreName), b.satName);
  EXPECT_EQ(text(list->details.MorePurpose), "CATEGORY: ");
  EXPECT_EQ(text(list->details.MoreDesc), "");
  EXPECT_TRUE(list->details.SatMoreWeblink->isHidden());
  EXPECT_EQ(list->details.state().purposeIndexForWeblink, -1);
  EXPECT_TRUE(list->details.state().LaunchedWithData.empty());
  EXPECT_EQ(text(list->details.SatMoreLaunchedWithLabel), "");
  EXPECT_TRUE(list->details.SatMoreImageLaunchToggle->isHidden());
  EXPECT_EQ(list->details.SatMoreImage->image(), nullptr);
  // The web link button does nothing now.
  std::vector<std::string> opened;
  platform::setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // The action is called directly because the button is hidden; with no category index it must
  // open nothing.
  list->details.SatMoreWeblinkAction();
  EXPECT_TRUE(opened.empty());
}

TEST_F(DetailsTest, DescriptionTagAndDesignatorRules) {
  presentList();
  const SampleSatellite& a = sampleWhere([](const SampleSatellite& s) {
    return s.intldes != "TBD" && s.purpose != "61" && s.orbit == 1;
  });
  addSatellite(a);
  const size_t k = static_cast<size_t>(
      std::find(list->state().purposeIDs.begin(), list->state().purposeIDs.end(), a.purpose) -
      list->state().purposeIDs.begin());
  ASSERT_LT(k, list->state().purposeIDs.size());
  std::string longDescription;
  for (const auto& p : sample().purposes)
    if (p.id == a.purpose) longDescription = p.longDescription;
  ASSERT_FALSE(longDescription.empty());

  // A description not fetched yet: "LOADING..." until the service's text arrives.
  list->showCategoryDescription(static_cast<int64_t>(k), " ");
  // The list's copy and the catalogue's copy of the description are both set to a single space,
  // the value for one not fetched yet, so the service's text must be asked for.
  vc->catalogue().keepPurposeDescription(k, " ");
  list->showSatelliteDetails(a.satID);
  EXPECT_EQ(text(list->details.MoreDesc), "LOADING...");
  ASSERT_TRUE(waitUntil([&] { return text(list->details.MoreDesc) != "LOADING..."; }));
  EXPECT_EQ(text(list->details.MoreDesc), longDescription);
  // The fetched text is shown and also kept in the list's table at index k.
  EXPECT_EQ(list->state().purposeDesc[k], longDescription);
  // The tag line is collapsed without a tag.
  EXPECT_EQ(list->details.SatMoreTagHeightPriority->priority(), 1000);

  // The satellite's own description beats the category's; its first tag row names the tag.
  list->setSatelliteNotes({{a.satID, "ITS OWN STORY"}},
                          {{"1", "9"}, {a.satID, "7"}, {a.satID, "8"}},
                          {{"8", "SECOND TAG"}, {"7", "FIRST TAG"}});
  list->showSatelliteDetails(a.satID);
  EXPECT_EQ(text(list->details.MoreDesc), "ITS OWN STORY");
  EXPECT_EQ(text(list->details.SatMoreTag), "FIRST TAG");
  EXPECT_EQ(list->details.SatMoreTagHeightPriority->priority(), 1);
  // Only the one description given is held, not one per tag row.
  EXPECT_EQ(list->state().satDescriptionHold.size(), 1u);
  ASSERT_TRUE(waitUntil([&] {
    return !list->details.state().LaunchedWithData.empty() ||
           list->details.state().LaunchedWithDebrisCount >= 0;
  }));

  // Designator "TBD": no toggle and no launched-with request.
  SampleSatellite tbd = a;
  tbd.satID = "8888888";
  tbd.intldes = "TBD";
  addSatellite(tbd);
  // The launch request count is taken before the opening, so equality after 0.5 s shows that the
  // TBD designator sent no request.
  const size_t launches = requestsFor(localservice::kLaunchedWithScript);
  list->showSatelliteDetails(tbd.satID);
  EXPECT_TRUE(list->details.SatMoreImageLaunchToggle->isHidden());
  advance(0.5);
  EXPECT_EQ(requestsFor(localservice::kLaunchedWithScript), launches);
}

TEST_F(DetailsTest, APictureIsStoredForBothScreensAndShownOnlyUnderItsCategory) {
  // The category tables are applied again with the service's base address, so picture links can
  // reach the loopback service.
  vc->feed().applyCategories(localservice::categoriesText(sample(), service.baseUrl()));
  presentList();
  std::string withPicture;
  for (const auto& p : sample().purposes)
    if (!p.picture.empty() && p.id != "61") withPicture = p.id;
  ASSERT_FALSE(withPicture.empty());
  const SampleSatellite& a = sampleWhere(
      [&](const SampleSatellite& s) { return s.purpose == withPicture && s.orbit == 1; });
  const SampleSatellite& b = sampleWhere([&](const SampleSatellite& s) {
    return s.purpose != withPicture && s.purpose != "61" && s.orbit == 1;
  });
  addSatellite(a);
  addSatellite(b);
  const size_t k = static_cast<size_t>(
      std::find(list->state().purposeIDs.begin(), list->state().purposeIDs.end(), withPicture) -
      list->state().purposeIDs.begin());
  // A picture counts as loaded when the list's store holds an image with a width above zero at
  // index k.
  const auto loaded = [&] {
    return list->state().purposeImageBin.at(k) && list->state().purposeImageBin.at(k)->width() > 0;
  };

  // Shown under its own category, with the picture area at a third of the popup.
  list->showSatelliteDetails(a.satID);
  // The picture area is sized to a third of the popup's frame height as soon as the popup opens.
  EXPECT_DOUBLE_EQ(list->details.SatMoreImageHeight->constant(),
                   list->details.SatMorePopup->frame().height / 3);
  ASSERT_TRUE(waitUntil(loaded));
  ASSERT_NE(list->details.SatMoreImage->image(), nullptr);
  EXPECT_GT(list->details.SatMoreImage->image()->width(), 0);
  EXPECT_EQ(list->details.SatMoreImageExpanded->image(), list->details.SatMoreImage->image());
  // The catalogue and the list hold the same image pointer, so the picture is stored once for both
  // screens.
  EXPECT_EQ(vc->catalogue().purposeImageBin().at(k), list->state().purposeImageBin.at(k));

  // Arriving after the user moved on to another category: kept, not shown.
  list->keepCategoryImage(static_cast<int64_t>(k), std::make_shared<const ui::Image>());
  service.hold(localservice::kPurposePictureScript);
  list->showSatelliteDetails(a.satID);
  ASSERT_TRUE(
      waitUntil([&] { return service.heldCount(localservice::kPurposePictureScript) == 1; }));
  // The user moves on to b while a's picture is held; once released it is stored, but b's popup
  // must not show it.
  list->showSatelliteDetails(b.satID);
  service.release(localservice::kPurposePictureScript);
  ASSERT_TRUE(waitUntil(loaded));
  advance(0.1);
  const auto shown = list->details.SatMoreImage->image();
  EXPECT_TRUE(shown == nullptr || shown != list->state().purposeImageBin.at(k));
  EXPECT_EQ(text(list->details.MoreName), b.satName);
}

TEST_F(DetailsTest, AReopeningWithinTheFadeStaysAndThePictureSideToggles) {
  presentList();
  const SampleSatellite& a = sample().satellites.at(0);
  const SampleSatellite& b = sample().satellites.at(1);
  addSatellite(a);
  addSatellite(b);
  list->showSatelliteDetails(a.satID);
  // Closed, then another satellite within the 0.2 s fade: its popup is not hidden by the close.
  list->details.MoreOkay->sendTouchUpInside();
  advance(0.1);
  list->showSatelliteDetails(b.satID);
  advance(0.3);
  ASSERT_TRUE(popupShown());
  EXPECT_EQ(list->details.SatMorePopup->alpha(), 1.0);
  EXPECT_EQ(text(list->details.MoreName), b.satName);

  // The toggle: the launched-with table in the picture's place, and back.
  list->details.SatMoreImageLaunchToggle->sendTouchUpInside();
  EXPECT_EQ(list->details.state().ViewingSatMoreLaunchedList, 1);
  EXPECT_EQ(list->details.SatMoreImageLaunchToggle->imageName(), "picture");
  EXPECT_EQ(list->details.SatMoreImage->alpha(), 0.0);
  advance(0.25);
  EXPECT_TRUE(list->details.SatMoreImage->isHidden());
  // A new opening returns to the picture.
  list->showSatelliteDetails(a.satID);
  EXPECT_EQ(list->details.state().ViewingSatMoreLaunchedList, 0);
  EXPECT_EQ(list->details.SatMoreImageLaunchToggle->imageName(), "rocket");
  EXPECT_FALSE(list->details.SatMoreImage->isHidden());
  EXPECT_EQ(list->details.SatMoreImage->alpha(), 1.0);

  // The picture's enlargement opens on a tap and closes on a tap on it.
  list->details.SatMoreImage->gestureRecognizers().front()->fire();
  EXPECT_FALSE(list->details.SatMoreImageExpanded->isHidden());
  EXPECT_EQ(list->details.SatMoreImageExpanded->alpha(), 1.0);
  list->details.SatMoreImageExpanded->gestureRecognizers().front()->fire();
  EXPECT_EQ(list->details.SatMoreImageExpanded->alpha(), 0.0);
  advance(0.45);
  EXPECT_TRUE(list->details.SatMoreImageExpanded->isHidden());

  // The go-to button: the list screen goes and the card opens for the satellite.
  list->details.SatMoreGoToSat->sendTouchUpInside();
  EXPECT_TRUE(vc->called("popup " + a.satID));
  advance(ui::kPresentDuration + 0.1);
  EXPECT_EQ(vc->presentedViewController(), nullptr);
}

TEST_F(DetailsTest, TheWebLinkOpensOnlyWebAddresses) {
  presentList();
  const SampleSatellite& a = sampleWhere([](const SampleSatellite& s) { return s.orbit == 1; });
  addSatellite(a);
  const size_t k = static_cast<size_t>(
      std::find(list->state().purposeIDs.begin(), list->state().purposeIDs.end(), a.purpose) -
      list->state().purposeIDs.begin());
  ASSERT_LT(k, list->state().purposeIDs.size());
  std::vector<std::string> opened;
  platform::setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // Each link is paired with whether it may open. Only the http and https links without spaces
  // qualify; the others must leave the button hidden and open nothing.
  const std::pair<const char*, bool> links[] = {
      {"https://www.example.com/a", true},     {"http://example.org/b?c=d", true},
      {"file:///etc/passwd", false},           {"javascript:alert(1)", false},
      {"https://x.test/a b; rm -rf ~", false}, {" ", false}};
  for (const auto& [link, opens] : links) {
    setCategoryLink(k, link);
    list->showSatelliteDetails(a.satID);
    EXPECT_EQ(list->details.SatMoreWeblink->isHidden(), !opens) << link;
    opened.clear();
    list->details.SatMoreWeblink->sendTouchUpInside();
    // Tapping a visible button opens exactly the stored link, unchanged; tapping a hidden one
    // opens nothing.
    EXPECT_EQ(opened, opens ? std::vector<std::string>{link} : std::vector<std::string>{}) << link;
  }
}

TEST_F(DetailsTest, TheLaunchListShowsTheLaunchFavouritesFirstWithDebrisOnlyFromTheFooter) {
  // A launch with at least two other objects, and debris when the sample has such a launch.
  std::map<std::string, std::vector<const SampleSatellite*>> launches;
  // Objects are grouped into launches by the first eight characters of their designator; TBD
  // designators have no launch.
  for (const auto& s : sample().satellites)
    if (s.intldes != "TBD") launches[s.intldes.substr(0, 8)].push_back(&s);
  const std::vector<const SampleSatellite*>* launch = nullptr;
  for (const auto& [key, objects] : launches) {
    const auto debris = std::count_if(objects.begin(), objects.end(),
                                      [](const SampleSatellite* s) { return s->purpose == "61"; });
    // A launch needs at least three objects that are not "61", so payloads[2] exists. Of those,
    // the one with the most "61" objects wins.
    if (objects.size() - debris < 3) continue;
    // The one with the most debris pieces.
    if (!launch || debris > std::count_if(launch->begin(), launch->end(),
                                          [](auto* s) { return s->purpose == "61"; }))
      launch = &objects;
  }
  ASSERT_NE(launch, nullptr);
  std::vector<const SampleSatellite*> payloads, debris;
  for (const SampleSatellite* s : *launch) (s->purpose == "61" ? debris : payloads).push_back(s);
  const SampleSatellite& shown = *payloads[0];
  addSatellite(shown);
  presentList();
  // payloads[2] becomes the only favourite, and the listing must put it first.
  list->favStore = {payloads[2]->satID};
  // The screen is marked to return to the main screen; the label's tap must clear that mark.
  list->returnToMainAfterwards();
  list->showSatelliteDetails(shown.satID);
  ASSERT_TRUE(waitUntil([&] { return !list->details.state().LaunchedWithData.empty(); }));
  // The launched-with data leaves out the satellite shown and the "61" objects. With 4 payloads,
  // for example, the label reads "LOFTED WITH 3 OTHERS - TAP HERE TO SEE ALL".
  EXPECT_EQ(list->details.state().LaunchedWithData.size(), payloads.size() - 1);
  EXPECT_EQ(list->details.state().LaunchedWithDebrisCount, static_cast<int>(debris.size()));
  EXPECT_EQ(text(list->details.SatMoreLaunchedWithLabel),
            "LOFTED WITH " + std::to_string(payloads.size() - 1) + " OTHER" +
                (payloads.size() == 2 ? "" : "S") + " - TAP HERE TO SEE ALL");

  // The label: the launch without debris, its objects fetched first; the screen stays open.
  list->details.SatMoreLaunchedWithLabel->gestureRecognizers().front()->fire();
  EXPECT_FALSE(list->returnsToMain());
  // After the label tap the list switches to mode 5 and shows every payload of the launch, the
  // shown one included, with the favourite first and no "61" rows.
  ASSERT_TRUE(waitUntil([&] { return list->modes.listMode == 5; }));
  EXPECT_EQ(list->table.filteredData.size(), payloads.size());
  EXPECT_EQ(list->search.searchDataCount, static_cast<int>(payloads.size()));
  EXPECT_EQ(satlist::rowField(list->table.filteredData.at(0), 0), payloads[2]->satID);
  for (const std::string& row : list->table.filteredData)
    EXPECT_NE(satlist::rowField(row, 3), "61");
  const std::string& first = list->table.filteredData.at(0);
  // Fields 6 and 7 of a row hold the designator and the NORAD number.
  EXPECT_EQ(satlist::rowField(first, 6), payloads[2]->intldes);
  EXPECT_EQ(satlist::rowField(first, 7), payloads[2]->norad);
  advance(0.3);
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(vc->presentedViewController(), list);

  // The footer row of the launched-with table: debris too.
  list->showSatelliteDetails(shown.satID);
  ASSERT_TRUE(popupShown());
  ASSERT_TRUE(waitUntil([&] { return !list->details.state().LaunchedWithData.empty(); }));
  // A row index equal to the data count is the footer row after the last data row; selecting it
  // lists the whole launch, "61" objects included.
  list->details.SatMoreLaunchedWithTable->userSelectRow(
      {0, static_cast<int>(list->details.state().LaunchedWithData.size())});
  ASSERT_TRUE(waitUntil([&] { return list->table.filteredData.size() == launch->size(); }));
  EXPECT_EQ(list->search.searchDataCount, static_cast<int>(launch->size()));

  // A launched-with row's button opens that object's details.
  list->showSatelliteDetails(shown.satID);
  ASSERT_TRUE(waitUntil([&] { return !list->details.state().LaunchedWithData.empty(); }));
  list->details.SatMoreLaunchedWithTable->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  auto cell = std::dynamic_pointer_cast<LaunchedWithCell>(
      list->details.SatMoreLaunchedWithTable->cellForRow({0, 0}));
  ASSERT_NE(cell, nullptr);
  // The id is read from the first data row before its button is tapped; that opening must hold it
  // as the restyle target.
  const std::string other = satlist::rowField(list->details.state().LaunchedWithData[0], 0);
  cell->GoToSat->sendTouchUpInside();
  ASSERT_TRUE(waitUntil([&] { return list->restyle.IDHold[1] == std::stoi(other); }));
}

TEST_F(DetailsTest, ShareGivesThePhraseAndAnEncodedLink) {
  presentList();
  const SampleSatellite& a = sample().satellites.at(0);
  addSatellite(a);
  platform::ShareSheet::shared().clear();
  list->showSatelliteDetails(a.satID);
  list->details.MorePopupShareButton->sendTouchUpInside();
  auto record = platform::ShareSheet::shared().last();
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(record->items.size(), 2u);
  // The share sheet gets two items, the phrase with the satellite's name and the web address with
  // the id, and it excludes two activities.
  EXPECT_EQ(record->items[0].value, "Check out " + a.satName + " on Orbelune!\n");
  EXPECT_EQ(record->items[1].value, platform::Config::webAddress() + "/?ID=" + a.satID);
  EXPECT_EQ(record->excludedActivities, (std::vector<std::string>{"AirDrop", "AddToReadingList"}));

  // With a go-to list of two ids the phrase changes and the ids are joined by a comma in the link.
  list->showGoToList({"-12", "254"}, 0);
  list->details.MorePopupShareButton->sendTouchUpInside();
  record = platform::ShareSheet::shared().last();
  EXPECT_EQ(record->items[0].value, "Check out this conjunction on Orbelune!\n");
  EXPECT_EQ(record->items[1].value, platform::Config::webAddress() + "/?ID=-12,254");

  // After the restyle popup moved to the category page and was dismissed, the satellite shown is
  // still what is shared, not the category.
  list->showGoToList({}, 0);
  // The restyle popup is opened from the details and moved to the category page, then dismissed;
  // the restyle's first held value is 1 afterwards.
  list->details.SatMoreRecolor->sendTouchUpInside();
  list->restyle.showCategoryRestyle();
  list->restyle.RecolorDismiss->sendTouchUpInside();
  advance(0.25);
  EXPECT_EQ(list->restyle.IDHold[0], 1);
  // The shared link still names the satellite shown, not the category the restyle popup was on.
  list->details.MorePopupShareButton->sendTouchUpInside();
  record = platform::ShareSheet::shared().last();
  EXPECT_EQ(record->items[1].value, platform::Config::webAddress() + "/?ID=" + a.satID);
}

TEST_F(DetailsTest, SwipesStepTheGoToListOnlyWithTwoEntriesTheTickerAlways) {
  presentList();
  const SampleSatellite& a = sample().satellites.at(0);
  addSatellite(a);
  // goToRuns is turned off and the card's go-to list holds only a; the swipe left leaves the calls
  // and the card's opening count unchanged.
  vc->goToRuns = false;
  list->showSatelliteDetails(a.satID);
  vc->card().stateForTest().multiGoToSatBin = {a.satID};
  list->showGoToList({a.satID}, 0);
  const size_t before = vc->calls.size();
  const uint64_t openings = vc->card().state().cardOpening;
  list->details.respondToSwipeGesture2(ui::SwipeDirection::Left);
  EXPECT_EQ(vc->calls.size(), before);  // one entry: nothing
  EXPECT_EQ(vc->card().state().cardOpening, openings);
  // The ticker's next button wraps around the single entry and opens it again, which raises the
  // card's opening count by one.
  list->details.SatMoreTickerNextButton->sendTouchUpInside();
  EXPECT_EQ(vc->card().state().cardOpening, openings + 1);  // wraps to the same entry, opened again
}

TEST_F(DetailsTest, RestyleFromThePopupRecoloursTheGlobeAndStoresTheRules) {
  presentList();
  const SampleSatellite& a = sampleWhere([](const SampleSatellite& s) { return s.orbit == 1; });
  const int64_t row = addSatellite(a);
  list->showSatelliteDetails(a.satID);
  // Every recolour mark is cleared first, so a mark of 1 at the row afterwards comes from this
  // commit.
  for (size_t r = 0; r < vc->catalogue().colorChange().size(); ++r)
    vc->catalogue().clearRecolour(r);
  list->details.SatMoreRecolor->sendTouchUpInside();
  EXPECT_FALSE(list->ViewBlockTwo->isHidden());
  EXPECT_FALSE(list->restyle.ColorPopup->isHidden());
  // No own rule: the category page or the satellite page when the category has one member.
  list->restyle.IDHold = {2, std::stoi(a.satID)};
  list->restyle.showSatelliteRestyle();
  EXPECT_EQ(list->restyle.EntityTitle->text(), "RESTYLE " + a.satName);
  // The size goes with the placement (an own rule's size), and a tap on the sizes flips it.
  const int size = list->restyle.SizeHold;
  // d1 places the rule in slot 8 with the current size. The tap on the size container flips it, so
  // the committed rule carries 1 minus that size.
  list->restyle.d1->sendTouchUpInside();
  EXPECT_EQ(list->restyle.paletteHold[8], (ColorRule{2, std::stoi(a.satID), size}));
  list->restyle.SizeChangeContainer->gestureRecognizers().front()->fire();
  list->restyle.UpdateButton->sendTouchUpInside();
  const ColorRule placed{2, std::stoi(a.satID), 1 - size};
  EXPECT_EQ(list->restyle.colorPrefs[8], placed);
  // 0.25 s after the commit the spheres hold the rule, the row is marked for recolour, and the
  // stored colour file matches the spheres' rules.
  advance(0.25);
  EXPECT_EQ(vc->spheres().state().colorPref[8], placed);
  EXPECT_EQ(vc->catalogue().colorChange().at(row), 1);
  EXPECT_EQ(Storage::load(kColorPrefsFile).value_or("<none>"),
            colorPrefsText(vc->spheres().state().colorPref));
  // The details popup stays, with its dimming; the second dimming view is gone.
  EXPECT_TRUE(popupShown());
  EXPECT_FALSE(list->ViewBlock->isHidden());
  EXPECT_TRUE(list->ViewBlockTwo->isHidden());
}

TEST_F(DetailsTest, RestyleOfEachKindDecidesTheSpheresColourAtTheNextRecolourStep) {
  presentList();
  const SampleSatellite& a = sampleWhere([](const SampleSatellite& s) {
    // The purpose holds no ';', so the subject's one purpose matches the category rule directly.
    return s.orbit == 1 && s.purpose.find(';') == std::string::npos;
  });
  const int64_t row = addSatellite(a);
  const RuleSubject subject{a.country, a.purpose, a.satID};
  struct Case {
    const char* page;
    int slot;
    bool big;
  };
  // Each case gives the page to restyle from, the slot button to tap and whether the large size is
  // chosen.
  const Case cases[] = {{"satellite", 2, true}, {"category", 9, false}, {"origin", 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // No rule at all to begin with: the satellite is grey.
    const Rules empty(kColorSlotCount, ColorRule{-1, -1, -1});
    vc->saveColorPrefs(empty);
    list->setPaletteAndCheckIns(empty, vc->spheres().state().colorPalette, {}, {}, {});
    EXPECT_EQ(
        matchColourRules(vc->spheres().state().colorPref, subject, ColourVariant::recolour).slot,
        -1);
    for (size_t r = 0; r < vc->catalogue().colorChange().size(); ++r)
      vc->catalogue().clearRecolour(r);

    list->showSatelliteDetails(a.satID);
    list->details.SatMoreRecolor->sendTouchUpInside();
    const std::string page = c.page;
    if (page == "satellite") list->restyle.showSatelliteRestyle();
    if (page == "category") list->restyle.showCategoryRestyle();
    if (page == "origin") list->restyle.showOriginRestyle();
    list->restyle.slotButtons().at(c.slot)->sendTouchUpInside();
    // SizeChangeButton2 chooses the large size; the match must give the slot tapped and this size.
    if (c.big) list->restyle.SizeChangeButton2->sendTouchUpInside();
    list->restyle.UpdateButton->sendTouchUpInside();
    advance(0.25);

    // The main screen has the rules, marks every sphere for its next step and stores them; at
    // that step the rule match gives the placed slot and size.
    EXPECT_EQ(vc->catalogue().colorChange().at(row), 1);
    EXPECT_EQ(Storage::load(kColorPrefsFile).value_or("<none>"),
              colorPrefsText(vc->spheres().state().colorPref));
    EXPECT_EQ(matchColourRules(vc->spheres().state().colorPref, subject, ColourVariant::recolour),
              (RuleMatch{c.slot, c.big}));
    // The popup is closed, and its fade allowed to finish, before the next case opens it again.
    list->details.MoreOkay->sendTouchUpInside();
    advance(0.25);
  }
}

TEST_F(DetailsTest, RestyleFromTheCardClosesTheListOnCommit) {
  const SampleSatellite& a = sampleWhere([](const SampleSatellite& s) { return s.orbit == 1; });
  addSatellite(a);
  // The catalogue's count is set to the number of rows loaded before the card opens the satellite.
  vc->catalogue().stateForTest().sats = static_cast<int64_t>(vc->catalogue().satID().size());
  vc->showSatellitePopup(a.satID);
  // The card's recolour action presents the list screen with the restyle popup already open.
  vc->card().PopupRecolor();
  advance(ui::kPresentDuration + 0.1);
  EXPECT_EQ(vc->presentedViewController(), list);
  ASSERT_FALSE(list->restyle.ColorPopup->isHidden());
  list->restyle.c4->sendTouchUpInside();
  list->restyle.UpdateButton->sendTouchUpInside();
  // The commit clears the return mark and dismisses the list; the spheres get the list's rules,
  // which differ from the defaults.
  EXPECT_FALSE(list->returnsToMain());
  advance(ui::kPresentDuration + 0.1);
  EXPECT_EQ(vc->presentedViewController(), nullptr);
  EXPECT_EQ(vc->spheres().state().colorPref, list->restyle.colorPrefs);
  EXPECT_NE(vc->spheres().state().colorPref, defaultColorRules());
}

}  // namespace
}  // namespace orbtest
