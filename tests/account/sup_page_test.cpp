// The account page's part that the main screen relies on now: outlets, closing, the local
// sign-out and the render-filter rows.
#include <thread>

#include "account/SupPageViewController.h"
#include "support/ScreenTest.h"

namespace {

// Counts only applyLogout calls; the other delegate calls are accepted and ignored.
class RecordingLogin : public LoginDelegate {
 public:
  int logouts = 0;
  void applyLogin(const std::string&, const std::vector<std::string>&,
                  const std::vector<std::string>&, const std::vector<std::string>&,
                  const std::string&, int) override {}
  void applyLogout() override { ++logouts; }
  void setLeaderboardName(const std::string&) override {}
};

// A fresh, unpresented page is created for each test. Its delegate points at login_, which the
// fixture owns for the whole test.
class SupPageTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    page_ = std::make_shared<SupPageViewController>();
    page_->loginDelegate = &login_;
  }
  // The data source is set and reloaded only after presenting, so asks counts the page's later
  // reloads against a known starting value.
  void presentPage() {
    presentOverRoot(page_);
    page_->SettingsList->setDataSource(source_);
    page_->SettingsList->reloadData();
  }
  // LogOutWhileSignedIn checks that the email text and the numeric 120 survive logOut while the
  // other texts are emptied.
  void fillProfile() {
    page_->showMemberSummary(
        {"ada", "hello", "ada@example.org", "120", "4", "3", 120, "1", "2", "3"});
  }
  std::shared_ptr<SupPageViewController> page_;
  RecordingLogin login_;
  std::shared_ptr<orbtest::CountingSource> source_ = std::make_shared<orbtest::CountingSource>();
};

// Every listed outlet is null until the page is presented and bound afterwards. Presenting also
// fills nine settings rows starting with "member", sets the render filter text to "0" and leaves
// myID at -1.
TEST_F(SupPageTest, OutletsAreAbsentBeforeTheViewLoadsAndBoundAfter) {
  auto bound = [this] {
    auto& p = *page_;
    return std::vector<bool>{p.GoAway != nullptr,
                             p.SupportOuterView != nullptr,
                             p.SettingsList != nullptr,
                             p.ViewBlock != nullptr,
                             p.ViewBlock2 != nullptr,
                             p.support.RedirectPopup != nullptr,
                             p.settingsPane.ManualLocationButton != nullptr,
                             p.settingsPane.SettingsPaneBody != nullptr,
                             p.settingsPane.ContinuousLocationSwitch != nullptr,
                             p.settingsPane.JoystickSwitch != nullptr,
                             p.settingsPane.MapSatelliteButton != nullptr,
                             p.settingsPane.MapStreetViewButton != nullptr,
                             p.settingsPane.SettingsPaneDismiss != nullptr};
  };
  for (bool b : bound()) EXPECT_FALSE(b);
  root_->present(page_, true);
  for (bool b : bound()) EXPECT_TRUE(b);
  EXPECT_FALSE(platform::consoleContains("scene SupPage"));
  EXPECT_EQ(page_->settingsData.size(), 9u);
  EXPECT_EQ(page_->settingsData.front(), "member");
  EXPECT_EQ(page_->renderFilterString, "0");
  EXPECT_EQ(page_->myID, -1);
}

