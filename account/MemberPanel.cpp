// The member panel: the profile labels and title, the statistics refresh, profile changes, the
// title popup and signing out.
#include "account/MemberPanel.h"

#include "account/PageExchange.h"
#include "common/EmailAddress.h"
#include "common/ImageLoading.h"
#include "common/TextClusters.h"
#include "common/WirePress.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"
#include "platform/ui/OutletLists.h"

namespace {

// The statistics script, posted with only the member's id. `readStatsReply` parses its reply.
constexpr const char* kStatsScript = "appMyAccUpdate.php";
// The profile-change script. Its form carries the current password, so `sendExchange` sends it
// only to an https or loopback service.
constexpr const char* kUpdateScript = "appUpdateNew.php";
// Seconds between checks for a reply, used for both statistics and profile changes.
constexpr double kMemberPoll = 0.5;
constexpr double kButtonFade = 0.2;
// Shown in red in the update popup when a profile-change reply fails `usableReply`.
constexpr const char* kNetworkErrorText = "NETWORK ERROR - PLEASE TRY AGAIN";

}  // namespace

// Every outlet of MemberPanel: X(field).
// clang-format off
#define ORB_MEMBER_PANEL_OUTLETS(X)                                                                \
  X(MemberPopup) X(MemberUpdatePopup) X(LogoutConfirm) X(TitleMorePopup) X(MemberName)             \
  X(MemberTitle) X(MemberPersonal) X(MemberTP) X(MemberTPrank) X(MemberTC) X(MemberTCrank)         \
  X(MemberSS) X(MemberSSrank) X(UpdateLabel) X(MemberUpdateError) X(TitleMoreTitle)                \
  X(TitleMoreBody) X(TitleMoreUpcoming) X(MemberUpdateContent) X(MemberUpdatePassword)             \
  X(MyAccUpdate) X(Header) X(UpdateUsername) X(UpdatePersonal) X(UpdateEmail) X(UpdatePassword)    \
  X(TitleMoreButton) X(LogoutButton) X(closeMemberPopupButton) X(UpdateButton)                     \
  X(MemberUpdateCancel) X(LogoutYes) X(LogoutNo) X(TitleMoreDismiss) X(TitleMoreLearn)             \
  X(TitleMoreImage)
// clang-format on

void MemberPanel::bindOutlets(ui::Scene& scene) {
  // Binds one outlet for each name in the list above. An outlet declared in the header but missing
  // from the list is not bound here.
  ORB_BIND_OUTLETS(ORB_MEMBER_PANEL_OUTLETS)
}

// Every field is replaced, the e-mail and the numeric points included, so a new sign-in overwrites
// the previous member's values. The labels change only on the next `fillMemberLabels`.
void MemberPanel::showSummary(const MemberSummary& member) {
  myName = member.name;
  myPersonal = member.personal;
  myEmail = member.email;
  myTP = member.totalPoints;
  myPoints = member.points;
  myTC = member.totalCheckins;
  mySS = member.satellitesSeen;
  myTPrank = member.pointsRank;
  myTCrank = member.checkinsRank;
  mySSrank = member.satellitesSeenRank;
}

// The four lists are moved in as parallel vectors. `ladder()` copies them back into a
// `TitleLadder` for each lookup.
void MemberPanel::setTitleLadder(TitleLadder ladder) {
  TitleString = std::move(ladder.titles);
  TitleStartMark = std::move(ladder.startMarks);
  TitleDescription = std::move(ladder.descriptions);
  TitleLink = std::move(ladder.links);
}

