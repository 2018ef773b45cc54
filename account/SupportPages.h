// The account page's support side: the built-in web view with the maker's pages (and why a page
// did not load), the suggestion and feedback form with its thanks popup, and the redirect popup.
//
// Promises:
// - One suggestion out at a time; its reply is shown only while it is the one out, and a
//   transport error, an error status or a reply that is not UTF-8 ends the wait, re-enables the
//   button and says so in the form's title.
// - Only addresses that parse as URLs are loaded or opened; a page that fails to load shows its
//   address and why, and the next opening of the same address loads it again.
// - Reaches the rest of the page only through `SupportHost`. Main queue only; outlets are null
//   until the page's view loads and are checked before use.
#pragma once

#include <memory>
#include <string>

#include "account/PageExchange.h"
#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/WebView.h"

// What the support pages need of the account page.
class SupportHost {
 public:
  virtual ~SupportHost() = default;
  // The member's id (-1 when signed out).
  virtual int supportUserId() const = 0;
  // The first dimming view, and the popups' fade.
  virtual std::shared_ptr<ui::View> supportDimming() const = 0;
  virtual double supportFade() const = 0;
  // The settings pane's close button, and the pane slid in to hold the web view.
  virtual std::shared_ptr<ui::Button> supportPaneDismiss() const = 0;
  virtual void supportSlidePaneIn() = 0;
};

class SupportPages : public WeakSelf<SupportPages>, public ui::WebViewNavigationDelegate {
 public:
  explicit SupportPages(SupportHost& host) : host_(host) {}

  // The outlets, and once the view has loaded the web view's look, the fields' placeholders and
  // the actions; `scene` is the page's and outlives this object.
  void bindOutlets(ui::Scene& scene);
  void viewDidLoad();

  // --- Web view ---

  // Shows the web view over the settings pane with the page at `address`.
  void openFaqPage(const std::string& address);
  void webViewFAQdismissAction();
  void webViewDidFinishNavigation(ui::WebView& webView) override;
  void webViewDidFailNavigation(ui::WebView& webView, const std::string& error) override;

  // --- Suggestion form, thanks and redirect ---

  void showSuggestionPopup();
  void sendSuggestion();
  void SuggestionPopupCancelAction();
  void ThanksPopupOkayAction();
  void showRedirectPopup();
  void RedirectYesAction();
  void RedirectNoAction();

  // --- State ---

  PageExchange suggestionExchange;
  // The address last handed to the web view.
  std::string lastUrlLoaded;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::WebView> webViewFAQ;
  std::shared_ptr<ui::Button> webViewFAQdismiss;
  std::shared_ptr<ui::ActivityIndicator> webViewFAQspinner;
  std::shared_ptr<ui::View> SuggestionPopup, ThanksPopup, RedirectPopup;
  std::shared_ptr<ui::Label> SuggestionPopupTitle, ThanksPopupLabel;
  std::shared_ptr<ui::TextField> SuggestionPopupTopic, SuggestionPopupForm, SuggestionPopupEmail;
  std::shared_ptr<ui::Button> SuggestionPopupOkay, SuggestionPopupCancel, ThanksPopupOkay,
      RedirectYes, RedirectNo;

 private:
  void showSuggestionReply(const net::Response& reply);
  // The label over the web view that says why a page did not load ("" hides it).
  void showPageProblem(const std::string& text);

  SupportHost& host_;
  ui::Scene* scene_ = nullptr;
};
