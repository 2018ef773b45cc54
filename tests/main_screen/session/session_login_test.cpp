// Signing in and out reaches every screen, on the main queue whoever calls; the unread-chat
// badge fades out and hides.
#include <thread>

#include "common/Storage.h"
#include "main_screen/catalogue/TestRows.h"
#include "main_screen/session/SessionFixture.h"

namespace {

class SessionLoginTest : public orbtest::MainScreenFixture {
 protected:
  void SetUp() override {
    MainScreenFixture::SetUp();
    startScreen();
  }
  // The user id every screen holds: main, account page, leaderboard, list screen.
  std::vector<int64_t> ids() const {
    return {vc_->session().state().myID, vc_->SupPageVC->myID, vc_->LeadersVC->state().myID,
            vc_->SatListVC->state().myID};
  }
  void login(const std::string& id, int points = 870) {
    vc_->applyLogin(id, {"1703", "2401"}, {"2026-12-01 20:00:00", "2026-12-02 21:00:00"},
                    {"40", "15"}, "STARGAZER", points);
  }
};

TEST_F(SessionLoginTest, LoginReachesEveryScreenWithTheMembersRealTotal) {
  login("1234");
  EXPECT_EQ(ids(), (std::vector<int64_t>{1234, 1234, 1234, 1234}));
  EXPECT_EQ(Storage::load("myID.txt"), "1234");
  EXPECT_EQ(vc_->session().state().myAccHold, 0);
  EXPECT_EQ(vc_->LeadersVC->state().myName, "STARGAZER");
  EXPECT_EQ(vc_->session().state().prevCheckID, (std::vector<std::string>{"1703", "2401"}));
  EXPECT_EQ(vc_->session().state().prevCheckDatetime.size(), 2u);
  EXPECT_EQ(vc_->session().state().prevCheckPoints, (std::vector<std::string>{"40", "15"}));
  // The member's total, not the sum of the handed-over check-ins (nor 0 for empty lists).
  EXPECT_EQ(vc_->session().state().myPoints, 870);
  EXPECT_EQ(vc_->SupPageVC->member.state().myPoints, 870);

  vc_->applyLogin("77", {}, {}, {}, "NEWCOMER", 0);
  EXPECT_EQ(ids(), (std::vector<int64_t>{77, 77, 77, 77}));
  EXPECT_EQ(vc_->session().state().myPoints, 0);
  EXPECT_TRUE(vc_->session().state().prevCheckID.empty());
}

TEST_F(SessionLoginTest, AnIdThatIsNoMemberIdChangesNothing) {
  for (const char* bad : {"", "12ab", " 12", "0", "-1", "1.5", "4294967296"}) {
    vc_->session().restoreMemberId("-1");
    // The start-up's catch-up reply has come, and no operation awaits the account data again:
    // the hold of a start-up before that reply is written here.
    vc_->session().stateForTest().myAccHold = 1;
    login(bad);
    EXPECT_EQ(vc_->session().state().myID, -1) << bad;
    EXPECT_EQ(vc_->session().state().myAccHold, 1) << bad;
    EXPECT_FALSE(Storage::exists("myID.txt")) << bad;
  }
  EXPECT_TRUE(platform::consoleContains("error: login with an id that is no member id"));
}

TEST_F(SessionLoginTest, CallsFromOtherThreadsWriteOnlyOnTheMainQueue) {
  vc_->session().restoreMemberId("9");
  std::thread([this] { login("555"); }).join();
  EXPECT_EQ(vc_->session().state().myID, 9);  // nothing written by the calling thread
  ASSERT_TRUE(waitUntil([&] { return vc_->session().state().myID == 555; }));
  EXPECT_EQ(ids(), (std::vector<int64_t>{555, 555, 555, 555}));

  std::thread([this] { vc_->applyLogout(); }).join();
  EXPECT_EQ(vc_->session().state().myID, 555);
  ASSERT_TRUE(waitUntil([&] { return vc_->session().state().myID == -1; }));
  EXPECT_EQ(Storage::load("myID.txt"), "-1");

  std::thread([this] { vc_->setLeaderboardName("RENAMED"); }).join();
  ASSERT_TRUE(waitUntil([&] { return vc_->LeadersVC->state().myName == "RENAMED"; }));
}

TEST_F(SessionLoginTest, LogoutClearsEveryCopyAndTheCheckInMarks) {
  login("1234");
  // Three rows; the check-ins of the hour mark the first and the third.
  orbtest::replaceTestRows(vc_->catalogue(), {{.id = "1"}, {.id = "2"}, {.id = "3"}});
  vc_->catalogue().markCheckedIn(0, 1);
  vc_->catalogue().markCheckedIn(2, 1);
  auto& list = *vc_->SatListVC;
  // Nothing fills the check-in rows yet: they are written here.
  ListState& rows = list.stateForTest();
  for (auto* column : {&rows.checkDist, &rows.checkName, &rows.checkCountry, &rows.checkPurpose,
                       &rows.checkID, &rows.checkinData})
    *column = {"x"};

  vc_->applyLogout();
  EXPECT_EQ(ids(), (std::vector<int64_t>{-1, -1, -1, -1}));
  EXPECT_EQ(vc_->LeadersVC->state().myName, ">");
  EXPECT_EQ(Storage::load("myID.txt"), "-1");
  EXPECT_EQ(vc_->catalogue().DidCheckin(), (std::vector<int64_t>{0, 0, 0}));
  const ListState& held = list.state();
  for (auto* column : {&held.checkDist, &held.checkName, &held.checkCountry, &held.checkPurpose,
                       &held.checkID, &held.checkinData})
    EXPECT_TRUE(column->empty());
  // The list screen never got the earlier check-ins: they are dropped with the session.
  EXPECT_TRUE(vc_->session().state().prevCheckID.empty());
  EXPECT_TRUE(vc_->session().state().prevCheckDatetime.empty());
  EXPECT_TRUE(vc_->session().state().prevCheckPoints.empty());
  EXPECT_EQ(vc_->session().state().myPoints, 870);  // left as it is
}

TEST_F(SessionLoginTest, LogoutKeepsWaitingCheckInsOnceTheListScreenWasOpened) {
  vc_->menu().SatListAction();
  advance(ui::kPresentDuration);
  dismissChild();
  vc_->applyLogin("1234", {"1703"}, {"2026-12-01 20:00:00"}, {"40"}, "STARGAZER", 870);
  vc_->applyLogout();
  advance(0);
  EXPECT_EQ(vc_->session().state().prevCheckID, (std::vector<std::string>{"1703"}));
  EXPECT_EQ(vc_->session().state().prevCheckPoints, (std::vector<std::string>{"40"}));
}

TEST_F(SessionLoginTest, UnreadChatBadgeFadesOutThenHides) {
  auto badge = vc_->menu().UnreadChatBadge;
  ASSERT_TRUE(badge);
  badge->setHidden(false);
  badge->setAlpha(1);
  vc_->hideUnreadChatBadge();
  EXPECT_EQ(badge->alpha(), 0);
  ASSERT_TRUE(badge->animation().has_value());
  EXPECT_DOUBLE_EQ(badge->animation()->duration, 0.4);
  EXPECT_FALSE(badge->isHidden());
  advance(0.39);
  EXPECT_FALSE(badge->isHidden());
  advance(0.01);
  EXPECT_TRUE(badge->isHidden());
}

}  // namespace