void MemberPanel::viewDidLoad() {
  const auto self = this->self();
  using Panel = MemberPanel;
  // The password field hides its text.
  if (MemberUpdatePassword) MemberUpdatePassword->setSecureTextEntry(true);
  // Each press calls one panel method. The four update buttons instead share `openUpdatePopup`
  // through `opener`, each with its type code.
  wirePress(closeMemberPopupButton, self, &Panel::closeMemberPopup);
  wirePress(MyAccUpdate, self, &Panel::refreshMemberStats);
  wirePress(Header, self, &Panel::refreshMemberStats);
  // The lambda captures only a weak handle and a pointer to a string literal, which has static
  // storage. `whileAlive` skips the call once the panel is gone.
  auto opener = [weak = weakSelf()](const char* updateType) {
    return whileAlive(weak, [updateType](Panel& panel) { panel.openUpdatePopup(updateType); });
  };
  if (UpdateUsername) UpdateUsername->addAction(opener("0"));
  if (UpdatePersonal) UpdatePersonal->addAction(opener("1"));
  if (UpdatePassword) UpdatePassword->addAction(opener("2"));
  if (UpdateEmail) UpdateEmail->addAction(opener("3"));
  wirePress(UpdateButton, self, &Panel::updateProfile);
  wirePress(MemberUpdateCancel, self, &Panel::MemberUpdateCancelAction);
  wirePress(LogoutButton, self, &Panel::LogoutButtonAction);
  wirePress(LogoutNo, self, &Panel::LogoutNoAction);
  wirePress(LogoutYes, self, &Panel::LogoutYesAction);
  wirePress(TitleMoreButton, self, &Panel::showTitlePopup);
  wirePress(TitleMoreLearn, self, &Panel::TitleMoreLearnAction);
  wirePress(TitleMoreDismiss, self, &Panel::TitleMoreDismissAction);
}

// Copies all four lists on each call, so the titles, start marks, descriptions and links are read
// together as one ladder.
TitleLadder MemberPanel::ladder() const {
  return {TitleString, TitleStartMark, TitleDescription, TitleLink};
}

// When `titleStanding` finds no standing for the points, for example with an empty ladder, the
// label keeps its previous text.
void MemberPanel::showTitleLine(int64_t points) {
  const auto standing = account::titleStanding(ladder(), points);
  if (standing && MemberTitle) MemberTitle->setText("TITLE: " + standing->title);
}

