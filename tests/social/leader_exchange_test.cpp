// The leaderboard's exchanges with the loopback service: refreshes, searches, stale and failed
// replies, the friends request and the pollers they leave.
#include <algorithm>

#include "LeaderFixture.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Console.h"
#include "platform/ui/TextBounds.h"

namespace {

using orbtest::entryTexts;

class LeaderExchangeTest : public orbtest::LeaderFixture {};

// The sample members ranked by hand: points (equal points share a rank), check-ins and
// distinct satellites seen; NIGHT OWL's empty statement comes as one blank.
const std::vector<std::string> kGlobalPoints = {"STARGAZER>0>Watching the sky since 1997.>1250>101",
                                                "ORBIT FAN>0>ISS every night!>1250>103",
                                                "NIGHT OWL>2> >310>102", "NEWCOMER>3>Hello.>0>104"};
const std::vector<std::string> kGlobalChecks = {
    "ORBIT FAN>0>ISS every night!>50>1250>103",
    "STARGAZER>1>Watching the sky since 1997.>48>1250>101", "NIGHT OWL>2> >12>310>102",
    "NEWCOMER>3>Hello.>0>0>104"};
const std::vector<std::string> kGlobalSats = {
    "ORBIT FAN>0>ISS every night!>40>1250>103",
    "STARGAZER>1>Watching the sky since 1997.>31>1250>101", "NIGHT OWL>2> >9>310>102",
    "NEWCOMER>3>Hello.>0>0>104"};

TEST_F(LeaderExchangeTest, ARefreshFillsBothBoardsInEachRanking) {
  platform::Settings::shared().setString("myPals", "102,104");
  leader_->setMemberId(101);
  leader_->setMemberName("STARGAZER");
  present();
  ASSERT_TRUE(refreshed());
  EXPECT_EQ(entryTexts(leader_->state().pointsData), kGlobalPoints);
  EXPECT_EQ(entryTexts(leader_->state().CheckinData), kGlobalChecks);
  EXPECT_EQ(entryTexts(leader_->state().SatsData), kGlobalSats);
  EXPECT_EQ(entryTexts(leader_->state().friendPointsData),
            (std::vector<std::string>{"STARGAZER>0>Watching the sky since 1997.>1250>101",
                                      "NIGHT OWL>1> >310>102", "NEWCOMER>2>Hello.>0>104"}));
  EXPECT_EQ(entryTexts(leader_->state().friendCheckinData),
            (std::vector<std::string>{"STARGAZER>0>Watching the sky since 1997.>48>1250>101",
                                      "NIGHT OWL>1> >12>310>102", "NEWCOMER>2>Hello.>0>0>104"}));
  EXPECT_EQ(entryTexts(leader_->state().friendSatsData),
            (std::vector<std::string>{"STARGAZER>0>Watching the sky since 1997.>31>1250>101",
                                      "NIGHT OWL>1> >9>310>102", "NEWCOMER>2>Hello.>0>0>104"}));

  // The table follows the tab and the sort.
  EXPECT_EQ(rows(), 6);
  EXPECT_EQ(cellAt<GlobalCell>(0)->Count->text(), "YOUR RANK : 1");
  cellAt<GlobalCell>(0)->FriendsByChecks->sendTouchUpInside();
  ASSERT_TRUE(settle([&] { return leader_->exchangesApplied() == 2; }));
  EXPECT_EQ(leader_->state().subListMode2, 1);
  EXPECT_EQ(cellAt<LeaderCell>(1)->LeaderLabel->text(), "1: ORBIT FAN");
  EXPECT_EQ(cellAt<GlobalCell>(0)->Count->text(), "YOUR RANK : 2");
  leader_->FriendsButton->sendTouchUpInside();
  EXPECT_EQ(rows(), 5);
  cellAt<FriendCell>(0)->FriendBySats->sendTouchUpInside();
  EXPECT_EQ(cellAt<LeaderFriendCell>(2)->LeaderRank->text(), "DISTINCT SATS SEEN: 9");
  EXPECT_EQ(cellAt<FriendCell>(0)->Count->text(), "YOUR RANK : 1");
}

TEST_F(LeaderExchangeTest, TheFriendsRequestNamesTheUserAndEveryFriend) {
  leader_->setMemberId(7);
  present();
  ASSERT_TRUE(refreshed());
  platform::Settings::shared().setString("myPals", "12,15,");
  ASSERT_TRUE(refreshed());
  const auto requests = service_.requestsFor(localservice::kPalsScript);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].field("userID"), "7,");
  EXPECT_EQ(requests[1].field("userID"), "7,12,15");
  const auto board = service_.requestsFor(localservice::kLeaderboardScript);
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0].body, "userID=7&listMode=0&searchText=");
  // No friends on the service: the friend lists are empty.
  EXPECT_TRUE(leader_->state().friendPointsData.empty());
}

