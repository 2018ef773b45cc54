// Sign-in, sign-up and password recovery against the loopback service: the checks, the replies,
// refusals, transport errors and that no password reaches the console.
#include "AccountFixture.h"
#include "account/SupPageViewController.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"

namespace {

// The service's fault, script, hold and counting calls are all keyed by these endpoint names, so a
// test must pass the same constant to both the service and lastBody or requestCount.
constexpr const char* kLogin = "appLogin5-3-2023.php";
constexpr const char* kNewAcc = "appNewAccNew.php";
constexpr const char* kRecovery = "appRecovery.php";
// Passed to every settle call in this file along with the exchange being waited on.
constexpr double kPoll = 0.25;

// Each test starts with the page already presented. Tests type into the popup fields directly and
// then press a button, so every request goes through the page's own checks first.
class SignInTest : public orbtest::AccountPageTest {
 protected:
  // The base SetUp runs first, then the page is presented. pageShown depends on that presentation
  // to start out true.
  void SetUp() override {
    AccountPageTest::SetUp();
    presentPage();
  }
  // Only sets the two texts and presses nothing. Callers press Login themselves, so a test can
  // type once and press twice.
  void typeLogin(const std::string& name, const std::string& password) {
    page_->signIn.Username->setText(name);
    page_->signIn.Password->setText(password);
  }
  // The personal text defaults to empty, so each call overwrites all five fields, including
  // whatever a previous case in a loop left behind.
  void typeSignUp(const std::string& name, const std::string& email, const std::string& password,
                  const std::string& confirmation, const std::string& personal = "") {
    page_->signIn.NewAccUsername->setText(name);
    page_->signIn.NewAccEmail->setText(email);
    page_->signIn.NewAccPassword->setText(password);
    page_->signIn.NewAccPasswordConf->setText(confirmation);
    page_->signIn.NewAccPersonal->setText(personal);
  }
  // Turns false once the page is dismissed, which happens after a successful sign-in and when the
  // tutorial closes a popup.
  bool pageShown() { return root_->presentedViewController() == page_; }
};

// Two renders at scale 2.0, one with the login popup and one after switching to sign-up. Each
// field must have a placeholder whose strokes reach a contrast of 3.0 against the field.
TEST_F(SignInTest, TheFieldsPlaceholdersReadOnTheirDarkFields) {
  window::WindowRenderer renderer;
  page_->signIn.showLoginPopup();
  advance(0.5);
  auto pixels = renderer.render(2.0, platform::clock().monotonic());
  orbtest::keepSnapshot(pixels, "sign_in_placeholders");
  for (const auto& field : {page_->signIn.Username, page_->signIn.Password}) {
    // An empty placeholder has no strokes to measure, so that case is stopped before the contrast
    // check runs.
    ASSERT_FALSE(field->placeholder().empty());
    EXPECT_GE(orbtest::placeholderContrast(pixels, *field, 2.0), 3.0) << field->placeholder();
  }
  page_->signIn.NewAccButton->sendTouchUpInside();
  advance(0.5);
  pixels = renderer.render(2.0, platform::clock().monotonic());
  orbtest::keepSnapshot(pixels, "sign_up_placeholders");
  for (const auto& field :
       {page_->signIn.NewAccUsername, page_->signIn.NewAccEmail, page_->signIn.NewAccPassword,
        page_->signIn.NewAccPasswordConf, page_->signIn.NewAccPersonal}) {
    ASSERT_FALSE(field->placeholder().empty());
    EXPECT_GE(orbtest::placeholderContrast(pixels, *field, 2.0), 3.0) << field->placeholder();
  }
}

// The name is typed as "BOB" while the stored member is "bob". The request carries the typed text,
// and the delegate and profile receive the service's "bob".
TEST_F(SignInTest, LoginAcceptedSignsInHandsThePointsOverAndEmptiesTheFields) {
  addMember(5, "bob", "bob@x.io", "hunter22", 640);
  page_->signIn.showLoginPopup();
  typeLogin("BOB", "hunter22");
  page_->signIn.Login->sendTouchUpInside();
  // These are checked before settle: the press has already blocked further presses and dimmed the
  // button to half alpha. Both are undone when the exchange ends.
  EXPECT_EQ(page_->signIn.loginStop, 1);
  EXPECT_DOUBLE_EQ(page_->signIn.Login->alpha(), 0.5);
  settle(page_->signIn.loginExchange, kPoll);

  // main_ records each login handed to the delegate. Exactly one arrives, with the id as text "5",
  // the service's name, 640 points and no list entries.
  ASSERT_EQ(main_.logins.size(), 1u);
  EXPECT_EQ(main_.logins[0].id, "5");
  EXPECT_EQ(main_.logins[0].name, "bob");
  EXPECT_EQ(main_.logins[0].points, 640);
  EXPECT_EQ(main_.logins[0].listEntries, 0u);
  EXPECT_EQ(page_->myID, 5);
  EXPECT_EQ(page_->member.state().myName, "bob");
  EXPECT_EQ(page_->member.state().myEmail, "bob@x.io");
  // The same 640 is kept twice, as the text myTP and as the number myPoints.
  EXPECT_EQ(page_->member.state().myTP, "640");
  EXPECT_EQ(page_->member.state().myPoints, 640);
  EXPECT_EQ(page_->signIn.loginStop, 0);
  EXPECT_DOUBLE_EQ(page_->signIn.Login->alpha(), 1);
  EXPECT_EQ(page_->signIn.LoginError->text(), "WELCOME TO ORBELUNE");
  EXPECT_EQ(page_->signIn.NewAccError->text(), "THANK YOU, I HOPE YOU ENJOY!");
  // Only the credential fields are cleared; the sign-up username, email and personal fields are
  // not checked here.
  for (const auto& f : {page_->signIn.Username, page_->signIn.Password,
                        page_->signIn.NewAccPassword, page_->signIn.NewAccPasswordConf})
    EXPECT_EQ(f->text(), "");
  EXPECT_EQ(page_->member.MemberName->text(), "bob");
  EXPECT_FALSE(pageShown()) << "the page closes after signing in";
  const std::string body = lastBody(kLogin);
  EXPECT_EQ(body, "username=BOB&password=hunter22");
}

// An empty username is reported before the password is looked at, and neither check sends a
// request. A second press while the refused request is out is ignored, so the service sees exactly
// one request.
TEST_F(SignInTest, LoginRefusedAndChecks) {
  addMember(5, "bob", "bob@x.io", "hunter22");
  page_->signIn.showLoginPopup();
  page_->signIn.Login->sendTouchUpInside();
  EXPECT_EQ(page_->signIn.LoginError->text(), "USERNAME IS REQUIRED");
  typeLogin("bob", "");
  page_->signIn.Login->sendTouchUpInside();
  EXPECT_EQ(page_->signIn.LoginError->text(), "PASSWORD IS REQUIRED");
  EXPECT_EQ(service_.requestCount(kLogin), 0u);

  typeLogin("bob", "wrong-password");
  page_->signIn.Login->sendTouchUpInside();
  page_->signIn.Login->sendTouchUpInside();  // ignored: a request is out
  settle(page_->signIn.loginExchange, kPoll);
  EXPECT_EQ(service_.requestCount(kLogin), 1u);
  EXPECT_EQ(page_->signIn.LoginError->text(), "INCORRECT USERNAME/PASSWORD");
  EXPECT_EQ(page_->signIn.LoginError->textColor(), ui::Color::red());
  EXPECT_EQ(page_->signIn.loginStop, 0);
  EXPECT_TRUE(main_.logins.empty());
  // A refusal leaves the page signed out at -1 and still presented.
  EXPECT_EQ(page_->myID, -1);
  EXPECT_TRUE(pageShown());
}

// None of these replies may sign in. Each one must also end the wait, restoring loginStop to 0 and
// the button's full alpha.
TEST_F(SignInTest, MalformedOrFailedLoginRepliesNeverSignIn) {
  // A case with drop set uses dropConnection, and a status other than 200 uses failWith. Only the
  // remaining cases script a 200 reply with the given body.
  struct Case {
    std::string body;
    int status;
    bool drop;
    std::string message;
  };
  // The first four are 200 replies whose text is not a sign-in record; only the last two fail in
  // transport, and only those read as network errors.
  const Case cases[] = {
      {"", 200, false, "UNEXPECTED REPLY - PLEASE TRY AGAIN"},
      {"abc", 200, false, "UNEXPECTED REPLY - PLEASE TRY AGAIN"},
      {"5>x", 200, false, "UNEXPECTED REPLY - PLEASE TRY AGAIN"},
      {"<html>Internal error</html>", 200, false, "UNEXPECTED REPLY - PLEASE TRY AGAIN"},
      {"", 500, false, "NETWORK ERROR - PLEASE TRY AGAIN"},
      {"", 200, true, "NETWORK ERROR - PLEASE TRY AGAIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body + " " + std::to_string(c.status) + (c.drop ? " dropped" : ""));
    // Clears the previous case's drop or failure so that it cannot decide this case's outcome.
    service_.clearFaults(kLogin);
    if (c.drop)
      service_.dropConnection(kLogin);
    else if (c.status != 200)
      service_.failWith(kLogin, c.status);
    else
      service_.addScript(
          kLogin, [body = c.body](const localservice::ServiceRequest&, localservice::ServiceData&) {
            return localservice::ServiceReply::text(body);
          });
    // Typed again for every case, so each press has both fields filled regardless of what the
    // previous case left.
    typeLogin("bob", "pw-123456");
    page_->signIn.Login->sendTouchUpInside();
    settle(page_->signIn.loginExchange, kPoll);
    EXPECT_EQ(page_->signIn.LoginError->text(), c.message);
    EXPECT_EQ(page_->signIn.loginStop, 0) << "the button takes presses again";
    EXPECT_DOUBLE_EQ(page_->signIn.Login->alpha(), 1);
    EXPECT_TRUE(main_.logins.empty());
    EXPECT_EQ(page_->myID, -1);
  }
}

// The reply is a '>'-separated record. Traced through the assertions below, its empty third field
// becomes myPersonal "", "not-an-address" becomes an empty myEmail, and 10, 2, 1, 3, 4, 5 fill TP,
// TC, SS and their three ranks in that order.
TEST_F(SignInTest, LoginReplyWithEmptyStatementAndABadAddress) {
  service_.addScript(kLogin, [](const localservice::ServiceRequest&, localservice::ServiceData&) {
    return localservice::ServiceReply::text("5>bob>>not-an-address>10>2>1>3>4>5");
  });
  page_->showMemberSummary(orbtest::profileOf("", "old@x.io"));
  typeLogin("bob", "pw-123456");
  page_->signIn.Login->sendTouchUpInside();
  settle(page_->signIn.loginExchange, kPoll);
  EXPECT_EQ(page_->member.state().myPersonal, "");
  EXPECT_EQ(page_->member.state().myEmail, "");
  EXPECT_EQ(page_->member.state().myTP, "10");
  EXPECT_EQ(page_->member.state().myTC, "2");
  EXPECT_EQ(page_->member.state().mySS, "1");
  EXPECT_EQ(page_->member.state().myTPrank, "3");
  EXPECT_EQ(page_->member.state().myTCrank, "4");
  EXPECT_EQ(page_->member.state().mySSrank, "5");
}

// "a b" is refused while "abc" passes. The length check therefore counts the name without its
// space, just as "new star" is sent as "newstar" below.
TEST_F(SignInTest, SignUpChecksSendNothing) {
  page_->showNewAccountPopup();
  typeSignUp("a b", "a@b.co", "secret1", "secret1");
  page_->signIn.CreateNewAcc->sendTouchUpInside();
  EXPECT_EQ(page_->signIn.NewAccError->text(), "LONGER USERNAME REQUIRED");
  typeSignUp("abc", "a@b.co", "secret1", "secret2");
  page_->signIn.CreateNewAcc->sendTouchUpInside();
  EXPECT_EQ(page_->signIn.NewAccError->text(), "PASSWORDS DON'T MATCH");
  EXPECT_EQ(page_->signIn.NewAccError->textColor(), ui::Color::red());
  EXPECT_EQ(service_.requestCount(kNewAcc), 0u);
}

TEST_F(SignInTest, SignUpAcceptedWritesTheProfileOnlyThen) {
  page_->showNewAccountPopup();
  // The personal text contains '>' and '|'. Both are removed before sending, spaces are
  // percent-encoded, and the '@' in the email becomes %40, as the expected body shows.
  typeSignUp("new star", "new@star.io", "secret1", "secret1", "I >like| orbits");
  page_->signIn.CreateNewAcc->sendTouchUpInside();
  page_->signIn.CreateNewAcc->sendTouchUpInside();  // ignored while the request is out
  // Checked before settle: the typed form is not yet written to the profile, and an accepted reply
  // is what writes it.
  EXPECT_EQ(page_->member.state().myName, "")
      << "the form is not the profile until the service accepts it";
  settle(page_->signIn.newAccExchange, kPoll);
  EXPECT_EQ(service_.requestCount(kNewAcc), 1u);
  EXPECT_EQ(lastBody(kNewAcc),
            "username=newstar&password=secret1&personal=I%20like%20orbits&email=new%40star.io");
  ASSERT_EQ(main_.logins.size(), 1u);
  // The service assigns id 105 to the new member, and that value becomes both the delegate's id
  // text and myID.
  EXPECT_EQ(main_.logins[0].id, "105");
  EXPECT_EQ(main_.logins[0].name, "newstar");
  EXPECT_EQ(page_->myID, 105);
  EXPECT_EQ(page_->member.state().myName, "newstar");
  EXPECT_EQ(page_->member.state().myEmail, "new@star.io");
  EXPECT_EQ(page_->member.state().myPersonal, "I like orbits");
  EXPECT_EQ(page_->member.state().myTP, "0");
  EXPECT_EQ(page_->member.MemberTPrank->text(), "RANK: PLEASE REFRESH");
  EXPECT_EQ(page_->signIn.newAccRepeatBlocker, 0);
  EXPECT_FALSE(pageShown());
  // The service now knows the account: signing in with it works.
  bool known = false;
  // update is used here only to read the service's members, confirming the new account is stored
  // on the service.
  service_.update([&](localservice::ServiceData& d) {
    for (const auto& m : d.members) known = known || (m.id == 105 && m.name == "newstar");
  });
  EXPECT_TRUE(known);
}

// Each reply code maps to a message, and none of them touch the signed-in profile set before the
// loop.
TEST_F(SignInTest, SignUpRefusalsKeepTheProfile) {
  struct Case {
    std::string reply, message;
  };
  const Case cases[] = {{"-1", "USERNAME ALREADY TAKEN"},
                        {"-2", "EMAIL ALREADY REGISTERED"},
                        {"-3", "PERSONAL TOO LONG"},
                        {"-4", ""},
                        {"-x", "UNEXPECTED REPLY - PLEASE TRY AGAIN"},
                        {"", "UNEXPECTED REPLY - PLEASE TRY AGAIN"}};
  page_->showMemberSummary(orbtest::profileOf("signed-in member", "member@x.io"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    service_.addScript(kNewAcc, [reply = c.reply](const localservice::ServiceRequest&,
                                                  localservice::ServiceData&) {
      return localservice::ServiceReply::text(reply);
    });
    // Emptied before each press, so the "-4" case, whose expected message is empty, cannot pass on
    // the previous case's text.
    page_->signIn.NewAccError->setText("");
    typeSignUp("abc", "a@b.co", "secret1", "secret1");
    page_->signIn.CreateNewAcc->sendTouchUpInside();
    settle(page_->signIn.newAccExchange, kPoll);
    EXPECT_EQ(page_->signIn.NewAccError->text(), c.message);
    EXPECT_EQ(page_->signIn.newAccRepeatBlocker, 0);
    EXPECT_DOUBLE_EQ(page_->signIn.CreateNewAcc->alpha(), 1);
    EXPECT_EQ(page_->member.state().myName, "signed-in member");
    EXPECT_EQ(page_->member.state().myEmail, "member@x.io");
  }
  EXPECT_TRUE(main_.logins.empty());
}

// The sign-up request is held at the service while a login is refused, which shows the two
// exchanges keep separate error labels and separate press blockers.
TEST_F(SignInTest, LoginAndSignUpKeepSeparateResults) {
  // A refused login while a sign-up is out never reads as a taken user name, and each
  // exchange ends on its own reply.
  service_.hold(kNewAcc);
  page_->showNewAccountPopup();
  typeSignUp("abc", "a@b.co", "secret1", "secret1");
  page_->signIn.CreateNewAcc->sendTouchUpInside();
  // Waits until the sign-up request has actually reached the service, so the login starts while
  // the sign-up is surely still out.
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kNewAcc) == 1; }));
  typeLogin("nobody", "whatever1");
  page_->signIn.Login->sendTouchUpInside();
  settle(page_->signIn.loginExchange, kPoll);
  EXPECT_EQ(page_->signIn.LoginError->text(), "INCORRECT USERNAME/PASSWORD");
  EXPECT_EQ(page_->signIn.NewAccError->text(), "");
  // Still 1 because the held sign-up has not answered; only its own reply clears it.
  EXPECT_EQ(page_->signIn.newAccRepeatBlocker, 1);
  service_.release(kNewAcc);
  settle(page_->signIn.newAccExchange, kPoll);
  EXPECT_EQ(page_->signIn.newAccRepeatBlocker, 0);
  EXPECT_EQ(page_->myID, 105);
}

