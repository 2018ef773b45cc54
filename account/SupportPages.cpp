// The support side of the page: the built-in web view with the maker's pages, the suggestion
// and feedback form with its thanks popup, and the redirect popup.
#include "account/SupportPages.h"

#include "account/PageExchange.h"
#include "common/ScreenActions.h"
#include "common/TimeText.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/Url.h"
#include "platform/settings/Device.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"
#include "platform/ui/OutletLists.h"

namespace {

constexpr const char* kSuggestionScript = "appSuggestion4-23-2021.php";
constexpr const char* kRemoveDocumentScript = "document.documentElement.remove()";
constexpr double kPageTimeout = 60;
constexpr double kSuggestionPoll = 0.5;
constexpr const char* kFormTitle = "SUGGESTIONS & FEEDBACK";
constexpr const char* kThanksText =
    "THANK YOU FOR YOUR FEEDBACK! WE'LL ADDRESS THIS AS QUICKLY AS POSSIBLE!";

// Outlets are null until the view loads, so a missing field is skipped rather than dereferenced.
void placeholder(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
  if (field) field->setPlaceholder(text);
}

}  // namespace

// Every outlet of SupportPages: X(field).
// clang-format off
#define ORB_SUPPORT_PAGES_OUTLETS(X)                                                               \
  X(webViewFAQ) X(webViewFAQdismiss) X(webViewFAQspinner) X(SuggestionPopup) X(ThanksPopup)        \
  X(RedirectPopup) X(SuggestionPopupTitle) X(ThanksPopupLabel) X(SuggestionPopupTopic)             \
  X(SuggestionPopupForm) X(SuggestionPopupEmail) X(SuggestionPopupOkay) X(SuggestionPopupCancel)   \
  X(ThanksPopupOkay) X(RedirectYes) X(RedirectNo)
// clang-format on

void SupportPages::bindOutlets(ui::Scene& scene) {
  // Kept so showPageProblem can look up the "webViewFAQMessage" label by name later, since that
  // label is not among the bound outlets.
  scene_ = &scene;
  ORB_BIND_OUTLETS(ORB_SUPPORT_PAGES_OUTLETS)
}

void SupportPages::viewDidLoad() {
  const auto self = this->self();
  using Pages = SupportPages;
  // The navigation delegate is what routes load completion and failure to
  // webViewDidFinishNavigation and webViewDidFailNavigation.
  if (webViewFAQ) {
    webViewFAQ->setOpaque(false);
    webViewFAQ->setNavigationDelegate(self);
  }
  placeholder(SuggestionPopupEmail, "CONTACT INFO IF NEEDED");
  placeholder(SuggestionPopupForm, "SUGGESTION/FEEDBACK");
  placeholder(SuggestionPopupTopic, "TOPIC");
  wirePress(webViewFAQdismiss, self, &Pages::webViewFAQdismissAction);
  wirePress(SuggestionPopupOkay, self, &Pages::sendSuggestion);
  wirePress(SuggestionPopupCancel, self, &Pages::SuggestionPopupCancelAction);
  wirePress(ThanksPopupOkay, self, &Pages::ThanksPopupOkayAction);
  wirePress(RedirectYes, self, &Pages::RedirectYesAction);
  wirePress(RedirectNo, self, &Pages::RedirectNoAction);
}

void SupportPages::showPageProblem(const std::string& text) {
  if (!scene_) return;
  auto label = std::dynamic_pointer_cast<ui::Label>(scene_->view("webViewFAQMessage"));
  // A missing view, or one that is not a label, leaves the call doing nothing.
  if (!label) return;
  label->setText(text);
  // Empty text also hides the label, so showPageProblem("") both clears and hides the message.
  label->setHidden(text.empty());
}

// --- Web view ------------------------------------------------------------------------------------

