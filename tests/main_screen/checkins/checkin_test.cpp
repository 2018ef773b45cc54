// The check-in over real HTTP: the body, the refusals, duplicates, satellites new to the catalogue,
// the one-hour marks by satellite id, the lines from the user, and check-ins that fail.
#include "main_screen/checkins/CheckinFixture.h"
#include "platform/net/RequestCount.h"
#include "platform/net/Url.h"
#include "support/ScopedTimeZone.h"

namespace orbtest {
namespace {

using localservice::ServiceReply;

class CheckinRequestTest : public CheckinTest {
 protected:
  // Two satellites overhead, 5 and 3 points; the cycle has shown them.
  void twoOverhead() {
    setOverhead({{inOrbit(0).satID, 5}, {inOrbit(1).satID, 3}});
    startCycle();
    ASSERT_TRUE(vc->checkins().CheckIn->isEnabled());
  }
  // The nearby lists as a reply left them, without the cycle running.
  void offer(const std::vector<std::pair<std::string, std::string>>& satellites) {
    applyNearby(satellites);
    vc->checkins().CheckIn->setEnabled(true);
  }
  void answerCheckinWith(const std::string& text) {
    service.addScript(localservice::kCheckinScript,
                      [text](const auto&, auto&) { return ServiceReply::text(text); });
  }
  bool marked(const std::string& satId) {
    const int64_t row = vc->catalogue().rowOf(satId);
    return row >= 0 && vc->catalogue().DidCheckin()[static_cast<size_t>(row)] == 1;
  }
  // Lets the check-in end after a failure: the reply applied, the banner shown.
  void expectEndedCleanly() {
    EXPECT_EQ(vc->session().state().JustCheckedIn, 0);
    EXPECT_TRUE(vc->checkins().state().IDTmp.empty());
    EXPECT_TRUE(vc->checkins().state().distTmp.empty());
    EXPECT_EQ(vc->checkins().state().RemoveCount, 0);
    EXPECT_EQ(vc->checkins().state().viewHelperBool, 0);
    EXPECT_TRUE(vc->checkins().CheckIn->isEnabled());
    EXPECT_DOUBLE_EQ(vc->checkins().CheckInImage->alpha(), 1.0);
    EXPECT_EQ(vc->banner().WaitLabelText->text(), "CHECK-IN FAILED");
    EXPECT_FALSE(vc->banner().WaitLabel->isHidden());
  }
};

TEST_F(CheckinRequestTest, BodyCarriesIdsPointsTimeAndUser) {
  // The time is UTC whatever the zone, here half an hour after Berlin's clocks went forward.
  ScopedTimeZone zone("Europe/Berlin");
  clock_ = &platform::useManualClock(1711848600);  // 2024-03-31 01:30:00 UTC, 03:30 CEST
  twoOverhead();
  checkInAndWaitForReply();
  const auto requests = service.requestsFor(localservice::kCheckinScript);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].body, "userID=-1&satID=" + inOrbit(0).satID + "%3E" + inOrbit(1).satID +
                                  "%3E&dateTime=2024-03-31%2001:30:00&points=5%3E3%3E");
  // While it runs the button is off and a second tap does nothing.
  EXPECT_FALSE(vc->checkins().CheckIn->isEnabled());
  EXPECT_DOUBLE_EQ(vc->checkins().CheckInImage->alpha(), 0.5);
  vc->checkins().checkIn();
  advance(0.05);
  EXPECT_EQ(service.requestsFor(localservice::kCheckinScript).size(), 1u);
}

