// The account catch-up: the reply table, the address rule, and one real exchange per kind of
// member with the loopback service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main_screen/ViewController.h"
#include "main_screen/catalogue/TestRows.h"
#include "platform/settings/Device.h"
#include "platform/system/Config.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/AccountScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace {

// Stands in for a logout by counting applyLogout calls, so each case can check how many logouts
// its reply caused.
class CatchUpScreen : public ViewController {
 public:
  int logouts = 0;
  void applyLogout() override { ++logouts; }
};

// Holds every field the catch-up can write; the defaulted == lets one EXPECT_EQ compare a whole
// case at once.
struct Profile {
  std::string name, personal, email, tp, tc, ss, tpRank, tcRank, ssRank, leaderName;
  int pagePoints;
  int64_t points;
  bool operator==(const Profile&) const = default;
};

// Reads the member page's fields, the leaderboard's name and the session's points total, so a
// reply that touches only some of these places still shows as changed.
Profile profileOf(const CatchUpScreen& vc) {
  const auto& p = vc.SupPageVC->member.state();
  return {p.myName,   p.myPersonal,
          p.myEmail,  p.myTP,
          p.myTC,     p.mySS,
          p.myTPrank, p.myTCrank,
          p.mySSrank, vc.LeadersVC->state().myName,
          p.myPoints, vc.session().state().myPoints};
}

class CatchUpTest : public orbtest::ManualTimeTest {
 protected:
  // Each call builds a fresh screen whose member page reports logins back to it and starts with ID
  // 7, so a logout shows as the ID turning -1.
  std::shared_ptr<CatchUpScreen> screen() {
    auto vc = std::make_shared<CatchUpScreen>();
    vc->SupPageVC->loginDelegate = vc.get();
    vc->SupPageVC->myID = 7;
    return vc;
  }
};

TEST_F(CatchUpTest, ReplyTable) {
  // Taken from a fresh screen, so a case that applies nothing compares equal to it.
  const Profile untouched = profileOf(*screen());
  const Profile stargazer{
      "STAR", "Hi there", "star@example.org", "1250", "48", "31", "1", "2", "3", "STAR",
      1250,   1250};
  struct Case {
    const char* name;
    std::string data;
    std::string error;
    long status;
    bool catalogueLoaded;
    Profile profile;
    // Expected myAccHold after the reply: 1 where the reply was not taken as a profile, 0
    // otherwise.
    int64_t hold;
    // Expected NetworkErrorBool: -1 clears the loading state, 0 leaves it, 1 marks a transport
    // failure.
    int64_t network;
    int logouts;
  };
  Profile noEmail = stargazer;
  noEmail.email = "";
  // An empty reply clears the loading state only with a catalogue loaded; "noacc" logs out; nine
  // fields, or a tenth empty piece after a trailing '>', fill the profile, with an email that
  // fails the address rule left empty; fewer fields or non-numeric points keep the hold at 1.
  const Case cases[] = {
      {"empty", "", "", 200, true, untouched, 0, -1, 0},
      {"empty, no catalogue yet", "", "", 200, false, untouched, 0, 0, 0},
      {"noacc", "noacc", "", 200, true, untouched, 0, -1, 1},
      {"nine fields", "STAR>Hi there>star@example.org>1250>48>31>1>2>3", "", 200, true, stargazer,
       0, -1, 0},
      {"nine fields, not an address", "STAR>Hi there>star at example.org>1250>48>31>1>2>3", "", 200,
       true, noEmail, 0, -1, 0},
      {"ten pieces (trailing >)", "STAR>Hi there>star@example.org>1250>48>31>1>2>3>", "", 200, true,
       stargazer, 0, -1, 0},
      {"eight fields", "STAR>Hi there>star@example.org>1250>48>31>1>2", "", 200, true, untouched, 1,
       -1, 0},
      {"points not a number", "STAR>Hi>star@example.org>12a>48>31>1>2>3", "", 200, true, untouched,
       1, -1, 0},
      {"transport error", "", "Couldn't connect to server", 0, true, untouched, 1, 1, 0},
      {"error page", "<html><body>Internal error</body></html>", "", 500, true, untouched, 1, -1,
       0},
      {"not UTF-8", "STAR>\xff>a@b.co>1>1>1>1>1>1", "", 200, true, untouched, 1, 0, 0},
  };
  for (const auto& c : cases) {
    // Cleared per case so consoleContains sees only this reply's output.
    platform::clearConsole();
    auto vc = screen();
    // One row is enough for the catalogue to count as loaded.
    if (c.catalogueLoaded) orbtest::replaceTestRows(vc->catalogue(), {{.id = "5"}});
    vc->session().applyCatchUpReply(c.data, c.error, c.status);
    EXPECT_EQ(profileOf(*vc), c.profile) << c.name;
    EXPECT_EQ(vc->session().state().myAccHold, c.hold) << c.name;
    EXPECT_EQ(vc->feed().state().NetworkErrorBool, c.network) << c.name;
    EXPECT_EQ(vc->logouts, c.logouts) << c.name;
    // Only a logout replaces the member ID, with -1.
    EXPECT_EQ(vc->SupPageVC->myID, c.logouts ? -1 : 7) << c.name;
    if (!c.error.empty()) {
      EXPECT_TRUE(platform::consoleContains("error: " + c.error)) << c.name;
    }
  }
  // A loaded catalogue without rows (an empty stored copy) ends the loading state too.
  auto vc = screen();
  // Passing empty rows still marks the catalogue as loaded.
  vc->catalogue().replace(CatalogueRows{}, nullptr);
  vc->session().applyCatchUpReply("", "", 200);
  EXPECT_EQ(vc->feed().state().NetworkErrorBool, -1);
}