void SupportPages::openFaqPage(const std::string& address) {
  // An address that does not parse as a URL is ignored entirely: the web view is not shown and
  // lastUrlLoaded is unchanged.
  if (!net::Url::parse(address)) return;
  // Only a new address reloads. The current document is removed first so the old page does not
  // show while the new one loads, and the load starts in the script's completion, only while the
  // web view still exists. Reopening the address already shown just reveals the page again.
  if (address != lastUrlLoaded && webViewFAQ) {
    webViewFAQ->evaluateJavaScript(
        kRemoveDocumentScript,
        whileAlive(std::weak_ptr<ui::WebView>(webViewFAQ),
                   [address](ui::WebView& view, bool) { view.load(address, kPageTimeout); }));
    if (webViewFAQspinner) {
      webViewFAQspinner->setHidden(false);
      // The spinner fades in over the popups' fade and fades out again when navigation finishes or
      // fails.
      ui::animate(host_.supportFade(), [&] { webViewFAQspinner->setAlpha(1); });
    }
  }
  // Clears an earlier failure message only when the address changes. A failed load empties
  // lastUrlLoaded, so retrying counts as a change: after address A fails, lastUrlLoaded is "", and
  // opening A again clears the message and reloads.
  if (address != lastUrlLoaded) showPageProblem("");
  lastUrlLoaded = address;
  if (webViewFAQ) webViewFAQ->setHidden(false);
  if (webViewFAQdismiss) webViewFAQdismiss->setHidden(false);
  // The page owns the pane while it is shown: its backdrop covers the pane's controls, and its
  // own close button takes the place of the pane's.
  if (auto paneDismiss = host_.supportPaneDismiss()) paneDismiss->setHidden(true);
  host_.supportSlidePaneIn();
}

void SupportPages::webViewDidFinishNavigation(ui::WebView&) {
  // A successful load removes any message left by an earlier failure.
  showPageProblem("");
  account::fadeOutAndHide({webViewFAQspinner}, host_.supportFade());
}

void SupportPages::webViewDidFailNavigation(ui::WebView& web, const std::string& error) {
  // The page says why it is missing; the spinner goes and the next opening of the same address
  // loads it again.
  platform::consoleError(web.url() + ": " + error);
  showPageProblem("THE PAGE DID NOT LOAD\n\n" + web.url() + "\n\n" + error +
                  "\n\nCHECK THE CONNECTION AND OPEN THE PAGE AGAIN.");
  account::fadeOutAndHide({webViewFAQspinner}, host_.supportFade());
  lastUrlLoaded.clear();
}

void SupportPages::webViewFAQdismissAction() {
  // Closes the settings pane first through its own close button. The web view, its close button
  // and the failure message are hidden only after one fade duration, and the pane's close button
  // returns then, so the page stays in place while the pane leaves.
  pressIfLoaded(host_.supportPaneDismiss());
  if (webViewFAQ) webViewFAQ->resignFirstResponder();
  std::weak_ptr<ui::View> web = webViewFAQ;
  std::weak_ptr<ui::View> button = webViewFAQdismiss;
  std::weak_ptr<ui::View> message =
      scene_ ? scene_->view("webViewFAQMessage") : std::shared_ptr<ui::View>();
  std::weak_ptr<ui::View> paneDismiss = host_.supportPaneDismiss();
  // The weak pointers let the delayed block skip any view released in the meantime.
  platform::mainQueue().asyncAfter(host_.supportFade(), [web, button, message, paneDismiss] {
    if (auto v = web.lock()) v->setHidden(true);
    if (auto v = button.lock()) v->setHidden(true);
    if (auto v = message.lock()) v->setHidden(true);
    if (auto v = paneDismiss.lock()) v->setHidden(false);
  });
}

// --- Suggestion form -----------------------------------------------------------------------------

void SupportPages::showSuggestionPopup() {
  account::showPopup(SuggestionPopup, host_.supportDimming(), host_.supportFade());
}