// With no stored name, which is the case after `logOut`, every label keeps its text. The title
// line changes only when `wholeInt` yields a number from `myTP`.
void MemberPanel::fillMemberLabels() {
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

// The popup and first dimming view are unhidden and the labels filled before `showPopup` fades
// them in, so the popup appears with current text.
void MemberPanel::showMemberPopup() {
  if (MemberPopup) MemberPopup->setHidden(false);
  if (auto block = host_.memberDimming()) block->setHidden(false);
  fillMemberLabels();
  account::showPopup(MemberPopup, host_.memberDimming(), host_.memberFade());
}

// Fades both views to 0 and hides them one fade later, unless they are shown again in the
// meantime.
void MemberPanel::closeMemberPopup() {
  account::fadeOutAndHide({host_.memberDimming(), MemberPopup}, host_.memberFade());
}

// --- Statistics ----------------------------------------------------------------------------------

void MemberPanel::refreshMemberStats() {
  // One statistics request at a time: a press while one is out is ignored.
  if (statsExchange.out) return;
  // With `carriesPassword` false, the only refusal is an exchange that no longer exists. In that
  // case the buttons are left enabled.
  if (!account::sendExchange(account::exchangeOf(self(), statsExchange), kStatsScript,
                             {{"userID", std::to_string(host_.memberUserId())}}, false))
    return;
  // Both refresh buttons are disabled and faded to 0.5 until `showStatsReply` restores them.
  for (const auto& button : {Header, MyAccUpdate}) {
    if (!button) continue;
    button->setEnabled(false);
    ui::animate(kButtonFade, [&] { button->setAlpha(0.5); });
  }
  // Checks every `kMemberPoll` seconds. A reply that arrives after the panel is gone is dropped by
  // `whileAlive`.
  account::awaitExchange(account::exchangeOf(self(), statsExchange), kMemberPoll,
                         whileAlive(weakSelf(), [](MemberPanel& panel, const net::Response& reply) {
                           panel.showStatsReply(reply);
                         }));
}

void MemberPanel::showStatsReply(const net::Response& reply) {
  // The buttons are restored before any check, so a failed or unparsable reply also re-enables
  // them.
  for (const auto& button : {MyAccUpdate, Header}) account::restoreButton(button, true);
  if (!account::usableReply(reply)) return;
  // When the reply does not parse, every label and stored value keeps its previous content.
  const auto stats = account::readStatsReply(reply.data);
  if (!stats) {
    platform::consoleError("error: statistics reply not in the documented form");
    return;
  }
  if (MemberTP) MemberTP->setText("TOTAL POINTS: " + stats->points);
  // `myPoints` is updated here so the title popup uses the new total. The title line uses the
  // numeric value, not the text.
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

void MemberPanel::openUpdatePopup(const std::string& updateType) {
  // Keyboard focus goes to the content field before the popup is shown.
  if (MemberUpdateContent) MemberUpdateContent->becomeFirstResponder();
  std::string label, content;
  // The type code chooses the prompt and the prefilled text. For example, "3" with no stored
  // e-mail gives "ADD AN EMAIL BELOW" and an empty field. Any other code, "2" included, prompts
  // for a password and clears the field.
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
  // Read by `updateProfile` for validation. It can change while a request is out, which is why the
  // reply reads `updateTypeOut_` instead.
  type = updateType;
  account::showPopup(MemberUpdatePopup, host_.memberDimmingTwo(), host_.memberFade());
}

void MemberPanel::updateProfile() {
  // One profile change at a time: a press while one is out is ignored.
  if (updateExchange.out) return;
  if (UpdateButton) {
    UpdateButton->setEnabled(false);
    UpdateButton->setAlpha(0.5);
  }
  // A missing field counts as empty text, which then fails the name and password length checks.
  const std::string typed = MemberUpdateContent ? MemberUpdateContent->text() : "";
  std::string content = typed;
  std::string problem;
  // A name is filtered and needs at least 3 characters: "ab" counts 2 and is rejected. A personal
  // statement is filtered and has no minimum. A password is sent unfiltered and needs at least 6
  // characters. An e-mail is filtered, must be valid and must differ from the stored one.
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
  // Sent only when validation passed. A refused send is reported as needing a secure connection.
  if (problem.empty() &&
      !account::sendExchange(
          account::exchangeOf(self(), updateExchange), kUpdateScript,
          {{"userID", std::to_string(host_.memberUserId())},
           {"type", type},
           {"content", content},
           {"password", MemberUpdatePassword ? MemberUpdatePassword->text() : ""}},
          true))
    problem = "SECURE CONNECTION REQUIRED";
  // On any problem the message shows in red and the button is re-enabled without a fade. No
  // request is out.
  if (!problem.empty()) {
    account::showError(MemberUpdateError, problem, true);
    account::restoreButton(UpdateButton, false);
    return;
  }
  // A new password is not kept once its request is built.
  updateHold = type == "2" ? "" : content;
  // Records what was sent, so the reply updates that field even if the popup is reopened for
  // another one in the meantime.
  updateTypeOut_ = type;
  account::awaitExchange(account::exchangeOf(self(), updateExchange), kMemberPoll,
                         whileAlive(weakSelf(), [](MemberPanel& panel, const net::Response& reply) {
                           panel.showUpdateReply(reply);
                         }));
}

void MemberPanel::showUpdateReply(const net::Response& reply) {
  // The button is re-enabled before the reply is read, so every outcome leaves it usable.
  account::restoreButton(UpdateButton, false);
  if (!account::usableReply(reply))
    return account::showError(MemberUpdateError, kNetworkErrorText, true);
  const std::string& r = reply.data;
  // "1" means success and the listed codes are shown as red errors. Any other text returns with
  // the popup still open and no message change.
  if (r == "-1") return account::showError(MemberUpdateError, "INCORRECT PASSWORD", true);
  if (r == "0") return account::showError(MemberUpdateError, "USERNAME TAKEN", true);
  if (r == "2") return account::showError(MemberUpdateError, "PERSONAL TOO LONG", true);
  if (r == "3") return account::showError(MemberUpdateError, "EMAIL ALREADY REGISTERED", true);
  if (r != "1") return;
  // On success the message goes back to the white prompt, the popup fades out, both fields are
  // cleared, and the stored value for the sent type is updated. A password ("2") updates no stored
  // value.
  account::showError(MemberUpdateError, "CURRENT PASSWORD", false);
  account::fadeOutAndHide({MemberUpdatePopup, host_.memberDimmingTwo()}, host_.memberFade());
  for (const auto& field : {MemberUpdatePassword, MemberUpdateContent}) {
    if (!field) continue;
    field->resignFirstResponder();
    field->setText("");
  }
  if (updateTypeOut_ == "0") {
    myName = updateHold;
    // The new name also goes to the main screen's leaderboard when a login delegate is set.
    if (LoginDelegate* login = host_.memberLoginDelegate()) login->setLeaderboardName(updateHold);
    if (MemberName) MemberName->setText(updateHold);
  } else if (updateTypeOut_ == "1") {
    myPersonal = updateHold;
    if (MemberPersonal)
      MemberPersonal->setText(updateHold.empty() ? "MY PERSONAL: NONE"
                                                 : "MY PERSONAL: " + updateHold);
  } else if (updateTypeOut_ == "3") {
    // Only stored. No label shows the e-mail, but the next update popup prefills it and compares
    // against it.
    myEmail = updateHold;
  }
}

void MemberPanel::MemberUpdateCancelAction() {
  // The reply of a request out is still shown when it comes: cancelling only closes the popup.
  account::showError(MemberUpdateError, "CURRENT PASSWORD", false);
  account::fadeOutAndHide({MemberUpdatePopup, host_.memberDimmingTwo()}, host_.memberFade());
  for (const auto& field : {MemberUpdatePassword, MemberUpdateContent})
    if (field) field->resignFirstResponder();
  // Only the password is cleared. The content field is overwritten the next time the popup opens.
  if (MemberUpdatePassword) MemberUpdatePassword->setText("");
}

// --- Logout --------------------------------------------------------------------------------------

void MemberPanel::LogoutButtonAction() {
  // Uses the second dimming view so the confirmation sits above the member popup's dimming.
  account::showPopup(LogoutConfirm, host_.memberDimmingTwo(), host_.memberFade());
}

void MemberPanel::LogoutNoAction() {
  account::fadeOutAndHide({LogoutConfirm, host_.memberDimmingTwo()}, host_.memberFade());
}

// The confirmation and member popup start fading before the sign-out runs.
void MemberPanel::LogoutYesAction() {
  LogoutNoAction();
  closeMemberPopup();
  logOut();
}

// The host goes first, so the id is already -1 when the main screen's `applyLogout` runs. The
// e-mail and `myPoints` are left for `showSummary` to replace at the next sign-in.
void MemberPanel::logOut() {
  host_.memberSignsOut();
  for (auto* text : {&myName, &myPersonal, &myTP, &myTPrank, &myTC, &myTCrank, &mySS, &mySSrank})
    text->clear();
  if (LoginDelegate* login = host_.memberLoginDelegate()) login->applyLogout();
}

// --- Title popup ---------------------------------------------------------------------------------

void MemberPanel::showTitlePopup() {
  // With no standing, the popup opens with whatever texts, image and `titleLink` it had before.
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
  account::showPopup(TitleMorePopup, host_.memberDimmingTwo(), host_.memberFade());
}

void MemberPanel::TitleMoreLearnAction() {
  // Only http and https links with a host; the opener never goes through a shell.
  if (platform::isOpenableUrl(titleLink)) platform::openUrl(titleLink);
}

// Closes only the title popup and the second dimming view. The member popup stays under the first
// one.
void MemberPanel::TitleMoreDismissAction() {
  account::fadeOutAndHide({TitleMorePopup, host_.memberDimmingTwo()}, host_.memberFade());
}
