// The loopback service's start-up leaderboard: the LeaderboardReply text the main screen hands to
// the leaderboard screen, over real HTTP.
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/net/UrlSession.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/LeaderScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace {

using localservice::ServiceMember;

class LeaderboardServiceTest : public orbtest::ManualTimeTest {
 protected:
  // The scripts are registered before the service starts, so the leaderboard script can answer the
  // first request; if start-up fails, the test stops here.
  void SetUp() override {
    ManualTimeTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  void TearDown() override { orbtest::stopLoopbackService(service_); }

  // Posts the form to the leaderboard script and moves the reply onto the main queue. It waits
  // until the reply is there and returns its body. If no reply came, it returns a default
  // Response's data after the failed checks.
  std::string ask(const net::QueryItems& items) {
    // Shared, so the slot outlives ask if the reply comes after waitUntil has given up.
    auto result = std::make_shared<std::optional<net::Response>>();
    net::UrlSession::shared().postForm(
        service_.url(localservice::kLeaderboardScript), items, [result](net::Response r) {
          platform::mainQueue().async([result, r = std::move(r)] { *result = r; });
        });
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(result->value_or(net::Response{}).status, 200);
    return result->value_or(net::Response{}).data;
  }

  void useMembers(std::vector<ServiceMember> members) {
    service_.update([&](localservice::ServiceData& data) { data.members = members; });
  }

  localservice::LocalService service_;
};

// B and Cee tie on 90 in the first value, Cee's statement is empty, and D's name and statement
// hold the '>' and '|' separators.
const std::vector<ServiceMember> kMembers = {
    {8, "B", "yo", "b@example.org", 90, 5, 2},
    {7, "A", "hi", "a@example.org", 120, 3, 5},
    {9, "Cee", "", "c@example.org", 90, 9, 1},
    {10, "D>x|y", "p>q", "d@example.org", 10, 0, 0},
};

// Each entry reads name, statement, sorted value(s), id, rank. In the first section the ranks are
// A 0, B 1, Cee 1 (tie) and D 3, so the tie uses up rank 2.
TEST_F(LeaderboardServiceTest, StartUpRequestGetsAllThreeRankingsInTheWireOrder) {
  useMembers(kMembers);
  const std::string reply = ask({{"userID", "-1"}, {"listMode", "0"}});
  // Equal values share a rank and are listed by the lower id first; an empty statement is one
  // blank; separators in texts are blanked.
  EXPECT_EQ(reply,
            "A>hi>120>7>0>B>yo>90>8>1>Cee> >90>9>1>D x y>p q>10>10>3>|"
            "Cee> >9>90>9>0>B>yo>5>90>8>1>A>hi>3>120>7>2>D x y>p q>0>10>10>3>|"
            "A>hi>5>120>7>0>B>yo>2>90>8>1>Cee> >1>90>9>2>D x y>p q>0>10>10>3>");
  auto requests = service_.requestsFor(localservice::kLeaderboardScript);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
}

TEST_F(LeaderboardServiceTest, ASearchSendsOnlyTheCurrentSortKeepingGlobalRanks) {
  useMembers(kMembers);
  struct Case {
    const char* listMode;
    const char* search;
    const char* reply;
  };
  // A lone '_' stands for a section that is not sent. B still carries rank 1 from the full mode-1
  // sort, not 0.
  const Case cases[] = {
      {"1", "b", "_|B>yo>5>90>8>1>|_"},
      {"2", "CE", "_|_|Cee> >1>90>9>2>"},
      {"0", "nobody", "_|_|_"},
      {"7", "a", "A>hi>120>7>0>|_|_"},  // an unknown mode counts as points
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ask({{"userID", "7"}, {"listMode", c.listMode}, {"searchText", c.search}}), c.reply)
        << c.listMode << " " << c.search;
  }
}

TEST_F(LeaderboardServiceTest, NoMembersStillGivesThreeSections) {
  useMembers({});
  EXPECT_EQ(ask({{"userID", "-1"}, {"listMode", "0"}}), "_|_|_");
}

// Two '|' mean three sections, and no '_' means every section has entries.
TEST_F(LeaderboardServiceTest, TheServiceMembersFillTheBoard) {
  const std::string reply = ask({{"userID", "-1"}, {"listMode", "0"}});
  EXPECT_EQ(std::count(reply.begin(), reply.end(), '|'), 2);
  EXPECT_EQ(reply.find('_'), std::string::npos);
}

}  // namespace
