// The leaderboard's reply parser: the global and friend rankings, empty fields, malformed
// replies, and the stored unread flags and chat history.
#include <thread>

#include "platform/settings/Settings.h"
#include "social/LeaderViewController.h"
#include "support/TestEnv.h"

namespace {

std::vector<std::string> texts(const std::vector<LeaderEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.text());
  return out;
}

class LeaderParserTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    leader_ = std::make_shared<LeaderViewController>();
  }
  // Lists that a reply must leave alone, recognisable: one entry in each.
  void seedLists() {
    leader_->parseLeaderReplies("OLD>p>1>99>0>|OLDC>p>3>1>99>0>|OLDS>p>4>1>99>0>");
  }
  // The global tab's sort, as its header buttons choose it.
  void sortGlobalBy(int sort) {
    if (sort == 0) leader_->GBP();
    if (sort == 1) leader_->GBC();
    if (sort == 2) leader_->GBS();
  }
  std::shared_ptr<LeaderViewController> leader_;
};

TEST_F(LeaderParserTest, GlobalSectionsFollowTheCurrentSort) {
  const std::string reply = "A>hi>120>7>0>B>yo>90>8>1>|_|_";
  for (int sort : {0, 1, 2}) {
    seedLists();
    sortGlobalBy(sort);
    leader_->parseLeaderReplies(reply);
    EXPECT_EQ(texts(leader_->state().pointsData),
              (std::vector<std::string>{"A>0>hi>120>7", "B>1>yo>90>8"}));
    // A "_" section keeps its list, unless it is the list of the current sort.
    EXPECT_EQ(leader_->state().CheckinData.size(), sort == 1 ? 0u : 1u) << sort;
    EXPECT_EQ(leader_->state().SatsData.size(), sort == 2 ? 0u : 1u) << sort;
  }
}

TEST_F(LeaderParserTest, CheckinAndSatelliteSectionsReorderTheWireFields) {
  leader_->parseLeaderReplies("_|Cee>yo>9>90>9>0>|A>hi>5>120>7>0>B>x>2>90>8>1>");
  EXPECT_EQ(texts(leader_->state().CheckinData), (std::vector<std::string>{"Cee>0>yo>9>90>9"}));
  EXPECT_EQ(texts(leader_->state().SatsData),
            (std::vector<std::string>{"A>0>hi>5>120>7", "B>1>x>2>90>8"}));
  EXPECT_EQ(leader_->state().SatsData[0].userId, "7");
  EXPECT_EQ(leader_->state().SatsData[0].shownValue(), "5");
  EXPECT_EQ(leader_->state().pointsData.size(), 0u);  // points is the current sort
}

TEST_F(LeaderParserTest, AnEmptyStatementShiftsNothing) {
  // The statement as an empty field, and as the blank the service sends for one.
  for (const std::string statement : {"", " "}) {
    leader_->parseLeaderReplies("A>" + statement + ">120>7>0>B>yo>90>8>1>|_|_");
    ASSERT_EQ(leader_->state().pointsData.size(), 2u) << "[" << statement << "]";
    EXPECT_EQ(leader_->state().pointsData[0].personal, statement);
    EXPECT_EQ(leader_->state().pointsData[0].points, "120");
    EXPECT_EQ(leader_->state().pointsData[0].userId, "7");
    EXPECT_EQ(leader_->state().pointsData[1].userId, "8");
    EXPECT_EQ(leader_->state().pointsData[1].rank, "1");
  }
  leader_->takeFriendsReply("A>>120>7>B>yo>90>8>|A>>3>120>7>|A>>5>120>7>");
  leader_->parseLeaderReplies("");
  ASSERT_EQ(leader_->state().friendPointsData.size(), 2u);
  EXPECT_EQ(leader_->state().friendPointsData[1].userId, "8");
  EXPECT_EQ(leader_->state().friendCheckinData[0].userId, "7");
}

TEST_F(LeaderParserTest, ATrailingPartialGroupIsIgnored) {
  leader_->parseLeaderReplies("A>hi>120>7>0>B>yo>90>|_|_");
  EXPECT_EQ(texts(leader_->state().pointsData), (std::vector<std::string>{"A>0>hi>120>7"}));
}

TEST_F(LeaderParserTest, MalformedRepliesKeepTheLists) {
  for (const std::string reply : {"", "x|y", "A>hi>120|_|_", "A>hi>120>7>0>", "|||"}) {
    seedLists();
    sortGlobalBy(2);
    leader_->parseLeaderReplies(reply);
    EXPECT_EQ(texts(leader_->state().pointsData), (std::vector<std::string>{"OLD>0>p>1>99"}))
        << reply;
    EXPECT_EQ(leader_->state().CheckinData.size(), 1u) << reply;
  }
}

