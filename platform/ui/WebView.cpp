// The built-in web view stand-in: fetching a page and showing its title and text.
#include "platform/ui/WebView.h"

#include <cctype>
#include <cstdlib>

#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/ui/Text.h"

namespace ui {

namespace {

// evaluateJavaScript compares the whole script with this text exactly, so any other spelling, even
// with a trailing semicolon, is reported as not understood.
constexpr const char* kRemoveDocumentScript = "document.documentElement.remove()";
constexpr double kTitleHeight = 34;
constexpr double kMargin = 12;

// Lowers ASCII letters byte by byte, so the copy keeps the original's length and an index found in
// it points at the same place in the original html.
std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The UTF-8 form of a code point (nothing for one outside Unicode or a surrogate).
std::string utf8(unsigned long cp) {
  std::string out;
  // Zero is refused too, so "&#0;" yields nothing; decodeEntities then drops that entity instead
  // of keeping it as written.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return out;
  appendUtf8(out, static_cast<char32_t>(cp));
  return out;
}

std::string decodeEntities(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t semi = text.find(';', i);
    // The ';' must be at most ten characters after the '&' (the name is at most nine characters).
    // Otherwise only the '&' is copied, and scanning goes on from the next character as plain
    // text.
    if (semi == std::string::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    const std::string name = text.substr(i + 1, semi - i - 1);
    std::string replacement;
    if (name == "amp")
      replacement = "&";
    else if (name == "lt")
      replacement = "<";
    else if (name == "gt")
      replacement = ">";
    else if (name == "quot")
      replacement = "\"";
    else if (name == "apos" || name == "#39")
      replacement = "'";
    else if (name == "nbsp")
      replacement = " ";
    else if (name.size() > 1 && name[0] == '#') {
      // "&#x41;" gives digits "41" in base 16. "&#65;" gives "65" in base 10. Both yield "A".
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      char* end = nullptr;
      const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      // Every digit must be consumed, so "&#12a;" and "&#x;" stay as written. A value out of range
      // comes back empty from utf8 and is also kept.
      if (!digits.empty() && end && *end == '\0') replacement = utf8(cp);
    }
    // An unknown name such as "copy" keeps its '&' and is copied on as text.
    if (replacement.empty() && name != "#0") {
      out += '&';
      continue;
    }
    out += replacement;
    // Jumps to the ';', so the loop's increment resumes after the entity.
    i = semi;
  }
  return out;
}

// Runs of white space as one blank, none at either end.
std::string collapse(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A blank is only noted once something was written, so leading space is dropped. It is only
      // emitted before the next visible character, so trailing space never appears: "  a \n b  "
      // becomes "a b".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace

PageText readPageText(const std::string& html) {
  // Tags are matched case-insensitively in this lowered copy, while text is taken from the
  // original html at the same positions.
  const std::string low = lower(html);
  PageText page;
  const size_t titleOpen = low.find("<title");
  if (titleOpen != std::string::npos) {
    const size_t start = low.find('>', titleOpen);
    // When no '>' follows "<title", end takes npos, so the title stays empty. "<TITLE>Hi</title>"
    // gives start 6, end 9, title "Hi".
    const size_t end = start == std::string::npos ? start : low.find("</title", start);
    if (end != std::string::npos)
      page.title = collapse(decodeEntities(html.substr(start + 1, end - start - 1)));
  }
  size_t from = 0;
  const size_t body = low.find("<body");
  // Without "<body", scanning starts at the top. The head block is then skipped by the block check
  // below.
  if (body != std::string::npos) from = body;
  std::string text;
  size_t i = from;
  while (i < html.size()) {
    if (html[i] != '<') {
      text += html[i++];
      continue;
    }
    if (low.compare(i, 4, "<!--") == 0) {
      const size_t end = low.find("-->", i + 4);
      // An unterminated comment swallows the rest of the document.
      i = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    bool skipped = false;
    for (const char* block : {"script", "style", "title", "head"}) {
      const std::string open = std::string("<") + block;
      // The character after the name must not be a letter or digit, so "<header>" or "<styles>" is
      // treated as an ordinary tag, not as a skipped block.
      if (low.compare(i, open.size(), open) == 0 &&
          (i + open.size() >= low.size() ||
           !std::isalnum(static_cast<unsigned char>(low[i + open.size()])))) {
        const size_t end = low.find(std::string("</") + block, i);
        const size_t close = end == std::string::npos ? end : low.find('>', end);
        // The block's content up to its closing tag's '>' is dropped. A block never closed drops
        // everything after it.
        i = close == std::string::npos ? html.size() : close + 1;
        skipped = true;
        break;
      }
    }
    if (skipped) {
      // Each removed tag or block becomes a blank, so "a<br>b" reads "a b"; collapse merges the
      // blanks.
      text += ' ';
      continue;
    }
    const size_t close = html.find('>', i);
    i = close == std::string::npos ? html.size() : close + 1;
    text += ' ';
  }
  // Entities are decoded only after tags are gone, so "&lt;b&gt;" survives as the visible text
  // "<b>".
  page.text = collapse(decodeEntities(text));
  return page;
}

WebView::WebView() {
  // The labels join the view tree only in layoutLabels, on the first frame change or page shown.
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setName("webViewTitle");
  titleLabel_->setFont(Font{"Futura-Bold", 16});
  titleLabel_->setTextColor(Color::white());
  textLabel_ = std::make_shared<Label>();
  textLabel_->setName("webViewText");
  textLabel_->setFont(Font{"Futura-Medium", 13});
  textLabel_->setTextColor(Color::lightGray());
  textLabel_->setNumberOfLines(0);
}

void WebView::frameDidChange(Rect) {
  layoutLabels();
}

void WebView::layoutLabels() {
  // Both labels are added together, title first, so the title's superview tells whether that has
  // happened.
  if (!titleLabel_->superview()) {
    addSubview(titleLabel_);
    addSubview(textLabel_);
  }
  const Rect f = frame();
  // A 300 by 200 frame gives labels 276 wide. The text label is 200 - 24 - 34 = 142 tall. Small
  // frames clamp at 0.
  titleLabel_->setFrame({kMargin, kMargin, std::max(0.0, f.width - 2 * kMargin), kTitleHeight});
  textLabel_->setFrame({kMargin, kMargin + kTitleHeight, std::max(0.0, f.width - 2 * kMargin),
                        std::max(0.0, f.height - 2 * kMargin - kTitleHeight)});
}

void WebView::showPage(PageText page) {
  layoutLabels();
  titleLabel_->setText(std::move(page.title));
  textLabel_->setText(std::move(page.text));
}

void WebView::load(const std::string& url, double idleTimeout) {
  // Each load takes the next number; finish acts only on the reply carrying the latest one.
  const uint64_t load = ++loads_;
  url_ = url;
  loading_ = true;
  // Held weakly, so a pending reply does not keep the view alive. The reply is dropped once the
  // view is gone.
  std::weak_ptr<WebView> weak = sharedAs<WebView>();
  net::Request request;
  request.url = url;
  request.idleTimeout = idleTimeout;
  net::UrlSession::shared().send(std::move(request), [weak, load](net::Response response) {
    // The session's reply is passed to the main queue, where finish and the delegate calls run.
    platform::mainQueue().async([weak, load, response = std::move(response)] {
      if (auto self = weak.lock())
        self->finish(load, response.data, response.status, response.error);
    });
  });
}

void WebView::finish(uint64_t load, const std::string& data, long status,
                     const std::string& error) {
  if (load != loads_) return;  // a later load supersedes this one
  loading_ = false;
  auto delegate = delegate_.lock();
  // The failure message is the transport error, or "HTTP status 404" when only the status failed.
  if (!error.empty() || status >= 400) {
    showPage({});
    if (delegate)
      delegate->webViewDidFailNavigation(
          *this, error.empty() ? "HTTP status " + std::to_string(status) : error);
    return;
  }
  showPage(readPageText(data));
  if (delegate) delegate->webViewDidFinishNavigation(*this);
}

void WebView::evaluateJavaScript(const std::string& script, std::function<void(bool)> completion) {
  const bool understood = script == kRemoveDocumentScript;
  // The page is emptied at once, while the completion runs later on the main queue.
  if (understood) showPage({});
  if (!completion) return;
  platform::mainQueue().async(
      [completion = std::move(completion), understood] { completion(understood); });
}

}  // namespace ui
