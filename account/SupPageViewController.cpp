// The page's shell: outlets and wiring, the view's first load, the settings list and its rows,
// the popup fade, the two dimming views, the outside links and the page's closing.
#include "account/SupPageViewController.h"

#include "common/ScreenActions.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/Url.h"
#include "platform/system/Config.h"
#include "platform/system/Links.h"

namespace {

constexpr const char* kSettingsCell = "settingsCell";
constexpr double kSettingsRowHeight = 54;
constexpr double kRenderFilterRowHeight = 45;
constexpr double kDimmedAlpha = 0.7;
constexpr double kSwitchScale = 0.75;

// One "id>name>count" row per id, in the order of the ids.
std::vector<std::string> rows(const std::vector<std::string>& names,
                              const std::vector<std::string>& ids,
                              const std::vector<std::string>& counts) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string name = i < names.size() ? names[i] : "";
    const std::string count = i < counts.size() ? counts[i] : "";
    out.push_back(ids[i] + ">" + name + ">" + count);
  }
  return out;
}

void placeholder(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
  if (field) field->setPlaceholder(text);
}

// Opens an outside link when it parses as a URL; nothing otherwise.
void openOutside(const std::string& address) {
  if (!net::Url::parse(address)) return;
  platform::openUrl(address);
}

}  // namespace

void SettingsCell::bindOutlets(ui::Scene& scene) {
  SettingTitle = scene.outlet<ui::Label>("SettingTitle");
}

void RenderFilterTypeCell::bindOutlets(ui::Scene& scene) {
  ShowByDefultSwitch = scene.outlet<ui::Switch>("ShowByDefultSwitch");
  SatCellName = scene.outlet<ui::Label>("SatCellName");
  SatCellStatus = scene.outlet<ui::Label>("SatCellStatus");
}

