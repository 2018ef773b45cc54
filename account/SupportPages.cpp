// The support side of the page: the built-in web view with the maker's pages, the suggestion
// and feedback form with its thanks popup, and the redirect popup.
#include "account/SupPageViewController.h"
#include "common/ScreenActions.h"
#include "common/TimeText.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/Url.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Device.h"
#include "platform/system/Links.h"

namespace {

constexpr const char* kSuggestionScript = "appSuggestion4-23-2021.php";
constexpr const char* kRemoveDocumentScript = "document.documentElement.remove()";
constexpr double kPageTimeout = 60;
constexpr double kSuggestionPoll = 0.5;
constexpr const char* kFormTitle = "SUGGESTIONS & FEEDBACK";
constexpr const char* kThanksText =
    "THANK YOU FOR YOUR FEEDBACK! WE'LL ADDRESS THIS AS QUICKLY AS POSSIBLE!";

using Page = SupPageViewController;

// The label over the web view that says why a page did not load ("" hides it).
void showPageProblem(const ui::Scene& scene, const std::string& text) {
  auto label = std::dynamic_pointer_cast<ui::Label>(scene.view("webViewFAQMessage"));
  if (!label) return;
  label->setText(text);
  label->setHidden(text.empty());
}

}  // namespace

// --- Web view ------------------------------------------------------------------------------------

void SupPageViewController::openFaqPage(const std::string& address) {
  if (!net::Url::parse(address)) return;
  if (address != lastUrlLoaded && webViewFAQ) {
    std::weak_ptr<ui::WebView> web = webViewFAQ;
    webViewFAQ->evaluateJavaScript(kRemoveDocumentScript, [web, address](bool) {
      if (auto view = web.lock()) view->load(address, kPageTimeout);
    });
    if (webViewFAQspinner) {
      webViewFAQspinner->setHidden(false);
      ui::animate(PopupAnimate, [&] { webViewFAQspinner->setAlpha(1); });
    }
  }
  if (address != lastUrlLoaded) showPageProblem(scene(), "");
  lastUrlLoaded = address;
  if (webViewFAQ) webViewFAQ->setHidden(false);
  if (webViewFAQdismiss) webViewFAQdismiss->setHidden(false);
  // The page owns the pane while it is shown: its backdrop covers the pane's controls, and its
  // own close button takes the place of the pane's.
  if (SettingsPaneDismiss) SettingsPaneDismiss->setHidden(true);
  slidePane(SettingsPane, SettingsPaneConstraint, -ui::kScreenWidth);
}

void SupPageViewController::webViewDidFinishNavigation(ui::WebView&) {
  showPageProblem(scene(), "");
  fadeOutAndHide({webViewFAQspinner}, PopupAnimate);
}

void SupPageViewController::webViewDidFailNavigation(ui::WebView& web, const std::string& error) {
  // The page says why it is missing; the spinner goes and the next opening of the same address
  // loads it again.
  platform::consoleError(web.url() + ": " + error);
  showPageProblem(scene(), "THE PAGE DID NOT LOAD\n\n" + web.url() + "\n\n" + error +
                               "\n\nCHECK THE CONNECTION AND OPEN THE PAGE AGAIN.");
  fadeOutAndHide({webViewFAQspinner}, PopupAnimate);
  lastUrlLoaded.clear();
}

void SupPageViewController::webViewFAQdismissAction() {
  pressIfLoaded(SettingsPaneDismiss);
  if (webViewFAQ) webViewFAQ->resignFirstResponder();
  std::weak_ptr<ui::View> web = webViewFAQ;
  std::weak_ptr<ui::View> button = webViewFAQdismiss;
  std::weak_ptr<ui::View> message = scene().view("webViewFAQMessage");
  std::weak_ptr<ui::View> paneDismiss = SettingsPaneDismiss;
  platform::mainQueue().asyncAfter(PopupAnimate, [web, button, message, paneDismiss] {
    if (auto v = web.lock()) v->setHidden(true);
    if (auto v = button.lock()) v->setHidden(true);
    if (auto v = message.lock()) v->setHidden(true);
    if (auto v = paneDismiss.lock()) v->setHidden(false);
  });
}

// --- Suggestion form -----------------------------------------------------------------------------

void SupPageViewController::showSuggestionPopup() {
  showPopup(SuggestionPopup, ViewBlock, PopupAnimate);
}

void SupPageViewController::sendSuggestion() {
  const std::string topic = SuggestionPopupTopic ? SuggestionPopupTopic->text() : "";
  const std::string content = SuggestionPopupForm ? SuggestionPopupForm->text() : "";
  if (topic.empty()) return showError(SuggestionPopupTitle, "TOPIC IS REQUIRED", true);
  if (content.empty()) return showError(SuggestionPopupTitle, "CONTENT IS REQUIRED", true);
  if (suggestionExchange.out) return;
  const net::QueryItems items = {
      {"userID", std::to_string(myID)},
      {"contactInfo", SuggestionPopupEmail ? SuggestionPopupEmail->text() : ""},
      {"topic", topic},
      {"content", content},
      {"dateTime", nowUtcText()},
      {"DeviceID", platform::identifierForVendor()},
  };
  if (!sendExchange(suggestionExchange, kSuggestionScript, items, false)) return;
  if (SuggestionPopupOkay) {
    SuggestionPopupOkay->setEnabled(false);
    SuggestionPopupOkay->setAlpha(0.5);
  }
  awaitExchange(&Page::suggestionExchange, kSuggestionPoll, &Page::showSuggestionReply);
}

void SupPageViewController::showSuggestionReply(const net::Response& reply) {
  restoreButton(SuggestionPopupOkay, false);
  if (!usableReply(reply))
    return showError(SuggestionPopupTitle, "NETWORK ERROR - PLEASE TRY AGAIN", true);
  if (reply.data != "1") return showError(SuggestionPopupTitle, "PASSED CHARACTER LIMIT", true);
  fadeOutAndHide({SuggestionPopup}, PopupAnimate);
  showError(SuggestionPopupTitle, kFormTitle, false);
  for (const auto& field : {SuggestionPopupTopic, SuggestionPopupForm, SuggestionPopupEmail})
    if (field) field->resignFirstResponder();
  if (ThanksPopupLabel) ThanksPopupLabel->setText(kThanksText);
  if (ThanksPopup) {
    ThanksPopup->setHidden(false);
    ui::animate(PopupAnimate, [&] { ThanksPopup->setAlpha(1); });
  }
  for (const auto& field : {SuggestionPopupTopic, SuggestionPopupForm, SuggestionPopupEmail})
    if (field) field->setText("");
}

void SupPageViewController::SuggestionPopupCancelAction() {
  fadeOutAndHide({SuggestionPopup, ViewBlock}, PopupAnimate);
  showError(SuggestionPopupTitle, kFormTitle, false);
  for (const auto& field : {SuggestionPopupTopic, SuggestionPopupForm, SuggestionPopupEmail})
    if (field) field->resignFirstResponder();
}

void SupPageViewController::ThanksPopupOkayAction() {
  fadeOutAndHide({ThanksPopup, ViewBlock}, PopupAnimate);
}

// --- Redirect popup ------------------------------------------------------------------------------

void SupPageViewController::showRedirectPopup() {
  showPopup(RedirectPopup, ViewBlock, PopupAnimate);
}

void SupPageViewController::RedirectYesAction() {
  const std::string site = platform::Config::makerPage("/");
  if (net::Url::parse(site)) platform::openUrl(site);
}

void SupPageViewController::RedirectNoAction() {
  fadeOutAndHide({RedirectPopup, ViewBlock}, PopupAnimate);
}
