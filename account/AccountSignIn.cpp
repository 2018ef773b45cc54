// Sign-in, sign-up and password recovery: the account popups, the form checks, the three
// exchanges with the web service and the screens their replies lead to.
#include "account/AccountSignIn.h"

#include "account/AccountText.h"
#include "common/EmailAddress.h"
#include "common/WirePress.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"

namespace {

// Login and sign-up show kInsecureText when sendExchange refuses to send; a refused recovery send
// returns without any message.
constexpr const char* kLoginScript = "appLogin5-3-2023.php";
constexpr const char* kNewAccountScript = "appNewAccNew.php";
constexpr const char* kRecoveryScript = "appRecovery.php";
// Passed to every awaitExchange call in this file.
constexpr double kAccountPoll = 0.25;
// The recovery popup uses this fixed fade and the second dimming view, where the other popups use
// the host's fade and first dimming view.
constexpr double kRecoveryFade = 0.4;

constexpr const char* kNetworkErrorText = "NETWORK ERROR - PLEASE TRY AGAIN";
constexpr const char* kUnexpectedReplyText = "UNEXPECTED REPLY - PLEASE TRY AGAIN";
constexpr const char* kInsecureText = "SECURE CONNECTION REQUIRED";

// Skips a field whose outlet is still null.
void placeholder(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
  if (field) field->setPlaceholder(text);
}

}  // namespace

using account::dimButton;
using account::fadeOutAndHide;
using account::restoreButton;
using account::showError;
using account::showPopup;
using account::usableReply;

// Every outlet of AccountSignIn: X(field).
// clang-format off
#define ORB_ACCOUNT_SIGN_IN_OUTLETS(X)                                                             \
  X(LoginPopup) X(NewAccPopup) X(PasswordRecoveryPopup) X(Username) X(Password)                    \
  X(NewAccUsername) X(NewAccEmail) X(NewAccPassword) X(NewAccPasswordConf) X(NewAccPersonal)       \
  X(PasswordRecoveryField) X(LoginError) X(NewAccError) X(PasswordRecoveryError) X(Login)          \
  X(NewAccButton) X(ForgotPasswordButton) X(closeLoginPopupButton) X(CreateNewAcc)                 \
  X(BackToLogin) X(closeNewAccPopupButton) X(PasswordRecoveryRequest) X(PasswordRecoveryDismiss)
// clang-format on

void AccountSignIn::bindOutlets(ui::Scene& scene) {
  // Binds each outlet named in ORB_ACCOUNT_SIGN_IN_OUTLETS.
  ORB_BIND_OUTLETS(ORB_ACCOUNT_SIGN_IN_OUTLETS)
}

void AccountSignIn::viewDidLoad() {
  // This one object is every field's delegate and every button's target.
  const auto self = this->self();
  // Placeholders; the password fields hide their text; every field gives up the keyboard on
  // return.
  placeholder(Username, "USERNAME/EMAIL");
  placeholder(NewAccEmail, "EMAIL");
  placeholder(Password, "PASSWORD");
  placeholder(NewAccUsername, "USERNAME");
  placeholder(NewAccPersonal, "PERSONAL STATEMENT");
  placeholder(NewAccPassword, "PASSWORD");
  placeholder(NewAccPasswordConf, "PASSWORD CONFIRM");
  placeholder(PasswordRecoveryField, "USERNAME/EMAIL");
  for (const auto& secret : {Password, NewAccPassword, NewAccPasswordConf})
    if (secret) secret->setSecureTextEntry(true);
  for (const auto& field : {Username, Password, NewAccUsername, NewAccEmail, NewAccPassword,
                            NewAccPasswordConf, NewAccPersonal, PasswordRecoveryField})
    if (field) field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  using SignIn = AccountSignIn;
  wirePress(closeLoginPopupButton, self, &SignIn::closeLoginPopup);
  wirePress(closeNewAccPopupButton, self, &SignIn::closeNewAccountPopup);
  wirePress(NewAccButton, self, &SignIn::NewAccButtonAction);
  wirePress(BackToLogin, self, &SignIn::BackToLoginAction);
  wirePress(ForgotPasswordButton, self, &SignIn::ForgotPasswordButtonAction);
  wirePress(PasswordRecoveryDismiss, self, &SignIn::PasswordRecoveryDismissAction);
  wirePress(Login, self, &SignIn::logIn);
  wirePress(CreateNewAcc, self, &SignIn::createAccount);
  wirePress(PasswordRecoveryRequest, self, &SignIn::requestPasswordRecovery);
}