void SupPageViewController::bindOutlets(ui::Scene& scene) {
  auto button = [&](const char* name) { return scene.outlet<ui::Button>(name); };
  auto label = [&](const char* name) { return scene.outlet<ui::Label>(name); };
  auto view = [&](const char* name) { return scene.outlet<ui::View>(name); };
  auto field = [&](const char* name) { return scene.outlet<ui::TextField>(name); };
  auto toggle = [&](const char* name) { return scene.outlet<ui::Switch>(name); };
  auto constraint = [&](const char* name) { return scene.outlet<ui::LayoutConstraint>(name); };

  GoAway = button("GoAway");
  SupportOuterView = view("SupportOuterView");
  SettingsList = scene.outlet<ui::TableView>("SettingsList");
  ViewBlock = view("ViewBlock");
  ViewBlock2 = view("ViewBlock2");
  AckPopup = view("AckPopup");
  closeAcc = button("closeAcc");

  RenderFilter = view("RenderFilter");
  RenderFilterListFrame = view("RenderFilterListFrame");
  RenderFilterBasicFrame = view("RenderFilterBasicFrame");
  RenderFilterScrollView = scene.outlet<ui::ScrollView>("RenderFilterScrollView");
  RenderFilterConstraint = constraint("RenderFilterConstraint");
  ShowAllUnderDaysOld = field("ShowAllUnderDaysOld");
  ShowAllWithReEntryEvent = toggle("ShowAllWithReEntryEvent");
  ShowAllWithConjunctionEvent = toggle("ShowAllWithConjunctionEvent");
  ShowAllWithActiveRadio = toggle("ShowAllWithActiveRadio");
  ShowAllWithInactiveRadio = toggle("ShowAllWithInactiveRadio");
  ShowAllLEO = toggle("ShowAllLEO");
  ShowAllMEO = toggle("ShowAllMEO");
  ShowAllGEO = toggle("ShowAllGEO");
  ShowAllEEO = toggle("ShowAllEEO");
  RenderFilterDefaultSwitch = toggle("RenderFilterDefaultSwitch");
  RenderFilterBasicButton = button("RenderFilterBasicButton");
  RenderFilterTypeButton = button("RenderFilterTypeButton");
  RenderFilterOriginButton = button("RenderFilterOriginButton");
  RenderFilterDismiss = button("RenderFilterDismiss");
  RenderFilterApply = button("RenderFilterApply");
  ResetDefaultButton = button("ResetDefaultButton");
  RenderFilterListLabel = label("RenderFilterListLabel");
  RenderFilterRecycler = scene.outlet<ui::TableView>("RenderFilterRecycler");
  searchBar = scene.outlet<ui::SearchBar>("searchBar");

  SettingsPane = view("SettingsPane");
  SettingsPaneConstraint = constraint("SettingsPaneConstraint");
  MapSettingsBoxHeight = constraint("MapSettingsBoxHeight");
  ManualLocationSettingsBoxHeight = constraint("ManualLocationSettingsBoxHeight");
  ManualLocationButton = button("ManualLocationButton");
  SettingsPaneBody = label("SettingsPaneBody");
  SettingsSwitchTitle = label("SettingsSwitchTitle");
  ContinuousLocationSwitch = toggle("ContinuousLocationSwitch");
  JoystickSwitch = toggle("JoystickSwitch");
  MapSatelliteButton = button("MapSatelliteButton");
  MapStreetViewButton = button("MapStreetViewButton");
  MapSatelliteButtonImage = scene.outlet<ui::ImageView>("MapSatelliteButtonImage");
  MapStreetViewButtonImage = scene.outlet<ui::ImageView>("MapStreetViewButtonImage");
  SettingsPaneDismiss = button("SettingsPaneDismiss");

  LoginPopup = view("LoginPopup");
  NewAccPopup = view("NewAccPopup");
  PasswordRecoveryPopup = view("PasswordRecoveryPopup");
  Username = field("Username");
  Password = field("Password");
  NewAccUsername = field("NewAccUsername");
  NewAccEmail = field("NewAccEmail");
  NewAccPassword = field("NewAccPassword");
  NewAccPasswordConf = field("NewAccPasswordConf");
  NewAccPersonal = field("NewAccPersonal");
  PasswordRecoveryField = field("PasswordRecoveryField");
  LoginError = label("LoginError");
  NewAccError = label("NewAccError");
  PasswordRecoveryError = label("PasswordRecoveryError");
  Login = button("Login");
  NewAccButton = button("NewAccButton");
  ForgotPasswordButton = button("ForgotPasswordButton");
  closeLoginPopupButton = button("closeLoginPopupButton");
  CreateNewAcc = button("CreateNewAcc");
  BackToLogin = button("BackToLogin");
  closeNewAccPopupButton = button("closeNewAccPopupButton");
  PasswordRecoveryRequest = button("PasswordRecoveryRequest");
  PasswordRecoveryDismiss = button("PasswordRecoveryDismiss");

  MemberPopup = view("MemberPopup");
  MemberUpdatePopup = view("MemberUpdatePopup");
  LogoutConfirm = view("LogoutConfirm");
  TitleMorePopup = view("TitleMorePopup");
  MemberName = label("MemberName");
  MemberTitle = label("MemberTitle");
  MemberPersonal = label("MemberPersonal");
  MemberTP = label("MemberTP");
  MemberTPrank = label("MemberTPrank");
  MemberTC = label("MemberTC");
  MemberTCrank = label("MemberTCrank");
  MemberSS = label("MemberSS");
  MemberSSrank = label("MemberSSrank");
  UpdateLabel = label("UpdateLabel");
  MemberUpdateError = label("MemberUpdateError");
  TitleMoreTitle = label("TitleMoreTitle");
  TitleMoreBody = label("TitleMoreBody");
  TitleMoreUpcoming = label("TitleMoreUpcoming");
  MemberUpdateContent = field("MemberUpdateContent");
  MemberUpdatePassword = field("MemberUpdatePassword");
  MyAccUpdate = button("MyAccUpdate");
  Header = button("Header");
  UpdateUsername = button("UpdateUsername");
  UpdatePersonal = button("UpdatePersonal");
  UpdateEmail = button("UpdateEmail");
  UpdatePassword = button("UpdatePassword");
  TitleMoreButton = button("TitleMoreButton");
  LogoutButton = button("LogoutButton");
  closeMemberPopupButton = button("closeMemberPopupButton");
  UpdateButton = button("UpdateButton");
  MemberUpdateCancel = button("MemberUpdateCancel");
  LogoutYes = button("LogoutYes");
  LogoutNo = button("LogoutNo");
  TitleMoreDismiss = button("TitleMoreDismiss");
  TitleMoreLearn = button("TitleMoreLearn");
  TitleMoreImage = scene.outlet<ui::ImageView>("TitleMoreImage");

  webViewFAQ = scene.outlet<ui::WebView>("webViewFAQ");
  webViewFAQdismiss = button("webViewFAQdismiss");
  webViewFAQspinner = scene.outlet<ui::ActivityIndicator>("webViewFAQspinner");
  SuggestionPopup = view("SuggestionPopup");
  ThanksPopup = view("ThanksPopup");
  RedirectPopup = view("RedirectPopup");
  SuggestionPopupTitle = label("SuggestionPopupTitle");
  ThanksPopupLabel = label("ThanksPopupLabel");
  SuggestionPopupTopic = field("SuggestionPopupTopic");
  SuggestionPopupForm = field("SuggestionPopupForm");
  SuggestionPopupEmail = field("SuggestionPopupEmail");
  SuggestionPopupOkay = button("SuggestionPopupOkay");
  SuggestionPopupCancel = button("SuggestionPopupCancel");
  ThanksPopupOkay = button("ThanksPopupOkay");
  RedirectYes = button("RedirectYes");
  RedirectNo = button("RedirectNo");
}