TEST_F(LeaderExchangeTest, GlobalSearchSendsOneRequestPerKeystrokeAndFriendsSearchNone) {
  present();
  ASSERT_TRUE(refreshed());
  service_.clearLog();
  for (const char* key : {"o", "W", "l"}) leader_->searchBar->type(key);
  // Requests may reach the service in any order; the reply of the last one sent is kept.
  ASSERT_TRUE(settle([&] {
    return service_.requestCount(localservice::kLeaderboardScript) == 3 &&
           leader_->livePollers() == 0 && leader_->state().LoadingLeaderList == 0;
  }));
  std::vector<std::string> searches;
  for (const auto& request : service_.requestsFor(localservice::kLeaderboardScript))
    searches.push_back(request.field("searchText"));
  std::sort(searches.begin(), searches.end());
  EXPECT_EQ(searches, (std::vector<std::string>{"o", "oW", "oWl"}));
  EXPECT_EQ(entryTexts(*leader_->state().filteredData),
            (std::vector<std::string>{kGlobalPoints[2]}));
  EXPECT_EQ(rows(), 3);
  EXPECT_EQ(leader_->livePollers(), 0);

  // The friends tab filters its own list, letter case ignored, across the whole entry.
  leader_->takeFriendsReply("NIGHT OWL> >310>102>NEWCOMER>Hello.>0>104>|_|_");
  leader_->parseLeaderReplies("");
  leader_->FriendsButton->sendTouchUpInside();
  service_.clearLog();
  leader_->searchBar->setText("");
  leader_->searchBar->type("h");
  EXPECT_EQ(entryTexts(*leader_->state().filteredData),
            (std::vector<std::string>{"NIGHT OWL>0> >310>102", "NEWCOMER>1>Hello.>0>104"}));
  leader_->searchBar->type("ELL");
  EXPECT_EQ(leader_->state().filteredData->size(), 1u);

  // Letter case is folded in every script, not only in ASCII.
  leader_->takeFriendsReply(
      "ÉLODIE> >310>102>ΩMEGA>Γεια.>0>104>Straße>x>0>105>НАДЯ>Привет>0>106>ADA>y>0>107>|_|_");
  leader_->parseLeaderReplies("");
  struct Case {
    const char* typed;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"élodie", {"ÉLODIE"}}, {"ωmega", {"ΩMEGA"}}, {"ΓΕΙΑ", {"ΩMEGA"}}, {"STRASSE", {"Straße"}},
      {"надя", {"НАДЯ"}},     {"ПРИВЕТ", {"НАДЯ"}}, {"ada", {"ADA"}},    {"zz", {}},
  };
  for (const Case& c : cases) {
    leader_->searchBar->setText("");
    leader_->searchBar->type(c.typed);
    std::vector<std::string> names;
    for (const auto& entry : *leader_->state().filteredData) names.push_back(entry.name);
    EXPECT_EQ(names, c.names) << c.typed;
  }
  waitUntil([&] { return service_.requestCount(localservice::kLeaderboardScript) > 0; }, 0.2);
  EXPECT_EQ(service_.requestCount(localservice::kLeaderboardScript), 0u);
}