// Dismisses the keyboard; returning true lets the return key go ahead.
bool AccountSignIn::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// --- Popups --------------------------------------------------------------------------------------

void AccountSignIn::showLoginPopup() {
  showPopup(LoginPopup, host_.signInDimming(), host_.signInFade());
  if (Username) Username->becomeFirstResponder();
}

void AccountSignIn::showNewAccountPopup() {
  showPopup(NewAccPopup, host_.signInDimming(), host_.signInFade());
  if (NewAccUsername) NewAccUsername->becomeFirstResponder();
}

// The host hears of the close before the fade starts. This also runs after every successful
// sign-in or sign-up, because showSignedInScreen calls it.
void AccountSignIn::closeLoginPopup() {
  host_.signInPopupClosed();
  fadeOutAndHide({host_.signInDimming(), LoginPopup}, host_.signInFade());
  for (const auto& field : {Username, Password})
    if (field) field->resignFirstResponder();
}

void AccountSignIn::closeNewAccountPopup() {
  host_.signInPopupClosed();
  fadeOutAndHide({host_.signInDimming(), NewAccPopup}, host_.signInFade());
  for (const auto& field :
       {NewAccUsername, NewAccEmail, NewAccPassword, NewAccPasswordConf, NewAccPersonal})
    if (field) field->resignFirstResponder();
}

// Cross-fades from the login popup to the new-account popup: unhides it, raises its alpha and
// fades the login popup out, while the dimming view stays up.
void AccountSignIn::NewAccButtonAction() {
  if (NewAccPopup) NewAccPopup->setHidden(false);
  ui::animate(host_.signInFade(), [&] {
    if (NewAccPopup) NewAccPopup->setAlpha(1);
  });
  fadeOutAndHide({LoginPopup}, host_.signInFade());
  if (NewAccUsername) NewAccUsername->becomeFirstResponder();
}

void AccountSignIn::BackToLoginAction() {
  if (LoginPopup) LoginPopup->setHidden(false);
  ui::animate(host_.signInFade(), [&] {
    if (LoginPopup) LoginPopup->setAlpha(1);
  });
  fadeOutAndHide({NewAccPopup}, host_.signInFade());
  if (Username) Username->becomeFirstResponder();
}

// Copies a typed username or email into the recovery field so it need not be typed again; an empty
// username leaves the field as it was.
void AccountSignIn::ForgotPasswordButtonAction() {
  if (PasswordRecoveryField) {
    PasswordRecoveryField->becomeFirstResponder();
    if (Username && !Username->text().empty()) PasswordRecoveryField->setText(Username->text());
  }
  showPopup(PasswordRecoveryPopup, host_.signInDimmingTwo(), kRecoveryFade);
}

// Puts the prompt back in the error label, so the next opening does not show an old reply.
void AccountSignIn::PasswordRecoveryDismissAction() {
  if (PasswordRecoveryError) PasswordRecoveryError->setText("ENTER YOUR USERNAME OR EMAIL");
  if (Username) Username->becomeFirstResponder();
  fadeOutAndHide({PasswordRecoveryPopup, host_.signInDimmingTwo()}, kRecoveryFade);
}

// --- Login ---------------------------------------------------------------------------------------