void SupPageViewController::viewDidLoad() {
  const auto self = sharedAs<SupPageViewController>();
  using Page = SupPageViewController;
  const auto up = ui::ControlEvent::TouchUpInside;
  const auto changed = ui::ControlEvent::ValueChanged;

  // 1. The days-old field, the show-all switches and the tab borders.
  loadRenderFilterControls();

  // 2. Downward swipes close the page.
  for (const auto& target : {SupportOuterView, std::static_pointer_cast<ui::View>(GoAway)}) {
    if (!target) continue;
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(ui::SwipeDirection::Down);
    std::weak_ptr<Page> weak = self;
    swipe->addAction([weak](ui::GestureRecognizer& g) {
      if (auto page = weak.lock())
        page->respondToSwipeGesture(static_cast<ui::SwipeGestureRecognizer&>(g));
    });
    target->addGestureRecognizer(swipe);
  }

  // 3. The built-in web view.
  if (webViewFAQ) {
    webViewFAQ->setOpaque(false);
    webViewFAQ->setNavigationDelegate(self);
  }

  // 4 and 5. Map images, and taps on the dimming views and the map buttons.
  for (const auto& image : {MapSatelliteButtonImage, MapStreetViewButtonImage})
    if (image) image->setContentMode(ui::ContentMode::AspectFill);
  auto onTap = [&](const std::shared_ptr<ui::View>& view, void (Page::*method)()) {
    if (!view) return;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<Page> weak = self;
    tap->addAction([weak, method](ui::GestureRecognizer&) {
      if (auto page = weak.lock()) ((*page).*method)();
    });
    view->addGestureRecognizer(tap);
  };
  onTap(ViewBlock, &Page::dimmingTap);
  onTap(ViewBlock2, &Page::secondDimmingTap);
  wireAction(MapSatelliteButton, up, self, &Page::OnMapSatelliteButtonAction);
  wireAction(MapStreetViewButton, up, self, &Page::OnMapStreetViewButtonAction);

  // 6. Account field placeholders; the password fields hide their text.
  placeholder(Username, "USERNAME/EMAIL");
  placeholder(NewAccEmail, "EMAIL");
  placeholder(Password, "PASSWORD");
  placeholder(NewAccUsername, "USERNAME");
  placeholder(NewAccPersonal, "PERSONAL STATEMENT");
  placeholder(NewAccPassword, "PASSWORD");
  placeholder(NewAccPasswordConf, "PASSWORD CONFIRM");
  placeholder(PasswordRecoveryField, "USERNAME/EMAIL");
  for (const auto& secret : {Password, NewAccPassword, NewAccPasswordConf, MemberUpdatePassword})
    if (secret) secret->setSecureTextEntry(true);
  for (const auto& field :
       {Username, Password, NewAccUsername, NewAccEmail, NewAccPassword, NewAccPasswordConf,
        NewAccPersonal, PasswordRecoveryField, MemberUpdateContent, MemberUpdatePassword,
        SuggestionPopupTopic, SuggestionPopupForm, SuggestionPopupEmail})
    if (field) field->setDelegate(self);

  // 7. Switches at 0.75 of their size.
  for (const auto& s :
       {RenderFilterDefaultSwitch, ContinuousLocationSwitch, ShowAllWithReEntryEvent,
        ShowAllWithConjunctionEvent, ShowAllWithActiveRadio, ShowAllWithInactiveRadio, ShowAllLEO,
        ShowAllMEO, ShowAllGEO, ShowAllEEO, JoystickSwitch})
    if (s) s->setScale(kSwitchScale);

  // 8. The default switch from the string.
  showDefaultSwitch();

  // 9. The location, joystick, map-type and manual-location controls.
  loadSettingsPaneControls();

  // 10. The count label.
  if (RenderFilterListLabel)
    RenderFilterListLabel->setText(std::to_string(purposeData.size()) + " TYPES FOUND");

  // 11. Both tables.
  for (const auto& table : {SettingsList, RenderFilterRecycler}) {
    if (!table) continue;
    table->setDataSource(self);
    table->setDelegate(self);
  }
  if (SettingsList) {
    SettingsList->setRowHeight(kSettingsRowHeight);
    std::weak_ptr<Page> weak = self;
    SettingsList->registerCell(kSettingsCell, [weak]() -> std::shared_ptr<ui::TableViewCell> {
      auto page = weak.lock();
      if (!page) return std::make_shared<SettingsCell>();
      return page->scene().makeCell<SettingsCell>(kSettingsCell);
    });
    SettingsList->reloadData();
  }
  if (RenderFilterRecycler) RenderFilterRecycler->setRowHeight(kRenderFilterRowHeight);

  // 12. The search bar.
  if (searchBar) {
    searchBar->setTextColor(ui::Color::white());
    searchBar->setDelegate(self);
  }

  // 13. The suggestion form's placeholders.
  placeholder(SuggestionPopupEmail, "CONTACT INFO IF NEEDED");
  placeholder(SuggestionPopupForm, "SUGGESTION/FEEDBACK");
  placeholder(SuggestionPopupTopic, "TOPIC");

  // The buttons and the remaining actions.
  wireAction(GoAway, up, self, &Page::GoAwayAction);
  wireAction(closeAcc, up, self, &Page::closeAccAction);
  wireAction(RenderFilterBasicButton, up, self, &Page::RenderFilterBasicButtonAction);
  wireAction(RenderFilterTypeButton, up, self, &Page::RenderFilterTypeButtonAction);
  wireAction(RenderFilterOriginButton, up, self, &Page::RenderFilterOriginButtonAction);
  wireAction(RenderFilterDefaultSwitch, changed, self, &Page::toggleRenderFilterDefault);
  wireAction(ResetDefaultButton, up, self, &Page::resetRenderFilters);
  wireAction(RenderFilterApply, up, self, &Page::RenderFilterApplyAction);
  wireAction(RenderFilterDismiss, up, self, &Page::RenderFilterDismissAction);
  for (const auto& s :
       {ShowAllWithReEntryEvent, ShowAllWithConjunctionEvent, ShowAllWithActiveRadio,
        ShowAllWithInactiveRadio, ShowAllLEO, ShowAllMEO, ShowAllGEO, ShowAllEEO})
    wireAction(s, changed, self, &Page::storeShowAllSwitches);
  wireAction(SettingsPaneDismiss, up, self, &Page::SettingsPaneDismissAction);
  wireAction(ManualLocationButton, up, self, &Page::ManualLocationButtonAction);
  wireAction(ContinuousLocationSwitch, changed, self, &Page::toggleContinuousLocation);
  wireAction(JoystickSwitch, changed, self, &Page::toggleJoysticks);

  wireAction(closeLoginPopupButton, up, self, &Page::closeLoginPopup);
  wireAction(closeNewAccPopupButton, up, self, &Page::closeNewAccountPopup);
  wireAction(NewAccButton, up, self, &Page::NewAccButtonAction);
  wireAction(BackToLogin, up, self, &Page::BackToLoginAction);
  wireAction(ForgotPasswordButton, up, self, &Page::ForgotPasswordButtonAction);
  wireAction(PasswordRecoveryDismiss, up, self, &Page::PasswordRecoveryDismissAction);
  wireAction(Login, up, self, &Page::logIn);
  wireAction(CreateNewAcc, up, self, &Page::createAccount);
  wireAction(PasswordRecoveryRequest, up, self, &Page::requestPasswordRecovery);

  wireAction(closeMemberPopupButton, up, self, &Page::closeMemberPopup);
  wireAction(MyAccUpdate, up, self, &Page::refreshMemberStats);
  wireAction(Header, up, self, &Page::refreshMemberStats);
  std::weak_ptr<Page> weak = self;
  auto opener = [weak](const char* updateType) {
    return [weak, updateType] {
      if (auto page = weak.lock()) page->openUpdatePopup(updateType);
    };
  };
  if (UpdateUsername) UpdateUsername->addAction(opener("0"));
  if (UpdatePersonal) UpdatePersonal->addAction(opener("1"));
  if (UpdatePassword) UpdatePassword->addAction(opener("2"));
  if (UpdateEmail) UpdateEmail->addAction(opener("3"));
  wireAction(UpdateButton, up, self, &Page::updateProfile);
  wireAction(MemberUpdateCancel, up, self, &Page::MemberUpdateCancelAction);
  wireAction(LogoutButton, up, self, &Page::LogoutButtonAction);
  wireAction(LogoutNo, up, self, &Page::LogoutNoAction);
  wireAction(LogoutYes, up, self, &Page::LogoutYesAction);
  wireAction(TitleMoreButton, up, self, &Page::showTitlePopup);
  wireAction(TitleMoreLearn, up, self, &Page::TitleMoreLearnAction);
  wireAction(TitleMoreDismiss, up, self, &Page::TitleMoreDismissAction);

  wireAction(webViewFAQdismiss, up, self, &Page::webViewFAQdismissAction);
  wireAction(SuggestionPopupOkay, up, self, &Page::sendSuggestion);
  wireAction(SuggestionPopupCancel, up, self, &Page::SuggestionPopupCancelAction);
  wireAction(ThanksPopupOkay, up, self, &Page::ThanksPopupOkayAction);
  wireAction(RedirectYes, up, self, &Page::RedirectYesAction);
  wireAction(RedirectNo, up, self, &Page::RedirectNoAction);
}

