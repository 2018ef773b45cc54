// The built-in web view with the maker's pages, the feedback form and the redirect popup.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "AccountFixture.h"
#include "common/TimeText.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Device.h"
#include "support/ScopedTimeZone.h"

namespace {

// kPoll is passed to settle when waiting on the suggestion exchange.
constexpr const char* kSuggestion = "appSuggestion4-23-2021.php";
constexpr double kPoll = 0.5;

// Each test starts with the page presented. The helpers drive the web view and the suggestion form
// the way presses would.
class SupportPagesTest : public orbtest::AccountPageTest {
 protected:
  void SetUp() override {
    AccountPageTest::SetUp();
    presentPage();
  }
  // Waits for the web view's current load to end and lets the spinner fade.
  void finishLoad() {
    // Fails the test if loading never ends; the short advance afterwards lets the spinner hide.
    ASSERT_TRUE(waitUntil([&] { return !page_->support.webViewFAQ->isLoading(); }));
    advance(0.2);
  }
  void openAndLoad(const std::string& address) {
    page_->support.openFaqPage(address);
    advance(0);  // the removal script's completion starts the load
    finishLoad();
  }
  void fillForm(const std::string& topic, const std::string& content) {
    page_->support.showSuggestionPopup();
    page_->support.SuggestionPopupTopic->setText(topic);
    page_->support.SuggestionPopupForm->setText(content);
    page_->support.SuggestionPopupEmail->setText("me@x.io");
  }
};

// Reopening the same address shows the page already loaded without a new load. Opening a different
// page clears the title and shows the spinner first, and returning to the FAQ loads it again:
// three loads in total, two of them FAQ requests.
TEST_F(SupportPagesTest, FaqLoadsOnceAndReloadsAfterAnotherPage) {
  const std::string faq = service_.baseUrl() + "olfaq";
  openAndLoad(faq);
  EXPECT_EQ(page_->support.webViewFAQ->pageTitle(), "Orbelune FAQ");
  EXPECT_NE(page_->support.webViewFAQ->pageText().find("Frequently asked questions"),
            std::string::npos);
  EXPECT_TRUE(page_->support.webViewFAQspinner->isHidden());
  EXPECT_FALSE(page_->support.webViewFAQ->isHidden());
  EXPECT_EQ(service_.requestCount("olfaq"), 1u);

  page_->support.webViewFAQdismiss->sendTouchUpInside();
  advance(0.2);
  EXPECT_TRUE(page_->support.webViewFAQ->isHidden());
  page_->support.openFaqPage(faq);
  EXPECT_TRUE(page_->support.webViewFAQspinner->isHidden()) << "the kept page shows at once";
  EXPECT_EQ(page_->support.webViewFAQ->pageTitle(), "Orbelune FAQ");
  advance(1);
  EXPECT_EQ(page_->support.webViewFAQ->loadCount(), 1u);

  page_->showMemberSummary(orbtest::profileOf("Ada <b>"));
  page_->selectSetting("Report Issue / Request Feature");
  EXPECT_EQ(page_->support.webViewFAQ->pageTitle(), "") << "the old page goes before the new load";
  EXPECT_FALSE(page_->support.webViewFAQspinner->isHidden());
  advance(0);
  finishLoad();
  EXPECT_EQ(page_->support.webViewFAQ->pageTitle(), "Contact Orbelune");
  // The member name "Ada <b>" appears in the page text exactly as given, so it is carried as text
  // and not markup.
  EXPECT_NE(page_->support.webViewFAQ->pageText().find("Hello Ada <b>,"), std::string::npos);
  openAndLoad(faq);
  EXPECT_EQ(page_->support.webViewFAQ->loadCount(), 3u);
  EXPECT_EQ(service_.requestCount("olfaq"), 2u);
  // Signing out changes the contact address, so its next opening loads again.
  page_->selectSetting("Report Issue / Request Feature");
  advance(0);
  finishLoad();
  page_->showMemberSummary({});
  page_->selectSetting("Report Issue / Request Feature");
  advance(0);
  finishLoad();
  // Three contact loads: the first opening, the one after the FAQ, and the one after signing out,
  // which changes the address.
  EXPECT_EQ(service_.requestCount("olcontact"), 3u);
}

// A failed load leaves lastUrlLoaded empty, so the next opening is not mistaken for the kept page
// and loads again; loadCount counts both attempts.
TEST_F(SupportPagesTest, FailedLoadHidesTheSpinnerAndIsTriedAgain) {
  const std::string page = service_.baseUrl() + "olfaq";
  service_.failWith("olfaq", 500);
  openAndLoad(page);
  EXPECT_TRUE(page_->support.webViewFAQspinner->isHidden());
  EXPECT_EQ(page_->support.lastUrlLoaded, "");
  service_.clearFaults("olfaq");
  openAndLoad(page);
  EXPECT_EQ(page_->support.webViewFAQ->pageTitle(), "Orbelune FAQ");
  EXPECT_EQ(page_->support.webViewFAQ->loadCount(), 2u);
}

// The failure shows a message label inside the web view naming the address and the HTTP status.
// The console gets one line with a single "error: " prefix, and the message hides after a working
// load or on dismiss.
TEST_F(SupportPagesTest, AFailedPageSaysWhyInTheWebViewOnce) {
  const std::string page = service_.baseUrl() + "olfaq";
  service_.failWith("olfaq", 503);
  platform::clearConsole();
  page_->selectSetting("Frequently Asked Questions");
  advance(0);
  finishLoad();
  // The web view says what did not load and why, instead of showing an empty page.
  auto message = std::dynamic_pointer_cast<ui::Label>(page_->scene().view("webViewFAQMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(page_->support.webViewFAQ->isHidden());
  EXPECT_FALSE(message->isHidden());
  EXPECT_NE(message->text().find("THE PAGE DID NOT LOAD"), std::string::npos);
  EXPECT_NE(message->text().find(page), std::string::npos);
  EXPECT_NE(message->text().find("HTTP status 503"), std::string::npos);
  // One console line, with one "error: " prefix.
  const auto lines = platform::consoleLines();
  const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("HTTP status 503") != std::string::npos;
  });
  ASSERT_NE(line, lines.end());
  EXPECT_EQ(*line, "error: " + page + ": HTTP status 503");
  // The next load that works takes the message away.
  service_.clearFaults("olfaq");
  page_->selectSetting("Frequently Asked Questions");
  advance(0);
  finishLoad();
  EXPECT_EQ(page_->support.webViewFAQ->pageTitle(), "Orbelune FAQ");
  EXPECT_TRUE(message->isHidden());
  // Leaving the page hides it with the web view.
  service_.dropConnection("olcontact");
  page_->selectSetting("Report Issue / Request Feature");
  advance(0);
  finishLoad();
  EXPECT_FALSE(message->isHidden());
  EXPECT_NE(message->text().find("olcontact"), std::string::npos);
  page_->support.webViewFAQdismiss->sendTouchUpInside();
  advance(0.3);
  EXPECT_TRUE(message->isHidden());
}

// The addresses scripts/run gives the app, with the loopback service's address for $base.
std::vector<std::string> runScriptAddresses(const std::string& base) {
  const auto path =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / "run";
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    // rfind at position 0 only matches at the start, so this is a prefix test.
    if (line.rfind("addresses=(", 0) != 0) continue;
    // Starts with a program name, so the words can be passed as argv with the addresses from index
    // 1 on.
    std::vector<std::string> words = {"orbelune"};
    std::string word;
    bool quoted = false;
    // Scans from just after '(' to the first ')' outside quotes. Quotes toggle and are dropped,
    // and unquoted spaces split words: (-a "$base/x y" -b) gives -a, $base/x y and -b.
    for (size_t i = line.find('(') + 1; i < line.size() && (quoted || line[i] != ')'); ++i) {
      if (line[i] == '"') {
        quoted = !quoted;
      } else if (line[i] == ' ' && !quoted) {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else {
        word += line[i];
      }
    }
    if (!word.empty()) words.push_back(word);
    // Each "$base", five characters, is replaced by the given base, searching again from the start
    // after every replacement.
    for (auto& w : words)
      for (size_t at = w.find("$base"); at != std::string::npos; at = w.find("$base"))
        w.replace(at, 5, base);
    return words;
  }
  // A missing file or missing line gives no words, and the caller's size check then fails.
  return {};
}

// Applies the run script's own arguments and checks that the web pages and every other configured
// page come from the loopback service and answer 200.
TEST_F(SupportPagesTest, TheRunScriptServesEveryWebPageFromTheLoopbackService) {
  platform::Config::reset();
  std::string base = service_.baseUrl();
  // The service base ends in '/' but the script adds its own, so one slash is dropped to avoid
  // "//" in the addresses.
  base.pop_back();  // the script's $base has no trailing slash
  const auto words = runScriptAddresses(base);
  ASSERT_GT(words.size(), 1u) << "scripts/run names no addresses";
  std::vector<const char*> argv;
  for (const auto& w : words) argv.push_back(w.c_str());
  bool refused = false;
  platform::Config::applyArguments(static_cast<int>(argv.size()), argv.data(), &refused);
  ASSERT_FALSE(refused);

  // The FAQ and the contact page load in the web view.
  page_->selectSetting("Frequently Asked Questions");
  advance(0);
  finishLoad();
  EXPECT_EQ(page_->support.webViewFAQ->pageTitle(), "Orbelune FAQ");
  page_->selectSetting("Report Issue / Request Feature");
  advance(0);
  finishLoad();
  EXPECT_EQ(page_->support.webViewFAQ->pageTitle(), "Contact Orbelune");
  // Every other page the app opens is the service's too, and the service answers it.
  for (const std::string& address :
       {platform::Config::makerPage("/"), platform::Config::donationPage(),
        platform::Config::storePage(), platform::Config::placeholderImage()}) {
    SCOPED_TRACE(address);
    // The address must begin with the service base, otherwise the request would leave the loopback
    // service.
    ASSERT_EQ(address.rfind(service_.baseUrl(), 0), 0u);
    std::optional<net::Response> reply;
    net::UrlSession::shared().get(
        address, {}, [&](net::Response r) { platform::mainQueue().async([&, r] { reply = r; }); });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_TRUE(reply->ok()) << reply->error;
    EXPECT_EQ(reply->status, 200);
  }
}

// A malformed address shows and loads nothing. The redirect "Yes" opens the maker site with a '/'
// added and leaves the popup and dimming up until "No".
TEST_F(SupportPagesTest, InvalidAddressDoesNothing) {
  page_->support.openFaqPage("not a url");
  EXPECT_TRUE(page_->support.webViewFAQ->isHidden());
  EXPECT_EQ(page_->support.webViewFAQ->loadCount(), 0u);
  platform::Config::values().makerSite = "https://orbelune.example";
  page_->showRedirectPopup();
  page_->support.RedirectYes->sendTouchUpInside();
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://orbelune.example/"}));
  advance(0.2);
  EXPECT_FALSE(page_->support.RedirectPopup->isHidden()) << "the popup stays open";
  EXPECT_DOUBLE_EQ(page_->ViewBlock->alpha(), 0.7);
  page_->support.RedirectNo->sendTouchUpInside();
  advance(0.2);
  EXPECT_TRUE(page_->support.RedirectPopup->isHidden());
}

// The topic is checked before the content: the first two cases both report the topic whether or
// not content is filled. No case sends a request.
TEST_F(SupportPagesTest, FormChecksInOrder) {
  struct Case {
    std::string topic, content, message;
  };
  const Case cases[] = {{"", "", "TOPIC IS REQUIRED"},
                        {"", "text", "TOPIC IS REQUIRED"},
                        {"bug", "", "CONTENT IS REQUIRED"}};
  for (const auto& c : cases) {
    fillForm(c.topic, c.content);
    page_->support.SuggestionPopupOkay->sendTouchUpInside();
    EXPECT_EQ(page_->support.SuggestionPopupTitle->text(), c.message);
    EXPECT_EQ(page_->support.SuggestionPopupTitle->textColor(), ui::Color::red());
  }
  EXPECT_EQ(service_.requestCount(kSuggestion), 0u);
}

// While out, the button is disabled and dimmed. The request's fields come in a fixed order, with
// userID taken from myID.
TEST_F(SupportPagesTest, AcceptedSuggestionThanksAndEmptiesTheForm) {
  page_->myID = 7;
  fillForm("idea", "more satellites");
  page_->support.SuggestionPopupOkay->sendTouchUpInside();
  EXPECT_FALSE(page_->support.SuggestionPopupOkay->isEnabled());
  EXPECT_DOUBLE_EQ(page_->support.SuggestionPopupOkay->alpha(), 0.5);
  settle(page_->support.suggestionExchange, kPoll);
  advance(0.2);
  const auto request = service_.requestsFor(kSuggestion).at(0);
  std::vector<std::string> names;
  for (const auto& item : request.fields) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"userID", "contactInfo", "topic", "content",
                                             "dateTime", "DeviceID"}));
  EXPECT_EQ(request.field("userID"), "7");
  EXPECT_EQ(request.field("dateTime"), "2026-12-14 12:00:00");
  EXPECT_EQ(request.field("DeviceID"), platform::identifierForVendor());
  // Success swaps the form for the thanks popup, keeps the dimming view up, and resets the form's
  // title, colour, topic and button for the next use.
  EXPECT_TRUE(page_->support.SuggestionPopup->isHidden());
  EXPECT_FALSE(page_->support.ThanksPopup->isHidden());
  EXPECT_FALSE(page_->ViewBlock->isHidden());
  EXPECT_EQ(page_->support.ThanksPopupLabel->text(),
            "THANK YOU FOR YOUR FEEDBACK! WE'LL ADDRESS THIS AS QUICKLY AS POSSIBLE!");
  EXPECT_EQ(page_->support.SuggestionPopupTitle->text(), "SUGGESTIONS & FEEDBACK");
  EXPECT_EQ(page_->support.SuggestionPopupTitle->textColor(), ui::Color::white());
  EXPECT_EQ(page_->support.SuggestionPopupTopic->text(), "");
  EXPECT_TRUE(page_->support.SuggestionPopupOkay->isEnabled());
  page_->support.ThanksPopupOkay->sendTouchUpInside();
  advance(0.2);
  EXPECT_TRUE(page_->support.ThanksPopup->isHidden());
  EXPECT_TRUE(page_->ViewBlock->isHidden());
}

