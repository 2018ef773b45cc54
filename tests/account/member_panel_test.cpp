// The member panel: labels and titles, the statistics refresh, profile changes with their
// checks and replies, the title popup and signing out.
#include <algorithm>

#include "AccountFixture.h"
#include "platform/window/TextPainter.h"

namespace {

constexpr const char* kStats = "appMyAccUpdate.php";
constexpr const char* kUpdate = "appUpdateNew.php";
// Interval handed to settle and advance. Replies are picked up by a poll, so a reply that has
// already arrived still waits for up to this much advanced time before the page acts on it.
constexpr double kPoll = 0.5;

// Before each case the service holds member 5 with password current-pw and 150 points. The page is
// presented with that member and a three-rung ladder, so update requests without a script are
// answered from the stored member.
class MemberPanelTest : public orbtest::AccountPageTest {
 protected:
  void SetUp() override {
    AccountPageTest::SetUp();
    addMember(5, "bob", "bob@x.io", "current-pw", 150);
    presentPage();
    // The member and the ladder as the main screen's start-up hands them over.
    page_->setMemberId(5);
    page_->showMemberSummary(bob(150));
    // Four parallel lists: title names, minimum points, descriptions and links, where index i of
    // each belongs to rung i. With minimums 0, 100 and 500, bob's 150 points make him Navigator,
    // 350 short of Commander.
    page_->setTitleLadder(
        {{"Cadet", "Navigator", "Commander"},
         {0, 100, 500},
         {"first", "second", "third"},
         {"https://orbelune.example/t1", "https://orbelune.example/t2", "javascript:alert(1)"}});
  }
  // The member's account data with a points total.
  static MemberSummary bob(int points) {
    // Points appear twice, once as text for the total label and once as a number for the title
    // rule. The three trailing strings are what the rank labels show until a refresh replaces
    // them.
    return {"bob", "hi",   "bob@x.io",       std::to_string(points), "3",
            "2",   points, "PLEASE REFRESH", "PLEASE REFRESH",       "PLEASE REFRESH"};
  }
  // Change types as the expectations use them: "0" is the username, "1" the personal statement,
  // "2" the password and "3" the email. The password argument is the current one the service
  // checks.
  void update(const std::string& type, const std::string& content,
              const std::string& password = "current-pw") {
    page_->member.openUpdatePopup(type);
    page_->member.MemberUpdateContent->setText(content);
    page_->member.MemberUpdatePassword->setText(password);
    page_->member.UpdateButton->sendTouchUpInside();
  }
};

TEST_F(MemberPanelTest, TitleRuleInLabelsAndPopup) {
  struct Case {
    int points;
    std::string title, upcoming, image;
  };
  // The title is the highest rung whose minimum is at or below the points, and the upcoming line
  // is the next minimum minus the points. For example 99 gives 100 - 99 = 1 point to Navigator,
  // while exactly 100 already counts as Navigator with 500 - 100 = 400 to go. The image number is
  // the rung's position plus one.
  const Case cases[] = {
      {150, "Navigator", "NEXT PROMOTION IN 350 POINTS:\nCommander", "title2.jpg"},
      {100, "Navigator", "NEXT PROMOTION IN 400 POINTS:\nCommander", "title2.jpg"},
      {99, "Cadet", "NEXT PROMOTION IN 1 POINTS:\nNavigator", "title1.jpg"},
      // A member at the top sees the top title, with no promotion ahead.
      {500, "Commander", "", "title3.jpg"},
      {900, "Commander", "", "title3.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    page_->showMemberSummary(bob(c.points));
    page_->member.showMemberPopup();
    EXPECT_EQ(page_->member.MemberTitle->text(), "TITLE: " + c.title);
    // Counting first lets the wait below look only at requests sent after the tap, so a picture
    // fetched by an earlier case cannot satisfy it.
    const size_t sentBefore = service_.requests().size();
    page_->member.TitleMoreButton->sendTouchUpInside();
    EXPECT_EQ(page_->member.TitleMoreTitle->text(), c.title);
    EXPECT_EQ(page_->member.TitleMoreUpcoming->text(), c.upcoming);
    EXPECT_FALSE(page_->member.TitleMorePopup->isHidden());
    // Other requests of the page may land after the picture's, so look at all sent since.
    ASSERT_TRUE(waitUntil([&] {
      const auto r = service_.requests();
      // The min clamps the start to the list's end, so begin() plus the offset never runs past
      // end() if the request list is shorter than before.
      return std::any_of(r.begin() + static_cast<std::ptrdiff_t>(std::min(sentBefore, r.size())),
                         r.end(),
                         [&](const auto& q) { return q.path == "resources/app/" + c.image; });
    }));
    page_->member.TitleMoreDismiss->sendTouchUpInside();
    // Lets the dismiss fade finish before the next case reopens the same popup.
    advance(0.2);
  }
  // The top title's link is not one the opener takes.
  page_->member.TitleMoreLearn->sendTouchUpInside();
  EXPECT_TRUE(opened_.empty());
  // 120 points falls on rung 1 (100 ≤ 120 < 500), so the popup now holds the second link, and only
  // that one reaches the opener.
  page_->showPoints(120);
  page_->member.showTitlePopup();
  page_->member.TitleMoreLearn->sendTouchUpInside();
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://orbelune.example/t2"}));

  // An empty ladder fills the labels and leaves the title line alone.
  page_->setTitleLadder({});
  page_->showMemberSummary(bob(7));
  page_->member.fillMemberLabels();
  // The title line still shows the last rung computed from the old ladder (Commander), even though
  // 7 points would be Cadet, while the points label follows the new summary.
  EXPECT_EQ(page_->member.MemberTitle->text(), "TITLE: Commander");
  EXPECT_EQ(page_->member.MemberTP->text(), "TOTAL POINTS: 7");
}

TEST_F(MemberPanelTest, StatsRefreshIsShownAndKept) {
  page_->member.showMemberPopup();
  EXPECT_EQ(page_->member.MemberTPrank->text(), "RANK: PLEASE REFRESH");
  // The reply is six '>'-separated numbers. Going by the labels, they are total points, check-ins
  // and satellites seen, followed by the rank of each in the same order.
  service_.addScript(kStats, [](const localservice::ServiceRequest&, localservice::ServiceData&) {
    return localservice::ServiceReply::text("620>3>5>7>9>11");
  });
  page_->member.MyAccUpdate->sendTouchUpInside();
  // Both controls that start a refresh are disabled while the exchange is out, so a second tap
  // cannot start a second request.
  EXPECT_FALSE(page_->member.Header->isEnabled());
  EXPECT_FALSE(page_->member.MyAccUpdate->isEnabled());
  settle(page_->member.state().statsExchange, kPoll);
  EXPECT_EQ(page_->member.MemberTP->text(), "TOTAL POINTS: 620");
  EXPECT_EQ(page_->member.MemberTPrank->text(), "RANK: 7");
  EXPECT_EQ(page_->member.MemberTC->text(), "TOTAL CHECK-INS: 3");
  EXPECT_EQ(page_->member.MemberTCrank->text(), "RANK: 9");
  EXPECT_EQ(page_->member.MemberSS->text(), "DISTINCT SATS SEEN: 5");
  EXPECT_EQ(page_->member.MemberSSrank->text(), "RANK: 11");
  // The new total of 620 passes the 500 minimum, so the title moves up, and myPoints is updated
  // for later title popups.
  EXPECT_EQ(page_->member.MemberTitle->text(), "TITLE: Commander");
  EXPECT_EQ(page_->member.state().myPoints, 620);
  EXPECT_TRUE(page_->member.Header->isEnabled());
  EXPECT_TRUE(page_->member.MyAccUpdate->isEnabled());
  page_->member.closeMemberPopup();
  advance(0.2);
  page_->member.showMemberPopup();
  // Reopening the popup must not restore the summary's PLEASE REFRESH or 150 values.
  EXPECT_EQ(page_->member.MemberTPrank->text(), "RANK: 7") << "the refreshed values are kept";
  EXPECT_EQ(page_->member.MemberTP->text(), "TOTAL POINTS: 620");
}

TEST_F(MemberPanelTest, EveryStatLineFitsOnItsLabelBeforeAndAfterRefresh) {
  window::TextPainter painter;
  const auto overflowing = [&] {
    std::vector<std::string> cut;
    for (const auto& label :
         {page_->member.MemberTP, page_->member.MemberTPrank, page_->member.MemberTC,
          page_->member.MemberTCrank, page_->member.MemberSS, page_->member.MemberSSrank}) {
      // Each label's text is measured with its own font and colour and compared with its frame.
      // Any label that is too wide or too tall is collected by its text, so a failure names the
      // line that is cut.
      const ui::Size size = painter.measure(
          window::plainRuns(label->text(), label->font(), label->textColor()), 0, {});
      if (size.width > label->frame().width || size.height > label->frame().height)
        cut.push_back(label->text());
    }
    return cut;
  };
  page_->member.showMemberPopup();
  ASSERT_EQ(page_->member.MemberTPrank->text(), "RANK: PLEASE REFRESH");
  EXPECT_EQ(overflowing(), std::vector<std::string>{});
  // The longest figures the service gives.
  service_.addScript(kStats, [](const localservice::ServiceRequest&, localservice::ServiceData&) {
    // Ten digits for each figure: the largest value of a 32-bit signed int.
    return localservice::ServiceReply::text(
        "2147483647>2147483647>2147483647>2147483647>2147483647>2147483647");
  });
  page_->member.MyAccUpdate->sendTouchUpInside();
  settle(page_->member.state().statsExchange, kPoll);
  ASSERT_EQ(page_->member.MemberSSrank->text(), "RANK: 2147483647");
  EXPECT_EQ(overflowing(), std::vector<std::string>{});
}

TEST_F(MemberPanelTest, StatsFailuresReenableAndChangeNothing) {
  page_->member.showMemberPopup();
  // An empty reply, a non-numeric one and one with two fields instead of six all count as
  // failures. Each must leave the total at 150 and give the Header back; the Header starts the
  // same refresh as MyAccUpdate.
  for (const std::string reply : {"", "abc", "1>2"}) {
    SCOPED_TRACE(reply);
    service_.addScript(kStats,
                       [reply](const localservice::ServiceRequest&, localservice::ServiceData&) {
                         return localservice::ServiceReply::text(reply);
                       });
    page_->member.Header->sendTouchUpInside();
    settle(page_->member.state().statsExchange, kPoll);
    EXPECT_EQ(page_->member.MemberTP->text(), "TOTAL POINTS: 150");
    EXPECT_TRUE(page_->member.Header->isEnabled());
  }
  service_.dropConnection(kStats);
  page_->member.Header->sendTouchUpInside();
  settle(page_->member.state().statsExchange, kPoll);
  EXPECT_TRUE(page_->member.Header->isEnabled());
  // A dropped connection also undoes the dimming that the refresh applied to MyAccUpdate.
  EXPECT_DOUBLE_EQ(page_->member.MyAccUpdate->alpha(), 1);
}

TEST_F(MemberPanelTest, UpdateChecksSendNothing) {
  struct Case {
    std::string type, content, message;
  };
  // The same email as the current one is refused. Names are cleaned before their length is checked
  // (a later case keeps "bob the builder" as "bobthebuilder"), so "a b" and "a>|b" both end up too
  // short. "abcde" is five characters, under the password minimum.
  const Case cases[] = {
      {"3", "bob@x.io", "THAT'S YOUR CURRENT EMAIL"},
      {"0", "a b", "LONGER USERNAME NEEDED"},
      {"0", "a>|b", "LONGER USERNAME NEEDED"},
      {"2", "abcde", "LONGER PASSWORD NEEDED"},
      {"3", "x@y", "VALID EMAIL NEEDED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.content);
    update(c.type, c.content);
    EXPECT_EQ(page_->member.MemberUpdateError->text(), c.message);
    EXPECT_EQ(page_->member.MemberUpdateError->textColor(), ui::Color::red());
    EXPECT_TRUE(page_->member.UpdateButton->isEnabled());
  }
  // None of the refused changes reaches the service, and the button stays usable for a corrected
  // entry.
  EXPECT_EQ(service_.requestCount(kUpdate), 0u);
}

TEST_F(MemberPanelTest, UpdateRepliesTable) {
  struct Case {
    std::string reply, message;
    bool closes;
  };
  // Only "1" closes the popup. An unknown reply such as "zzz" leaves the error label as it was,
  // which is why each case first sets it to "CURRENT PASSWORD". Every reply, known or not, gives
  // the button back at full alpha.
  const Case cases[] = {
      {"-1", "INCORRECT PASSWORD", false}, {"0", "USERNAME TAKEN", false},
      {"2", "PERSONAL TOO LONG", false},   {"3", "EMAIL ALREADY REGISTERED", false},
      {"zzz", "CURRENT PASSWORD", false},  {"1", "CURRENT PASSWORD", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    service_.addScript(kUpdate, [reply = c.reply](const localservice::ServiceRequest&,
                                                  localservice::ServiceData&) {
      return localservice::ServiceReply::text(reply);
    });
    page_->member.MemberUpdateError->setText("CURRENT PASSWORD");
    update("1", "new statement");
    // Disabled as soon as the request leaves, before any reply.
    EXPECT_FALSE(page_->member.UpdateButton->isEnabled());
    settle(page_->member.state().updateExchange, kPoll);
    // Lets the closing fade finish, so isHidden reflects whether the popup closed.
    advance(0.2);
    EXPECT_EQ(page_->member.MemberUpdateError->text(), c.message);
    EXPECT_TRUE(page_->member.UpdateButton->isEnabled());
    EXPECT_DOUBLE_EQ(page_->member.UpdateButton->alpha(), 1);
    EXPECT_EQ(page_->member.MemberUpdatePopup->isHidden(), c.closes);
  }
  // The last case succeeded, so only its change is kept in state and shown in the label.
  EXPECT_EQ(page_->member.state().myPersonal, "new statement");
  EXPECT_EQ(page_->member.MemberPersonal->text(), "MY PERSONAL: new statement");
}

TEST_F(MemberPanelTest, SuccessfulChangesAreKept) {
  update("0", "bob the builder");
  settle(page_->member.state().updateExchange, kPoll);
  EXPECT_EQ(page_->member.state().myName, "bobthebuilder");
  EXPECT_EQ(page_->member.MemberName->text(), "bobthebuilder");
  // The main screen receives the cleaned name once, for its leaderboard.
  EXPECT_EQ(main_.leaderboardNames, (std::vector<std::string>{"bobthebuilder"}));
  page_->member.openUpdatePopup("0");
  // Reopening the username popup prefills the current name.
  EXPECT_EQ(page_->member.MemberUpdateContent->text(), "bobthebuilder");
  page_->member.MemberUpdateCancel->sendTouchUpInside();

  update("1", "");
  settle(page_->member.state().updateExchange, kPoll);
  // An empty statement is stored empty but shown as NONE.
  EXPECT_EQ(page_->member.MemberPersonal->text(), "MY PERSONAL: NONE");
  EXPECT_EQ(page_->member.state().myPersonal, "");

  update("3", "new@x.io");
  settle(page_->member.state().updateExchange, kPoll);
  EXPECT_EQ(page_->member.state().myEmail, "new@x.io");
  // The contact address is rebuilt from the new email, with '@' percent-encoded, and still carries
  // the earlier name change.
  EXPECT_NE(page_->contactPageAddress().find("email=new%40x.io"), std::string::npos);
  EXPECT_NE(page_->contactPageAddress().find("name=bobthebuilder"), std::string::npos);

  update("2", "brand-new-pw");
  // updateHold keeps a change while its reply is awaited, but a new password is never put there.
  EXPECT_EQ(page_->member.state().updateHold, "") << "a new password is not kept";
  settle(page_->member.state().updateExchange, kPoll);
  // A successful password change clears both fields, so neither password stays on screen.
  EXPECT_EQ(page_->member.MemberUpdatePassword->text(), "");
  EXPECT_EQ(page_->member.MemberUpdateContent->text(), "");
  // The service took the new password: the old one no longer works.
  update("1", "x", "current-pw");
  settle(page_->member.state().updateExchange, kPoll);
  EXPECT_EQ(page_->member.MemberUpdateError->text(), "INCORRECT PASSWORD");
  EXPECT_FALSE(platform::consoleContains("brand-new-pw"));
  EXPECT_FALSE(platform::consoleContains("current-pw"));
}

TEST_F(MemberPanelTest, CancelNeverSwallowsAReplyOnItsWay) {
  // The held request stays at the service until release, so the cancel below happens while the
  // change is still in flight.
  service_.hold(kUpdate);
  update("1", "statement on its way");
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kUpdate) == 1; }));
  page_->member.MemberUpdateCancel->sendTouchUpInside();
  EXPECT_EQ(page_->member.MemberUpdatePassword->text(), "") << "the typed password is not kept";
  page_->secondDimmingTap();
  service_.release(kUpdate);
  ASSERT_TRUE(waitUntil([&] { return page_->member.state().updateExchange.reply.has_value(); }));
  // This cancel comes after the reply has landed in updateExchange but before the poll has applied
  // it; the poll must still apply the change and re-enable the button.
  page_->member.MemberUpdateCancel
      ->sendTouchUpInside();  // a tap while the reply waits for the poll
  advance(kPoll);
  EXPECT_TRUE(page_->member.UpdateButton->isEnabled());
  EXPECT_EQ(page_->member.state().myPersonal, "statement on its way");
}

