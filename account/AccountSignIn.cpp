// Sign-in, sign-up and password recovery: the account popups, the form checks, the three
// exchanges with the web service and the screens their replies lead to. Also the page's
// exchange helpers, which every request of the page goes through.
#include "account/SupPageViewController.h"
#include "common/EmailAddress.h"
#include "common/ScreenActions.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/Url.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"

namespace {

constexpr const char* kLoginScript = "appLogin5-3-2023.php";
constexpr const char* kNewAccountScript = "appNewAccNew.php";
constexpr const char* kRecoveryScript = "appRecovery.php";
constexpr double kAccountPoll = 0.25;
constexpr double kRecoveryFade = 0.4;
constexpr double kButtonFade = 0.2;
constexpr double kWaitingAlpha = 0.5;

constexpr const char* kNetworkErrorText = "NETWORK ERROR - PLEASE TRY AGAIN";
constexpr const char* kUnexpectedReplyText = "UNEXPECTED REPLY - PLEASE TRY AGAIN";
constexpr const char* kInsecureText = "SECURE CONNECTION REQUIRED";

uint64_t nextRequestNumber() {
  static uint64_t number = 0;
  return ++number;
}

// Passwords go only to an https service, or to one on this machine.
bool safeForPasswords(const std::string& url) {
  const auto parsed = net::Url::parse(url);
  if (!parsed) return false;
  if (parsed->scheme == "https") return true;
  return parsed->scheme == "http" &&
         (parsed->host == "127.0.0.1" || parsed->host == "::1" || parsed->host == "localhost");
}

using Page = SupPageViewController;
using Shown = void (Page::*)(const net::Response&);

void poll(std::weak_ptr<Page> weak, PageExchange Page::*member, uint64_t number, double interval,
          Shown shown) {
  platform::mainQueue().asyncAfter(interval, [weak, member, number, interval, shown] {
    auto self = weak.lock();
    if (!self) return;
    auto& exchange = (*self).*member;
    if (exchange.number != number || !exchange.out) return;  // superseded or already shown
    if (!exchange.reply) {
      poll(weak, member, number, interval, shown);
      return;
    }
    const net::Response reply = std::move(*exchange.reply);
    exchange.reply.reset();
    exchange.out = false;
    ((*self).*shown)(reply);
  });
}

}  // namespace

// --- Exchange helpers ----------------------------------------------------------------------------

bool SupPageViewController::sendExchange(PageExchange& exchange, const std::string& script,
                                         net::QueryItems items, bool carriesPassword) {
  const std::string url = platform::Config::serviceUrl(script);
  if (carriesPassword && !safeForPasswords(url)) {
    platform::consoleError("error: " + std::string(script) +
                           " not sent: passwords go only to an https service");
    return false;
  }
  // Which member field this exchange is, so the completion can find it again.
  PageExchange Page::*member = nullptr;
  for (auto candidate : {&Page::loginExchange, &Page::newAccExchange, &Page::recoveryExchange,
                         &Page::statsExchange, &Page::updateExchange, &Page::suggestionExchange})
    if (&(this->*candidate) == &exchange) member = candidate;
  if (!member) return false;
  const uint64_t number = nextRequestNumber();
  exchange.number = number;
  exchange.out = true;
  exchange.reply.reset();
  std::weak_ptr<Page> weak = sharedAs<Page>();
  net::UrlSession::shared().postForm(url, items, [weak, member, number](net::Response response) {
    platform::mainQueue().async([weak, member, number, response = std::move(response)] {
      auto self = weak.lock();
      if (!self) return;
      auto& ex = (*self).*member;
      if (ex.number == number && ex.out) ex.reply = response;
    });
  });
  return true;
}

void SupPageViewController::awaitExchange(PageExchange SupPageViewController::*exchange,
                                          double interval, Shown shown) {
  poll(sharedAs<Page>(), exchange, (this->*exchange).number, interval, shown);
}

bool SupPageViewController::usableReply(const net::Response& reply) {
  if (!reply.error.empty()) {
    platform::consoleError("error: " + reply.error);
    return false;
  }
  if (reply.status != 200) {
    platform::consoleError("error: HTTP status " + std::to_string(reply.status));
    return false;
  }
  if (!account::isUtf8(reply.data)) {
    platform::consoleError("error: the reply is not UTF-8 text");
    return false;
  }
  return true;
}

void SupPageViewController::dimButton(const std::shared_ptr<ui::Button>& button, bool fade) {
  if (!button) return;
  if (fade)
    ui::animate(kButtonFade, [&] { button->setAlpha(kWaitingAlpha); });
  else
    button->setAlpha(kWaitingAlpha);
}

