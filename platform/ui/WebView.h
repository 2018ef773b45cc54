// The built-in web view, as a visible stand-in for the phone's: it fetches a page over http or
// https and shows the page's title and its text (tags, scripts and styles left out) in two
// labels of its own, which the window draws like any other labels.
//
// Promises:
// - load() fetches through the app's URL session with the request's idle time-out; the page
//   shown changes only when that load ends, and a load started later supersedes one still out
//   (its reply is dropped). Only http and https addresses are fetched; any other fails at once.
// - Every outcome reaches the navigation delegate on the main queue, never inside the call:
//   didFinishNavigation when a page arrived (any HTTP status below 400), didFailNavigation
//   otherwise (transport error, error status, refused address) with the page left empty.
// - evaluateJavaScript() understands one script, "document.documentElement.remove()", which
//   empties the page at once; any other script changes nothing and reports failure. The
//   completion runs later on the main queue, whatever the script did.
// - The delegate is held weakly. Main thread only.
//
// Limits: no script engine, no links, no scrolling, no images; entities other than the common
// named ones and numeric ones stay as written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class WebView;

class WebViewNavigationDelegate {
 public:
  virtual ~WebViewNavigationDelegate() = default;
  virtual void webViewDidFinishNavigation(WebView& webView) {}
  virtual void webViewDidFailNavigation(WebView& webView, const std::string& error) {}
};

// The page text of an HTML document: its <title>, and its body's text with tags, comments,
// scripts and styles removed, entities decoded and runs of white space made one blank.
struct PageText {
  std::string title;
  std::string text;
};
PageText readPageText(const std::string& html);

class WebView : public View {
 public:
  WebView();
  ViewKind kind() const override { return ViewKind::Custom; }
  std::string customKind() const override { return "webView"; }

  void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { changeTo(opaque_, opaque); }

  // Starts loading the address (see above).
  void load(const std::string& url, double idleTimeout);
  void evaluateJavaScript(const std::string& script, std::function<void(bool)> completion);
  // The keyboard never rests in the stand-in; kept for the screens' calls.
  bool resignFirstResponder() { return false; }

  const std::string& url() const { return url_; }
  const std::string& pageTitle() const { return titleLabel_->text(); }
  const std::string& pageText() const { return textLabel_->text(); }
  bool isLoading() const { return loading_; }
  // Loads started so far.
  uint64_t loadCount() const { return loads_; }

 protected:
  void frameDidChange(Rect oldFrame) override;

 private:
  void finish(uint64_t load, const std::string& data, long status, const std::string& error);
  void showPage(PageText page);
  void layoutLabels();

  std::weak_ptr<WebViewNavigationDelegate> delegate_;
  std::shared_ptr<Label> titleLabel_, textLabel_;
  std::string url_;
  bool opaque_ = true;
  bool loading_ = false;
  uint64_t loads_ = 0;
};

}  // namespace ui