// None of these failures empty the form, so the same texts can be sent again. Cancel only resets
// the title.
TEST_F(SupportPagesTest, RefusedFailedAndCancelledSuggestionsKeepTheTexts) {
  // Too long for the service, a refusal "0" (never mistaken for waiting), and a lost connection.
  fillForm("idea", std::string(1001, 'x'));
  page_->support.SuggestionPopupOkay->sendTouchUpInside();
  settle(page_->support.suggestionExchange, kPoll);
  EXPECT_EQ(page_->support.SuggestionPopupTitle->text(), "PASSED CHARACTER LIMIT");
  EXPECT_TRUE(page_->support.SuggestionPopupOkay->isEnabled());
  EXPECT_EQ(page_->support.SuggestionPopupTopic->text(), "idea");

  service_.dropConnection(kSuggestion);
  page_->support.SuggestionPopupOkay->sendTouchUpInside();
  settle(page_->support.suggestionExchange, kPoll);
  EXPECT_EQ(page_->support.SuggestionPopupTitle->text(), "NETWORK ERROR - PLEASE TRY AGAIN");
  EXPECT_TRUE(page_->support.SuggestionPopupOkay->isEnabled());
  EXPECT_DOUBLE_EQ(page_->support.SuggestionPopupOkay->alpha(), 1);

  page_->support.SuggestionPopupCancel->sendTouchUpInside();
  advance(0.2);
  EXPECT_TRUE(page_->support.SuggestionPopup->isHidden());
  EXPECT_EQ(page_->support.SuggestionPopupTitle->text(), "SUGGESTIONS & FEEDBACK");
  EXPECT_EQ(page_->support.SuggestionPopupTopic->text(), "idea");
}

// In New York the last two instants are 3600 seconds apart yet fall on the same local wall time.
// Distinct texts therefore prove the UTC text is not derived from local time, and the .9 second of
// the first case is dropped, not rounded up.
TEST(SuggestionTime, UtcTextAcrossTheRepeatedHour) {
  orbtest::ScopedTimeZone zone("America/New_York");
  struct Case {
    double unix;
    const char* text;
  };
  // 2024-04-05 09:03:07.9 UTC; then 05:30 and 06:30 UTC on 2024-11-03, both 01:30 in New York.
  const Case cases[] = {{1712307787.9, "2024-04-05 09:03:07"},
                        {1730611800.0, "2024-11-03 05:30:00"},
                        {1730615400.0, "2024-11-03 06:30:00"}};
  for (const auto& c : cases) {
    platform::useManualClock(c.unix);
    EXPECT_EQ(nowUtcText(), c.text);
  }
}

}  // namespace
