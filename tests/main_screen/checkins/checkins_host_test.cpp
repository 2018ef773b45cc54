// The check-ins on their own, with a fake host: the one hand-over of the check-in history to the
// list screen, whichever of its two callers (the list button, a check-in's result) comes first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main_screen/InertRoles.h"
#include "main_screen/checkins/CheckIns.h"
#include "support/TestEnv.h"

namespace {

class FakeList : public CheckInHistoryView {
 public:
  std::vector<std::string> ids, times, points;
  std::vector<ColorRule> rules;
  int replaced = 0;
  void setPaletteAndCheckIns(const std::vector<ColorRule>& r, const std::vector<RgbColor>&,
                             const std::vector<std::string>& i, const std::vector<std::string>& t,
                             const std::vector<std::string>& p) override {
    ++replaced;
    rules = r;
    ids = i;
    times = t;
    points = p;
  }
  void appendCheckIns(const std::vector<std::string>& i, const std::vector<std::string>& t,
                      const std::vector<std::string>& p) override {
    ids.insert(ids.end(), i.begin(), i.end());
    times.insert(times.end(), t.begin(), t.end());
    points.insert(points.end(), p.begin(), p.end());
  }
  bool hasNoCheckIns() const override { return ids.empty(); }
};

class FakeCheckinHost : public CheckinHost {
 public:
  FakeList list;
  bool listShown = true;
  // The session's pending history and hand-over count.
  std::vector<std::string> pendingIds, pendingTimes, pendingPoints;
  int handOvers = 0;

  void checkinGuideImageAlpha(double) override {}
  void checkinShowPromotion(const checkins::Promotion&) override {}
  void checkinSetMemberPoints(int64_t) override {}
  std::optional<checkins::Promotion> checkinPromotion(int64_t, int64_t) const override {
    return std::nullopt;
  }
  History checkinTakeHistory() override {
    History taken{pendingIds, pendingTimes, pendingPoints, handOvers == 0};
    pendingIds.clear();
    pendingTimes.clear();
    pendingPoints.clear();
    ++handOvers;
    return taken;
  }
  CheckInHistoryView* checkinList() override { return listShown ? &list : nullptr; }
};

TEST(CheckInsHostTest, TheHistoryIsHandedOverOnceReplacingFirstAndAppendingAfter) {
  SatelliteCatalogue catalogue;
  FakeCheckinHost host;
  orbtest::InertRoles roles;
  roles.member = 5;
  roles.rules = {ColorRule{}};
  CheckIns checkins{
      catalogue, {roles, roles, roles, roles, roles, roles, roles, roles, roles}, host};
  host.list.ids = {"stale"};

  // The first hand-over replaces what the list held, with the colour rules.
  host.pendingIds = {"11", "12"};
  host.pendingTimes = {"2026-12-14 10:00:00", "2026-12-14 11:00:00"};
  host.pendingPoints = {"3.0", "4.5"};
  checkins.handHistoryToList();
  EXPECT_EQ(host.list.replaced, 1);
  EXPECT_EQ(host.list.rules.size(), 1u);
  EXPECT_EQ(host.list.ids, (std::vector<std::string>{"11", "12"}));

  // The history was taken: handing over again adds nothing and replaces nothing.
  checkins.handHistoryToList();
  EXPECT_EQ(host.list.replaced, 1);
  EXPECT_EQ(host.list.ids, (std::vector<std::string>{"11", "12"}));

  // What the login brings later is appended after it, in step with its times and points.
  host.pendingIds = {"13"};
  host.pendingTimes = {"2026-12-14 12:00:00"};
  host.pendingPoints = {"2.7"};
  checkins.handHistoryToList();
  EXPECT_EQ(host.list.ids, (std::vector<std::string>{"11", "12", "13"}));
  EXPECT_EQ(host.list.times.back(), "2026-12-14 12:00:00");
  EXPECT_EQ(host.list.points, (std::vector<std::string>{"3.0", "4.5", "2.7"}));

  // Without a list screen nothing is handed and nothing fails.
  host.listShown = false;
  host.pendingIds = {"14"};
  checkins.handHistoryToList();
  EXPECT_EQ(host.list.ids.size(), 3u);
}

}  // namespace