// --- Operations the main screen calls ------------------------------------------------------------

void SupPageViewController::setRenderFilterLists(const std::vector<std::string>& purposeNames,
                                                 const std::vector<std::string>& purposeIds,
                                                 const std::vector<std::string>& purposeCounts,
                                                 const std::vector<std::string>& originNames,
                                                 const std::vector<std::string>& originIds,
                                                 const std::vector<std::string>& originCounts) {
  auto purposes = rows(purposeNames, purposeIds, purposeCounts);
  auto origins = rows(originNames, originIds, originCounts);
  auto& queue = platform::mainQueue();
  if (queue.isMainThread()) {
    replaceRenderFilterLists(std::move(purposes), std::move(origins));
    return;
  }
  std::weak_ptr<SupPageViewController> weak = sharedAs<SupPageViewController>();
  queue.async([weak, purposes = std::move(purposes), origins = std::move(origins)]() mutable {
    if (auto self = weak.lock())
      self->replaceRenderFilterLists(std::move(purposes), std::move(origins));
  });
}

void SupPageViewController::replaceRenderFilterLists(std::vector<std::string> purposes,
                                                     std::vector<std::string> origins) {
  purposeData = purposes;
  purposeDataFiltered = std::move(purposes);
  countryData = origins;
  countryDataFiltered = std::move(origins);
}