void SupPageViewController::restoreButton(const std::shared_ptr<ui::Button>& button, bool fade) {
  if (!button) return;
  button->setEnabled(true);
  if (fade)
    ui::animate(kButtonFade, [&] { button->setAlpha(1); });
  else
    button->setAlpha(1);
}

void SupPageViewController::showError(const std::shared_ptr<ui::Label>& label,
                                      const std::string& text, bool red) {
  if (!label) return;
  label->setText(text);
  label->setTextColor(red ? ui::Color::red() : ui::Color::white());
}

// --- Popups --------------------------------------------------------------------------------------

void SupPageViewController::showLoginPopup() {
  showPopup(LoginPopup, ViewBlock, PopupAnimate);
  if (Username) Username->becomeFirstResponder();
}

void SupPageViewController::showNewAccountPopup() {
  showPopup(NewAccPopup, ViewBlock, PopupAnimate);
  if (NewAccUsername) NewAccUsername->becomeFirstResponder();
}

void SupPageViewController::closeLoginPopup() {
  if (TutorialModeOn == 1) pressIfLoaded(GoAway);
  fadeOutAndHide({ViewBlock, LoginPopup}, PopupAnimate);
  for (const auto& field : {Username, Password})
    if (field) field->resignFirstResponder();
}

void SupPageViewController::closeNewAccountPopup() {
  if (TutorialModeOn == 1) pressIfLoaded(GoAway);
  fadeOutAndHide({ViewBlock, NewAccPopup}, PopupAnimate);
  for (const auto& field :
       {NewAccUsername, NewAccEmail, NewAccPassword, NewAccPasswordConf, NewAccPersonal})
    if (field) field->resignFirstResponder();
}

void SupPageViewController::NewAccButtonAction() {
  if (NewAccPopup) NewAccPopup->setHidden(false);
  ui::animate(PopupAnimate, [&] {
    if (NewAccPopup) NewAccPopup->setAlpha(1);
  });
  fadeOutAndHide({LoginPopup}, PopupAnimate);
  if (NewAccUsername) NewAccUsername->becomeFirstResponder();
}

void SupPageViewController::BackToLoginAction() {
  if (LoginPopup) LoginPopup->setHidden(false);
  ui::animate(PopupAnimate, [&] {
    if (LoginPopup) LoginPopup->setAlpha(1);
  });
  fadeOutAndHide({NewAccPopup}, PopupAnimate);
  if (Username) Username->becomeFirstResponder();
}

void SupPageViewController::ForgotPasswordButtonAction() {
  if (PasswordRecoveryField) {
    PasswordRecoveryField->becomeFirstResponder();
    if (Username && !Username->text().empty()) PasswordRecoveryField->setText(Username->text());
  }
  showPopup(PasswordRecoveryPopup, ViewBlock2, kRecoveryFade);
}

void SupPageViewController::PasswordRecoveryDismissAction() {
  if (PasswordRecoveryError) PasswordRecoveryError->setText("ENTER YOUR USERNAME OR EMAIL");
  if (Username) Username->becomeFirstResponder();
  fadeOutAndHide({PasswordRecoveryPopup, ViewBlock2}, kRecoveryFade);
}

// --- Login ---------------------------------------------------------------------------------------

void SupPageViewController::logIn() {
  if (loginStop == 1) return;
  const std::string name = Username ? Username->text() : "";
  const std::string password = Password ? Password->text() : "";
  if (name.empty()) return showError(LoginError, "USERNAME IS REQUIRED", true);
  if (password.empty()) return showError(LoginError, "PASSWORD IS REQUIRED", true);
  if (!sendExchange(loginExchange, kLoginScript, {{"username", name}, {"password", password}},
                    true))
    return showError(LoginError, kInsecureText, true);
  loginStop = 1;
  dimButton(Login, true);
  awaitExchange(&Page::loginExchange, kAccountPoll, &Page::showLoginReply);
}

void SupPageViewController::showLoginReply(const net::Response& reply) {
  loginStop = 0;
  restoreButton(Login, true);
  if (!usableReply(reply)) return showError(LoginError, kNetworkErrorText, true);
  if (reply.data == "-1") return showError(LoginError, "INCORRECT USERNAME/PASSWORD", true);
  const auto member = account::readLoginReply(reply.data);
  if (!member) {
    platform::consoleError("error: login reply not in the member form");
    return showError(LoginError, kUnexpectedReplyText, true);
  }
  myName = member->name;
  myPersonal = member->personal;
  myEmail = isValidEmailAddress(member->email) ? member->email : "";
  myTP = member->points;
  myTC = member->checkIns;
  mySS = member->satellitesSeen;
  myTPrank = member->pointsRank;
  myTCrank = member->checkInsRank;
  mySSrank = member->satellitesSeenRank;
  myPoints = account::wholeInt(member->points).value_or(0);
  myID = account::wholeInt(member->id).value_or(-1);
  if (loginDelegate) loginDelegate->applyLogin(member->id, {}, {}, {}, member->name, myPoints);
  showSignedInScreen();
}

