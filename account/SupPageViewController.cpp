// The page's shell: outlets and wiring, the view's first load, the settings list and its rows,
// the popup fade, the two dimming views, the outside links and the page's closing.
#include "account/SupPageViewController.h"

#include "account/PageHosts.h"
#include "common/ScreenActions.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/Url.h"
#include "platform/system/Config.h"
#include "platform/system/Links.h"
#include "platform/ui/OutletLists.h"

namespace {

// Reuse identifier shared by the factory registered in viewDidLoad and the dequeue in cellForRow.
constexpr const char* kSettingsCell = "settingsCell";
// Given to the table at load and returned again by heightForRow.
constexpr double kSettingsRowHeight = 54;

// One "id>name>count" row per id, in the order of the ids.
std::vector<std::string> rows(const std::vector<std::string>& names,
                              const std::vector<std::string>& ids,
                              const std::vector<std::string>& counts) {
  // Example: ids {"5","9"}, names {"A"} and counts {"3","4"} give "5>A>3" and "9>>4". Names or
  // counts beyond the ids are dropped.
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string name = i < names.size() ? names[i] : "";
    const std::string count = i < counts.size() ? counts[i] : "";
    out.push_back(ids[i] + ">" + name + ">" + count);
  }
  return out;
}

// Opens an outside link when it parses as a URL; nothing otherwise.
void openOutside(const std::string& address) {
  // An address that fails net::Url::parse is dropped without opening anything.
  if (!net::Url::parse(address)) return;
  platform::openUrl(address);
}

}  // namespace

// Every outlet of SettingsCell: X(field).
// clang-format off
#define ORB_SETTINGS_CELL_OUTLETS(X)                                                               \
  X(SettingTitle)
// clang-format on

void SettingsCell::bindOutlets(ui::Scene& scene){ORB_BIND_OUTLETS(ORB_SETTINGS_CELL_OUTLETS)}

// Each pane's host is built from this page.
SupPageViewController::SupPageViewController()
    : renderFilterHost_(account::makeRenderFilterHost(*this)),
      settingsPaneHost_(account::makeSettingsPaneHost(*this)),
      signInHost_(account::makeSignInHost(*this)),
      memberHost_(account::makeMemberPanelHost(*this)),
      supportHost_(account::makeSupportHost(*this)) {}

// Every outlet of SupPageViewController: X(field).
// clang-format off
#define ORB_SUP_PAGE_VIEW_CONTROLLER_OUTLETS(X)                                                    \
  X(GoAway) X(SupportOuterView) X(SettingsList) X(ViewBlock) X(ViewBlock2) X(AckPopup)             \
  X(closeAcc)
// clang-format on

void SupPageViewController::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_SUP_PAGE_VIEW_CONTROLLER_OUTLETS)
  renderFilter.bindOutlets(scene);
  settingsPane.bindOutlets(scene);
  signIn.bindOutlets(scene);
  member.bindOutlets(scene);
  support.bindOutlets(scene);
}