TEST_F(LeaderExchangeTest, ASearchDuringARefreshLeavesTheRefreshItsCount) {
  present();
  service_.hold(localservice::kLeaderboardScript);
  leader_->Refresh->sendTouchUpInside();
  EXPECT_FALSE(leader_->Refresh->isEnabled());
  EXPECT_EQ(leader_->state().LoadingLeaderList, 1);
  leader_->searchBar->setText("nigh");
  leader_->searchBar->type("t");
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(localservice::kLeaderboardScript) == 2; }));
  service_.release(localservice::kLeaderboardScript);
  ASSERT_TRUE(settle([&] { return leader_->exchangesApplied() == 2; }));
  EXPECT_TRUE(leader_->Refresh->isEnabled());
  EXPECT_DOUBLE_EQ(leader_->Refresh->alpha(), 1.0);
  EXPECT_EQ(leader_->livePollers(), 0);
  EXPECT_EQ(leader_->state().LoadingLeaderList, 0);
  // The search was the later request: its reply is the one kept.
  EXPECT_EQ(leader_->state().DataString.substr(0, 5), "NIGHT");
}

TEST_F(LeaderExchangeTest, OnlyTheLatestSearchReplyIsKeptWhenRepliesCrossEachOther) {
  // The first search goes to a service that keeps its reply back, the second to one that
  // answers at once, so the replies come in the reverse order of the requests.
  localservice::LocalService slow;
  localservice::registerScripts(slow);
  slow.hold(localservice::kLeaderboardScript);
  ASSERT_TRUE(slow.start(0));
  present();
  platform::Config::values().service = slow.baseUrl();
  leader_->searchBar->type("s");
  ASSERT_TRUE(waitUntil([&] { return slow.heldCount(localservice::kLeaderboardScript) == 1; }));
  platform::Config::values().service = service_.baseUrl();
  leader_->searchBar->type("t");
  ASSERT_TRUE(settle([&] { return leader_->exchangesApplied() == 1; }));
  const std::string second = leader_->state().DataString;
  EXPECT_EQ(second.substr(0, 10), "STARGAZER>");
  EXPECT_EQ(leader_->state().LoadingLeaderList, 0);
  EXPECT_EQ(leader_->livePollers(), 1);  // the first search still waits

  slow.release(localservice::kLeaderboardScript);
  ASSERT_TRUE(settle([&] { return leader_->exchangesApplied() == 2; }));
  EXPECT_EQ(leader_->state().DataString, second);
  EXPECT_EQ(entryTexts(leader_->state().pointsData), (std::vector<std::string>{kGlobalPoints[0]}));
  EXPECT_EQ(leader_->livePollers(), 0);
  slow.stop();
}

TEST_F(LeaderExchangeTest, ATransportErrorStillCompletesTheRefresh) {
  // The start-up's rankings, as the main screen hands them over.
  leader_->showRankings("KEPT>p>5>9>0>|_|_");
  present();
  service_.dropConnection(localservice::kLeaderboardScript);
  ASSERT_TRUE(refreshed());
  EXPECT_TRUE(platform::consoleContains("error: "));
  EXPECT_TRUE(leader_->Refresh->isEnabled());
  EXPECT_EQ(leader_->state().LoadingLeaderList, 0);
  EXPECT_EQ(cellAt<GlobalCell>(0)->Count->text(), "TOTAL POINTS");
  EXPECT_EQ(leader_->state().pointsData[0].name, "KEPT");

  // An error page counts as a failure too and is not read as a leaderboard.
  service_.clearFaults(localservice::kLeaderboardScript);
  service_.failWith(localservice::kLeaderboardScript, 500);
  ASSERT_TRUE(refreshed());
  EXPECT_EQ(leader_->state().pointsData[0].name, "KEPT");
}