void SupPageViewController::showSignedInScreen() {
  fillMemberLabels();
  if (NewAccPopup) NewAccPopup->setHidden(true);
  closeLoginPopup();
  if (MemberPopup) MemberPopup->setHidden(false);
  for (const auto& field : {Username, Password, NewAccUsername, NewAccEmail, NewAccPersonal,
                            NewAccPassword, NewAccPasswordConf})
    if (field) field->setText("");
  showError(LoginError, "WELCOME TO ORBELUNE", false);
  showError(NewAccError, "THANK YOU, I HOPE YOU ENJOY!", false);
  dismiss(true);
}

// --- Sign-up -------------------------------------------------------------------------------------

void SupPageViewController::createAccount() {
  if (newAccRepeatBlocker == 1) return;
  const std::string name = account::userNameFilter(NewAccUsername ? NewAccUsername->text() : "");
  const std::string email = account::userNameFilter(NewAccEmail ? NewAccEmail->text() : "");
  const std::string personal =
      account::personalFilter(NewAccPersonal ? NewAccPersonal->text() : "");
  const std::string password = NewAccPassword ? NewAccPassword->text() : "";
  const std::string problem = account::signUpProblem(
      name, email, password, NewAccPasswordConf ? NewAccPasswordConf->text() : "");
  if (!problem.empty()) return showError(NewAccError, problem, true);
  if (!sendExchange(
          newAccExchange, kNewAccountScript,
          {{"username", name}, {"password", password}, {"personal", personal}, {"email", email}},
          true))
    return showError(NewAccError, kInsecureText, true);
  newAccRepeatBlocker = 1;
  dimButton(CreateNewAcc, true);
  pendingSignUp_ = PendingSignUp{name, email, personal};
  awaitExchange(&Page::newAccExchange, kAccountPoll, &Page::showNewAccountReply);
}

void SupPageViewController::showNewAccountReply(const net::Response& reply) {
  newAccRepeatBlocker = 0;
  restoreButton(CreateNewAcc, true);
  const auto pending = std::move(pendingSignUp_);
  pendingSignUp_.reset();
  if (!usableReply(reply)) return showError(NewAccError, kNetworkErrorText, true);
  const auto parsed = account::readSignUpReply(reply.data);
  if (!parsed) {
    platform::consoleError("error: sign-up reply not in the documented form");
    return showError(NewAccError, kUnexpectedReplyText, true);
  }
  if (parsed->code) {
    switch (*parsed->code) {
      case -3:
        return showError(NewAccError, "PERSONAL TOO LONG", true);
      case -2:
        return showError(NewAccError, "EMAIL ALREADY REGISTERED", true);
      case -1:
        return showError(NewAccError, "USERNAME ALREADY TAKEN", true);
      default:
        return;  // other codes show nothing
    }
  }
  if (!pending) return;
  // Accepted: only now does the form become the member's profile.
  myEmail = pending->email;
  myName = pending->name;
  myPersonal = pending->personal;
  myTP = myTC = mySS = "0";
  myTPrank = myTCrank = mySSrank = "PLEASE REFRESH";
  myPoints = 0;
  myID = *parsed->id;
  if (loginDelegate)
    loginDelegate->applyLogin(std::to_string(*parsed->id), {}, {}, {}, pending->name, 0);
  showSignedInScreen();
}

// --- Password recovery ---------------------------------------------------------------------------

void SupPageViewController::requestPasswordRecovery() {
  if (PasswordRecoveryHold == 1) return;
  const std::string identifier = PasswordRecoveryField ? PasswordRecoveryField->text() : "";
  if (identifier.empty()) {
    if (PasswordRecoveryError) PasswordRecoveryError->setText("CONTENT IS REQUIRED");
    return;
  }
  if (!sendExchange(recoveryExchange, kRecoveryScript, {{"identifier", identifier}}, false)) return;
  PasswordRecoveryHold = 1;
  dimButton(PasswordRecoveryRequest, false);
  awaitExchange(&Page::recoveryExchange, kAccountPoll, &Page::showRecoveryReply);
}

void SupPageViewController::showRecoveryReply(const net::Response& reply) {
  PasswordRecoveryHold = 0;
  restoreButton(PasswordRecoveryRequest, false);
  if (!usableReply(reply)) return showError(PasswordRecoveryError, kNetworkErrorText, true);
  if (reply.data == "1" && PasswordRecoveryError)
    PasswordRecoveryError->setText("IF THE USER EXISTS AN EMAIL HAS BEEN SENT");
}
