// The in-app notice and the promotion popup: filling, showing, their links (http and https only)
// and dismissing them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "main_screen/tutorials/TutorialScreen.h"
#include "platform/files/Files.h"
#include "platform/net/UrlSession.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/LocalService.h"

namespace orbtest {
namespace {

// Fixture: a loopback service answers "notice.png" with the bytes of one of the app's own images,
// so a notice picture loads over a real http request.
class NoticePopupsTest : public TutorialScreenTest {
 protected:
  void SetUp() override {
    TutorialScreenTest::SetUp();
    // A picture on the loopback service: one of the app's own images.
    std::ifstream file(platform::files::resourcePath("images/arpage.png"), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    picture_ = bytes.str();
    // Every request to this script gets the same body and an image/png type, whatever the request
    // holds.
    service_.addScript("notice.png",
                       [this](const localservice::ServiceRequest&, localservice::ServiceData&) {
                         localservice::ServiceReply reply;
                         reply.body = picture_;
                         reply.contentType = "image/png";
                         return reply;
                       });
    // An ASSERT in SetUp ends the test before its body runs if the service cannot start, so
    // service_.url() is never used without a listening service.
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  void TearDown() override {
    orbtest::stopLoopbackService(service_);
    TutorialScreenTest::TearDown();
  }
  // The notice is kept first, then the popup is filled from it; the go-button test keeps a notice
  // without filling the popup.
  void fill(nlohmann::json notice) {
    vc->tutorials().keepNotice(std::move(notice));
    vc->tutorials().fillNotificationPopup();
  }

  localservice::LocalService service_;
  std::string picture_;
};

// Texts and the button title are set during fill; the picture arrives later, so it is waited for;
// the popup itself appears only after 3 s.
TEST_F(NoticePopupsTest, NoticeIsFilledAtOnceAndShownThreeSecondsLaterWithItsPicture) {
  fill({{"id", "9"},
        {"title", "NEW FEATURE"},
        {"body", "Sky view"},
        {"buttonText", "SHOW ME"},
        {"imageUrl", service_.url("notice.png")}});
  EXPECT_EQ(vc->tutorials().NotificationTitle->text(), "NEW FEATURE");
  EXPECT_EQ(vc->tutorials().NotificationBody->text(), "Sky view");
  EXPECT_EQ(vc->tutorials().NotificationGoToSat->title(), "SHOW ME");
  ASSERT_TRUE(waitUntil([&] { return vc->tutorials().NotificationImage->image() != nullptr; }));
  const auto& image = *vc->tutorials().NotificationImage->image();
  const auto expected = ui::Image::named("arpage");
  ASSERT_NE(expected, nullptr);
  // Equal width and equal RGBA bytes show that the served png was decoded to the same picture as
  // the bundled one.
  EXPECT_EQ(image.width(), expected->width());
  EXPECT_EQ(image.rgba(), expected->rgba());

  // 2.99 s and then 0.01 s more put the two checks on either side of the 3 s show delay.
  advance(2.99);
  EXPECT_TRUE(vc->tutorials().NotificationPopup->isHidden());
  advance(0.01);
  EXPECT_FALSE(vc->tutorials().NotificationPopup->isHidden());
  EXPECT_DOUBLE_EQ(vc->tutorials().NotificationPopup->alpha(), 1);
}

TEST_F(NoticePopupsTest, NoticePictureLoadsOnlyOverHttp) {
  // A local file the loader must not read, and addresses that are no web links.
  const std::string local = platform::files::resourcePath("images/arpage.png");
  for (const std::string& url : {"file://" + local, std::string("ftp://127.0.0.1/x.png"),
                                 std::string("not a link"), std::string("")}) {
    // The picture is cleared on every pass, so a picture left by an earlier URL cannot pass the
    // null check.
    vc->tutorials().NotificationImage->setImage(nullptr);
    const uint64_t requests = net::UrlSession::shared().requestsStarted();
    fill({{"title", "T"}, {"imageUrl", url}});
    advance(0);
    // An unchanged requestsStarted count shows that no request was started for this URL; the title
    // check shows that the rest of the notice was still filled.
    EXPECT_EQ(net::UrlSession::shared().requestsStarted(), requests) << url;
    EXPECT_EQ(vc->tutorials().NotificationImage->image(), nullptr) << url;
    EXPECT_EQ(vc->tutorials().NotificationTitle->text(), "T");
  }
}

// Each case lists the links expected to open and the calls expected to be recorded. An http(s)
// link wins over buttonSats. An empty or null link falls back to the satellites, so a number 7
// gives "goto 7 0 1" and no keys give "goto  0 1". File links, other schemes and a link with
// spaces do nothing.
TEST_F(NoticePopupsTest, GoButtonOpensTheLinkOrTheSatellites) {
  struct Case {
    nlohmann::json notice;
    std::vector<std::string> opened;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{{"buttonLink", "https://example.org/launch"}, {"buttonSats", "12,45"}},
       {"https://example.org/launch"},
       {}},
      {{{"buttonLink", ""}, {"buttonSats", "12,45"}}, {}, {"goto 12,45 0 1"}},
      {{{"buttonLink", "file:///etc/passwd"}}, {}, {}},
      {{{"buttonLink", "myapp://open?x=1"}}, {}, {}},
      {{{"buttonLink", "https://a.example/x y; rm -rf ~"}}, {}, {}},
      {nlohmann::json::object(), {}, {"goto  0 1"}},
      {{{"buttonLink", nullptr}, {"buttonSats", 7}}, {}, {"goto 7 0 1"}},
  };
  for (const Case& c : cases) {
    // opened and vc->calls are cleared so each case is judged on its own press.
    opened.clear();
    vc->calls.clear();
    vc->tutorials().keepNotice(c.notice);
    // The popup is made visible directly, so the go button acts on a shown notice.
    vc->tutorials().NotificationPopup->setHidden(false);
    vc->tutorials().NotificationPopup->setAlpha(1);
    vc->tutorials().NotificationGoToSat->sendTouchUpInside();
    EXPECT_EQ(opened, c.opened) << c.notice.dump();
    EXPECT_EQ(vc->calls, c.calls) << c.notice.dump();
    // A second later the notice is still shown: the go button never dismisses it.
    advance(1);
    EXPECT_FALSE(vc->tutorials().NotificationPopup->isHidden()) << "the notice stays";
  }
}

TEST_F(NoticePopupsTest, DismissingTheNoticeHidesItAndTheDimming) {
  for (const auto& view : {vc->tutorials().NotificationPopup, vc->tutorials().HelpMenu,
                           vc->tutorials().TutorialToes}) {
    view->setHidden(false);
    view->setAlpha(0.7);
  }
  // All three views fade to alpha 0 at once; NotificationPopup and HelpMenu are hidden once the
  // 0.2 s fade ends.
  vc->tutorials().NotificationDismiss();
  EXPECT_DOUBLE_EQ(vc->tutorials().NotificationPopup->alpha(), 0);
  EXPECT_DOUBLE_EQ(vc->tutorials().HelpMenu->alpha(), 0);
  EXPECT_DOUBLE_EQ(vc->tutorials().TutorialToes->alpha(), 0);
  advance(0.2);
  EXPECT_TRUE(vc->tutorials().NotificationPopup->isHidden());
  EXPECT_TRUE(vc->tutorials().HelpMenu->isHidden());
}

TEST_F(NoticePopupsTest, PromotionLinkOpensOnlyWebLinksAndKeepsThePopup) {
  vc->tutorials().PromotionPopup->setHidden(false);
  vc->tutorials().PromotionPopup->setAlpha(1);
  for (const std::string& link :
       {std::string("https://example.org/titles/3"), std::string("http://example.org/t"),
        std::string("javascript:alert(1)"), std::string("file:///home"), std::string("")}) {
    opened.clear();
    vc->tutorials().showPromotion("CADET", "SPOTTER", "", "", "", link);
    vc->tutorials().PromotionLink();
    // rfind at position 0 is a prefix test: only links starting with "http" are expected to open,
    // so javascript, file and empty links open nothing.
    const bool web = link.rfind("http", 0) == 0;
    EXPECT_EQ(opened, web ? std::vector<std::string>{link} : std::vector<std::string>{}) << link;
  }
  EXPECT_FALSE(vc->tutorials().PromotionPopup->isHidden());
}

TEST_F(NoticePopupsTest, DismissingThePromotionKeepsTheDimmingWhileAGuideRuns) {
  // Mode 0 runs with no guide. Mode 1 starts the help tour at its check-in hint. In that case the
  // dimming views must survive the promotion's dismissal.
  for (int64_t mode : {0, 1}) {
    if (mode == 1) {
      // The help tour at its check-in hint.
      vc->tutorials().TutorialStart->sendTouchUpInside();
      vc->tutorials().showCheckInHint();
      // The hint's fade is allowed to end before the views are set, so the fade cannot overwrite
      // the alphas set below.
      advance(Tutorials::kTourFade);
    }
    ASSERT_EQ(vc->tutorials().state().TutorialModeOn, mode);
    for (const auto& view :
         {vc->tutorials().PromotionPopup, vc->tutorials().HelpMenu, vc->tutorials().TutorialToes}) {
      view->setHidden(false);
      view->setAlpha(view == vc->tutorials().PromotionPopup ? 1 : 0.7);
    }
    vc->tutorials().PromotionDismiss();
    EXPECT_DOUBLE_EQ(vc->tutorials().PromotionPopup->alpha(), 0);
    advance(0.4);
    EXPECT_TRUE(vc->tutorials().PromotionPopup->isHidden());
    // With a tour running, HelpMenu and TutorialToes stay at 0.7 and visible; without one, both
    // fade to 0 and HelpMenu is hidden.
    const bool kept = mode != 0;
    EXPECT_DOUBLE_EQ(vc->tutorials().HelpMenu->alpha(), kept ? 0.7 : 0) << mode;
    EXPECT_DOUBLE_EQ(vc->tutorials().TutorialToes->alpha(), kept ? 0.7 : 0) << mode;
    EXPECT_EQ(vc->tutorials().HelpMenu->isHidden(), !kept) << mode;
  }
}

}  // namespace
}  // namespace orbtest
