// The built-in web view stand-in: the page text it reads from HTML, loads over loopback HTTP,
// failures, a later load superseding an earlier one, and the one script it understands.
#include <gtest/gtest.h>

#include "platform/ui/WebView.h"
#include "support/LoopbackServiceTest.h"

namespace {

// readPageText yields the title and the visible text: tags, scripts, styles and comments are
// dropped, entities decoded and whitespace collapsed and trimmed; an unknown entity stays as
// written, and an unclosed tag at the end is dropped.
TEST(PageText, TitleAndBodyText) {
  struct Case {
    std::string html, title, text;
  };
  const Case cases[] = {
      {"<html><head><title> A &amp; B </title><style>p{}</style></head>"
       "<body><h1>Hi</h1><script>var x = '<p>no</p>';</script><p>one&nbsp;two &lt;3&#33;</p>"
       "<!-- hidden --></body></html>",
       "A & B", "Hi one two <3!"},
      {"plain text, no tags", "", "plain text, no tags"},
      {"<title>Caf&#xE9;</title><p>x &unknown; y</p>", "Caf\xC3\xA9", "x &unknown; y"},
      {"<p>unclosed <b", "", "unclosed"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    const auto page = ui::readPageText(c.html);
    EXPECT_EQ(page.title, c.title);
    EXPECT_EQ(page.text, c.text);
  }
}

// Counts the delegate's calls so tests can see how many loads finished or failed.
class RecordingNavigation : public ui::WebViewNavigationDelegate {
 public:
  int finished = 0, failed = 0;
  void webViewDidFinishNavigation(ui::WebView&) override { ++finished; }
  void webViewDidFailNavigation(ui::WebView&, const std::string&) override { ++failed; }
};

class WebViewTest : public orbtest::LoopbackServiceTest {
 protected:
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    // The title is built from the request's n field, so the title shown tells which load won.
    service_.addScript("page", [](const localservice::ServiceRequest& r,
                                  localservice::ServiceData&) {
      return localservice::ServiceReply::text("<title>T" + r.field("n") + "</title><p>body</p>");
    });
    // An assertion failure in SetUp ends the test here if the service does not start.
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    web_ = std::make_shared<ui::WebView>();
    web_->setFrame({0, 0, 390, 600});
    web_->setNavigationDelegate(nav_);
  }
  std::shared_ptr<ui::WebView> web_;
  std::shared_ptr<RecordingNavigation> nav_ = std::make_shared<RecordingNavigation>();
};

TEST_F(WebViewTest, LoadShowsThePageAndALaterLoadWins) {
  // Holding the page leaves the first request unanswered, so the second load begins while the
  // first is still in flight.
  service_.hold("page");
  web_->load(service_.url("page") + "?n=1", 60);
  // Waiting until the first request is actually held makes the second load supersede a request
  // that has started, not one still to be sent.
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount("page") == 1; }));
  web_->load(service_.url("page") + "?n=2", 60);
  ASSERT_TRUE(waitUntil([&] { return service_.requestCount("page") == 2; }));
  service_.release("page");
  ASSERT_TRUE(waitUntil([&] { return nav_->finished == 1; }));
  // Lets anything queued on the clock run before the page's state is read.
  advance(0);
  EXPECT_EQ(web_->pageTitle(), "T2");
  EXPECT_EQ(web_->pageText(), "body");
  EXPECT_EQ(nav_->finished, 1) << "the superseded load reports nothing";
  EXPECT_FALSE(web_->isLoading());

  bool done = false;
  // The script clears the page inside the call, so the title is empty at once; its completion
  // waits for the next turn of the clock.
  web_->evaluateJavaScript("document.documentElement.remove()", [&](bool ok) { done = ok; });
  EXPECT_EQ(web_->pageTitle(), "");
  EXPECT_FALSE(done) << "the completion never runs inside the call";
  advance(0);
  EXPECT_TRUE(done);
}

TEST_F(WebViewTest, FailuresReachTheDelegate) {
  // The service answers 404, which reaches the delegate as a failure without a finish.
  service_.failWith("page", 404);
  web_->load(service_.url("page"), 60);
  ASSERT_TRUE(waitUntil([&] { return nav_->failed == 1; }));
  // A file URL is refused as well, and the refusal reaches the delegate as a second failure.
  web_->load("file:///etc/passwd", 60);
  ASSERT_TRUE(waitUntil([&] { return nav_->failed == 2; }));
  EXPECT_EQ(web_->pageText(), "");
  EXPECT_EQ(nav_->finished, 0);
}

}  // namespace
