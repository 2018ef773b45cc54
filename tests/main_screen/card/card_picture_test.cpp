// The card's category picture: downloaded once per category, stored under its category when the
// categories were loaded again in between, and a picture that cannot be decoded tried again.
#include <gtest/gtest.h>

#include "main_screen/card/CardFixture.h"
#include "platform/files/Files.h"
#include "platform/window/PngFile.h"

namespace orbtest {
namespace {

// Both names are registered as service scripts in SetUp. A test points a category's imageLink at
// one of them through Config::serviceUrl.
constexpr const char* kPicture = "purpose-picture.png";
constexpr const char* kBadPicture = "purpose-broken.png";

class CardPictureTest : public CardTest {
 protected:
  // Writes a small PNG to the data directory and reads its bytes back. The first script can then
  // answer with a picture that decodes, and the second answers with text that cannot.
  void SetUp() override {
    CardTest::SetUp();
    // The width 4 is what the tests later look for, to know that the downloaded picture reached a
    // slot.
    window::PixelBuffer pixels(4, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) pixels.row(y)[x] = 0xFFFF0000u;
    const std::string path = dataDir_ + "/picture.png";
    // writePng returns an empty optional on success, so a value here is an error.
    ASSERT_FALSE(window::writePng(pixels, path).has_value());
    const std::string png = platform::files::readFile(path).value_or("");
    ASSERT_FALSE(png.empty());
    // The bytes are captured by value, so the reply outlives this local string.
    service.addScript(kPicture,
                      [png](const localservice::ServiceRequest&, localservice::ServiceData&) {
                        return localservice::ServiceReply::text(png);
                      });
    service.addScript(kBadPicture,
                      [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                        return localservice::ServiceReply::text("no picture here");
                      });
  }
  // Returns -1 for a null image, so an absent picture is told apart from a stored one of width 0.
  int width(const std::shared_ptr<const ui::Image>& image) { return image ? image->width() : -1; }
};

TEST_F(CardPictureTest, APictureIsStoredUnderItsCategoryAndThenComesFromTheCache) {
  const localservice::SampleSatellite& sat = sample().satellites.at(0);
  localservice::SampleSatellite sibling = sat;  // same category, another satellite
  sibling.satID = "990001";
  sibling.norad = "99001";
  addSatellite(sat);
  addSatellite(sibling);
  // The category's picture is the service's.
  const auto withPicture = [&](localservice::SampleCatalogue catalogue) {
    for (auto& purpose : catalogue.purposes)
      if (purpose.id == sat.purpose) purpose.imageLink = platform::Config::serviceUrl(kPicture);
    vc->feed().applyCategories(localservice::categoriesText(catalogue));
  };
  withPicture(sample());
  const int64_t before = vc->card().purposeIndexOf(sat.purpose);
  // Holding the reply keeps the download pending, so the categories can be reloaded before it
  // arrives.
  service.hold(kPicture);
  vc->showSatellitePopup(sat.satID);
  EXPECT_EQ(vc->card().PopupImageWidth->constant(), SatelliteCard::PopupImageWidthValue);
  EXPECT_EQ(vc->card().PopupImage->image(), nullptr);

  // The categories come again in the opposite order before the picture.
  localservice::SampleCatalogue reversed = sample();
  std::reverse(reversed.purposes.begin(), reversed.purposes.end());
  withPicture(reversed);
  const int64_t after = vc->card().purposeIndexOf(sat.purpose);
  // Reversing must move the category. With an unchanged index, the test could not tell which index
  // the picture was written to.
  ASSERT_NE(after, before);
  service.release(kPicture);
  // The picture lands at the index the category has when the reply arrives. The old index holds a
  // width-0 entry, and the list screen's copy matches.
  ASSERT_TRUE(waitUntil([&] { return width(vc->catalogue().purposeImageBin()[after]) == 4; }));
  EXPECT_EQ(width(vc->SatListVC->state().purposeImageBin[after]), 4);
  EXPECT_EQ(width(vc->catalogue().purposeImageBin()[before]), 0);
  EXPECT_EQ(width(vc->card().PopupImage->image()), 4);

  // Another satellite of the category: the picture from the cache, no second download.
  vc->showSatellitePopup(sibling.satID);
  EXPECT_EQ(width(vc->card().PopupImage->image()), 4);
  EXPECT_EQ(width(vc->card().PopupImageExpanded->image()), 4);
  // Two openings of the same category cost one download.
  EXPECT_EQ(requestsFor(kPicture), 1u);
}

TEST_F(CardPictureTest, APictureThatCannotBeDecodedIsDownloadedAgainNextTime) {
  const localservice::SampleSatellite& sat = sample().satellites.at(0);
  addSatellite(sat);
  applyCategoriesWith(sat.purpose, [](auto& purpose) {
    purpose.imageLink = platform::Config::serviceUrl(kBadPicture);
  });
  const int64_t k = vc->card().purposeIndexOf(sat.purpose);
  vc->showSatellitePopup(sat.satID);
  ASSERT_TRUE(waitUntil([&] { return requestsFor(kBadPicture) == 1; }));
  vc->closePopup();
  vc->showSatellitePopup(sat.satID);
  // A reply that cannot be decoded is not kept: the second opening asks again, the slot stays at
  // width 0 and the card shows no picture.
  ASSERT_TRUE(waitUntil([&] { return requestsFor(kBadPicture) == 2; }));
  EXPECT_EQ(width(vc->catalogue().purposeImageBin()[k]), 0);
  EXPECT_EQ(vc->card().PopupImage->image(), nullptr);
}

}  // namespace
}  // namespace orbtest
