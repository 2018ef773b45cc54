// The loopback service's friends and chat scripts over real HTTP: "appPals.php" and
// "appChatPost.php".
#include "platform/net/UrlSession.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/LeaderScripts.h"
#include "tools/local_service/Scripts.h"

namespace {

class LeaderScriptsTest : public orbtest::LoopbackServiceTest {
 protected:
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  std::string post(const char* script, const net::QueryItems& items) {
    net::Request request;
    request.method = "POST";
    request.url = service_.url(script);
    request.body = net::encodeQuery(items);
    request.headers = {"Content-Type: application/x-www-form-urlencoded"};
    const auto response = exchange(request);
    EXPECT_EQ(response.status, 200);
    return response.data;
  }
};

TEST_F(LeaderScriptsTest, FriendsBoards) {
  struct Case {
    const char* ids;
    const char* reply;
  };
  const Case cases[] = {
      {"101,", "||"},
      {"101", "||"},
      {"", "||"},
      // The user and the friends, each board by its own value; an empty statement is one blank.
      {"101,102,104",
       "STARGAZER>Watching the sky since 1997.>1250>101>NIGHT OWL> >310>102>NEWCOMER>Hello.>0>104>|"
       "STARGAZER>Watching the sky since 1997.>48>1250>101>NIGHT OWL> >12>310>102>"
       "NEWCOMER>Hello.>0>0>104>|"
       "STARGAZER>Watching the sky since 1997.>31>1250>101>NIGHT OWL> >9>310>102>"
       "NEWCOMER>Hello.>0>0>104>"},
      // Ids that are no members give empty sections.
      {"-1,999,abc", "_|_|_"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(post(localservice::kPalsScript, {{"userID", c.ids}}), c.reply) << c.ids;
}

TEST_F(LeaderScriptsTest, ChatPostsKeepTheConversationOfTwoMembers) {
  const auto say = [&](const char* from, const char* to, const char* content, const char* at) {
    return post(localservice::kChatPostScript,
                {{"fromID", from}, {"toID", to}, {"content", content}, {"dateTime", at}});
  };
  EXPECT_EQ(say("101", "102", "hi", "2026-12-14 12:00:00"), "1>101>hi>2026-12-14 12:00:00>");
  EXPECT_EQ(say("103", "101", "other", "2026-12-14 12:00:30"), "1>103>other>2026-12-14 12:00:30>");
  EXPECT_EQ(say("102", "101", "yo|x>y", "2026-12-14 12:01:00"),
            "1>102>yo x y>2026-12-14 12:01:00>101>hi>2026-12-14 12:00:00>");
  // Failures: an unknown member, no content, a date in another form.
  EXPECT_EQ(say("999", "101", "hi", "2026-12-14 12:00:00"), "0");
  EXPECT_EQ(say("101", "102", "", "2026-12-14 12:00:00"), "0");
  EXPECT_EQ(say("101", "102", "hi", "14.12.2026"), "0");
  EXPECT_EQ(say("101 ", "102", "hi", "2026-12-14 12:00:00"), "0");
}

}  // namespace