TEST_F(MemberPanelTest, UpdateTransportErrorReenables) {
  service_.dropConnection(kUpdate);
  update("1", "anything");
  settle(page_->member.state().updateExchange, kPoll);
  EXPECT_EQ(page_->member.MemberUpdateError->text(), "NETWORK ERROR - PLEASE TRY AGAIN");
  EXPECT_TRUE(page_->member.UpdateButton->isEnabled());
  // The exchange is marked not out after the failure, so a further update can be sent.
  EXPECT_FALSE(page_->member.state().updateExchange.out);
}

TEST_F(MemberPanelTest, LogoutConfirmAndLogOut) {
  page_->member.showMemberPopup();
  page_->member.LogoutButton->sendTouchUpInside();
  EXPECT_FALSE(page_->member.LogoutConfirm->isHidden());
  page_->member.LogoutNo->sendTouchUpInside();
  advance(0.2);
  EXPECT_TRUE(page_->member.LogoutConfirm->isHidden());
  // Answering No leaves the member signed in.
  EXPECT_EQ(page_->myID, 5);
  page_->member.LogoutButton->sendTouchUpInside();
  page_->member.LogoutYes->sendTouchUpInside();
  advance(0.2);
  // Logging out sets the id to -1 and clears the name, but the email and points stay in state. The
  // main screen is told exactly once.
  EXPECT_EQ(page_->myID, -1);
  EXPECT_EQ(page_->member.state().myName, "");
  EXPECT_EQ(page_->member.state().myEmail, "bob@x.io");
  EXPECT_EQ(page_->member.state().myPoints, 150);
  EXPECT_EQ(main_.logouts, 1);
  EXPECT_TRUE(page_->member.MemberPopup->isHidden());
  EXPECT_TRUE(page_->ViewBlock->isHidden());
}

}  // namespace