void SupPageViewController::GoAwayAction() {
  dismiss(true);
}

bool SupPageViewController::pressGoAway() {
  return pressIfLoaded(GoAway);
}

// --- The settings list ---------------------------------------------------------------------------

std::string SupPageViewController::settingTitle(const std::string& key) const {
  if (key == "member") return myID < 1 ? "Create An Account / Login" : "My Account";
  return key;
}

std::string SupPageViewController::contactPageAddress() const {
  return platform::Config::makerPage("/olcontact") + account::contactQuery(myEmail, myName);
}

void SupPageViewController::selectSetting(const std::string& key) {
  if (key == "member") {
    if (myID < 1)
      showLoginPopup();
    else if (!myName.empty())
      showMemberPopup();
  } else if (key == "Set Satellites Shown") {
    openRenderFilterPane();
  } else if (key == "Location Settings") {
    openSettingsPane(0);
  } else if (key == "Globe Settings") {
    openGlobeSettingsPane();
  } else if (key == "Satellite Multiselect") {
    openSettingsPane(1);
  } else if (key == "Donate To Support The App") {
    openOutside(platform::Config::donationPage());
  } else if (key == "Write A Review") {
    openOutside(net::appendQuery(platform::Config::storePage(), {{"action", "write-review"}}));
  } else if (key == "Frequently Asked Questions") {
    openFaqPage(platform::Config::makerPage("/olfaq"));
  } else if (key == "Report Issue / Request Feature") {
    openFaqPage(contactPageAddress());
  }
}

