// The account page as the real main screen runs it: the render filter reaches the catalogue
// request, and a login signs the member in on the main screen with the points total.
#include "common/Storage.h"
#include "main_screen/session/SessionFixture.h"

namespace {

class PageOnMainScreenTest : public orbtest::MainScreenFixture {
 protected:
  SupPageViewController& openPage() {
    startScreen();
    vc_->menu().ContactAction();
    advance(ui::kPresentDuration);
    return *vc_->SupPageVC;
  }
};

TEST_F(PageOnMainScreenTest, RenderFilterIsSavedAndReloadsTheCatalogue) {
  auto& page = openPage();
  ASSERT_TRUE(page.isViewLoaded());
  // The start-up's own catalogue request may still be on its way: it carries the old filter.
  const auto sentWith = [&](const std::string& filter) {
    size_t count = 0;
    for (const auto& request : service_.requestsFor(kCatalogueScript))
      count += request.json && request.json->value("renderFilter", nlohmann::json()) == filter;
    return count;
  };
  page.selectSetting("Set Satellites Shown");
  page.renderFilter.RenderFilterDefaultSwitch->userToggle();
  EXPECT_EQ(page.renderFilterString, "1>61");
  page.renderFilter.RenderFilterDismiss->sendTouchUpInside();
  EXPECT_EQ(vc_->feed().state().renderFilterString, "1>61");
  EXPECT_EQ(Storage::load("renderFilterString.txt"), "1>61");
  ASSERT_TRUE(waitUntil([&] { return sentWith("1>61") > 0; }));
  EXPECT_EQ(sentWith("1>61"), 1u) << "one reload";
}

TEST_F(PageOnMainScreenTest, LoginSignsInOnTheMainScreen) {
  service_.update([](localservice::ServiceData& data) {
    data.members.push_back({42, "VEGA", "Hello", "vega@example.org", 777, 7, 3});
    data.memberPasswords[42] = "pass-word-9";
  });
  auto& page = openPage();
  page.selectSetting("member");
  page.signIn.Username->setText("vega");
  page.signIn.Password->setText("pass-word-9");
  page.signIn.Login->sendTouchUpInside();
  ASSERT_TRUE(waitUntil([&] { return page.signIn.loginExchange.reply.has_value(); }));
  advance(0.25);
  advance(ui::kPresentDuration);
  EXPECT_EQ(vc_->session().state().myID, 42);
  EXPECT_EQ(vc_->session().state().myPoints, 777);
  EXPECT_EQ(vc_->LeadersVC->state().myName, "VEGA");
  EXPECT_EQ(Storage::load("myID.txt"), "42");
  EXPECT_EQ(page.myID, 42);
  EXPECT_EQ(vc_->presentedViewController(), nullptr);
  auto cell = std::dynamic_pointer_cast<SettingsCell>(page.SettingsList->cellForRow({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->SettingTitle->text(), "My Account");
}

}  // namespace
