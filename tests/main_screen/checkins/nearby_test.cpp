// The nearby-satellite cycle over real HTTP: the request, the labels and the button for none, one
// and several satellites, a pass that finds the same, the manual location, no fix, a check-in in
// progress, bad replies and a second start of the cycle.
#include "main_screen/checkins/CheckinFixture.h"
#include "platform/ui/ViewChanges.h"

namespace orbtest {
namespace {

using localservice::ServiceReply;

class NearbyTest : public CheckinTest {
 protected:
  // Answers the nearby script with a fixed text.
  void answerWith(const std::string& text) {
    service.addScript(localservice::kNearbySatsScript,
                      [text](const auto&, auto&) { return ServiceReply::text(text); });
  }
  std::string line1() { return CheckinScreen::text(vc->checkins().NearbyLabel1); }
  std::string line2() { return CheckinScreen::text(vc->checkins().NearbyLabel2); }
};

TEST_F(NearbyTest, LabelsAndButtonFollowTheReply) {
  struct Case {
    const char* reply;
    std::string first, second;
    bool enabled;
  };
  const Case cases[] = {
      {"1>5|12>|5>", "1 NEARBY SATELLITE", "CHECK IN TO GAIN 5 POINTS", true},
      {"2>8|12>45>|5>3>", "2 NEARBY SATELLITES", "CHECK IN TO GAIN 8 POINTS", true},
      {"0>0|||", "NO NEW SATELLITES NEARBY", "CHECK-IN NOT AVAILABLE", false},
      // Satellites listed, but nothing to gain.
      {"2>0|12>45>|0>0>", "NO NEW SATELLITES NEARBY", "CHECK-IN NOT AVAILABLE", false},
  };
  startCycle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    answerWith(c.reply);
    nextPass();
    EXPECT_EQ(line1(), c.first);
    EXPECT_EQ(line2(), c.second);
    EXPECT_EQ(vc->checkins().CheckIn->isEnabled(), c.enabled);
    EXPECT_DOUBLE_EQ(vc->checkins().CheckInImage->alpha(), c.enabled ? 1.0 : 0.5);
    const ui::Font font = c.enabled ? ui::Font::bold(14) : ui::Font::medium(15);
    EXPECT_EQ(vc->checkins().NearbyLabel1->font(), font);
    // Letter spacing on the offer, none on the refusal.
    const auto& runs = vc->checkins().NearbyLabel2->attributedText();
    EXPECT_EQ(!runs.empty() && runs.front().kern == 1.1, c.enabled);
  }
  // The lists keep their trailing empty piece and outlive the pass's counts.
  EXPECT_EQ(vc->checkins().state().nearbySatIdBin, (std::vector<std::string>{"12", "45", ""}));
  EXPECT_EQ(vc->checkins().state().nearbySatCount, 0);
}

// A pass that finds what the labels already say changes nothing the window draws, so it draws
// no frame for it; one that finds something else changes them.
TEST_F(NearbyTest, APassThatFindsTheSameChangesNothingOnScreen) {
  startCycle();
  for (const char* reply : {"2>8|12>45>|5>3>", "0>0|||"}) {
    SCOPED_TRACE(reply);
    answerWith(reply);
    nextPass();
    const std::string first = line1();
    const auto runs = vc->checkins().NearbyLabel2->attributedText();
    const uint64_t before = ui::viewChanges();
    nextPass();
    EXPECT_EQ(ui::viewChanges(), before);
    EXPECT_EQ(line1(), first);
    EXPECT_EQ(vc->checkins().NearbyLabel2->attributedText(), runs);
  }
  answerWith("1>5|12>|5>");
  const uint64_t before = ui::viewChanges();
  nextPass();
  EXPECT_GT(ui::viewChanges(), before);
  EXPECT_EQ(line1(), "1 NEARBY SATELLITE");
  EXPECT_EQ(line2(), "CHECK IN TO GAIN 5 POINTS");
  const auto& runs = vc->checkins().NearbyLabel2->attributedText();
  EXPECT_TRUE(!runs.empty() && runs.front().kern == 1.1);
}

TEST_F(NearbyTest, RequestNamesThePositionAndTheMarkedSatellites) {
  const int64_t a = addSatellite(inOrbit(0));
  addSatellite(inOrbit(1));
  const int64_t c = addSatellite(inOrbit(2));
  vc->catalogue().markCheckedIn(static_cast<size_t>(a), 1);
  vc->catalogue().markCheckedIn(static_cast<size_t>(c), 1);
  startCycle();
  vc->catalogue().markCheckedIn(static_cast<size_t>(a), 0);
  vc->catalogue().markCheckedIn(static_cast<size_t>(c), 0);
  nextPass();
  const auto requests = service.requestsFor(localservice::kNearbySatsScript);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].query, "lat=37.7749&lon=-122.4194&alreadyCheckedIdList=" +
                                   inOrbit(0).satID + "," + inOrbit(2).satID + ",");
  EXPECT_EQ(requests[1].query, "lat=37.7749&lon=-122.4194&alreadyCheckedIdList=");
  // The service leaves out the listed satellites.
  setOverhead({{inOrbit(0).satID, 4}, {inOrbit(1).satID, 6}});
  vc->catalogue().markCheckedIn(static_cast<size_t>(a), 1);
  nextPass();
  EXPECT_EQ(line1(), "1 NEARBY SATELLITE");
  EXPECT_EQ(line2(), "CHECK IN TO GAIN 6 POINTS");
}

