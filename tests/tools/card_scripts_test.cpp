// The loopback service's card scripts over real HTTP: the launches it answers and the category
// pictures the categories reply links to.
#include <map>
#include <memory>
#include <set>

#include "common/TextSplit.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "platform/net/UrlSession.h"
#include "platform/ui/Image.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/CardScripts.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/PurposePictures.h"

namespace {

using localservice::SampleSatellite;
using net::Response;

// Fixture with a 400-object catalogue world. The card scripts are registered against that same
// world, so launch answers come from the catalogue's own satellites.
class CardScriptsTest : public orbtest::LoopbackServiceTest {
 protected:
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 400;
    world_ = localservice::registerCatalogueScripts(service_, options);
    localservice::registerCardScripts(service_, world_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  Response get(const std::string& url) {
    net::Request request;
    request.url = url;
    return exchange(std::move(request));
  }
  // Posts the designator as the form-encoded field "intldes" to the launch script.
  Response launch(const std::string& designator) {
    net::Request request;
    request.method = "POST";
    request.url = service_.url(localservice::kLaunchedWithScript);
    request.body = net::encodeQuery({{"intldes", designator}});
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    return exchange(std::move(request));
  }
  // The pointer is taken inside update, under the service's lock, but the reference is used after
  // the lock is released. It stays valid only while world_ keeps the same ready catalogue.
  const localservice::SampleCatalogue& sample() {
    const localservice::SampleCatalogue* catalogue = nullptr;
    service_.update([&](localservice::ServiceData&) { catalogue = &world_->ready().catalogue; });
    return *catalogue;
  }

  std::shared_ptr<localservice::CatalogueWorld> world_;
};

TEST_F(CardScriptsTest, TheCategoriesLinkToPicturesThatDecode) {
  // The categories listing is read with the app's own parser, so the links tested are the ones the
  // app would follow.
  Response cats = get(service_.url("appCats11-14-2021.php"));
  ASSERT_EQ(cats.status, 200);
  auto tables = parseCategoriesText(cats.data);
  ASSERT_TRUE(tables);
  size_t pictures = 0, without = 0;
  for (size_t k = 0; k < tables->purposeID.size(); ++k) {
    const std::string& link = tables->purposeImagelink[k];
    // A single space marks a category without a picture. The checks after the loop require at
    // least one category of each kind.
    if (link == " ") {
      ++without;
      continue;
    }
    ++pictures;
    // rfind with position 0 is a starts-with test: every picture link must point at this service.
    ASSERT_EQ(link.rfind(service_.baseUrl(), 0), 0u) << link;
    Response picture = get(link);
    ASSERT_EQ(picture.status, 200) << link;
    auto image = ui::Image::decode(picture.data);
    ASSERT_TRUE(image) << link;
    EXPECT_EQ(image->width(), localservice::kPurposePictureWidth);
    EXPECT_EQ(image->height(), localservice::kPurposePictureHeight);
    // The corner has the category's colour, the middle the white band.
    const auto color = localservice::purposePictureColor(tables->purposeID[k]);
    const uint8_t* corner = image->rgba().data();
    EXPECT_EQ(corner[0], color[0]);
    EXPECT_EQ(corner[1], color[1]);
    EXPECT_EQ(corner[2], color[2]);
    // Byte offset of the centre pixel is (row height/2 times width plus column width/2) times 4
    // bytes per RGBA pixel. For a 4x2 image that is (1*4+2)*4 = 24. Its red byte must be 255, the
    // white band.
    const size_t middle =
        (static_cast<size_t>(image->height() / 2) * image->width() + image->width() / 2) * 4;
    EXPECT_EQ(image->rgba()[middle], 255);
  }
  EXPECT_GT(pictures, 0u);
  EXPECT_GT(without, 0u);
  // An unknown purpose id is answered with 404, not a picture.
  EXPECT_EQ(get(service_.url("purposePicture.png?id=424242")).status, 404);
}

TEST_F(CardScriptsTest, ALaunchIsAnsweredWithItsSatellitesAndDebris) {
  // Launches as the sample made them, by launch part.
  std::map<std::string, std::vector<const SampleSatellite*>> launches;
  // Groups the pieces by the first eight characters of their designator, the launch part, as in
  // "1900-001" of "1900-001A". Objects whose designator is "TBD" are left out.
  for (const SampleSatellite& sat : sample().satellites)
    if (sat.intldes != "TBD") launches[sat.intldes.substr(0, 8)].push_back(&sat);
  size_t checked = 0, withDebris = 0;
  for (const auto& [key, pieces] : launches) {
    // The question uses the last piece's full designator, but the first section must equal the
    // launch part, so any piece names its whole launch.
    Response reply = launch(pieces.back()->intldes);
    ASSERT_EQ(reply.status, 200);
    // The reply has three "|" sections: the launch part, then "id>name>orbit>" runs for non-debris
    // objects, then debris ids joined by ">".
    const auto sections = components(reply.data, "|");
    ASSERT_EQ(sections.size(), 3u) << reply.data;
    EXPECT_EQ(sections[0], key);
    std::string objects, debris;
    for (const SampleSatellite* p : pieces) {
      if (p->purpose == "61") {
        debris += (debris.empty() ? "" : ">") + p->satID;
      } else {
        // The orbit is folded to three values: -1 and 0 are kept, and any other value is written
        // as "1".
        objects += p->satID + ">" + p->satName + ">" +
                   (p->orbit == -1  ? "-1"
                    : p->orbit == 0 ? "0"
                                    : "1") +
                   ">";
      }
    }
    EXPECT_EQ(sections[1], objects);
    // A launch without debris answers a single space in the third section, not an empty one.
    EXPECT_EQ(sections[2], debris.empty() ? " " : debris);
    withDebris += !debris.empty();
    ++checked;
  }
  EXPECT_GT(checked, 10u);
  EXPECT_GT(withDebris, 0u);
  // "TBD" and a launch the catalogue lacks both get an empty body.
  EXPECT_EQ(launch("TBD").data, "");
  EXPECT_EQ(launch("1900-001A").data, "");
}

}  // namespace

namespace {

// Radio details follow the object: the station's voice channel as it is; amateur channels that
// differ between satellites, inside the amateur bands; and a plain word where there is no radio.
TEST(RadioDetailsTest, EachObjectSaysWhatRadioItCarries) {
  // Runs without a service: it generates 2000 satellites from a fixed seed and checks radioItem
  // for each one.
  const localservice::SampleCatalogue cat =
      localservice::generateCatalogue(2000, orbtest::kTestEpoch, 20231119);
  std::set<std::string> channels;
  size_t silent = 0;
  for (const SampleSatellite& sat : cat.satellites) {
    SCOPED_TRACE(sat.satID + " " + sat.satName);
    const nlohmann::json item = localservice::radioItem(sat);
    EXPECT_EQ(item.value("name", ""), sat.satName);
    // Object "1703" has a fixed item that is compared whole. Every other object is held to the
    // general rules below.
    if (sat.satID == "1703") {
      EXPECT_EQ(item, nlohmann::json({{"name", sat.satName},
                                      {"downlink", "145.800"},
                                      {"mode", "FM"},
                                      {"status", "active"}}));
      continue;
    }
    if (sat.radio == localservice::RadioState::None) {
      EXPECT_EQ(item,
                nlohmann::json({{"name", sat.satName}, {"status", "no amateur radio on board"}}));
      ++silent;
      continue;
    }
    EXPECT_EQ(item.value("status", ""),
              sat.radio == localservice::RadioState::Active ? "active" : "inactive");
    EXPECT_FALSE(item.value("mode", "").empty());
    ASSERT_TRUE(item.contains("downlink") || item.contains("beacon"));
    for (const char* key : {"uplink", "downlink", "beacon"}) {
      if (!item.contains(key)) continue;
      // Frequencies are strings in MHz. Each one present must fall within 144–146 or 435–438.
      const double mhz = std::stod(item[key].get<std::string>());
      EXPECT_TRUE((mhz >= 144.0 && mhz <= 146.0) || (mhz >= 435.0 && mhz <= 438.0)) << mhz;
    }
    // Whole items are collected as dumped text, so the count of distinct entries shows that
    // channels vary between satellites.
    channels.insert(item.dump());
  }
  EXPECT_GT(silent, 1000u);
  EXPECT_GT(channels.size(), 50u) << "radio details differ between satellites";
}

}  // namespace