void AccountSignIn::logIn() {
  // The flag is set only after the send succeeds, so a missing field or a refused send leaves the
  // button usable.
  if (loginStop == 1) return;
  const std::string name = Username ? Username->text() : "";
  const std::string password = Password ? Password->text() : "";
  if (name.empty()) return showError(LoginError, "USERNAME IS REQUIRED", true);
  if (password.empty()) return showError(LoginError, "PASSWORD IS REQUIRED", true);
  if (!account::sendExchange(exchange(loginExchange), kLoginScript,
                             {{"username", name}, {"password", password}}, true))
    return showError(LoginError, kInsecureText, true);
  loginStop = 1;
  dimButton(Login, true);
  // The callback keeps only a weak reference, and each kind of request has its own PageExchange.
  account::awaitExchange(exchange(loginExchange), kAccountPoll,
                         whileAlive(weakSelf(), [](AccountSignIn& self, const net::Response& r) {
                           self.showLoginReply(r);
                         }));
}

void AccountSignIn::showLoginReply(const net::Response& reply) {
  // The flag is cleared and the button restored before any check, so every reply, including a
  // failure, re-enables login.
  loginStop = 0;
  restoreButton(Login, true);
  if (!usableReply(reply)) return showError(LoginError, kNetworkErrorText, true);
  // The service answers "-1" for wrong credentials.
  if (reply.data == "-1") return showError(LoginError, "INCORRECT USERNAME/PASSWORD", true);
  const auto member = account::readLoginReply(reply.data);
  if (!member) {
    platform::consoleError("error: login reply not in the member form");
    return showError(LoginError, kUnexpectedReplyText, true);
  }
  SignedInMember signedIn;
  signedIn.idText = member->id;
  // readLoginReply has already required the id text to be a positive int, so the -1 fallback is
  // not reached here.
  signedIn.id = account::wholeInt(member->id).value_or(-1);
  signedIn.name = member->name;
  signedIn.personal = member->personal;
  // readLoginReply keeps the email exactly as sent. An invalid address is blanked here rather than
  // rejecting the whole login.
  signedIn.email = isValidEmailAddress(member->email) ? member->email : "";
  signedIn.points = member->points;
  signedIn.checkIns = member->checkIns;
  signedIn.satellitesSeen = member->satellitesSeen;
  signedIn.pointsRank = member->pointsRank;
  signedIn.checkInsRank = member->checkInsRank;
  signedIn.satellitesSeenRank = member->satellitesSeenRank;
  // Points text that is not a whole int counts as 0 for the total, but the text itself is still
  // shown.
  signedIn.pointsTotal = account::wholeInt(member->points).value_or(0);
  host_.signedIn(signedIn);
  showSignedInScreen();
}

void AccountSignIn::showSignedInScreen() {
  host_.signInFillMember();
  // The new-account popup is hidden at once because sign-up also ends here. closeLoginPopup then
  // fades the dimming view out.
  if (NewAccPopup) NewAccPopup->setHidden(true);
  closeLoginPopup();
  host_.signInShowMember();
  // Clears every form field, passwords included, so nothing typed stays in the popups after
  // sign-in.
  for (const auto& field : {Username, Password, NewAccUsername, NewAccEmail, NewAccPersonal,
                            NewAccPassword, NewAccPasswordConf})
    if (field) field->setText("");
  // These messages are left in the error labels for when the popups open again.
  showError(LoginError, "WELCOME TO ORBELUNE", false);
  showError(NewAccError, "THANK YOU, I HOPE YOU ENJOY!", false);
  host_.signInDismissPage();
}

// --- Sign-up -------------------------------------------------------------------------------------

