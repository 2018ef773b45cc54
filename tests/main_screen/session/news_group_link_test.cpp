// A news article's group link, as the main screen carries it out: the news screen closes and the
// list screen jumps to the group.
#include "main_screen/session/SessionFixture.h"

namespace {

class NewsGroupLinkTest : public orbtest::MainScreenFixture {
 protected:
  void SetUp() override {
    MainScreenFixture::SetUp();
    startScreen();
  }
};

TEST_F(NewsGroupLinkTest, ClosesTheNewsScreenAndJumpsToTheGroupInTheListScreen) {
  vc_->menu().News->sendTouchUpInside();
  advance(ui::kPresentDuration);
  ASSERT_EQ(vc_->presentedViewController(), vc_->NewsPageVC);
  const int jumps = vc_->SatListVC->modes.groupWaitNumber;

  vc_->goToGroupFromNews("1", 3);
  advance(ui::kPresentDuration);
  EXPECT_EQ(vc_->presentedViewController(), nullptr);
  EXPECT_GT(vc_->SatListVC->modes.groupWaitNumber, jumps);

  // With the news screen closed already there is nothing to close; the jump still happens.
  const int before = vc_->SatListVC->modes.groupWaitNumber;
  vc_->goToGroupFromNews("52", 2);
  EXPECT_GT(vc_->SatListVC->modes.groupWaitNumber, before);
}

}  // namespace
