// The member panel: the profile labels and title, the statistics refresh, profile changes, the
// title popup and signing out.
#include "account/PageExchange.h"
#include "account/SupPageViewController.h"
#include "common/EmailAddress.h"
#include "common/ImageLoading.h"
#include "common/ScreenActions.h"
#include "common/TextClusters.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"

namespace {

constexpr const char* kStatsScript = "appMyAccUpdate.php";
constexpr const char* kUpdateScript = "appUpdateNew.php";
constexpr double kMemberPoll = 0.5;
constexpr double kButtonFade = 0.2;
constexpr const char* kNetworkErrorText = "NETWORK ERROR - PLEASE TRY AGAIN";

using Page = SupPageViewController;

}  // namespace

account::TitleLadder SupPageViewController::ladder() const {
  return {TitleString, TitleDescription, TitleLink, TitleStartMark};
}

void SupPageViewController::showTitleLine(int64_t points) {
  const auto standing = account::titleStanding(ladder(), points);
  if (standing && MemberTitle) MemberTitle->setText("TITLE: " + standing->title);
}

void SupPageViewController::fillMemberLabels() {
  if (myName.empty()) return;
  if (MemberName) MemberName->setText(myName);
  if (const auto points = account::wholeInt(myTP)) showTitleLine(*points);
  if (MemberPersonal) MemberPersonal->setText("MY PERSONAL: " + myPersonal);
  if (MemberTP) MemberTP->setText("TOTAL POINTS: " + myTP);
  if (MemberTPrank) MemberTPrank->setText("RANK: " + myTPrank);
  if (MemberTC) MemberTC->setText("TOTAL CHECK-INS: " + myTC);
  if (MemberTCrank) MemberTCrank->setText("RANK: " + myTCrank);
  if (MemberSS) MemberSS->setText("DISTINCT SATS SEEN: " + mySS);
  if (MemberSSrank) MemberSSrank->setText("RANK: " + mySSrank);
}

void SupPageViewController::showMemberPopup() {
  if (MemberPopup) MemberPopup->setHidden(false);
  if (ViewBlock) ViewBlock->setHidden(false);
  fillMemberLabels();
  account::showPopup(MemberPopup, ViewBlock, PopupAnimate);
}

void SupPageViewController::closeMemberPopup() {
  account::fadeOutAndHide({ViewBlock, MemberPopup}, PopupAnimate);
}

// --- Statistics ----------------------------------------------------------------------------------

void SupPageViewController::refreshMemberStats() {
  if (statsExchange.out) return;
  if (!account::sendExchange(account::exchangeOf(sharedAs<Page>(), statsExchange), kStatsScript,
                             {{"userID", std::to_string(myID)}}, false))
    return;
  for (const auto& button : {Header, MyAccUpdate}) {
    if (!button) continue;
    button->setEnabled(false);
    ui::animate(kButtonFade, [&] { button->setAlpha(0.5); });
  }
  std::weak_ptr<Page> weak = sharedAs<Page>();
  account::awaitExchange(account::exchangeOf(sharedAs<Page>(), statsExchange), kMemberPoll,
                         [weak](const net::Response& reply) {
                           if (auto page = weak.lock()) page->showStatsReply(reply);
                         });
}

