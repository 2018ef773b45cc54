// Loading a picture into an image view over real HTTP from the loopback service.
#include "common/ImageLoading.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/LocalService.h"

namespace {

using localservice::LocalService;
using localservice::ServiceReply;

// A 2 x 1 PNG: one red pixel, one blue pixel.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00"
    "\x01\x08\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
    "\xc0\x00\x42\xff\x01\x0f\xf9\x03\xfd\x85\x11\x99\x76\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
    "\x60\x82",
    71);

// Before each test a loopback LocalService is started with three scripts: a real PNG, a reply that
// is not a picture, and a 404. It is stopped after the test.
class ImageLoadingTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    service_.addScript("picture.png", [](const auto&, auto&) {
      // The reply carries the 2 x 1 PNG bytes with an image content type, so the decoded size can
      // be checked.
      ServiceReply reply = ServiceReply::text(kPng);
      reply.contentType = "image/png";
      return reply;
    });
    // Text with no picture content type, so decoding has to fail.
    service_.addScript("broken.png", [](const auto&, auto&) {
      return ServiceReply::text("<html>not a picture</html>");
    });
    service_.addScript("missing.png", [](const auto&, auto&) { return ServiceReply::error(404); });
    // An ASSERT in SetUp ends the test at once if the service cannot start.
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  void TearDown() override { orbtest::stopLoopbackService(service_); }
  // Starts a load and waits until it is over; returns whether it set the image.
  std::optional<bool> load(const std::shared_ptr<ui::ImageView>& view, const std::string& url) {
    // The result lives in shared storage, so the callback writes to valid memory however late it
    // runs.
    auto result = std::make_shared<std::optional<bool>>();
    loadImageFromUrl(view, url, [result](bool set) { *result = set; });
    // Checked straight after the call returns: the completion must come later, never from inside
    // loadImageFromUrl.
    EXPECT_FALSE(result->has_value()) << "the load must not finish inside the call";
    EXPECT_TRUE(waitUntil([result] { return result->has_value(); }));
    // If the wait times out the optional is still empty, and comparing it with true or false
    // fails.
    return *result;
  }
  LocalService service_;
};

TEST_F(ImageLoadingTest, APictureIsSetOnTheView) {
  auto view = std::make_shared<ui::ImageView>();
  EXPECT_EQ(load(view, service_.url("picture.png")), true);
  ASSERT_NE(view->image(), nullptr);
  EXPECT_EQ(view->image()->width(), 2);
  EXPECT_EQ(view->image()->height(), 1);
}

TEST_F(ImageLoadingTest, FailuresLeaveTheImageUnchanged) {
  // Every failure must leave this exact placeholder object on the view, compared as a pointer.
  const auto placeholder = ui::Image::systemNamed("photo");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bytes that are not a picture", service_.url("broken.png")},
      {"an error page", service_.url("missing.png")},
      {"nothing listening", "http://127.0.0.1:1/picture.png"},
      {"a file address", "file:///etc/hostname"},
      {"not an address", "picture"},
  };
  for (const auto& [label, url] : cases) {
    SCOPED_TRACE(label);
    auto view = std::make_shared<ui::ImageView>();
    view->setImage(placeholder);
    EXPECT_EQ(load(view, url), false);
    EXPECT_EQ(view->image(), placeholder);
  }
  // One request for the broken picture shows that a decoding failure is not retried.
  EXPECT_EQ(service_.requestCount("broken.png"), 1u);
}

TEST_F(ImageLoadingTest, AViewGoneBeforeThePictureArrivesIsNotTouched) {
  // The service keeps picture.png requests open until release is called.
  service_.hold("picture.png");
  auto view = std::make_shared<ui::ImageView>();
  std::weak_ptr<ui::ImageView> watch = view;
  auto result = std::make_shared<std::optional<bool>>();
  loadImageFromUrl(view, service_.url("picture.png"), [result](bool set) { *result = set; });
  // Waiting until the request is held ensures the view is dropped while the load is still in
  // flight.
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount("picture.png") == 1; }));
  view.reset();
  // The view expires at once, so the load holds it only weakly.
  EXPECT_TRUE(watch.expired()) << "the load must not keep the view alive";
  service_.release("picture.png");
  ASSERT_TRUE(waitUntil([result] { return result->has_value(); }));
  // The callback still runs once the reply arrives and reports false, because no view is left to
  // take the image.
  EXPECT_EQ(*result, false);
}

}  // namespace