TEST_F(LeaderParserTest, FriendsReplies) {
  leader_->takeFriendsReply("A>hi>120>7>|A>hi>3>120>7>|A>hi>5>120>7>");
  leader_->parseLeaderReplies("");
  EXPECT_EQ(texts(leader_->state().friendPointsData), (std::vector<std::string>{"A>0>hi>120>7"}));
  EXPECT_EQ(texts(leader_->state().friendCheckinData),
            (std::vector<std::string>{"A>0>hi>3>120>7"}));
  EXPECT_EQ(texts(leader_->state().friendSatsData), (std::vector<std::string>{"A>0>hi>5>120>7"}));

  // The rank of a friend row is its place in the reply.
  leader_->takeFriendsReply("A>hi>120>7>B>yo>90>8>|_|_");
  leader_->parseLeaderReplies("");
  EXPECT_EQ(leader_->state().friendPointsData[1].rank, "1");
  EXPECT_TRUE(leader_->state().friendCheckinData.empty());

  // A malformed section keeps its list; too few sections keep all three.
  leader_->takeFriendsReply("x|_|_");
  leader_->parseLeaderReplies("");
  EXPECT_EQ(leader_->state().friendPointsData.size(), 2u);
  leader_->takeFriendsReply("A>hi>120>7>");
  leader_->parseLeaderReplies("");
  EXPECT_EQ(leader_->state().friendPointsData.size(), 2u);
}

TEST_F(LeaderParserTest, NoFriendsEmptiesTheFriendListsAndLoadsNothingYet) {
  auto& settings = platform::Settings::shared();
  settings.setString("myPals", "12");
  settings.setString("ChangeLog", "1,");
  settings.setString("ChatString", "1>12>hi>2024-01-01 00:00:00");
  // Friend lists whose stored history is not read yet: every friends reply with rows reads it.
  leader_->stateForTest().friendPointsData = {{"A", "0", "hi", std::nullopt, "1", "7"}};
  leader_->stateForTest().changeLog = {"0"};
  leader_->takeFriendsReply("||");
  leader_->parseLeaderReplies("");
  EXPECT_TRUE(leader_->state().friendPointsData.empty());
  EXPECT_EQ(leader_->state().changeLog, (std::vector<std::string>{"0"}));
  EXPECT_TRUE(leader_->state().isFriend.empty());
  EXPECT_TRUE(leader_->state().ChatLog.empty());
  EXPECT_EQ(leader_->state().firstStop, 1);
}

TEST_F(LeaderParserTest, StoredHistoryGivesOneConversationPerFriend) {
  auto& settings = platform::Settings::shared();
  settings.setString("myPals", "12,15");
  settings.setString("ChangeLog", "1,");
  settings.setString("ChatString", "1>12>hi>2024-01-01 00:00:00|0");
  leader_->takeFriendsReply("A>hi>120>7>|_|_");
  for (int run = 0; run < 3; ++run) {
    leader_->parseLeaderReplies("");
    ASSERT_EQ(leader_->state().ChatLog.size(), 2u);
    ASSERT_EQ(leader_->state().ChatLog[0].size(), 1u);
    EXPECT_EQ(leader_->state().ChatLog[0][0], (ChatMessage{"12", "hi", "2024-01-01 00:00:00"}));
    EXPECT_TRUE(leader_->state().ChatLog[1].empty());
    EXPECT_EQ(leader_->state().isFriend,
              (std::vector<std::pair<std::string, std::string>>{{"12", "1"}, {"15", "0"}}));
    // One flag per friend on every run, the stored one kept in its place.
    EXPECT_EQ(leader_->state().changeLog, (std::vector<std::string>{"1", "0"})) << run;
    EXPECT_EQ(leader_->state().firstStop, 0);
  }
}

TEST_F(LeaderParserTest, HistoryEdgeCases) {
  auto& settings = platform::Settings::shared();
  leader_->takeFriendsReply("A>hi>120>7>|_|_");
  // No stored history: no conversations, whatever "myPals" holds.
  settings.setString("myPals", "12,15");
  leader_->parseLeaderReplies("");
  EXPECT_TRUE(leader_->state().ChatLog.empty());
  EXPECT_TRUE(leader_->state().isFriend.empty());

  // More sections than friends, and a loose field after the last triple.
  auto other = std::make_shared<LeaderViewController>();
  settings.setString("myPals", "12");
  settings.setString("ChatString", "1>12>hi>2024-01-01 00:00:00>7|1>9>x>2024-01-01 00:00:00|1");
  other->takeFriendsReply("A>hi>120>7>|_|_");
  other->parseLeaderReplies("");
  ASSERT_EQ(other->state().ChatLog.size(), 1u);
  EXPECT_EQ(other->state().ChatLog[0].size(), 1u);
  EXPECT_EQ(other->state().changeLog, (std::vector<std::string>{"0"}));
}

TEST_F(LeaderParserTest, AReplyHandedOverFromAnotherThreadIsParsedOnTheMainQueue) {
  std::thread network([this] { leader_->parseLeaderReplies("A>hi>120>7>0>|_|_"); });
  network.join();
  EXPECT_TRUE(leader_->state().pointsData.empty());
  advance(0);
  EXPECT_EQ(texts(leader_->state().pointsData), (std::vector<std::string>{"A>0>hi>120>7"}));
}

}  // namespace