void SupPageViewController::showStatsReply(const net::Response& reply) {
  for (const auto& button : {MyAccUpdate, Header}) account::restoreButton(button, true);
  if (!account::usableReply(reply)) return;
  const auto stats = account::readStatsReply(reply.data);
  if (!stats) {
    platform::consoleError("error: statistics reply not in the documented form");
    return;
  }
  if (MemberTP) MemberTP->setText("TOTAL POINTS: " + stats->points);
  myPoints = stats->pointsValue;
  showTitleLine(stats->pointsValue);
  if (MemberTPrank) MemberTPrank->setText("RANK: " + stats->pointsRank);
  if (MemberTC) MemberTC->setText("TOTAL CHECK-INS: " + stats->checkIns);
  if (MemberTCrank) MemberTCrank->setText("RANK: " + stats->checkInsRank);
  if (MemberSS) MemberSS->setText("DISTINCT SATS SEEN: " + stats->satellitesSeen);
  if (MemberSSrank) MemberSSrank->setText("RANK: " + stats->satellitesSeenRank);
  // Kept, so the next opening of the panel shows them again.
  myTP = stats->points;
  myTC = stats->checkIns;
  mySS = stats->satellitesSeen;
  myTPrank = stats->pointsRank;
  myTCrank = stats->checkInsRank;
  mySSrank = stats->satellitesSeenRank;
}

// --- Profile changes -----------------------------------------------------------------------------

void SupPageViewController::openUpdatePopup(const std::string& updateType) {
  if (MemberUpdateContent) MemberUpdateContent->becomeFirstResponder();
  std::string label, content;
  if (updateType == "0") {
    label = "UPDATE USERNAME BELOW";
    content = myName;
  } else if (updateType == "1") {
    label = "UPDATE PERSONAL BELOW";
    content = myPersonal;
  } else if (updateType == "3") {
    label = myEmail.empty() ? "ADD AN EMAIL BELOW" : "UPDATE EMAIL BELOW";
    content = myEmail;
  } else {
    label = "UPDATE PASSWORD BELOW";
  }
  if (UpdateLabel) UpdateLabel->setText(label);
  if (MemberUpdateContent) MemberUpdateContent->setText(content);
  type = updateType;
  account::showPopup(MemberUpdatePopup, ViewBlock2, PopupAnimate);
}

void SupPageViewController::updateProfile() {
  if (updateExchange.out) return;
  if (UpdateButton) {
    UpdateButton->setEnabled(false);
    UpdateButton->setAlpha(0.5);
  }
  const std::string typed = MemberUpdateContent ? MemberUpdateContent->text() : "";
  std::string content = typed;
  std::string problem;
  if (type == "0") {
    content = account::userNameFilter(typed);
    if (characterCount(content) <= 2) problem = "LONGER USERNAME NEEDED";
  } else if (type == "1") {
    content = account::personalFilter(typed);
  } else if (type == "2") {
    if (characterCount(typed) <= 5) problem = "LONGER PASSWORD NEEDED";
  } else if (type == "3") {
    content = account::userNameFilter(typed);
    if (!isValidEmailAddress(content))
      problem = "VALID EMAIL NEEDED";
    else if (content == myEmail)
      problem = "THAT'S YOUR CURRENT EMAIL";
  }
  if (problem.empty() &&
      !account::sendExchange(
          account::exchangeOf(sharedAs<Page>(), updateExchange), kUpdateScript,
          {{"userID", std::to_string(myID)},
           {"type", type},
           {"content", content},
           {"password", MemberUpdatePassword ? MemberUpdatePassword->text() : ""}},
          true))
    problem = "SECURE CONNECTION REQUIRED";
  if (!problem.empty()) {
    account::showError(MemberUpdateError, problem, true);
    account::restoreButton(UpdateButton, false);
    return;
  }
  // A new password is not kept once its request is built.
  updateHold = type == "2" ? "" : content;
  updateTypeOut_ = type;
  std::weak_ptr<Page> weak = sharedAs<Page>();
  account::awaitExchange(account::exchangeOf(sharedAs<Page>(), updateExchange), kMemberPoll,
                         [weak](const net::Response& reply) {
                           if (auto page = weak.lock()) page->showUpdateReply(reply);
                         });
}