// A dropped connection must reset the blocker to 0, otherwise the second press below would be
// ignored and myID would never become 105.
TEST_F(SignInTest, SignUpTransportErrorReenables) {
  service_.dropConnection(kNewAcc);
  typeSignUp("abc", "a@b.co", "secret1", "secret1");
  page_->signIn.CreateNewAcc->sendTouchUpInside();
  settle(page_->signIn.newAccExchange, kPoll);
  EXPECT_EQ(page_->signIn.NewAccError->text(), "NETWORK ERROR - PLEASE TRY AGAIN");
  EXPECT_EQ(page_->signIn.newAccRepeatBlocker, 0);
  EXPECT_EQ(page_->member.state().myName, "");
  service_.clearFaults(kNewAcc);
  page_->signIn.CreateNewAcc->sendTouchUpInside();
  settle(page_->signIn.newAccExchange, kPoll);
  EXPECT_EQ(page_->myID, 105);
}

// ForgotPassword copies the typed username into the recovery field. The first request blocks and
// dims the button, and a second press meanwhile is ignored, leaving one request.
TEST_F(SignInTest, RecoveryRepliesAndErrors) {
  page_->signIn.showLoginPopup();
  page_->signIn.Username->setText("bob");
  page_->signIn.ForgotPasswordButton->sendTouchUpInside();
  EXPECT_EQ(page_->signIn.PasswordRecoveryField->text(), "bob");
  EXPECT_FALSE(page_->signIn.PasswordRecoveryPopup->isHidden());
  page_->signIn.PasswordRecoveryRequest->sendTouchUpInside();
  EXPECT_EQ(page_->signIn.PasswordRecoveryHold, 1);
  EXPECT_DOUBLE_EQ(page_->signIn.PasswordRecoveryRequest->alpha(), 0.5);
  page_->signIn.PasswordRecoveryRequest->sendTouchUpInside();  // ignored while out
  settle(page_->signIn.recoveryExchange, kPoll);
  EXPECT_EQ(service_.requestCount(kRecovery), 1u);
  EXPECT_EQ(page_->signIn.PasswordRecoveryError->text(),
            "IF THE USER EXISTS AN EMAIL HAS BEEN SENT");
  EXPECT_EQ(page_->signIn.PasswordRecoveryHold, 0);
  EXPECT_DOUBLE_EQ(page_->signIn.PasswordRecoveryRequest->alpha(), 1);

  // Any other reply, an empty one included, ends the wait with no message; the next request
  // shows its own reply.
  page_->signIn.PasswordRecoveryDismiss->sendTouchUpInside();
  // Dismissing puts the prompt back, so the empty reply below can show that it leaves the label
  // untouched.
  EXPECT_EQ(page_->signIn.PasswordRecoveryError->text(), "ENTER YOUR USERNAME OR EMAIL");
  service_.addScript(kRecovery,
                     [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                       return localservice::ServiceReply::text("");
                     });
  page_->signIn.PasswordRecoveryRequest->sendTouchUpInside();
  settle(page_->signIn.recoveryExchange, kPoll);
  EXPECT_EQ(page_->signIn.PasswordRecoveryError->text(), "ENTER YOUR USERNAME OR EMAIL");
  EXPECT_EQ(page_->signIn.PasswordRecoveryHold, 0);
  EXPECT_DOUBLE_EQ(page_->signIn.PasswordRecoveryRequest->alpha(), 1);

  service_.dropConnection(kRecovery);
  page_->signIn.PasswordRecoveryRequest->sendTouchUpInside();
  settle(page_->signIn.recoveryExchange, kPoll);
  EXPECT_EQ(page_->signIn.PasswordRecoveryError->text(), "NETWORK ERROR - PLEASE TRY AGAIN");
  EXPECT_EQ(page_->signIn.PasswordRecoveryHold, 0);

  // An empty field is caught before anything is sent.
  page_->signIn.PasswordRecoveryField->setText("");
  page_->signIn.PasswordRecoveryRequest->sendTouchUpInside();
  EXPECT_EQ(page_->signIn.PasswordRecoveryError->text(), "CONTENT IS REQUIRED");
}