TEST_F(CatchUpTest, AddressRule) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The top-level domain is two to 64 letters: a digit, one letter or 65 letters fail, and so do
  // spaces, a second '@', trailing space, non-ASCII and a 300-letter local part.
  const Case cases[] = {
      {"star@example.org", true},
      {"a.b_c%d+e-f@mail-1.example.co.uk", true},
      {"x@y.io", true},
      {"x@y.c", false},
      {"x@.io", false},
      {"x@..io", true},  // the rule lets a domain start with a dot
      {"x@io", false},
      {"@y.io", false},
      {"x@y.i0", false},
      {"x y@y.io", false},
      {"x@y@z.io", false},
      {"x@y.io ", false},
      {"", false},
      {"\xc3\xa9@y.io", false},
      {"x@y." + std::string(64, 'a'), true},
      {"x@y." + std::string(65, 'a'), false},
      {std::string(300, 'a') + "@y.io", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Session::isValidEmailAddress(c.text), c.valid) << c.text;
  }
}

TEST_F(CatchUpTest, ExchangeWithTheService) {
  // A service of its own with nothing held, so the catch-up script answers at once.
  localservice::LocalService service;
  localservice::registerScripts(service);
  ASSERT_TRUE(orbtest::startLoopbackService(service));

  struct Case {
    int64_t id;
    std::string name;
    std::string email;
    std::string ranks;  // points, check-ins, satellites seen
    int logouts;
  };
  // Members 101 and 103 share the top points total, 103 leads the check-ins and satellites.
  const Case cases[] = {
      {103, "ORBIT FAN", "", "1 1 1", 0},
      {101, "STARGAZER", "stargazer@example.org", "1 2 2", 0},
      {999, "", "", "  ", 1},
      {-1, "", "", "  ", 0},
  };
  // One catch-up is sent per case, so the next recorded request is always this case's.
  size_t sent = 0;
  for (const auto& c : cases) {
    auto vc = screen();
    vc->session().restoreMemberId(std::to_string(c.id));
    vc->session().requestCatchUp();
    // The hold returns to zero once the reply has been applied.
    ASSERT_TRUE(waitUntil([&] { return vc->session().state().myAccHold == 0; })) << c.id;
    const auto request = service.requestsFor("appCatchup2-18-2023.php").at(sent++);
    EXPECT_EQ(request.field("userID"), std::to_string(c.id));
    EXPECT_EQ(request.field("deviceID"), platform::identifierForVendor());
    EXPECT_EQ(vc->SupPageVC->member.state().myName, c.name) << c.id;
    EXPECT_EQ(vc->SupPageVC->member.state().myEmail, c.email) << c.id;
    EXPECT_EQ(vc->SupPageVC->member.state().myTPrank + " " +
                  vc->SupPageVC->member.state().myTCrank + " " +
                  vc->SupPageVC->member.state().mySSrank,
              c.ranks)
        << c.id;
    EXPECT_EQ(vc->logouts, c.logouts) << c.id;
  }
  orbtest::stopLoopbackService(service);
}

TEST(CatchUpService, FieldsNeverCarryTheSeparators) {
  localservice::ServiceData data;
  data.members = {{5, "A>B|C", "x", "a@b.co", 10, 2, 1}};
  // '>' and '|' are removed from the name; "05x" gets an empty reply, an unknown ID "noacc", and
  // -1 an empty reply.
  EXPECT_EQ(localservice::catchUpReply("5", data), "ABC>x>a@b.co>10>2>1>1>1>1");
  EXPECT_EQ(localservice::catchUpReply("05x", data), "");
  EXPECT_EQ(localservice::catchUpReply("6", data), "noacc");
  EXPECT_EQ(localservice::catchUpReply("-1", data), "");
}

}  // namespace