// Without outlets the press reports false and does nothing. Once the page is presented it reports
// true and dismisses the page.
TEST_F(SupPageTest, GoAwayDismissesAndDoesNothingWithoutTheOutlet) {
  EXPECT_FALSE(page_->pressGoAway());
  presentPage();
  EXPECT_TRUE(page_->pressGoAway());
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(SupPageTest, LogOutWhileSignedIn) {
  presentPage();
  fillProfile();
  page_->myID = 1234;
  const int asks = source_->asks;
  page_->logOut();
  EXPECT_EQ(page_->myID, -1);
  // Signing out from a real id reloads the list exactly once.
  EXPECT_EQ(source_->asks, asks + 1) << "the settings list shows the signed-out member row";
  const auto& p = page_->member.state();
  for (const auto* text :
       {&p.myName, &p.myPersonal, &p.myTP, &p.myTPrank, &p.myTC, &p.myTCrank, &p.mySS, &p.mySSrank})
    EXPECT_EQ(*text, "");
  EXPECT_EQ(p.myEmail, "ada@example.org");
  EXPECT_EQ(p.myPoints, 120);
  EXPECT_EQ(login_.logouts, 1);
}

// Both -1 and 0 count as signed out, so no reload happens, but the delegate is still told each
// time, giving 2 logouts.
TEST_F(SupPageTest, LogOutWhileSignedOutDoesNotReload) {
  presentPage();
  for (int id : {-1, 0}) {
    SCOPED_TRACE(id);
    page_->myID = id;
    const int asks = source_->asks;
    page_->logOut();
    EXPECT_EQ(page_->myID, -1);
    EXPECT_EQ(source_->asks, asks);
  }
  EXPECT_EQ(login_.logouts, 2);
}

// logOut does not need the view: it still resets myID and the profile and tells the delegate. With
// no delegate it skips that call.
TEST_F(SupPageTest, LogOutBeforeTheViewLoadsOrWithoutDelegate) {
  fillProfile();
  page_->myID = 5;
  page_->logOut();
  EXPECT_EQ(page_->myID, -1);
  EXPECT_EQ(page_->member.state().myName, "");
  EXPECT_EQ(login_.logouts, 1);
  page_->loginDelegate = nullptr;
  page_->logOut();
  EXPECT_EQ(login_.logouts, 1);
}

// Each row is "id>name>count", built from the same index of the three lists. For example, ids
// {"5"}, names {"A"} and counts {"120"} give "5>A>120", and each call replaces both the full and
// the filtered lists.
TEST_F(SupPageTest, SetRenderFilterListsBuildsAndReplacesRows) {
  page_->setRenderFilterLists({"A"}, {"5"}, {"120"}, {}, {}, {});
  EXPECT_EQ(page_->renderFilter.purposeData, (std::vector<std::string>{"5>A>120"}));
  EXPECT_EQ(page_->renderFilter.purposeDataFiltered, (std::vector<std::string>{"5>A>120"}));
  EXPECT_TRUE(page_->renderFilter.countryData.empty());

  page_->renderFilter.purposeDataFiltered = {"a filtered view"};
  page_->setRenderFilterLists({"Comms", "Debris"}, {"1", "61"}, {"10", "900"}, {"USA"}, {"3"},
                              {"4000"});
  const std::vector<std::string> purposes = {"1>Comms>10", "61>Debris>900"};
  EXPECT_EQ(page_->renderFilter.purposeData, purposes);
  EXPECT_EQ(page_->renderFilter.purposeDataFiltered, purposes);
  EXPECT_EQ(page_->renderFilter.countryData, (std::vector<std::string>{"3>USA>4000"}));
  EXPECT_EQ(page_->renderFilter.countryDataFiltered, (std::vector<std::string>{"3>USA>4000"}));

  // Short name or count lists never crash; the ids decide the rows.
  page_->setRenderFilterLists({}, {"9"}, {}, {"X"}, {}, {"1"});
  // The ids decide the rows: id "9" with no name or count gives "9>>", while the country name and
  // count with no ids give no rows at all.
  EXPECT_EQ(page_->renderFilter.purposeData, (std::vector<std::string>{"9>>"}));
  EXPECT_TRUE(page_->renderFilter.countryData.empty());
}

// A call from another thread changes nothing right away. The change arrives later through the main
// queue, which waitUntil lets run.
TEST_F(SupPageTest, SetRenderFilterListsFromANetworkThreadLandsOnTheMainQueue) {
  std::thread worker(
      [page = page_] { page->setRenderFilterLists({"A"}, {"5"}, {"1"}, {}, {}, {}); });
  worker.join();
  EXPECT_TRUE(page_->renderFilter.purposeData.empty()) << "not changed from the other thread";
  ASSERT_TRUE(waitUntil([this] { return !page_->renderFilter.purposeData.empty(); }));
  EXPECT_EQ(page_->renderFilter.purposeData, (std::vector<std::string>{"5>A>1"}));
}

}  // namespace
