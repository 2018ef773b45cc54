// What a check-in earned, over real HTTP: the banners on their timeline, the past check-ins handed
// to the list screen, a member's points, new rank and never-seen satellites, and the promotion
// popup with its title picture.
#include "main_screen/checkins/CheckinFixture.h"
#include "main_screen/session/NewsBundleReply.h"
#include "platform/ui/Image.h"

namespace orbtest {
namespace {

using localservice::ServiceReply;

class CheckinResultTest : public CheckinTest {
 protected:
  void SetUp() override {
    CheckinTest::SetUp();
    // The ladder of the promotion cases, as the start-up's news bundle brings it.
    applyLadder({0, 100, 250, 500});
  }
  void applyLadder(std::vector<int64_t> startMarks) {
    NewsBundle bundle;
    bundle.titles = {{"CADET", "SPOTTER", "TRACKER", "OBSERVER"},
                     std::move(startMarks),
                     {"D0", "D1", "D2", "D3"},
                     {"https://orbelune.example/0", "https://orbelune.example/1",
                      "https://orbelune.example/2", "https://orbelune.example/3"}};
    vc->session().applyNewsBundle(std::move(bundle));
  }
  // Checks in with the satellites (id, points text) as a nearby reply offered them, and shows the
  // result.
  void checkInWith(const std::vector<std::pair<std::string, std::string>>& satellites) {
    applyNearby(satellites);
    vc->checkins().checkIn();
    ASSERT_EQ(vc->session().state().JustCheckedIn, 1);
    ASSERT_TRUE(waitUntil([&] { return vc->checkins().state().viewHelperBool == 1; }));
    advance(0.1);
    ASSERT_EQ(vc->session().state().JustCheckedIn, 0);
  }
  void answerCheckinWith(const std::string& text) {
    service.addScript(localservice::kCheckinScript,
                      [text](const auto&, auto&) { return ServiceReply::text(text); });
  }
  std::string banner() { return vc->banner().WaitLabelText->text(); }
  bool bannerShown() {
    return !vc->banner().WaitLabel->isHidden() && vc->banner().WaitLabel->alpha() == 1;
  }
  const localservice::ServiceMember& member(int64_t id) {
    static localservice::ServiceMember copy;
    service.update([&](localservice::ServiceData& data) {
      for (const auto& m : data.members)
        if (m.id == id) copy = m;
    });
    return copy;
  }
};

TEST_F(CheckinResultTest, WithoutAnAccountTheBannerThenTheReminder) {
  checkInWith({{inOrbit(0).satID, "5"}});
  EXPECT_EQ(banner(), "YOU CHECKED IN WITH 1 SATELLITE\nFOR 5 POINTS!");
  EXPECT_TRUE(bannerShown());
  // No points kept, no promotion; the first satellite opens and a line is drawn.
  EXPECT_EQ(vc->session().state().myPoints, 0);
  EXPECT_TRUE(vc->tutorials().PromotionPopup->isHidden());
  EXPECT_EQ(vc->calls, (std::vector<std::string>{"goto " + inOrbit(0).satID + ", 0 1"}));
  advance(2.95);
  EXPECT_EQ(banner(), "YOU CHECKED IN WITH 1 SATELLITE\nFOR 5 POINTS!");
  EXPECT_TRUE(bannerShown());
  advance(0.1);  // 3.05 s
  EXPECT_EQ(vc->banner().WaitLabel->alpha(), 0);
  advance(0.2);  // 3.25 s
  EXPECT_EQ(banner(), "CREATE AN ACCOUNT TO\nKEEP YOUR POINTS");
  EXPECT_EQ(vc->banner().WaitLabelText->attributedText().at(0).font, ui::Font::bold(15));
  EXPECT_TRUE(bannerShown());
  advance(1.7);  // 4.95 s
  EXPECT_TRUE(bannerShown());
  advance(0.1);  // 5.05 s
  EXPECT_EQ(vc->banner().WaitLabel->alpha(), 0);
  EXPECT_FALSE(vc->banner().WaitLabel->isHidden());
  advance(0.2);  // 5.25 s
  EXPECT_TRUE(vc->banner().WaitLabel->isHidden());
}

TEST_F(CheckinResultTest, AMemberGainsPointsRankAndNeverSeenSatellites) {
  // NIGHT OWL (310 points, third of four) checks in with two satellites for 60 and 9 points:
  // 379 points, still third; then with a satellite worth 900: 1279, first.
  vc->session().restoreMemberId("102");
  vc->session().setPoints(310);
  setOverhead({{inOrbit(0).satID, 60}, {inOrbit(1).satID, 9}, {inOrbit(2).satID, 900}});
  checkInWith({{inOrbit(0).satID, "60"}, {inOrbit(1).satID, "9.5"}});
  EXPECT_EQ(banner(), "YOU CHECKED IN WITH 2 SATELLITES\nFOR 69 POINTS!");
  EXPECT_EQ(vc->session().state().myPoints, 379);
  EXPECT_EQ(vc->SupPageVC->member.state().myPoints, 379);
  EXPECT_EQ(member(102).points, 379);
  EXPECT_EQ(member(102).satellitesSeen, 9 + 2);
  // Never-seen satellites and no new rank.
  advance(3.25);
  EXPECT_EQ(banner(), "2 YOU HAVE NOT SEEN BEFORE");
  EXPECT_TRUE(bannerShown());
  advance(3.2);  // 6.45 s
  EXPECT_TRUE(bannerShown());
  advance(0.1);  // 6.55 s
  EXPECT_EQ(vc->banner().WaitLabel->alpha(), 0);
  advance(0.2);
  EXPECT_TRUE(vc->banner().WaitLabel->isHidden());

  // The same satellite again within the hour is a duplicate; the new one moves the rank.
  checkInWith({{inOrbit(0).satID, "60"}, {inOrbit(2).satID, "900"}});
  EXPECT_EQ(banner(), "YOU CHECKED IN WITH 1 SATELLITE\nFOR 900 POINTS!\nONE WAS A DUPLICATE.");
  EXPECT_EQ(vc->session().state().myPoints, 1279);
  EXPECT_EQ(member(102).points, 1279);
  advance(3.25);
  EXPECT_EQ(banner(), "1 YOU HAVE NOT SEEN BEFORE\nAND\nYOU MOVED FROM RANK \n3 TO 1");

  // All duplicates: the banner alone, nothing opened, no line, no points.
  vc->calls.clear();
  advance(10);
  checkInWith({{inOrbit(0).satID, "60"}, {inOrbit(2).satID, "900"}});
  EXPECT_EQ(banner(), "YOU ALREADY CHECKED IN WITH THESE SATELLITES");
  EXPECT_TRUE(vc->calls.empty());
  EXPECT_EQ(lines(), 0u);
  EXPECT_EQ(vc->session().state().myPoints, 1279);
  // Nothing new and no rank change: the banner goes at 3.2 s.
  advance(3.25);
  EXPECT_TRUE(vc->banner().WaitLabel->isHidden());
}

TEST_F(CheckinResultTest, ThePastCheckInsReachTheListScreen) {
  vc->applyLogin("101", {"7", "8"}, {"2026-12-01 10:00:00", "2026-12-02 11:00:00"}, {"3.0", "4.5"},
                 "STARGAZER", 1250);
  std::vector<ColorRule> rules = vc->spheres().colourRules();
  rules[0] = ColorRule{0, 12, 1};
  vc->spheres().saveColorPrefs(rules);
  checkInWith({{inOrbit(0).satID, "5"}, {inOrbit(1).satID, "2.7"}});
  // The first time with the colour rules, the login's check-ins first, then this one's.
  auto& list = *vc->SatListVC;
  EXPECT_EQ(list.restyle.colorPrefs, vc->spheres().state().colorPref);
  EXPECT_EQ(list.pastCheckIns().ids,
            (std::vector<std::string>{"7", "8", inOrbit(0).satID, inOrbit(1).satID}));
  EXPECT_EQ(list.pastCheckIns().times[2], "2026-12-14 12:00:00");
  EXPECT_EQ(list.pastCheckIns().points, (std::vector<std::string>{"3.0", "4.5", "5.0", "2.7"}));
  EXPECT_TRUE(vc->session().state().prevCheckID.empty());
  EXPECT_EQ(vc->session().state().OpenCount, 1);
  // A later login's check-ins are appended, and the list screen's rules are left alone.
  vc->applyLogin("101", {"9"}, {"2026-12-03 12:00:00"}, {"1.0"}, "STARGAZER",
                 static_cast<int>(vc->session().state().myPoints));
  list.restyle.colorPrefs[0] = ColorRule{1, 3, 0};
  advance(10);
  checkInWith({{inOrbit(2).satID, "4"}});
  EXPECT_EQ(list.restyle.colorPrefs[0], (ColorRule{1, 3, 0}));
  EXPECT_EQ(list.pastCheckIns().ids,
            (std::vector<std::string>{"7", "8", inOrbit(0).satID, inOrbit(1).satID, "9",
                                      inOrbit(2).satID}));
  EXPECT_EQ(vc->session().state().OpenCount, 2);
}

TEST_F(CheckinResultTest, CrossingAMarkShowsThePromotionWithItsPicture) {
  struct Case {
    int64_t before;
    std::string points;
    bool promoted;
    std::string prev, post, body, upcoming, link;
    int image;
  };
  const Case cases[] = {
      {90, "15", true, "CADET", "SPOTTER", "D1", "NEXT PROMOTION IN 145 POINTS:\nTRACKER",
       "https://orbelune.example/1", 2},
      {110, "15", false, "", "", "", "", "", 0},
      {600, "15", false, "", "", "", "", "", 0},
      // Two marks at once: the title reached.
      {90, "200", true, "CADET", "TRACKER", "D2", "NEXT PROMOTION IN 210 POINTS:\nOBSERVER",
       "https://orbelune.example/2", 3},
      // To the top title: no next mark.
      {400, "150", true, "TRACKER", "OBSERVER", "D3", "", "https://orbelune.example/3", 4},
  };
  vc->session().restoreMemberId("104");
  size_t satellite = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + "+" + c.points);
    vc->tutorials().PromotionPopup->setHidden(true);
    vc->tutorials().PromotionPopup->setAlpha(0);
    vc->tutorials().PromotionImage->setImage(nullptr);
    vc->session().setPoints(c.before);
    checkInWith({{inOrbit(satellite++).satID, c.points}});
    EXPECT_EQ(vc->session().state().myPoints, c.before + std::stoll(c.points));
    EXPECT_EQ(!vc->tutorials().PromotionPopup->isHidden(), c.promoted);
    if (c.promoted) {
      EXPECT_EQ(vc->tutorials().PrevTitle->text(), c.prev);
      EXPECT_EQ(vc->tutorials().PostTitle->text(), c.post);
      EXPECT_EQ(vc->tutorials().PromotionBody->text(), c.body);
      EXPECT_EQ(vc->tutorials().PromotionUpcoming->text(), c.upcoming);
      EXPECT_EQ(vc->tutorials().state().titleLink, c.link);
      // The popup fades in from 0.2 s over the dimming views.
      EXPECT_EQ(vc->tutorials().PromotionPopup->alpha(), 0);
      advance(0.25);
      EXPECT_EQ(vc->tutorials().PromotionPopup->alpha(), 1);
      EXPECT_DOUBLE_EQ(vc->tutorials().HelpMenu->alpha(), 0.7);
      EXPECT_DOUBLE_EQ(vc->tutorials().TutorialToes->alpha(), 0.7);
      EXPECT_FALSE(vc->tutorials().HelpMenu->isHidden());
      // The title's picture from the service, checked by its pixels.
      ASSERT_TRUE(waitUntil([&] { return vc->tutorials().PromotionImage->image() != nullptr; }));
      const auto image = vc->tutorials().PromotionImage->image();
      ASSERT_GT(image->width(), 0);
      const auto expected = localservice::titleImageColour(c.image);
      const size_t at =
          (static_cast<size_t>(image->height() / 2) * static_cast<size_t>(image->width()) +
           static_cast<size_t>(image->width() / 2)) *
          4;
      for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(image->rgba().at(at + c), expected[c], 4) << c;
      EXPECT_EQ(
          service.requestsFor("resources/app/title" + std::to_string(c.image) + ".jpg").size(), 1u);
      // Its dismiss button closes it.
      vc->tutorials().PromotionDismiss();
      advance(0.45);
      EXPECT_TRUE(vc->tutorials().PromotionPopup->isHidden());
    } else {
      advance(0.5);
      EXPECT_TRUE(vc->tutorials().PromotionPopup->isHidden());
    }
    advance(10);
  }
}