void SupPageViewController::viewDidLoad() {
  const auto self = sharedAs<SupPageViewController>();
  using Page = SupPageViewController;

  // 1. The render-filter pane: its stored settings, its list and its actions.
  renderFilter.viewDidLoad();

  // 2. Downward swipes close the page.
  for (const auto& target : {SupportOuterView, std::static_pointer_cast<ui::View>(GoAway)}) {
    if (!target) continue;
    // One recognizer per view, each for downward swipes.
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(ui::SwipeDirection::Down);
    swipe->addAction(
        whileAlive(std::weak_ptr<Page>(self), [](Page& page, ui::GestureRecognizer& g) {
          // The cast matches the recognizer made above, the only one given this action.
          page.respondToSwipeGesture(static_cast<ui::SwipeGestureRecognizer&>(g));
        }));
    target->addGestureRecognizer(swipe);
  }

  // 3. The built-in web view, the suggestion form and the redirect popup.
  support.viewDidLoad();

  // 4 and 5. Map images, and taps on the dimming views and the map buttons.
  auto onTap = [&](const std::shared_ptr<ui::View>& view, void (Page::*method)()) {
    if (!view) return;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The method pointer is called on the page only while the page is still alive.
    tap->addAction(whileAlive(std::weak_ptr<Page>(self),
                              [method](Page& page, ui::GestureRecognizer&) { (page.*method)(); }));
    view->addGestureRecognizer(tap);
  };
  onTap(ViewBlock, &Page::dimmingTap);
  onTap(ViewBlock2, &Page::secondDimmingTap);

  // 6. The sign-in popups' fields; the member panel's password field hides its text.
  signIn.viewDidLoad();
  member.viewDidLoad();
  // The page is the delegate of these fields, so their return key reaches textFieldShouldReturn
  // below.
  for (const auto& field :
       {member.MemberUpdateContent, member.MemberUpdatePassword, support.SuggestionPopupTopic,
        support.SuggestionPopupForm, support.SuggestionPopupEmail})
    if (field) field->setDelegate(self);

  // 7. Switches at 0.75 of their size.

  // 9. The location, joystick, map-type and manual-location controls.
  settingsPane.viewDidLoad();

  // 11. The settings list.
  if (SettingsList) {
    SettingsList->setDataSource(self);
    SettingsList->setDelegate(self);
    SettingsList->setRowHeight(kSettingsRowHeight);
    std::weak_ptr<Page> weak = self;
    SettingsList->registerCell(kSettingsCell, [weak]() -> std::shared_ptr<ui::TableViewCell> {
      auto page = weak.lock();
      // If the page is gone, the factory returns a cell with no outlets bound.
      if (!page) return std::make_shared<SettingsCell>();
      return page->scene().makeCell<SettingsCell>(kSettingsCell);
    });
    SettingsList->reloadData();
  }

  // The buttons and the remaining actions.
  wirePress(GoAway, self, &Page::GoAwayAction);
  wirePress(closeAcc, self, &Page::closeAccAction);
}

// --- Operations the main screen calls ------------------------------------------------------------

void SupPageViewController::setRenderFilterLists(const std::vector<std::string>& purposeNames,
                                                 const std::vector<std::string>& purposeIds,
                                                 const std::vector<std::string>& purposeCounts,
                                                 const std::vector<std::string>& originNames,
                                                 const std::vector<std::string>& originIds,
                                                 const std::vector<std::string>& originCounts) {
  // The rows are built on the calling thread; only the handover to the pane needs the main queue.
  auto purposes = rows(purposeNames, purposeIds, purposeCounts);
  auto origins = rows(originNames, originIds, originCounts);
  auto& queue = platform::mainQueue();
  // On the main thread the lists are replaced at once.
  if (queue.isMainThread()) {
    renderFilter.replaceRenderFilterLists(std::move(purposes), std::move(origins));
    return;
  }
  std::weak_ptr<SupPageViewController> weak = sharedAs<SupPageViewController>();
  // Off the main thread the work is posted, and it is dropped if the page is gone by the time it
  // runs.
  queue.async(whileAlive(weak, [purposes = std::move(purposes),
                                origins = std::move(origins)](SupPageViewController& self) {
    self.renderFilter.replaceRenderFilterLists(purposes, origins);
  }));
}

void SupPageViewController::showNewAccountPopup() {
  signIn.showNewAccountPopup();
}

void SupPageViewController::showManualLocationSetting(bool manual) {
  settingsPane.showManualLocation(manual);
}

void SupPageViewController::showContinuousLocationOff() {
  if (ContinuousLocationSwitch) ContinuousLocationSwitch->setOn(false);
}

void SupPageViewController::logOut() {
  member.logOut();
}

void SupPageViewController::showRedirectPopup() {
  support.showRedirectPopup();
}

void SupPageViewController::GoAwayAction() {
  // Dismisses the page with animation.
  dismiss(true);
}

bool SupPageViewController::pressGoAway() {
  // False when GoAway is not loaded.
  return pressIfLoaded(GoAway);
}

// --- The settings list ---------------------------------------------------------------------------

std::string SupPageViewController::settingTitle(const std::string& key) const {
  // A myID below 1 shows the create-or-login title; every other key is shown as its own text.
  if (key == "member") return myID < 1 ? "Create An Account / Login" : "My Account";
  return key;
}

