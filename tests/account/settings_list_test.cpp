// The page's shell: the nine settings rows and their taps, the contact address, closing by
// swipe, the dimming views' close actions and the popup fade.
#include "AccountFixture.h"

namespace {

// Every case starts with the page presented and nothing else set.
class SettingsListTest : public orbtest::AccountPageTest {
 protected:
  void SetUp() override {
    AccountPageTest::SetUp();
    presentPage();
  }
  std::string rowTitle(int row) {
    auto cell = std::dynamic_pointer_cast<SettingsCell>(page_->SettingsList->cellForRow({0, row}));
    return cell && cell->SettingTitle ? cell->SettingTitle->text() : "<none>";
  }
  void tapRow(const std::string& key) {
    // Rows are found by their key, not their position, and every row whose key matches is
    // selected.
    for (size_t i = 0; i < page_->settingsData.size(); ++i)
      if (page_->settingsData[i] == key)
        page_->SettingsList->userSelectRow({0, static_cast<int>(i)});
  }
  // A view counts as shown only when it is not hidden and its alpha is above zero, since a fade
  // can leave a view unhidden at zero alpha.
  bool shown(const std::shared_ptr<ui::View>& v) { return !v->isHidden() && v->alpha() > 0; }
};

TEST_F(SettingsListTest, NineRowsOfHeight54) {
  EXPECT_EQ(page_->SettingsList->numberOfRows(0), 9);
  EXPECT_DOUBLE_EQ(page_->SettingsList->rectForRow({0, 8}).height, 54);
  // Rows are 54 tall with nothing between them, so row 8 starts at 8 × 54 = 432.
  EXPECT_DOUBLE_EQ(page_->SettingsList->rectForRow({0, 8}).y, 8 * 54);
  EXPECT_EQ(rowTitle(0), "Create An Account / Login");
  EXPECT_EQ(rowTitle(1), "Set Satellites Shown");
  EXPECT_EQ(rowTitle(8), "Report Issue / Request Feature");
  page_->myID = 5;
  page_->SettingsList->reloadData();
  EXPECT_EQ(rowTitle(0), "My Account");
}

TEST_F(SettingsListTest, MemberRowByIdAndName) {
  struct Case {
    int id;
    std::string name;
    bool login, member;
  };
  // Id 0 is treated like -1 and opens the login popup. A positive id with an empty name opens
  // nothing, and the dimming view stays down. Only a positive id with a name opens the member
  // popup.
  const Case cases[] = {{-1, "", true, false},
                        {0, "ada", true, false},
                        {5, "", false, false},
                        {5, "ada", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.name);
    page_->myID = c.id;
    page_->showMemberSummary(orbtest::profileOf(c.name));
    tapRow("member");
    advance(0.2);
    EXPECT_EQ(shown(page_->signIn.LoginPopup), c.login);
    EXPECT_EQ(shown(page_->member.MemberPopup), c.member);
    EXPECT_EQ(shown(page_->ViewBlock), c.login || c.member);
    // The dimming view rises to 0.7 alpha whenever either popup opens.
    EXPECT_DOUBLE_EQ(page_->ViewBlock->alpha(), c.login || c.member ? 0.7 : 0);
    page_->dimmingTap();
    advance(0.2);
    EXPECT_FALSE(shown(page_->ViewBlock));
  }
}

TEST_F(SettingsListTest, TapsMatchOnTheKeyNotThePosition) {
  page_->settingsData = {"Globe Settings", "no such row", "Donate To Support The App",
                         "Write A Review"};
  page_->SettingsList->reloadData();
  // A key matching no known setting does nothing: no link opens and the main screen gets no call.
  page_->SettingsList->userSelectRow({0, 1});
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(main_.calls.empty());
  page_->SettingsList->userSelectRow({0, 0});
  EXPECT_EQ(page_->settingsPane.SettingsPaneBody->text(),
            "SELECT HOW YOU WOULD LIKE THE GLOBE TO LOOK");
  page_->SettingsList->userSelectRow({0, 2});
  page_->SettingsList->userSelectRow({0, 3});
  EXPECT_EQ(opened_,
            (std::vector<std::string>{"https://orbelune.example/donate",
                                      "https://orbelune.example/store?action=write-review"}));
  EXPECT_EQ(root_->presentedViewController(), page_) << "the page stays open";
}

TEST_F(SettingsListTest, ContactAddressFollowsTheProfile) {
  const std::string base = service_.baseUrl() + "olcontact";
  // With no profile the query is empty. The email comes first with a trailing '&', and the name is
  // added only when present.
  EXPECT_EQ(page_->contactPageAddress(), base + "?");
  page_->showMemberSummary(orbtest::profileOf("", "a b@x.io"));
  EXPECT_EQ(page_->contactPageAddress(), base + "?email=a%20b%40x.io&");
  page_->showMemberSummary(orbtest::profileOf("Zo\xC3\xAB&co", "a b@x.io"));
  // Percent-encoding covers spaces, '@', '&' and each byte of non-ASCII characters.
  EXPECT_EQ(page_->contactPageAddress(), base + "?email=a%20b%40x.io&name=Zo%C3%AB%26co");
}

TEST_F(SettingsListTest, DownwardSwipeClosesSidewaysDoesNot) {
  // Left, right and up swipes are all ignored, so the page stays presented.
  for (auto direction :
       {ui::SwipeDirection::Left, ui::SwipeDirection::Right, ui::SwipeDirection::Up}) {
    ui::SwipeGestureRecognizer swipe(direction);
    page_->respondToSwipeGesture(swipe);
  }
  EXPECT_EQ(root_->presentedViewController(), page_);
  const auto& recognizers = page_->GoAway->gestureRecognizers();
  ASSERT_EQ(recognizers.size(), 1u);
  // The single recognizer on GoAway is what dismisses the page.
  recognizers[0]->fire();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(SettingsListTest, DimmingTapsPressTheirCloseButtonsInOrder) {
  std::vector<std::string> pressed;
  for (const auto& [name, button] :
       std::vector<std::pair<std::string, std::shared_ptr<ui::Button>>>{
           {"LogoutNo", page_->member.LogoutNo},
           {"MemberUpdateCancel", page_->member.MemberUpdateCancel},
           {"TitleMoreDismiss", page_->member.TitleMoreDismiss},
           {"ThanksPopupOkay", page_->support.ThanksPopupOkay},
           {"SuggestionPopupCancel", page_->support.SuggestionPopupCancel},
           {"RedirectNo", page_->support.RedirectNo},
           {"closeAcc", page_->closeAcc},
           {"PasswordRecoveryDismiss", page_->signIn.PasswordRecoveryDismiss}})
    button->addAction([&pressed, name = name] { pressed.push_back(name); });
  // ViewBlock presses seven close buttons in this fixed order; PasswordRecoveryDismiss is left to
  // ViewBlock2.
  page_->ViewBlock->gestureRecognizers().at(0)->fire();
  EXPECT_EQ(pressed, (std::vector<std::string>{"LogoutNo", "MemberUpdateCancel", "TitleMoreDismiss",
                                               "ThanksPopupOkay", "SuggestionPopupCancel",
                                               "RedirectNo", "closeAcc"}));
  pressed.clear();
  page_->signIn.Username->becomeFirstResponder();
  // ViewBlock2 presses the password-recovery dismiss first, then the member popup's three closers,
  // and it also ends editing in the username field.
  page_->ViewBlock2->gestureRecognizers().at(0)->fire();
  EXPECT_EQ(pressed, (std::vector<std::string>{"PasswordRecoveryDismiss", "LogoutNo",
                                               "MemberUpdateCancel", "TitleMoreDismiss"}));
  EXPECT_FALSE(page_->signIn.Username->isFirstResponder());
}

TEST_F(SettingsListTest, FadeHelpers) {
  // A hidden popup closed again stays hidden; a popup shown again before the hide stays shown.
  account::fadeOutAndHide({page_->AckPopup}, 0.2);
  advance(0.2);
  EXPECT_TRUE(page_->AckPopup->isHidden());
  page_->showAckPopup();
  advance(0.2);
  EXPECT_TRUE(shown(page_->AckPopup));
  page_->closeAcc->sendTouchUpInside();
  // Reshowing 0.1 s into a 0.2 s fade must cancel the pending hide, keeping both the popup and the
  // dimming at 0.7.
  advance(0.1);
  page_->showAckPopup();
  advance(0.2);
  EXPECT_TRUE(shown(page_->AckPopup));
  EXPECT_DOUBLE_EQ(page_->ViewBlock->alpha(), 0.7);
  page_->closeAcc->sendTouchUpInside();
  advance(0.2);
  EXPECT_TRUE(page_->AckPopup->isHidden());
  EXPECT_TRUE(page_->ViewBlock->isHidden());
}

TEST_F(SettingsListTest, SwitchesAreDrawnAtThreeQuarters) {
  for (const auto& s :
       {page_->renderFilter.RenderFilterDefaultSwitch, page_->settingsPane.ContinuousLocationSwitch,
        page_->renderFilter.ShowAllLEO, page_->settingsPane.JoystickSwitch})
    EXPECT_DOUBLE_EQ(s->scale(), 0.75);
  // Apart from the switch scale, the sign-in password masks its input, and two fields carry their
  // placeholders.
  EXPECT_TRUE(page_->signIn.Password->isSecureTextEntry());
  EXPECT_EQ(page_->signIn.Username->placeholder(), "USERNAME/EMAIL");
  EXPECT_EQ(page_->support.SuggestionPopupEmail->placeholder(), "CONTACT INFO IF NEEDED");
}

}  // namespace
