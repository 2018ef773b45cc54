// Every screen, and every table cell made from a scene's prototypes, finds each of its outlets in
// its scene file by name and kind: a view renamed, removed or changed in kind in a scene file
// leaves an outlet null, which the console names.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/RenderFilterPane.h"
#include "account/SupPageViewController.h"
#include "common/LaunchedWithCells.h"
#include "common/filter/FilterView.h"
#include "news/EventCells.h"
#include "news/NewsCells.h"
#include "news/NewsViewController.h"
#include "platform/system/Console.h"
#include "satellite_list/ListCellTypes.h"
#include "satellite_list/SatListViewController.h"
#include "social/ChatBox.h"
#include "social/LeaderCells.h"
#include "social/LeaderViewController.h"
#include "support/ScreenTest.h"

namespace {

// Wraps Scene::makeCell so that every cell type gets one shared signature, which lets the case
// table below hold each cell kind as a plain function pointer; the made cell is dropped, since
// only the console lines it leaves are checked.
template <class Cell>
void makeCell(const ui::Scene& scene, const std::string& prototype) {
  scene.makeCell<Cell>(prototype);
}

class ScreenOutletsTest : public orbtest::ScreenTest {
 protected:
  // The console's lines about outlets (a missing name or a view of another kind).
  static std::vector<std::string> outletLines() {
    std::vector<std::string> lines;
    // Keeps only the lines that contain "outlet", in the order they were logged, so other console
    // output cannot fail a test.
    for (const auto& line : platform::consoleLines())
      if (line.find("outlet") != std::string::npos) lines.push_back(line);
    return lines;
  }
};

// Each pair names the scene a screen must load, and a factory that makes a fresh screen, so no
// outlet lookup is shared between cases.
TEST_F(ScreenOutletsTest, EveryScreenFindsItsOutlets) {
  const std::vector<std::pair<std::string, std::function<std::shared_ptr<ui::ScreenController>()>>>
      screens = {
          {"SatList", [] { return std::make_shared<SatListViewController>(); }},
          {"News", [] { return std::make_shared<NewsViewController>(); }},
          {"SupPage", [] { return std::make_shared<SupPageViewController>(); }},
          {"Leader", [] { return std::make_shared<LeaderViewController>(); }},
          {"FilterView", [] { return std::make_shared<FilterView>(); }},
      };
  for (const auto& [scene, make] : screens) {
    SCOPED_TRACE(scene);
    // Cleared before each screen is made, so that lines left by an earlier screen are not counted
    // against this one.
    platform::clearConsole();
    const auto screen = make();
    // The outlets are looked up when the view loads, so the checks of the scene and of the console
    // only mean something after this call.
    screen->loadViewIfNeeded();
    EXPECT_TRUE(screen->scene().isValid());
    EXPECT_EQ(screen->scene().name(), scene);
    EXPECT_EQ(outletLines(), std::vector<std::string>{});
  }
}

TEST_F(ScreenOutletsTest, EveryCellFindsItsOutletsInItsPrototype) {
  struct Case {
    std::string scene, prototype;
    void (*make)(const ui::Scene&, const std::string&);
  };
  // Some prototypes are built as the same cell type (passCell as LaunchedWithCell, three
  // footerCells as FooterCell), so one type must find its outlets in each of those prototypes.
  const Case cases[] = {
      {"SatList", "cell", &makeCell<SatCell>},
      {"SatList", "satGroupCell", &makeCell<SatGroupCell>},
      {"SatList", "sectionCell", &makeCell<SectionCell>},
      {"SatList", "footerCell", &makeCell<FooterCell>},
      {"SatList", "launchedWithCell", &makeCell<LaunchedWithCell>},
      {"SatList", "passCell", &makeCell<LaunchedWithCell>},
      {"SatList", "passFooterCell", &makeCell<FooterCell>},
      {"News", "newsCell", &makeCell<NewsCell>},
      {"News", "newsTextCell", &makeCell<NewsTextCell>},
      {"News", "moreCell", &makeCell<MoreCell>},
      {"News", "sectionCell", &makeCell<SectionCell>},
      {"News", "cdmCell", &makeCell<CdmCell>},
      {"SupPage", "settingsCell", &makeCell<SettingsCell>},
      {"SupPage", "renderFilterTypeCell", &makeCell<RenderFilterTypeCell>},
      {"Leader", "chatBox", &makeCell<ChatBox>},
      {"Leader", "globalCell", &makeCell<GlobalCell>},
      {"Leader", "friendCell", &makeCell<FriendCell>},
      {"Leader", "leaderCell", &makeCell<LeaderCell>},
      {"Leader", "leaderFriendCell", &makeCell<LeaderFriendCell>},
      {"Leader", "leftChatBubble", &makeCell<LeftChatBubble>},
      {"Leader", "rightChatBubble", &makeCell<RightChatBubble>},
      {"Leader", "footerCell", &makeCell<FooterCell>},
      {"FilterView", "filterCell", &makeCell<FilterCell>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene + " " + c.prototype);
    const ui::Scene scene = ui::Scene::load(c.scene);
    // Checked before the cell is made, so a missing prototype fails here instead of showing up
    // only as outlet lines.
    ASSERT_TRUE(scene.hasPrototype(c.prototype));
    platform::clearConsole();
    c.make(scene, c.prototype);
    EXPECT_EQ(outletLines(), std::vector<std::string>{});
  }
}

// The prototype has Dates and Link as labels, with no Headline and no headerEnd view: Dates binds,
// while Link stays null, and the console calls it a label, so the cell's Link outlet wants another
// kind.
TEST_F(ScreenOutletsTest, AnOutletMissingFromItsPrototypeIsNamed) {
  // A news row's prototype without its headline: the row still comes, its headline null.
  const ui::Scene scene = ui::Scene::fromJson("Trimmed", R"({"root": {}, "prototypes": [
      {"name": "newsTextCell", "kind": "tableViewCell", "children": [
        {"name": "Dates", "kind": "label"}, {"name": "Link", "kind": "label"}]}]})");
  const auto row = scene.makeCell<NewsTextCell>("newsTextCell");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Headline, nullptr);
  EXPECT_NE(row->Dates, nullptr);
  EXPECT_EQ(row->Link, nullptr);
  const auto lines = outletLines();
  // The count is asserted before the lines are indexed, so a shorter list stops here; the three
  // lines are expected in the order Headline, Link, headerEnd.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("no outlet named Headline"), std::string::npos);
  EXPECT_NE(lines[1].find("outlet Link is a label"), std::string::npos);
  EXPECT_NE(lines[2].find("no outlet named headerEnd"), std::string::npos);
}

}  // namespace