void SupportPages::sendSuggestion() {
  const std::string topic = SuggestionPopupTopic ? SuggestionPopupTopic->text() : "";
  const std::string content = SuggestionPopupForm ? SuggestionPopupForm->text() : "";
  // Topic and content are both required and are checked before the in-flight test, so a missing
  // field is reported even while a suggestion is out. Contact info may be empty.
  if (topic.empty()) return account::showError(SuggestionPopupTitle, "TOPIC IS REQUIRED", true);
  if (content.empty()) return account::showError(SuggestionPopupTitle, "CONTENT IS REQUIRED", true);
  // Only one suggestion is out at a time, so a second press while one is out does nothing.
  if (suggestionExchange.out) return;
  const net::QueryItems items = {
      {"userID", std::to_string(host_.supportUserId())},
      {"contactInfo", SuggestionPopupEmail ? SuggestionPopupEmail->text() : ""},
      {"topic", topic},
      {"content", content},
      {"dateTime", nowUtcText()},
      {"DeviceID", platform::identifierForVendor()},
  };
  // When sendExchange reports that nothing was sent, the button stays enabled and no wait starts.
  if (!account::sendExchange(account::exchangeOf(self(), suggestionExchange), kSuggestionScript,
                             items, false))
    return;
  // The button is dimmed and disabled until showSuggestionReply restores it, which also stops
  // repeated presses.
  if (SuggestionPopupOkay) {
    SuggestionPopupOkay->setEnabled(false);
    SuggestionPopupOkay->setAlpha(0.5);
  }
  // Polls the exchange at kSuggestionPoll. The reply handler runs only while this object is still
  // alive.
  account::awaitExchange(
      account::exchangeOf(self(), suggestionExchange), kSuggestionPoll,
      whileAlive(weakSelf(), [](SupportPages& pages, const net::Response& reply) {
        pages.showSuggestionReply(reply);
      }));
}

void SupportPages::showSuggestionReply(const net::Response& reply) {
  // The button is restored first, so every outcome below, error or success, leaves it usable.
  account::restoreButton(SuggestionPopupOkay, false);
  if (!account::usableReply(reply))
    return account::showError(SuggestionPopupTitle, "NETWORK ERROR - PLEASE TRY AGAIN", true);
  // Any usable reply other than exactly "1" is reported as over the character limit, and the form
  // stays open with its text for editing.
  if (reply.data != "1")
    return account::showError(SuggestionPopupTitle, "PASSED CHARACTER LIMIT", true);
  // Only the form fades. The dimming view stays up under the thanks popup until
  // ThanksPopupOkayAction hides both.
  account::fadeOutAndHide({SuggestionPopup}, host_.supportFade());
  // Puts the form's own title back in place of any earlier error text.
  account::showError(SuggestionPopupTitle, kFormTitle, false);
  for (const auto& field : {SuggestionPopupTopic, SuggestionPopupForm, SuggestionPopupEmail})
    if (field) field->resignFirstResponder();
  if (ThanksPopupLabel) ThanksPopupLabel->setText(kThanksText);
  if (ThanksPopup) {
    ThanksPopup->setHidden(false);
    ui::animate(host_.supportFade(), [&] { ThanksPopup->setAlpha(1); });
  }
  // The fields are emptied only on success, after the keyboard is dismissed, so the next form
  // starts blank.
  for (const auto& field : {SuggestionPopupTopic, SuggestionPopupForm, SuggestionPopupEmail})
    if (field) field->setText("");
}

void SupportPages::SuggestionPopupCancelAction() {
  // Cancelling keeps the typed text, unlike a successful send, and resets the title so a stale
  // error does not show on the next opening.
  account::fadeOutAndHide({SuggestionPopup, host_.supportDimming()}, host_.supportFade());
  account::showError(SuggestionPopupTitle, kFormTitle, false);
  for (const auto& field : {SuggestionPopupTopic, SuggestionPopupForm, SuggestionPopupEmail})
    if (field) field->resignFirstResponder();
}

void SupportPages::ThanksPopupOkayAction() {
  account::fadeOutAndHide({ThanksPopup, host_.supportDimming()}, host_.supportFade());
}

// --- Redirect popup ------------------------------------------------------------------------------

void SupportPages::showRedirectPopup() {
  account::showPopup(RedirectPopup, host_.supportDimming(), host_.supportFade());
}

void SupportPages::RedirectYesAction() {
  // Opens the maker's root page outside the app only when the configured address parses. The
  // redirect popup stays shown.
  const std::string site = platform::Config::makerPage("/");
  if (net::Url::parse(site)) platform::openUrl(site);
}

void SupportPages::RedirectNoAction() {
  account::fadeOutAndHide({RedirectPopup, host_.supportDimming()}, host_.supportFade());
}
