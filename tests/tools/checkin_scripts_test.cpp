// The loopback service's check-in scripts over real HTTP: what is overhead (computed or set),
// duplicates within the hour kept per user, a member's totals and ranks, and the title pictures.
#include "platform/net/UrlSession.h"
#include "platform/ui/Image.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/CheckinScripts.h"
#include "tools/local_service/ServiceData.h"

namespace {

using net::Response;

// Fixture with a 60-object catalogue and check-in scripts registered against it. Both worlds are
// kept for setOverhead and for direct reads.
class CheckinScriptsTest : public orbtest::LoopbackServiceTest {
 protected:
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 60;
    catalogue_ = localservice::registerCatalogueScripts(service_, options);
    world_ = localservice::registerCheckinScripts(service_, catalogue_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  std::string nearby(const std::string& query) {
    net::Request request;
    request.url = service_.url(localservice::kNearbySatsScript) + "?" + query;
    return exchange(std::move(request)).data;
  }
  std::string checkin(const std::string& user, const std::string& ids) {
    net::Request request;
    request.method = "POST";
    request.url = service_.url(localservice::kCheckinScript);
    // Every check-in sends dateTime "x" and points "1>"; only the user and the ids vary.
    request.body =
        net::encodeQuery({{"userID", user}, {"satID", ids}, {"dateTime", "x"}, {"points", "1>"}});
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    return exchange(std::move(request)).data;
  }
  // The reply without its records.
  static std::string head(const std::string& reply) {
    // Keeps the text before the second "|" and drops the records. With one "|" or none, find gives
    // npos and the whole reply is kept.
    const size_t second = reply.find('|', reply.find('|') + 1);
    return reply.substr(0, second);
  }

  std::shared_ptr<localservice::CatalogueWorld> catalogue_;
  std::shared_ptr<localservice::CheckinWorld> world_;
};

TEST_F(CheckinScriptsTest, OverheadIsTheConfiguredSetLessTheCheckedOnes) {
  // setOverhead fixes the overhead list as id and value pairs. With 45 already checked, the reply
  // has three parts. The first gives the count and the sum of values, 2 and 5+1 = 6. Then come the
  // remaining ids, 12 and 7, and then their values.
  localservice::setOverhead(service_, world_, {{"12", 5}, {"45", 3}, {"7", 1}});
  EXPECT_EQ(nearby("lat=1.5&lon=2&alreadyCheckedIdList=45,"), "2>6|12>7>|5>1>");
  // With every id checked, the count and sum are zero and both lists are empty.
  EXPECT_EQ(nearby("lat=1.5&lon=2&alreadyCheckedIdList=12,45,7,"), "0>0||");
}

// Quito lies under the geostationary weather satellite GOES 16 (id 4120), which the sky over the
// eastern Indian Ocean never shows; a check-in earns what the latest nearby answer offered.
TEST_F(CheckinScriptsTest, OverheadIsComputedForThePlaceAndACheckInEarnsWhatWasOffered) {
  // Splits a reply at "|" into three parts. Text after a third "|" is dropped.
  const auto parts = [](const std::string& reply) {
    std::vector<std::string> out(3);
    size_t part = 0;
    for (char c : reply) {
      if (c == '|')
        ++part;
      else if (part < 3)
        out[part] += c;
    }
    return out;
  };
  const std::vector<std::string> quito =
      parts(nearby("lat=-0.1807&lon=-78.4678&alreadyCheckedIdList="));
  // The computed list starts with 4120 because it is the highest object.
  ASSERT_EQ(quito[1].substr(0, 5), "4120>") << "the highest first";
  const size_t count = static_cast<size_t>(std::count(quito[1].begin(), quito[1].end(), '>'));
  EXPECT_GE(count, 1u);
  EXPECT_LE(count, localservice::kMostOverhead);
  const std::vector<std::string> points = {"1>", "1>2>", "1>2>3>"};
  // Computed values run 1, 2, 3 in list order, so the sum is count*(count+1)/2. For a count of 3
  // that is 6, with values "1>2>3>".
  EXPECT_EQ(quito[2], points[count - 1]);
  EXPECT_EQ(quito[0], std::to_string(count) + ">" + std::to_string(count * (count + 1) / 2));
  EXPECT_EQ(nearby("lat=0&lon=104.8&alreadyCheckedIdList=").find("4120>"), std::string::npos);

  // Reads a member's points under the lock, or -1 if no member has that id.
  const auto pointsOf = [&](int64_t id) {
    int64_t points = -1;
    service_.update([&](localservice::ServiceData& data) {
      for (const auto& member : data.members)
        if (member.id == id) points = member.points;
    });
    return points;
  };
  const int64_t nightOwl = pointsOf(102), fan = pointsOf(103);
  // Checking in 4120 within the offer adds the 1 point it was offered.
  checkin("102", "4120>");
  EXPECT_EQ(pointsOf(102), nightOwl + 1);
  // Past the offer's time, the same satellite earns nothing.
  queue().advance(localservice::kOfferSeconds + 1);
  checkin("103", "4120>");
  EXPECT_EQ(pointsOf(103), fan);

  // A latitude above 90, a longitude below -180, or a coordinate that is non-numeric or empty
  // answers "-1".
  for (const char* bad : {"lat=91&lon=0", "lat=0&lon=-180.5", "lat=north&lon=2", "lat=&lon=2"})
    EXPECT_EQ(nearby(std::string(bad) + "&alreadyCheckedIdList="), "-1") << bad;
}

TEST_F(CheckinScriptsTest, DuplicatesAreKeptPerUserForAnHour) {
  std::string a, b;
  service_.update([&](localservice::ServiceData&) {
    a = catalogue_->ready().catalogue.satellites[0].satID;
    b = catalogue_->ready().catalogue.satellites[1].satID;
  });
  localservice::setOverhead(service_, world_, {{a, 5}, {b, 3}});
  // In the first part of the head, an id repeated within one check-in counts once ("1>0>"). In the
  // next check-in, a is a duplicate within the hour and b is new ("0>1>").
  EXPECT_EQ(head(checkin("-1", a + ">" + a + ">")), "1>0>|0>0>1");
  EXPECT_EQ(head(checkin("-1", a + ">" + b + ">")), "0>1>|0>0>1");
  // Another user is not a duplicate of the first.
  EXPECT_EQ(head(checkin("-2", a + ">")), "1>|0>0>1");
  // 3599 seconds is still inside the hour. The further 2 seconds make 3601, just past it.
  queue().advance(3599);
  EXPECT_EQ(head(checkin("-1", a + ">")), "0>|0>0>0");
  queue().advance(2);
  // An hour on, counted again, but seen before.
  EXPECT_EQ(head(checkin("-1", a + ">")), "1>|0>0>0");
  // Records of the satellites asked for.
  const std::string reply = checkin("-1", b + ">" + "999999>");
  // The records follow the last "|". They begin with b's record, and the unknown id 999999 puts
  // nothing ahead of it.
  EXPECT_EQ(reply.substr(reply.rfind('|') + 1).substr(0, b.size() + 1), b + ">");
  // A non-numeric user or an empty id list answers "-1".
  EXPECT_EQ(checkin("x", a + ">"), "-1");
  EXPECT_EQ(checkin("-1", ""), "-1");
}

TEST_F(CheckinScriptsTest, AMembersPointsAndRankMove) {
  // The overhead values are the points each check-in earns. Member 102 goes from 310 to 1310
  // points, from 12 to 14 check-ins and from 9 to 11 satellites seen.
  localservice::setOverhead(service_, world_, {{"12", 100}, {"45", 900}});
  // NIGHT OWL, 310 points, third of four.
  EXPECT_EQ(head(checkin("102", "12>")), "1>|3>0>1");
  EXPECT_EQ(head(checkin("102", "45>")), "1>|3>1>1");
  service_.update([](localservice::ServiceData& data) {
    for (const auto& member : data.members)
      if (member.id == 102) {
        EXPECT_EQ(member.points, 1310);
        EXPECT_EQ(member.checkIns, 12 + 2);
        EXPECT_EQ(member.satellitesSeen, 9 + 2);
      }
    // satelliteCheckins gains one entry for each satellite checked in, and the second holds the
    // 900 points.
    ASSERT_EQ(data.satelliteCheckins.size(), 2u);
    EXPECT_EQ(data.satelliteCheckins[1].points, 900);
  });
}

TEST_F(CheckinScriptsTest, TitlePicturesAreJpegsOfTheirColour) {
  // Each title picture from 1 to kTitleImages must start with the JPEG marker byte. Its first
  // pixel must match its colour within 4 per channel, which allows for lossy compression.
  for (int n = 1; n <= localservice::kTitleImages; ++n) {
    net::Request request;
    request.url = service_.url("resources/app/title" + std::to_string(n) + ".jpg");
    const Response response = exchange(std::move(request));
    ASSERT_EQ(response.status, 200);
    ASSERT_GE(response.data.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(response.data[0]), 0xFF);  // JPEG start of image
    const auto image = ui::Image::decode(response.data);
    ASSERT_TRUE(image);
    const auto expected = localservice::titleImageColour(n);
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(image->rgba().at(c), expected[c], 4) << n;
  }
}

}  // namespace