TEST_F(NearbyTest, ManualLocationSendsNothingAndSaysSo) {
  answerWith("1>5|12>|5>");
  startCycle();
  ASSERT_EQ(line1(), "1 NEARBY SATELLITE");
  vc->location().setManualLocationEnabled(true);
  const size_t asked = requestsFor(localservice::kNearbySatsScript);
  advance(2.0);
  advance(0.1);
  EXPECT_EQ(line1(), "MANUAL LOCATION ENABLED");
  EXPECT_EQ(line2(), "CHECK-IN NOT AVAILABLE");
  EXPECT_FALSE(vc->checkins().CheckIn->isEnabled());
  EXPECT_EQ(requestsFor(localservice::kNearbySatsScript), asked);
}

TEST_F(NearbyTest, WithoutAFixNothingIsAskedAndPassesRepeatEvery2Point1Seconds) {
  vc->location().setObserver(0, vc->location().longitude());
  vc->checkins().NearbyLabel1->setText("STORYBOARD");
  vc->checkins().requestNearbySatellites();
  // Each pass is one 0.1 s poll plus the 2.0 s wait.
  for (int pass = 0; pass < 5; ++pass) {
    EXPECT_EQ(vc->checkins().state().NearbyCheckHelperBool, -1) << pass;
    advance(0.1);
    EXPECT_EQ(vc->checkins().state().NearbyCheckHelperBool, 0) << pass;
    advance(2.0);
  }
  EXPECT_EQ(requestsFor(localservice::kNearbySatsScript), 0u);
  EXPECT_EQ(line1(), "STORYBOARD");
  // A fix comes: the next pass asks.
  vc->location().setObserver(10, vc->location().longitude());
  advance(2.1);
  finishPass();
  EXPECT_EQ(requestsFor(localservice::kNearbySatsScript), 1u);
}

TEST_F(NearbyTest, ACheckInInProgressFreezesTheLabelsButNotTheLists) {
  answerWith("1>5|12>|5>");
  startCycle();
  vc->session().setJustCheckedIn(true);
  answerWith("2>8|12>45>|5>3>");
  nextPass();
  EXPECT_EQ(line1(), "1 NEARBY SATELLITE");
  EXPECT_EQ(vc->checkins().state().nearbySatIdBin, (std::vector<std::string>{"12", "45", ""}));
  EXPECT_EQ(vc->checkins().state().nearbySatPointBin, (std::vector<std::string>{"5", "3", ""}));
}

TEST_F(NearbyTest, BadRepliesKeepTheLabelsAndTheCycleGoing) {
  answerWith("1>5|12>|5>");
  startCycle();
  for (const char* bad : {"garbage", "1|2", "2>8|12>45>|5>", "\xff\xfe|>|"}) {
    SCOPED_TRACE(bad);
    answerWith(bad);
    const size_t asked = requestsFor(localservice::kNearbySatsScript);
    nextPass();
    EXPECT_EQ(requestsFor(localservice::kNearbySatsScript), asked + 1);
    EXPECT_EQ(line1(), "1 NEARBY SATELLITE");
    EXPECT_EQ(vc->checkins().state().nearbySatIdBin, (std::vector<std::string>{"12", ""}));
  }
  // A failed request and an error page too.
  service.dropConnection(localservice::kNearbySatsScript);
  nextPass();
  service.clearFaults(localservice::kNearbySatsScript);
  service.failWith(localservice::kNearbySatsScript, 500);
  nextPass();
  service.clearFaults(localservice::kNearbySatsScript);
  EXPECT_EQ(line1(), "1 NEARBY SATELLITE");
  answerWith("0>0|||");
  nextPass();
  EXPECT_EQ(line1(), "NO NEW SATELLITES NEARBY");
}

TEST_F(NearbyTest, StartingTheCycleAgainLeavesOneCycle) {
  answerWith("1>5|12>|5>");
  startCycle();
  // A network-error retry runs the start-up again, which starts the cycle again.
  vc->checkins().requestNearbySatellites();
  finishPass();
  const size_t asked = requestsFor(localservice::kNearbySatsScript);
  for (int pass = 0; pass < 4; ++pass) nextPass();
  EXPECT_EQ(requestsFor(localservice::kNearbySatsScript), asked + 4);
}

TEST_F(NearbyTest, TheGuideImageFollowsWhileTheTourWaitsForAFirstCheckIn) {
  // The help tour at its check-in hint.
  vc->tutorials().TutorialStart->sendTouchUpInside();
  vc->tutorials().showCheckInHint();
  advance(Tutorials::kTourFade);
  answerWith("1>5|12>|5>");
  startCycle();
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialCheckinImage->alpha(), 1.0);
  answerWith("0>0|||");
  nextPass();
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialCheckinImage->alpha(), 0.5);
  // Once the user has checked in, the guide's image is left alone.
  vc->SatListVC->appendCheckIns({"12"}, {"2026-12-14 12:00:00"}, {"5.0"});
  answerWith("1>5|12>|5>");
  nextPass();
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialCheckinImage->alpha(), 0.5);
}

}  // namespace
}  // namespace orbtest