std::string SupPageViewController::contactPageAddress() const {
  return platform::Config::makerPage("/olcontact") +
         account::contactQuery(member.state().myEmail, member.state().myName);
}

void SupPageViewController::selectSetting(const std::string& key) {
  if (key == "member") {
    // A member with a myID of 1 or more but an empty name gets no popup.
    if (myID < 1)
      signIn.showLoginPopup();
    else if (!member.state().myName.empty())
      member.showMemberPopup();
  } else if (key == "Set Satellites Shown") {
    renderFilter.openRenderFilterPane();
  } else if (key == "Location Settings") {
    settingsPane.openSettingsPane(0);
  } else if (key == "Globe Settings") {
    settingsPane.openGlobeSettingsPane();
  } else if (key == "Satellite Multiselect") {
    settingsPane.openSettingsPane(1);
  } else if (key == "Donate To Support The App") {
    openOutside(platform::Config::donationPage());
  } else if (key == "Write A Review") {
    // The store page gets an action=write-review query appended.
    openOutside(net::appendQuery(platform::Config::storePage(), {{"action", "write-review"}}));
  } else if (key == "Frequently Asked Questions") {
    support.openFaqPage(platform::Config::makerPage("/olfaq"));
  } else if (key == "Report Issue / Request Feature") {
    // The contact address carries the member's email and name as a query.
    support.openFaqPage(contactPageAddress());
  }
}

int SupPageViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(settingsData.size());
}

double SupPageViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return kSettingsRowHeight;
}

std::shared_ptr<ui::TableViewCell> SupPageViewController::cellForRow(ui::TableView& table,
                                                                     ui::IndexPath indexPath) {
  auto cell = table.dequeue<SettingsCell>(kSettingsCell);
  // A failed dequeue still yields a bare cell.
  if (!cell) cell = std::make_shared<SettingsCell>();
  const auto row = static_cast<size_t>(indexPath.row);
  // A row beyond settingsData leaves the cell's title as it was.
  if (cell->SettingTitle && row < settingsData.size())
    cell->SettingTitle->setText(settingTitle(settingsData[row]));
  return cell;
}

void SupPageViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Only selections in SettingsList are handled.
  if (&table != SettingsList.get()) return;
  const auto row = static_cast<size_t>(indexPath.row);
  if (row < settingsData.size()) selectSetting(settingsData[row]);
}

void SupPageViewController::respondToSwipeGesture(ui::SwipeGestureRecognizer& gesture) {
  // Pressing GoAway sends the swipe through GoAwayAction; nothing happens when GoAway is not
  // loaded.
  if (gesture.direction() == ui::SwipeDirection::Down) pressIfLoaded(GoAway);
}

bool SupPageViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// --- Popups and dimming views --------------------------------------------------------------------

void SupPageViewController::dimmingTap() {
  // Closes the member and sign-in popups, then presses each loaded dismiss button, including
  // closeAcc, which fades out the ack popup.
  member.closeMemberPopup();
  signIn.closeNewAccountPopup();
  signIn.closeLoginPopup();
  for (const auto& button :
       {member.LogoutNo, member.MemberUpdateCancel, member.TitleMoreDismiss,
        support.ThanksPopupOkay, support.SuggestionPopupCancel, support.RedirectNo, closeAcc})
    pressIfLoaded(button);
}

void SupPageViewController::secondDimmingTap() {
  // The second dimming view presses a smaller set that includes password recovery, then ends
  // editing in the username field.
  for (const auto& button : {signIn.PasswordRecoveryDismiss, member.LogoutNo,
                             member.MemberUpdateCancel, member.TitleMoreDismiss})
    pressIfLoaded(button);
  if (signIn.Username) signIn.Username->resignFirstResponder();
}

void SupPageViewController::showAckPopup() {
  // Uses the same PopupAnimate as closeAccAction.
  account::showPopup(AckPopup, ViewBlock, PopupAnimate);
}

void SupPageViewController::closeAccAction() {
  // Fades out and hides the ack popup together with its dimming view.
  account::fadeOutAndHide({AckPopup, ViewBlock}, PopupAnimate);
}