int SupPageViewController::numberOfRows(ui::TableView& table, int) {
  if (&table == RenderFilterRecycler.get())
    return static_cast<int>(RenderFilterListContent != 0 ? countryDataFiltered.size()
                                                         : purposeDataFiltered.size());
  return static_cast<int>(settingsData.size());
}

double SupPageViewController::heightForRow(ui::TableView& table, ui::IndexPath) {
  return &table == RenderFilterRecycler.get() ? kRenderFilterRowHeight : kSettingsRowHeight;
}

std::shared_ptr<ui::TableViewCell> SupPageViewController::cellForRow(ui::TableView& table,
                                                                     ui::IndexPath indexPath) {
  if (&table == RenderFilterRecycler.get()) return renderFilterCell(indexPath.row);
  auto cell = table.dequeue<SettingsCell>(kSettingsCell);
  if (!cell) cell = std::make_shared<SettingsCell>();
  const auto row = static_cast<size_t>(indexPath.row);
  if (cell->SettingTitle && row < settingsData.size())
    cell->SettingTitle->setText(settingTitle(settingsData[row]));
  return cell;
}

void SupPageViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (&table != SettingsList.get()) return;  // the render-filter rows act through their switches
  const auto row = static_cast<size_t>(indexPath.row);
  if (row < settingsData.size()) selectSetting(settingsData[row]);
}

void SupPageViewController::respondToSwipeGesture(ui::SwipeGestureRecognizer& gesture) {
  if (gesture.direction() == ui::SwipeDirection::Down) pressIfLoaded(GoAway);
}

bool SupPageViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// --- Popups and dimming views --------------------------------------------------------------------

void SupPageViewController::showPopup(const std::shared_ptr<ui::View>& popup,
                                      const std::shared_ptr<ui::View>& block, double duration) {
  if (block) block->setHidden(false);
  if (popup) popup->setHidden(false);
  ui::animate(duration, [&] {
    if (block) block->setAlpha(kDimmedAlpha);
    if (popup) popup->setAlpha(1);
  });
}

void SupPageViewController::fadeOutAndHide(std::initializer_list<std::shared_ptr<ui::View>> views,
                                           double duration) {
  std::vector<std::weak_ptr<ui::View>> fading;
  ui::animate(duration, [&] {
    for (const auto& v : views) {
      if (!v) continue;
      v->setAlpha(0);
      fading.push_back(v);
    }
  });
  platform::mainQueue().asyncAfter(duration, [fading] {
    for (const auto& weak : fading) {
      // A view shown again meanwhile keeps showing.
      if (auto v = weak.lock(); v && v->alpha() == 0) v->setHidden(true);
    }
  });
}

void SupPageViewController::dimmingTap() {
  closeMemberPopup();
  closeNewAccountPopup();
  closeLoginPopup();
  for (const auto& button : {LogoutNo, MemberUpdateCancel, TitleMoreDismiss, ThanksPopupOkay,
                             SuggestionPopupCancel, RedirectNo, closeAcc})
    pressIfLoaded(button);
}

void SupPageViewController::secondDimmingTap() {
  for (const auto& button :
       {PasswordRecoveryDismiss, LogoutNo, MemberUpdateCancel, TitleMoreDismiss})
    pressIfLoaded(button);
  if (Username) Username->resignFirstResponder();
}

void SupPageViewController::showAckPopup() {
  showPopup(AckPopup, ViewBlock, PopupAnimate);
}

void SupPageViewController::closeAccAction() {
  fadeOutAndHide({AckPopup, ViewBlock}, PopupAnimate);
}
