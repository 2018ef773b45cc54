// The start-up leaderboard reply handed to the leaderboard screen before it is first opened,
// and the opening that refreshes it.
#include "SessionFixture.h"
#include "social/LeaderViewController.h"

namespace {

class LeadersHandoverTest : public orbtest::MainScreenFixture {};

TEST_F(LeadersHandoverTest, TheStartUpBoardIsThereBeforeTheFirstOpening) {
  startScreen();
  auto leaders = vc_->LeadersVC;
  ASSERT_NE(leaders, nullptr);
  EXPECT_FALSE(leaders->isViewLoaded());
  // The sample members by points, with the empty statement in its place.
  ASSERT_EQ(leaders->state().pointsData.size(), 4u);
  EXPECT_EQ(leaders->state().pointsData[0].text(),
            "STARGAZER>0>Watching the sky since 1997.>1250>101");
  EXPECT_EQ(leaders->state().pointsData[2].text(), "NIGHT OWL>2> >310>102");
  EXPECT_EQ(leaders->state().CheckinData.size(), 4u);
  EXPECT_EQ(leaders->state().SatsData.size(), 4u);

  vc_->menu().LeadersAction();
  advance(ui::kPresentDuration);
  ASSERT_TRUE(leaders->isViewLoaded());
  // The first opening shows the handed-over board at once and refreshes it.
  EXPECT_EQ(leaders->LeaderList->numberOfRows(0), 6);
  EXPECT_FALSE(leaders->Refresh->isEnabled());
  for (int i = 0; i < 40 && !leaders->Refresh->isEnabled(); ++i) {
    waitUntil([&] { return leaders->Refresh->isEnabled(); }, 0.25);
    advance(0.5);
  }
  EXPECT_TRUE(leaders->Refresh->isEnabled());
  EXPECT_EQ(leaders->livePollers(), 0);
}

}  // namespace