// Four presses cover an accepted login, a refused one, a dropped login and a dropped sign-up, each
// with its own distinct password.
TEST_F(SignInTest, NoPasswordReachesTheConsole) {
  addMember(5, "bob", "bob@x.io", "Sesame-Login-1");
  const std::string secrets[] = {"Sesame-Login-1", "Wrong-Sesame-2", "Sesame-Dropped-3",
                                 "Sesame-SignUp-4"};
  typeLogin("bob", secrets[0]);
  page_->signIn.Login->sendTouchUpInside();
  settle(page_->signIn.loginExchange, kPoll);
  // Presented again because the accepted login at the start closes the page.
  presentPage();
  typeLogin("bob", secrets[1]);
  page_->signIn.Login->sendTouchUpInside();
  settle(page_->signIn.loginExchange, kPoll);
  service_.dropConnection(kLogin);
  typeLogin("bob", secrets[2]);
  page_->signIn.Login->sendTouchUpInside();
  settle(page_->signIn.loginExchange, kPoll);
  service_.dropConnection(kNewAcc);
  typeSignUp("abc", "a@b.co", secrets[3], secrets[3]);
  page_->signIn.CreateNewAcc->sendTouchUpInside();
  settle(page_->signIn.newAccExchange, kPoll);
  // This proves errors were logged at all, so the absence checks below cannot pass just because
  // the console is empty.
  EXPECT_TRUE(platform::consoleContains("error: "));
  for (const auto& secret : secrets) EXPECT_FALSE(platform::consoleContains(secret)) << secret;
}