TEST_F(LeaderExchangeTest, MegabyteTextsAreKeptOnlyAsFarAsTheirBound) {
  // Names and statements of a megabyte each, a name holding line breaks, a name cut inside a
  // two-byte letter: every field is kept only up to its bound, and the ranks stay in place.
  const std::string megabyte(1u << 20, 'M');
  const std::string letters = std::string(ui::kMaxNameBytes - 1, 'x') + "\xC3\xA9tail";
  const std::string section = megabyte + ">" + megabyte + ">900>201>0>" + letters +
                              ">hi>800>202>1>" + "L1\nL2\nL3>ok>700>203>2>";
  service_.addScript(localservice::kLeaderboardScript,
                     [section](const localservice::ServiceRequest&, localservice::ServiceData&) {
                       return localservice::ServiceReply::text(section + "|_|_");
                     });
  present();
  ASSERT_TRUE(refreshed());
  ASSERT_EQ(leader_->state().pointsData.size(), 3u);
  const std::string ellipsis = "\xE2\x80\xA6";
  const LeaderEntry& big = leader_->state().pointsData[0];
  EXPECT_EQ(big.name, std::string(ui::kMaxNameBytes, 'M') + ellipsis);
  EXPECT_EQ(big.personal, std::string(ui::kMaxMessageBytes, 'M') + ellipsis);
  EXPECT_EQ(big.points, "900");
  EXPECT_EQ(big.userId, "201");
  // The cut falls before the two-byte letter, not inside it.
  EXPECT_EQ(leader_->state().pointsData[1].name,
            std::string(ui::kMaxNameBytes - 1, 'x') + ellipsis);
  EXPECT_EQ(leader_->state().pointsData[2].name, "L1\nL2\nL3");
  EXPECT_EQ(leader_->state().pointsData[2].rank, "2");
  EXPECT_EQ(cellAt<LeaderCell>(1)->LeaderLabel->text(),
            "1: " + std::string(ui::kMaxNameBytes, 'M') + ellipsis);
  EXPECT_EQ(cellAt<LeaderCell>(1)->LeaderRank->text().find('M'), std::string::npos);
}

TEST_F(LeaderExchangeTest, AReplyThatIsNoTextDoesNotCompleteItsRefresh) {
  service_.addScript(localservice::kLeaderboardScript,
                     [](const localservice::ServiceRequest&, localservice::ServiceData&) {
                       return localservice::ServiceReply::text("\xff\xfe|_|_");
                     });
  present();
  leader_->Refresh->sendTouchUpInside();
  EXPECT_FALSE(settle([&] { return leader_->exchangesApplied() > 0; }, 20));
  EXPECT_FALSE(leader_->Refresh->isEnabled());
  EXPECT_EQ(leader_->livePollers(), 1);

  // Once the request time-out has passed, nothing more comes: the poller gives up and the
  // button comes back, with nothing applied.
  advance(net::kRequestTimeout);
  EXPECT_EQ(leader_->livePollers(), 0);
  EXPECT_TRUE(leader_->Refresh->isEnabled());
  EXPECT_EQ(leader_->exchangesApplied(), 0);
  localservice::registerLeaderScripts(service_);
  ASSERT_TRUE(refreshed());
  EXPECT_TRUE(leader_->Refresh->isEnabled());
  EXPECT_EQ(leader_->state().pointsData.size(), 4u);
}

TEST_F(LeaderExchangeTest, TwentyRefreshesLeaveNoPoller) {
  present();
  for (int i = 0; i < 20; ++i) leader_->RefreshAction();
  ASSERT_TRUE(settle([&] { return leader_->exchangesApplied() == 20; }));
  EXPECT_EQ(leader_->livePollers(), 0);
  EXPECT_EQ(leader_->livePollers(), 0);
  EXPECT_TRUE(leader_->Refresh->isEnabled());
  EXPECT_EQ(service_.requestCount(localservice::kPalsScript), 20u);
}

}  // namespace