void AccountSignIn::createAccount() {
  if (newAccRepeatBlocker == 1) return;
  // Filtering comes before the checks. For example, "a b" becomes "ab", which has 2 characters and
  // fails with LONGER USERNAME REQUIRED. The email loses spaces the same way; the password is not
  // filtered.
  const std::string name = account::userNameFilter(NewAccUsername ? NewAccUsername->text() : "");
  const std::string email = account::userNameFilter(NewAccEmail ? NewAccEmail->text() : "");
  const std::string personal =
      account::personalFilter(NewAccPersonal ? NewAccPersonal->text() : "");
  const std::string password = NewAccPassword ? NewAccPassword->text() : "";
  const std::string problem = account::signUpProblem(
      name, email, password, NewAccPasswordConf ? NewAccPasswordConf->text() : "");
  if (!problem.empty()) return showError(NewAccError, problem, true);
  if (!account::sendExchange(
          exchange(newAccExchange), kNewAccountScript,
          {{"username", name}, {"password", password}, {"personal", personal}, {"email", email}},
          true))
    return showError(NewAccError, kInsecureText, true);
  newAccRepeatBlocker = 1;
  dimButton(CreateNewAcc, true);
  // Only the filtered name, email and personal statement are kept for the reply; the password is
  // not.
  pendingSignUp_ = PendingSignUp{name, email, personal};
  account::awaitExchange(exchange(newAccExchange), kAccountPoll,
                         whileAlive(weakSelf(), [](AccountSignIn& self, const net::Response& r) {
                           self.showNewAccountReply(r);
                         }));
}

void AccountSignIn::showNewAccountReply(const net::Response& reply) {
  newAccRepeatBlocker = 0;
  restoreButton(CreateNewAcc, true);
  // Moving from an optional leaves it engaged, so the reset is what empties it. A later reply
  // therefore finds no pending form.
  const auto pending = std::move(pendingSignUp_);
  pendingSignUp_.reset();
  if (!usableReply(reply)) return showError(NewAccError, kNetworkErrorText, true);
  const auto parsed = account::readSignUpReply(reply.data);
  if (!parsed) {
    platform::consoleError("error: sign-up reply not in the documented form");
    return showError(NewAccError, kUnexpectedReplyText, true);
  }
  // readSignUpReply sets exactly one of code and id. For a code, the button has already been
  // restored, so any other negative code just ends the wait silently.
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
  SignedInMember signedUp;
  // No code means readSignUpReply set a positive id.
  signedUp.idText = std::to_string(*parsed->id);
  signedUp.id = *parsed->id;
  signedUp.name = pending->name;
  signedUp.personal = pending->personal;
  signedUp.email = pending->email;
  // A new account starts with zero counts. Its ranks stay placeholder text until the stats are
  // loaded.
  signedUp.points = signedUp.checkIns = signedUp.satellitesSeen = "0";
  signedUp.pointsRank = signedUp.checkInsRank = signedUp.satellitesSeenRank = "PLEASE REFRESH";
  signedUp.pointsTotal = 0;
  host_.signedIn(signedUp);
  showSignedInScreen();
}

// --- Password recovery ---------------------------------------------------------------------------

void AccountSignIn::requestPasswordRecovery() {
  // An empty identifier gets a message without any request. A refused send returns with the hold
  // flag still 0.
  if (PasswordRecoveryHold == 1) return;
  const std::string identifier = PasswordRecoveryField ? PasswordRecoveryField->text() : "";
  if (identifier.empty()) {
    if (PasswordRecoveryError) PasswordRecoveryError->setText("CONTENT IS REQUIRED");
    return;
  }
  if (!account::sendExchange(exchange(recoveryExchange), kRecoveryScript,
                             {{"identifier", identifier}}, false))
    return;
  PasswordRecoveryHold = 1;
  dimButton(PasswordRecoveryRequest, false);
  account::awaitExchange(exchange(recoveryExchange), kAccountPoll,
                         whileAlive(weakSelf(), [](AccountSignIn& self, const net::Response& r) {
                           self.showRecoveryReply(r);
                         }));
}

void AccountSignIn::showRecoveryReply(const net::Response& reply) {
  PasswordRecoveryHold = 0;
  restoreButton(PasswordRecoveryRequest, false);
  if (!usableReply(reply)) return showError(PasswordRecoveryError, kNetworkErrorText, true);
  // Only the reply "1" changes the label. Any other usable reply leaves the label's text as it
  // was.
  if (reply.data == "1" && PasswordRecoveryError)
    PasswordRecoveryError->setText("IF THE USER EXISTS AN EMAIL HAS BEEN SENT");
}