// The service address is plain http and not local. The press is refused before any exchange
// starts, leaves the button usable, and logs nothing containing the password.
TEST_F(SignInTest, PasswordsGoOnlyToASecureOrLocalService) {
  platform::Config::values().service = "http://service.example/";
  typeLogin("bob", "secret-123");
  page_->signIn.Login->sendTouchUpInside();
  EXPECT_EQ(page_->signIn.LoginError->text(), "SECURE CONNECTION REQUIRED");
  EXPECT_EQ(page_->signIn.loginStop, 0);
  EXPECT_FALSE(page_->signIn.loginExchange.out);
  EXPECT_FALSE(platform::consoleContains("secret-123"));
}

// In tutorial mode, closing the sign-up popup by either path, the close button or a tap on the
// dimming, dismisses the whole page. Outside tutorial mode, closing the login popup leaves the
// page shown.
TEST_F(SignInTest, TutorialClosesThePageWithThePopup) {
  for (int viaDimming : {0, 1}) {
    SCOPED_TRACE(viaDimming);
    page_->TutorialModeOn = 1;
    page_->showNewAccountPopup();
    EXPECT_TRUE(page_->signIn.NewAccUsername->isFirstResponder());
    if (viaDimming)
      page_->dimmingTap();
    else
      page_->signIn.closeNewAccPopupButton->sendTouchUpInside();
    EXPECT_FALSE(pageShown());
    advance(1);
    EXPECT_TRUE(page_->signIn.NewAccPopup->isHidden());
    // Re-presented so the next loop pass starts with the page shown again.
    presentPage();
  }
  page_->TutorialModeOn = 0;
  page_->signIn.showLoginPopup();
  page_->signIn.closeLoginPopupButton->sendTouchUpInside();
  EXPECT_TRUE(pageShown());
}

// Switching popups keeps the dimming view shown beneath them. Going back to login focuses the
// username field.
TEST_F(SignInTest, SwitchingBetweenLoginAndNewAccount) {
  page_->signIn.showLoginPopup();
  advance(0.2);
  EXPECT_DOUBLE_EQ(page_->ViewBlock->alpha(), 0.7);
  page_->signIn.NewAccButton->sendTouchUpInside();
  advance(0.2);
  EXPECT_FALSE(page_->signIn.NewAccPopup->isHidden());
  EXPECT_TRUE(page_->signIn.LoginPopup->isHidden());
  EXPECT_FALSE(page_->ViewBlock->isHidden());
  page_->signIn.BackToLogin->sendTouchUpInside();
  advance(0.2);
  EXPECT_TRUE(page_->signIn.NewAccPopup->isHidden());
  EXPECT_FALSE(page_->signIn.LoginPopup->isHidden());
  EXPECT_TRUE(page_->signIn.Username->isFirstResponder());
}

}  // namespace