TEST_F(CheckinResultTest, APromotionFromLevelZeroAndAMissingLadder) {
  vc->session().restoreMemberId("104");
  applyLadder({50, 100, 250, 500});
  vc->session().setPoints(10);
  checkInWith({{inOrbit(0).satID, "45"}});
  ASSERT_FALSE(vc->tutorials().PromotionPopup->isHidden());
  EXPECT_EQ(vc->tutorials().PrevTitle->text(), "");
  EXPECT_EQ(vc->tutorials().PostTitle->text(), "CADET");
  EXPECT_EQ(vc->tutorials().PromotionUpcoming->text(), "NEXT PROMOTION IN 45 POINTS:\nSPOTTER");
  vc->tutorials().PromotionDismiss();
  advance(10);
  // The news bundle never came (a retry forgot the one loaded): points are kept, no promotion.
  vc->session().forgetLoaded();
  checkInWith({{inOrbit(1).satID, "500"}});
  EXPECT_EQ(vc->session().state().myPoints, 555);
  EXPECT_TRUE(vc->tutorials().PromotionPopup->isHidden());
}

TEST_F(CheckinResultTest, TheButtonComesBackWithTheNextPass) {
  setOverhead({{inOrbit(0).satID, 5}});
  startCycle();
  ASSERT_TRUE(vc->checkins().CheckIn->isEnabled());
  service.hold(localservice::kCheckinScript);
  vc->checkins().CheckIn->sendTouchUpInside();
  ASSERT_TRUE(waitUntil([&] { return service.heldCount(localservice::kCheckinScript) == 1; }));
  // While the reply is held, passes leave the labels and the button alone.
  nextPass();
  EXPECT_FALSE(vc->checkins().CheckIn->isEnabled());
  EXPECT_EQ(vc->checkins().NearbyLabel1->text(), "1 NEARBY SATELLITE");
  service.release(localservice::kCheckinScript);
  ASSERT_TRUE(waitUntil([&] { return vc->checkins().state().viewHelperBool == 1; }));
  advance(0.1);
  EXPECT_EQ(vc->session().state().JustCheckedIn, 0);
  // The satellite is marked now: the service has nothing new to offer.
  nextPass();
  EXPECT_EQ(vc->checkins().NearbyLabel1->text(), "NO NEW SATELLITES NEARBY");
  EXPECT_FALSE(vc->checkins().CheckIn->isEnabled());
}

}  // namespace
}  // namespace orbtest
