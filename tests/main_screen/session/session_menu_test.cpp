// The main menu opens each child screen with the session data it needs, at the first and at later
// openings; the right button column toggles.
#include "main_screen/session/SessionFixture.h"
#include "social/ConversationRows.h"

namespace {

using orbtest::ConversationRows;

class SessionMenuTest : public orbtest::MainScreenFixture {
 protected:
  void SetUp() override {
    MainScreenFixture::SetUp();
    startScreen();
  }
  void press(const std::shared_ptr<ui::Button>& button) {
    ASSERT_TRUE(button);
    button->sendTouchUpInside();
    advance(ui::kPresentDuration);
  }
  std::shared_ptr<ui::ScreenController> presented() const { return vc_->presentedViewController(); }
};

TEST_F(SessionMenuTest, FirstListOpeningHandsOverRulesThenLaterOnesOnlyAppend) {
  const std::vector<ColorRule> mine = {{2, 25544, 1}, {-1, -1, -1}, {0, 3, 0},   {-1, -1, -1},
                                       {-1, -1, -1},  {-1, -1, -1}, {1, 52, 0},  {-1, -1, -1},
                                       {-1, -1, -1},  {-1, -1, -1}, {-1, -1, -1}};
  vc_->spheres().saveColorPrefs(mine);
  // A palette of its own (no action changes the shipped one): the list gets the sphere layer's.
  vc_->spheres().stateForTest().colorPalette[0] = {0.1, 0.2, 0.3};
  // The member signs in with one check-in.
  vc_->applyLogin("42", {"1703"}, {"2026-12-01 20:00:00"}, {"40"}, "STARGAZER", 40);
  auto& list = *vc_->SatListVC;

  press(vc_->menu().SatList);
  EXPECT_EQ(presented(), vc_->SatListVC);
  EXPECT_EQ(list.restyle.colorPrefs, mine);
  EXPECT_EQ(list.restyle.paletteHold, mine);
  EXPECT_EQ(list.restyle.colorPalettes, vc_->spheres().state().colorPalette);
  EXPECT_EQ(list.pastCheckIns().ids, (std::vector<std::string>{"1703"}));
  EXPECT_EQ(list.pastCheckIns().points, (std::vector<std::string>{"40"}));
  EXPECT_TRUE(vc_->session().state().prevCheckID.empty());
  EXPECT_TRUE(vc_->session().state().prevCheckDatetime.empty());
  EXPECT_TRUE(vc_->session().state().prevCheckPoints.empty());
  EXPECT_EQ(vc_->session().state().OpenCount, 1);

  // Later openings append the new check-ins and leave the list screen's rules alone.
  dismissChild();
  list.restyle.colorPrefs = defaultColorRules();
  vc_->applyLogin("42", {"2401", "89668"}, {"a", "b"}, {"15", "5"}, "STARGAZER", 60);
  press(vc_->menu().SatList);
  EXPECT_EQ(list.restyle.colorPrefs, defaultColorRules());
  EXPECT_EQ(list.pastCheckIns().ids, (std::vector<std::string>{"1703", "2401", "89668"}));
  EXPECT_EQ(list.pastCheckIns().times.size(), 3u);
  EXPECT_EQ(list.pastCheckIns().points, (std::vector<std::string>{"40", "15", "5"}));
  EXPECT_TRUE(vc_->session().state().prevCheckID.empty());
  EXPECT_EQ(vc_->session().state().OpenCount, 2);

  // Pressed while the list is up (another part presses it from code): no second presentation,
  // but the hand-over and the count still happen.
  vc_->applyLogin("42", {"7"}, {"c"}, {"1"}, "STARGAZER", 61);
  platform::clearConsole();
  press(vc_->menu().SatList);
  EXPECT_FALSE(platform::consoleContains("Attempt to present"));
  EXPECT_EQ(presented(), vc_->SatListVC);
  EXPECT_EQ(list.pastCheckIns().ids.back(), "7");
  EXPECT_EQ(vc_->session().state().OpenCount, 3);
}

TEST_F(SessionMenuTest, LeadersAndContactWaitForTheFirstCheckInBeforeTheListWasOpened) {
  vc_->session().setJustCheckedIn(true);
  press(vc_->menu().Leaders);
  press(vc_->menu().Contact);
  EXPECT_EQ(presented(), nullptr);
  EXPECT_EQ(vc_->session().state().OpenCount2, 0);

  press(vc_->menu().SatList);
  dismissChild();
  press(vc_->menu().Leaders);
  EXPECT_EQ(presented(), vc_->LeadersVC);
  EXPECT_EQ(vc_->session().state().OpenCount2, 1);
  dismissChild();
  vc_->session().restoreMemberId("42");
  press(vc_->menu().Contact);
  EXPECT_EQ(presented(), vc_->SupPageVC);
  EXPECT_EQ(vc_->SupPageVC->myID, 42);
}

TEST_F(SessionMenuTest, EveryLeaderboardOpeningRefreshesAndReopensAnOpenConversation) {
  auto leaders = vc_->LeadersVC;
  leaders->loadViewIfNeeded();
  int refreshes = 0;
  leaders->Refresh->addAction([&] { ++refreshes; });

  press(vc_->menu().Leaders);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(leaders->state().currentlyViewingChatScreen, 0);
  dismissChild();
  // Refresh stays disabled until its replies (over loopback) have been applied; each round gives
  // them a second of real time, then steps the clock.
  for (int i = 0; i < 40 && !leaders->Refresh->isEnabled(); ++i) {
    waitUntil([&] { return leaders->Refresh->isEnabled(); }, 1.0);
    advance(0.5);
  }
  ASSERT_TRUE(leaders->Refresh->isEnabled());

  // Friends tab with the conversation of friend 1 open and its flag still unread: opening a
  // conversation marks it read, so only the flags loaded afterwards reach this.
  auto rows = std::make_shared<ConversationRows>(leaders);
  leaders->LeaderList->setDataSource(rows);
  leaders->stateForTest().listMode = 3;
  leaders->stateForTest().conversationMode = 1;
  leaders->stateForTest().changeLog = {"1", "1", "1"};
  press(vc_->menu().Leaders);
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(leaders->state().changeLog, (std::vector<std::string>{"1", "0", "1"}));
  EXPECT_EQ(leaders->state().currentlyViewingChatScreen, 1);
  auto chatBox = leaders->chatBoxInView();
  ASSERT_TRUE(chatBox && chatBox->MessageBox);
  EXPECT_TRUE(chatBox->MessageBox->isFirstResponder());
  EXPECT_EQ(vc_->session().state().OpenCount2, 2);
  dismissChild();

  // An open conversation whose index has no flag (flags not loaded yet) is no crash. (Opening
  // one needs its friend's loaded flag: set here.)
  leaders->stateForTest().changeLog.clear();
  leaders->stateForTest().conversationMode = 5;
  press(vc_->menu().Leaders);
  EXPECT_EQ(vc_->session().state().OpenCount2, 3);
}

TEST_F(SessionMenuTest, NewsOpensTheNewsScreen) {
  press(vc_->menu().News);
  EXPECT_EQ(presented(), vc_->NewsPageVC);
}

TEST_F(SessionMenuTest, RightColumnTogglesWithEachPress) {
  auto height = vc_->menu().RightMainButtonColumnHeight;
  ASSERT_TRUE(height);
  EXPECT_FALSE(vc_->menu().rightMenuOpen());
  struct Step {
    bool open;
    double height;
    const char* image;
  };
  for (const Step& step : {Step{true, 260, "chevrondown"}, Step{false, 0, "chevronup"},
                           Step{true, 260, "chevrondown"}}) {
    press(vc_->menu().RightMainMenuButton);
    EXPECT_EQ(vc_->menu().rightMenuOpen(), step.open);
    EXPECT_EQ(height->constant(), step.height);
    EXPECT_EQ(vc_->menu().RightMainMenuButton->imageName(), step.image);
  }
}

TEST_F(SessionMenuTest, LeaderboardDuringTheTourMovesItToTheNewsHint) {
  // The tour at its leaderboard hint: started, past the check-in hint, go-to-me pressed.
  vc_->tutorials().TutorialStart->sendTouchUpInside();
  vc_->tutorials().showCheckInHint();
  vc_->tutorials().HelpOkayButton->sendTouchUpInside();
  advance(Tutorials::kTourFade);
  vc_->globeCamera().GoToMe->sendTouchUpInside();
  advance(Tutorials::kTourFade);
  ASSERT_TRUE(vc_->tutorials().TutorialLeaders->isEnabled());
  ASSERT_EQ(vc_->tutorials().TutorialLeaders->alpha(), 1);
  ASSERT_EQ(vc_->tutorials().TutorialNews->alpha(), 0);
  vc_->tutorials().TutorialNews->setEnabled(false);
  press(vc_->menu().Leaders);
  EXPECT_TRUE(vc_->tutorials().TutorialNews->isEnabled());
  EXPECT_EQ(vc_->tutorials().TutorialNews->alpha(), 1);
  EXPECT_EQ(vc_->tutorials().TutorialLeaders->alpha(), 0);
  advance(0.4);
  EXPECT_FALSE(vc_->tutorials().TutorialLeaders->isEnabled());
  EXPECT_EQ(vc_->tutorials().HelpOkayButton->title(), "OKAY");
  EXPECT_FALSE(vc_->tutorials().TutorialLabel->text().empty());
}

}  // namespace