void SupPageViewController::showUpdateReply(const net::Response& reply) {
  account::restoreButton(UpdateButton, false);
  if (!account::usableReply(reply))
    return account::showError(MemberUpdateError, kNetworkErrorText, true);
  const std::string& r = reply.data;
  if (r == "-1") return account::showError(MemberUpdateError, "INCORRECT PASSWORD", true);
  if (r == "0") return account::showError(MemberUpdateError, "USERNAME TAKEN", true);
  if (r == "2") return account::showError(MemberUpdateError, "PERSONAL TOO LONG", true);
  if (r == "3") return account::showError(MemberUpdateError, "EMAIL ALREADY REGISTERED", true);
  if (r != "1") return;
  account::showError(MemberUpdateError, "CURRENT PASSWORD", false);
  account::fadeOutAndHide({MemberUpdatePopup, ViewBlock2}, PopupAnimate);
  for (const auto& field : {MemberUpdatePassword, MemberUpdateContent}) {
    if (!field) continue;
    field->resignFirstResponder();
    field->setText("");
  }
  if (updateTypeOut_ == "0") {
    myName = updateHold;
    if (loginDelegate) loginDelegate->setLeaderboardName(updateHold);
    if (MemberName) MemberName->setText(updateHold);
  } else if (updateTypeOut_ == "1") {
    myPersonal = updateHold;
    if (MemberPersonal)
      MemberPersonal->setText(updateHold.empty() ? "MY PERSONAL: NONE"
                                                 : "MY PERSONAL: " + updateHold);
  } else if (updateTypeOut_ == "3") {
    myEmail = updateHold;
  }
}

void SupPageViewController::MemberUpdateCancelAction() {
  // The reply of a request out is still shown when it comes: cancelling only closes the popup.
  account::showError(MemberUpdateError, "CURRENT PASSWORD", false);
  account::fadeOutAndHide({MemberUpdatePopup, ViewBlock2}, PopupAnimate);
  for (const auto& field : {MemberUpdatePassword, MemberUpdateContent})
    if (field) field->resignFirstResponder();
  if (MemberUpdatePassword) MemberUpdatePassword->setText("");
}

// --- Logout --------------------------------------------------------------------------------------

void SupPageViewController::LogoutButtonAction() {
  account::showPopup(LogoutConfirm, ViewBlock2, PopupAnimate);
}

void SupPageViewController::LogoutNoAction() {
  account::fadeOutAndHide({LogoutConfirm, ViewBlock2}, PopupAnimate);
}

void SupPageViewController::LogoutYesAction() {
  LogoutNoAction();
  closeMemberPopup();
  logOut();
}

void SupPageViewController::logOut() {
  const int previousId = myID;
  myID = -1;
  if (SettingsList && previousId >= 1) SettingsList->reloadData();
  for (auto* text : {&myName, &myPersonal, &myTP, &myTPrank, &myTC, &myTCrank, &mySS, &mySSrank})
    text->clear();
  if (loginDelegate) loginDelegate->applyLogout();
}

// --- Title popup ---------------------------------------------------------------------------------

void SupPageViewController::showTitlePopup() {
  if (const auto standing = account::titleStanding(ladder(), myPoints)) {
    if (TitleMoreTitle) TitleMoreTitle->setText(standing->title);
    if (TitleMoreBody) TitleMoreBody->setText(standing->description);
    if (TitleMoreImage)
      loadImageFromUrl(TitleMoreImage,
                       platform::Config::serviceUrl("resources/app/title" +
                                                    std::to_string(standing->number) + ".jpg"));
    if (TitleMoreUpcoming) TitleMoreUpcoming->setText(account::upcomingText(*standing));
    titleLink = standing->link;
  }
  account::showPopup(TitleMorePopup, ViewBlock2, PopupAnimate);
}

void SupPageViewController::TitleMoreLearnAction() {
  // Only http and https links with a host; the opener never goes through a shell.
  if (platform::isOpenableUrl(titleLink)) platform::openUrl(titleLink);
}

void SupPageViewController::TitleMoreDismissAction() {
  account::fadeOutAndHide({TitleMorePopup, ViewBlock2}, PopupAnimate);
}
