// The session on its own, with a fake host and fake child screens: what every screen is told at
// sign-in and sign-out, sign-ins from another thread, and nothing written once the host is gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "main_screen/InertRoles.h"
#include "main_screen/session/Session.h"
#include "support/TestEnv.h"

namespace orbtest {
namespace {

struct FakeAccountPage : MemberAccountView {
  int id = -5;
  int points = -5;
  TitleLadder ladder;
  int settingsReloads = 0;
  void setMemberId(int value) override { id = value; }
  void showMemberSummary(const MemberSummary&) override {}
  void showPoints(int value) override { points = value; }
  void setTitleLadder(TitleLadder value) override { ladder = std::move(value); }
  void setRenderFilterText(const std::string&) override {}
  void reloadSettingsList() override { ++settingsReloads; }
  void signOutLocally() override {}
};

struct FakeLeaderboard : LeaderboardScreen {
  int id = -5;
  std::string name = "unset";
  TitleLadder ladder;
  void setMemberId(int value) override { id = value; }
  void setMemberName(const std::string& value) override { name = value; }
  void setTitleLadder(TitleLadder value) override { ladder = std::move(value); }
  void showRankings(const std::string&) override {}
  void shownFromMenu(bool) override {}
};

struct FakeList : ListStartUpView {
  int id = -5;
  std::vector<std::string> forgets;
  void setMemberId(int value) override { id = value; }
  void setFilterPages(FilterPages) override {}
  void setFavourites(std::vector<std::string>) override {}
  void setObserver(double, double) override {}
  void setSatelliteNotes(std::vector<std::vector<std::string>>,
                         std::vector<std::vector<std::string>>,
                         std::vector<std::vector<std::string>>) override {}
  void forgetCheckIns(bool redraw) override { forgets.push_back(redraw ? "redraw" : "quiet"); }
};

struct FakeNews : NewsScreen {
  void setFilterPages(FilterPages) override {}
  void setArticleRules(std::vector<json::Document>) override {}
};

class FakeSessionHost : public SessionHost {
 public:
  FakeAccountPage page;
  FakeLeaderboard leaders;
  FakeList list;
  FakeNews news;

  MemberAccountView& sessionAccountPage() override { return page; }
  LeaderboardScreen& sessionLeaderboard() override { return leaders; }
  ListStartUpView& sessionList() override { return list; }
  NewsScreen& sessionNews() override { return news; }
};

// The catalogue's check-in marks count their clearings; the other roles do nothing.
class CountingRoles : public InertRoles {
 public:
  int checkInsForgotten = 0;
  void clearCheckIns() override { ++checkInsForgotten; }
};

class SessionHostTest : public ManualTimeTest {
 protected:
  FakeSessionHost host;
  CountingRoles roles;
  std::optional<Session> held{std::in_place, SessionRoles{roles, roles, roles, roles}, host};
  Session& session = *held;
};

TEST_F(SessionHostTest, SignInAndOutTellEveryScreenAndOnlyAMemberIdSignsIn) {
  session.applyLogin("41", {"7"}, {"2026-12-01 20:00:00"}, {"15"}, "ORBITER", 320);
  EXPECT_EQ(session.state().myID, 41);
  EXPECT_EQ(host.page.id, 41);
  EXPECT_EQ(host.leaders.id, 41);
  EXPECT_EQ(host.list.id, 41);
  EXPECT_EQ(host.leaders.name, "ORBITER");
  EXPECT_EQ(host.page.points, 320);
  // The settings list is shown again on the next turn of the main queue.
  EXPECT_EQ(host.page.settingsReloads, 0);
  advance(0);
  EXPECT_EQ(host.page.settingsReloads, 1);

  // No member id: nobody is told anything.
  for (const char* bad : {"0", "-3", "2147483648", "12a", ""}) {
    session.applyLogin(bad, {}, {}, {}, "X", 1);
    EXPECT_EQ(session.state().myID, 41) << bad;
    EXPECT_EQ(host.list.id, 41) << bad;
    EXPECT_EQ(host.leaders.name, "ORBITER") << bad;
  }

  // Signing out before the list screen was opened forgets the check-ins quietly; after, with a
  // redraw.
  session.applyLogout();
  EXPECT_EQ(session.state().myID, -1);
  EXPECT_EQ((std::vector<int>{host.page.id, host.leaders.id, host.list.id}),
            (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(host.leaders.name, ">");
  EXPECT_EQ(roles.checkInsForgotten, 1);
  EXPECT_TRUE(session.state().prevCheckID.empty());
  // The list screen opens: the past check-ins are handed over.
  session.takePastCheckIns();
  session.applyLogout();
  EXPECT_EQ(host.list.forgets, (std::vector<std::string>{"quiet", "redraw"}));
}

TEST_F(SessionHostTest, ASignInFromAnotherThreadIsWrittenOnTheMainQueueWhileTheSessionLives) {
  std::thread([&] { session.applyLogin("9", {}, {}, {}, "LATE", 5); }).join();
  EXPECT_EQ(host.list.id, -5) << "written only by the main queue";
  ASSERT_TRUE(waitUntil([&] { return host.list.id == 9; }));
  EXPECT_EQ(session.state().myID, 9);

  // The session is gone before the main queue runs the write: nothing is written.
  std::thread([&] { session.applyLogin("10", {}, {}, {}, "GONE", 5); }).join();
  std::thread([&] { session.setLeaderboardName("RENAMED"); }).join();
  held.reset();
  advance(1);
  EXPECT_EQ(host.list.id, 9);
  EXPECT_EQ(host.page.id, 9);
  EXPECT_EQ(host.leaders.name, "LATE");
}

}  // namespace
}  // namespace orbtest