TEST_F(CheckinRequestTest, RefusedUntilEverythingItNeedsIsThere) {
  struct Case {
    const char* why;
    std::function<void(CheckinScreen&)> change;
  };
  // The first case runs before any nearby reply came (every reply leaves an id list).
  const Case cases[] = {
      {"no nearby reply", [](CheckinScreen&) {}},
      {"in progress", [](CheckinScreen& s) { s.session().setJustCheckedIn(true); }},
      {"no categories", [](CheckinScreen& s) { s.catalogue().replaceCategories({}); }},
      {"account data not arrived",
       [](CheckinScreen& s) {
         // Once the catch-up reply came no operation awaits the account data again: the hold a
         // start-up has before that reply is written here.
         s.session().stateForTest().myAccHold = 1;
         s.session().restoreMemberId("101");
       }},
      {"no satellite in the reply",
       [this](CheckinScreen&) {
         applyNearby({{"x", "5"}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    vc->session().setJustCheckedIn(false);
    vc->session().restoreMemberId("-1");
    vc->session().applyCatchUpReply("", "", 200);
    vc->feed().applyCategories(localservice::categoriesText(sample()));
    if (&c != &cases[0]) applyNearby({{"12", "5"}});
    c.change(*vc);
    const int64_t before = vc->session().state().JustCheckedIn;
    vc->checkins().checkIn();
    advance(0.5);
    EXPECT_EQ(vc->session().state().JustCheckedIn, before);
    EXPECT_TRUE(vc->checkins().state().IDTmp.empty());
  }
  EXPECT_EQ(service.requestsFor(localservice::kCheckinScript).size(), 0u);
  // Without an account nothing waits for the account data (the hold written as above).
  vc->session().stateForTest().myAccHold = 1;
  vc->session().setJustCheckedIn(false);
  applyNearby({{"12", "5"}});
  vc->checkins().checkIn();
  EXPECT_EQ(vc->session().state().JustCheckedIn, 1);
}

TEST_F(CheckinRequestTest, DuplicatesLeaveTheWorkingListsButAreMarked) {
  twoOverhead();
  addSatellite(inOrbit(0));
  addSatellite(inOrbit(1));
  answerCheckinWith("0>1>|0>0>0|");
  checkInAndWaitForReply();
  EXPECT_EQ(vc->checkins().state().RemoveCount, 1);
  EXPECT_EQ(vc->checkins().state().IDTmp, (std::vector<int64_t>{std::stoll(inOrbit(1).satID)}));
  EXPECT_EQ(vc->checkins().state().distTmp, (std::vector<double>{3}));
  EXPECT_EQ(vc->checkins().state().nameTmp.size(), 1u);
  EXPECT_TRUE(marked(inOrbit(0).satID));
  EXPECT_TRUE(marked(inOrbit(1).satID));
}

TEST_F(CheckinRequestTest, AllDuplicatesEmptyTheWorkingLists) {
  twoOverhead();
  answerCheckinWith("0>0>|0>0>0|");
  checkInAndWaitForReply();
  EXPECT_EQ(vc->checkins().state().RemoveCount, 2);
  EXPECT_TRUE(vc->checkins().state().IDTmp.empty());
  EXPECT_TRUE(vc->checkins().state().distTmp.empty());
  EXPECT_TRUE(vc->checkins().state().purposeTmp.empty());
}

TEST_F(CheckinRequestTest, SatellitesNewToTheCatalogueAreAppendedAndMarked) {
  // Only the first is in the catalogue; the service's reply carries both records.
  addSatellite(inOrbit(0));
  twoOverhead();
  ASSERT_EQ(vc->catalogue().rowOf(inOrbit(1).satID), -1);
  checkInAndWaitForReply();
  const int64_t row = vc->catalogue().rowOf(inOrbit(1).satID);
  ASSERT_GE(row, 0);
  EXPECT_EQ(vc->catalogue().satName()[static_cast<size_t>(row)], inOrbit(1).satName);
  EXPECT_TRUE(marked(inOrbit(0).satID));
  EXPECT_TRUE(marked(inOrbit(1).satID));
  // The new satellite is positioned, and gets its line once it has a position.
  EXPECT_EQ(vc->positioned, (std::vector<int64_t>{row}));
  advance(0.1);
  EXPECT_EQ(lines(), 1u);
  vc->catalogue().setPositionTexts(static_cast<size_t>(row), {"0.3", "0.4", "500"});
  advance(0.1);
  EXPECT_EQ(lines(), 2u);
  // The next nearby request lists both; the service then has nothing new to offer.
  nextPass();
  const auto requests = service.requestsFor(localservice::kNearbySatsScript);
  EXPECT_EQ(net::Url::parse(service.url("x?" + requests.back().query))
                ->firstValue("alreadyCheckedIdList"),
            inOrbit(0).satID + "," + inOrbit(1).satID + ",");
}

// No position in use: the press says so and how to give one, and asks nothing of the service.
TEST_F(CheckinRequestTest, WithoutAnObserverThePressSaysSo) {
  for (const auto& [latitude, longitude] :
       std::vector<std::pair<float, float>>{{0, 0}, {-0.0f, 0}}) {
    vc->location().setObserver(latitude, longitude);
    vc->banner().WaitLabelText->setText("");
    offer({{inOrbit(0).satID, "5"}});
    vc->checkins().CheckIn->sendActions(ui::ControlEvent::TouchUpInside);
    advance(0.5);
    EXPECT_EQ(vc->session().state().JustCheckedIn, 0);
    const std::string said = vc->banner().WaitLabelText->text();
    EXPECT_NE(said.find("YOUR LOCATION IS NOT KNOWN"), std::string::npos) << said;
    EXPECT_NE(said.find("--location LAT,LON"), std::string::npos) << said;
    EXPECT_FALSE(vc->banner().WaitLabel->isHidden());
  }
  EXPECT_EQ(requestsFor(localservice::kCheckinScript), 0u);
}

// A start within the hour of a check-in (the marks of the run before are gone) offers only what
// a check-in would still give: the member's stored check-ins of the hour are named to the
// service as already checked. Another member's are not; after the hour they are offered again.
TEST_F(CheckinRequestTest, ARestartWithinTheHourDoesNotOfferWhatWasCheckedIn) {
  const auto& a = inOrbit(0);
  const auto& b = inOrbit(1);
  const auto& c = inOrbit(2);
  vc->session().restoreMemberId("101");
  setOverhead({{a.satID, 5}, {b.satID, 3}, {c.satID, 2}});
  offer({{a.satID, "5"}, {b.satID, "3"}});
  checkInAndWaitForReply();
  advance(0.1);

  const auto restart = [&](int64_t member) {
    vc.reset();
    // A nearby request the old screen's cycle sent while time moved on reaches the service
    // before its log is cleared, not after (a busy machine delays it).
    ASSERT_TRUE(waitUntil([] { return net::requestsOutstanding() == 0; }));
    vc = std::make_shared<CheckinScreen>();
    vc->loadViewIfNeeded();
    vc->feed().applyCategories(localservice::categoriesText(sample()));
    vc->globeCamera().setGlobe(std::make_shared<globe::GlobeView>());
    vc->session().restoreMemberId(std::to_string(member));
    // The member's catch-up reply: the account data has come.
    vc->session().applyCatchUpReply("MEMBER>>>0>0>0>0>0>0", "", 200);
    vc->location().setObserver(37.7749f, -122.4194f);
    vc->feed().markCatalogueReady();
  };
  const auto label = [&](const std::shared_ptr<ui::Label>& l) { return CheckinScreen::text(l); };

  advance(600);
  restart(101);
  service.clearLog();
  startCycle();
  auto requests = service.requestsFor(localservice::kNearbySatsScript);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query,
            "lat=37.7749&lon=-122.4194&alreadyCheckedIdList=" + a.satID + "," + b.satID + ",");
  EXPECT_EQ(label(vc->checkins().NearbyLabel1), "1 NEARBY SATELLITE");
  EXPECT_EQ(label(vc->checkins().NearbyLabel2), "CHECK IN TO GAIN 2 POINTS");
  // What is offered is what the press gives: no duplicate.
  checkInAndWaitForReply();
  EXPECT_EQ(vc->checkins().state().RemoveCount, 0);
  EXPECT_EQ(vc->checkins().state().IDTmp, (std::vector<int64_t>{std::stoll(c.satID)}));
  advance(0.1);

  // Another member's start names none of them.
  restart(202);
  service.clearLog();
  startCycle();
  requests = service.requestsFor(localservice::kNearbySatsScript);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "lat=37.7749&lon=-122.4194&alreadyCheckedIdList=");

  // The first check-in's hour ends: a and b are offered again, c (checked in 10 minutes later)
  // is not.
  advance(3000);
  restart(101);
  service.clearLog();
  startCycle();
  requests = service.requestsFor(localservice::kNearbySatsScript);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "lat=37.7749&lon=-122.4194&alreadyCheckedIdList=" + c.satID + ",");
  EXPECT_EQ(label(vc->checkins().NearbyLabel2), "CHECK IN TO GAIN 8 POINTS");
}

TEST_F(CheckinRequestTest, MarksLastAnHourBySatelliteAcrossACatalogueReload) {
  const auto& a = inOrbit(0);
  const auto& b = inOrbit(1);
  addSatellite(a);
  addSatellite(b);
  setOverhead({{a.satID, 5}, {b.satID, 3}});
  offer({{a.satID, "5"}});
  checkInAndWaitForReply();
  advance(0.1);  // the result is shown and the check-in ends
  ASSERT_TRUE(marked(a.satID));
  const int64_t rowOfA = vc->catalogue().rowOf(a.satID);

  // Half an hour later the catalogue is rebuilt with the two satellites in swapped rows (the
  // marks go with it), and b is checked in with.
  advance(1800);
  localservice::SampleCatalogue swapped;
  swapped.satellites = {b, a};
  vc->feed().loadCatalogue(
      localservice::catalogueJson(swapped, 0, [](const auto&) { return true; }));
  ASSERT_EQ(vc->catalogue().rowOf(b.satID), rowOfA);
  ASSERT_FALSE(marked(a.satID));
  offer({{b.satID, "3"}});
  checkInAndWaitForReply();
  advance(0.1);
  ASSERT_TRUE(marked(b.satID));

  // a's hour ends: b, now in a's old row, keeps its mark until its own hour is over.
  advance(1800);
  EXPECT_TRUE(marked(b.satID));
  advance(1799);
  EXPECT_TRUE(marked(b.satID));
  advance(2);
  EXPECT_FALSE(marked(b.satID));
}

TEST_F(CheckinRequestTest, ALaterCheckInOfTheSameSatelliteKeepsItsOwnHour) {
  const auto& a = inOrbit(0);
  addSatellite(a);
  offer({{a.satID, "5"}});
  vc->checkins().checkIn();
  ASSERT_TRUE(waitUntil([&] { return vc->checkins().state().viewHelperBool == 1; }));
  advance(0.1);
  // A logout clears the marks; the satellite is checked in with again 40 minutes later.
  advance(2400);
  vc->catalogue().clearCheckIns();
  vc->checkins().checkIn();
  ASSERT_TRUE(waitUntil([&] { return vc->checkins().state().viewHelperBool == 1; }));
  advance(0.1);
  advance(1200);  // the first hour is over
  EXPECT_TRUE(marked(a.satID));
  advance(2400);
  EXPECT_FALSE(marked(a.satID));
}

TEST_F(CheckinRequestTest, OneLinePerPositionedSatelliteForSixSeconds) {
  const int64_t row = addSatellite(inOrbit(0), {"0.5", "1.2", "637.1"});
  vc->checkins().drawCheckInLines({std::stoll(inOrbit(0).satID), 999999});
  ASSERT_EQ(lines(), 1u);
  const auto batches = vc->globeCamera().globe()->snapshot()->batches;
  ASSERT_EQ(batches->size(), 1u);
  const auto& line = std::get<globe::Polyline>(batches->front()->shapes.at(0));
  ASSERT_EQ(line.points.size(), 2u);
  EXPECT_NEAR(line.points[0].latitude, 37.7749 * 3.14159 / 180, 1e-6);
  EXPECT_NEAR(line.points[0].longitude, -122.4194 * 3.14159 / 180, 1e-6);
  EXPECT_DOUBLE_EQ(line.points[0].height, -0.002);
  EXPECT_DOUBLE_EQ(line.points[1].latitude, 0.5);
  EXPECT_DOUBLE_EQ(line.points[1].longitude, 1.2);
  EXPECT_NEAR(line.points[1].height, 0.1, 1e-9);
  EXPECT_EQ(line.width, 8);
  EXPECT_EQ(line.color, (globe::Color{0, 0, 0, 1}));
  advance(5.9);
  EXPECT_EQ(lines(), 1u);
  advance(0.2);
  EXPECT_EQ(lines(), 0u);
  (void)row;
}

TEST_F(CheckinRequestTest, ASatelliteGetsItsLineOnceItHasAPositionAndIsGivenUpAfterAMinute) {
  const int64_t row = addSatellite(inOrbit(0), {"0", "0", "0"});
  addSatellite(inOrbit(1), {"null", "0", "0"});
  vc->checkins().drawCheckInLines({std::stoll(inOrbit(0).satID), std::stoll(inOrbit(1).satID)});
  EXPECT_EQ(lines(), 0u);
  advance(3.0);
  vc->catalogue().setPositionTexts(static_cast<size_t>(row), {"0.1", "0.2", "400"});
  advance(0.1);
  EXPECT_EQ(lines(), 1u);
  // The other never gets a position: the retries stop after a minute.
  advance(60);
  EXPECT_EQ(lines(), 0u);
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(CheckinRequestTest, AFailedCheckInEndsCleanly) {
  struct Case {
    const char* why;
    std::function<void()> fault;
  };
  const Case cases[] = {
      {"transport error", [&] { service.dropConnection(localservice::kCheckinScript); }},
      {"error page", [&] { service.failWith(localservice::kCheckinScript, 500); }},
      {"no check-in reply", [&] { answerCheckinWith("-1"); }},
      {"duplicate past the satellites", [&] { answerCheckinWith("1>1>0>|0>0>0|"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    offer({{inOrbit(0).satID, "5"}, {inOrbit(1).satID, "3"}});
    c.fault();
    const size_t rows = vc->catalogue().satID().size();
    vc->checkins().CheckIn->sendTouchUpInside();
    ASSERT_EQ(vc->session().state().JustCheckedIn, 1);
    ASSERT_TRUE(waitUntil([&] { return vc->session().state().JustCheckedIn == 0; }));
    expectEndedCleanly();
    EXPECT_EQ(vc->catalogue().satID().size(), rows);
    // The result poll has stopped: nothing is shown later, and a new check-in can start.
    advance(10);
    EXPECT_EQ(vc->calls.size(), 0u);
    service.clearFaults(localservice::kCheckinScript);
  }
  // After the failures a check-in goes through.
  checkinWorld = localservice::registerCheckinScripts(service, world);
  offer({{inOrbit(0).satID, "5"}, {inOrbit(1).satID, "3"}});
  checkInAndWaitForReply();
  advance(0.1);
  EXPECT_EQ(vc->calls.size(), 1u);
}

}  // namespace
}  // namespace orbtest
