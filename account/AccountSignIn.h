// The account page's sign-in, sign-up and password recovery: the three popups, the form checks,
// the three exchanges with the web service and what their replies lead to.
//
// Promises:
// - One request of each kind at a time: a second press while one is out does nothing, and a
//   reply ends the wait whatever it holds (a transport error, an error status or text that is
//   not UTF-8 shows a message and re-enables the button).
// - Passwords travel only in form bodies and only to an https service (or the loopback one);
//   they are never kept after the request is built.
// - The sign-up form becomes the member's profile only once the service has accepted it.
// - Reaches the rest of the page only through `SignInHost`. Main queue only; outlets are null
//   until the page's view loads and are checked before use.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/PageExchange.h"
#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

// The member as a signed-in reply (or an accepted sign-up) gives it.
struct SignedInMember {
  std::string idText;  // as the service sent it
  int id = -1;
  std::string name, personal, email;
  std::string points, checkIns, satellitesSeen;
  std::string pointsRank, checkInsRank, satellitesSeenRank;
  int pointsTotal = 0;
};

// What sign-in needs of the account page.
class SignInHost {
 public:
  virtual ~SignInHost() = default;
  // The first and second dimming views, and the popups' fade.
  virtual std::shared_ptr<ui::View> signInDimming() const = 0;
  virtual std::shared_ptr<ui::View> signInDimmingTwo() const = 0;
  virtual double signInFade() const = 0;
  // A sign-in popup was closed (during the tour this closes the page).
  virtual void signInPopupClosed() = 0;
  // The member signed in: the page's profile and the main screen take it.
  virtual void signedIn(const SignedInMember& member) = 0;
  // The member panel's labels from the profile; the panel shown; the page dismissed.
  virtual void signInFillMember() = 0;
  virtual void signInShowMember() = 0;
  virtual void signInDismissPage() = 0;
};

class AccountSignIn : public WeakSelf<AccountSignIn>, public ui::TextFieldDelegate {
 public:
  explicit AccountSignIn(SignInHost& host) : host_(host) {}

  // The popups' outlets, and once the view has loaded their fields' look and the actions.
  void bindOutlets(ui::Scene& scene);
  void viewDidLoad();

  void showLoginPopup();
  void closeLoginPopup();
  // Shows the new-account popup over the dimmed page and focuses the user-name field.
  void showNewAccountPopup();
  void closeNewAccountPopup();
  void NewAccButtonAction();
  void BackToLoginAction();
  void ForgotPasswordButtonAction();
  void PasswordRecoveryDismissAction();
  void logIn();
  void createAccount();
  void requestPasswordRecovery();

  // The fields give up the keyboard on return.
  bool textFieldShouldReturn(ui::TextField& field) override;

  // Request state: the flags the buttons show, and one exchange per kind of request.
  int loginStop = 0, newAccRepeatBlocker = 0, PasswordRecoveryHold = 0;
  PageExchange loginExchange, newAccExchange, recoveryExchange;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::View> LoginPopup, NewAccPopup, PasswordRecoveryPopup;
  std::shared_ptr<ui::TextField> Username, Password, NewAccUsername, NewAccEmail, NewAccPassword,
      NewAccPasswordConf, NewAccPersonal, PasswordRecoveryField;
  std::shared_ptr<ui::Label> LoginError, NewAccError, PasswordRecoveryError;
  std::shared_ptr<ui::Button> Login, NewAccButton, ForgotPasswordButton, closeLoginPopupButton,
      CreateNewAcc, BackToLogin, closeNewAccPopupButton, PasswordRecoveryRequest,
      PasswordRecoveryDismiss;

 private:
  void showLoginReply(const net::Response& reply);
  void showNewAccountReply(const net::Response& reply);
  void showRecoveryReply(const net::Response& reply);
  void showSignedInScreen();
  std::weak_ptr<PageExchange> exchange(PageExchange& member) {
    return std::shared_ptr<PageExchange>(self(), &member);
  }

  // The sign-up form's values, written into the profile only once the service accepted them.
  struct PendingSignUp {
    std::string name, email, personal;
  };
  std::optional<PendingSignUp> pendingSignUp_;
  SignInHost& host_;
};
