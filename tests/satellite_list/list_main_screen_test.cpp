// The list screen together with the real main screen: favourites toggled from the card and from
// the list and read back by a new screen pair, and a group jump whose satellites are fetched
// first and then open the go-to list.
#include <gmock/gmock.h>

#include <set>

#include "common/Favourites.h"
#include "common/TextSplit.h"
#include "main_screen/card/CardFixture.h"
#include "platform/settings/Settings.h"
#include "satellite_list/ListCellTypes.h"
#include "satellite_list/ListRows.h"
#include "tools/local_service/ListScripts.h"

namespace orbtest {
namespace {

using localservice::SampleSatellite;

// A main screen that runs its whole start-up on loading, as the program does.
class RestartedScreen : public CardScreen {
 public:
  bool startsUpOnLoad() const override { return true; }
};

class ListWithMainScreenTest : public CardTest {
 protected:
  void SetUp() override {
    platform::Settings::shared().resetForTests();
    CardTest::SetUp();
    platform::Settings::shared().setBool("tutorialComplete", true);
    localservice::registerListScripts(service, world);
    ui::window().setRootViewController(vc);
  }
  // Shows the list screen over the main screen and waits for its first search.
  void presentList(ViewController& main) {
    auto list = main.SatListVC;
    main.present(list, true);
    advance(ui::kPresentDuration + 0.2);
    ASSERT_TRUE(waitUntil(
        [&] { return !list->search.fetchingSatData && !list->table.filteredData.empty(); }));
  }
  // The data row of the list showing `id`, made as the table makes it (-1: none).
  std::shared_ptr<SatCell> rowCell(SatListViewController& list, const std::string& id) {
    for (size_t i = 0; i < list.table.filteredData.size(); ++i) {
      if (satlist::rowField(list.table.filteredData[i], 0) != id) continue;
      list.Satlist->scrollToRow({0, static_cast<int>(i) + 1}, ui::ScrollPosition::Top);
      return std::dynamic_pointer_cast<SatCell>(
          list.Satlist->cellForRow({0, static_cast<int>(i) + 1}));
    }
    return nullptr;
  }
  std::string storedFavourites() {
    return platform::Settings::shared().string(kFavouritesKey).value_or("<unset>");
  }
};

TEST_F(ListWithMainScreenTest, FavouritesFromTheCardAndTheListSurviveARestart) {
  const SampleSatellite& first = sample().satellites.at(0);
  addSatellite(first);
  vc->SatListVC->favStore = {};

  // The card's star: the list screen keeps the favourite and the settings hold it.
  vc->showSatellitePopup(first.satID);
  EXPECT_EQ(vc->card().PopupFavorite->imageName(), "star");
  vc->card().PopupFavorite->sendTouchUpInside();
  EXPECT_EQ(vc->card().PopupFavorite->imageName(), "star.fill");
  EXPECT_EQ(vc->SatListVC->favStore, std::vector<std::string>{first.satID});
  EXPECT_EQ(storedFavourites(), first.satID + ">");
  vc->card().ClosePopup->sendTouchUpInside();
  advance(1.0);

  // The list's search sends the favourite, which comes first with a filled star; a second row's
  // star adds another.
  presentList(*vc);
  auto& list = *vc->SatListVC;
  ASSERT_EQ(satlist::rowField(list.table.filteredData.at(0), 0), first.satID);
  auto firstCell = rowCell(list, first.satID);
  ASSERT_NE(firstCell, nullptr);
  EXPECT_EQ(firstCell->FavoriteStar->backgroundImageName(), "star.fill");
  const std::string second = satlist::rowField(list.table.filteredData.at(1), 0);
  ASSERT_NE(second, first.satID);
  auto secondCell = rowCell(list, second);
  ASSERT_NE(secondCell, nullptr);
  EXPECT_EQ(secondCell->FavoriteStar->backgroundImageName(), "star");
  secondCell->FavoriteStar->sendTouchUpInside();
  EXPECT_EQ(list.favStore, (std::vector<std::string>{first.satID, second}));
  EXPECT_EQ(storedFavourites(), first.satID + ">" + second + ">");

  // A restart: a new screen pair reads both back, with no empty or placeholder entries; the
  // new card shows the star filled and the new list's search sends them.
  list.dismiss(true);
  advance(1.0);
  ui::window().reset();
  vc.reset();
  auto restarted = std::make_shared<RestartedScreen>();
  restarted->loadViewIfNeeded();
  EXPECT_EQ(restarted->SatListVC->favStore, (std::vector<std::string>{first.satID, second}));
  vc = restarted;
  ui::window().setRootViewController(vc);
  // Its start-up loads the catalogue (favourites always in it) and the categories.
  ASSERT_TRUE(waitUntil([&] {
    return vc->catalogue().rowOf(first.satID) != -1 && !vc->catalogue().purposeID().empty();
  }));
  vc->catalogue().setPositionTexts(vc->catalogue().rowOf(first.satID), {"0.5", "1.2", "412.34567"});
  vc->chains().markWaveRunning(false);
  vc->showSatellitePopup(first.satID);
  EXPECT_EQ(vc->card().PopupFavorite->imageName(), "star.fill");

  // Off from the card, then off from the new list: the empty list is stored as such and a
  // second restart reads it back empty.
  vc->card().PopupFavorite->sendTouchUpInside();
  EXPECT_EQ(vc->SatListVC->favStore, std::vector<std::string>{second});
  vc->card().ClosePopup->sendTouchUpInside();
  advance(1.0);
  presentList(*vc);
  auto& newList = *vc->SatListVC;
  EXPECT_EQ(satlist::rowField(newList.table.filteredData.at(0), 0), second);
  auto again = rowCell(newList, second);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->FavoriteStar->backgroundImageName(), "star.fill");
  again->FavoriteStar->sendTouchUpInside();
  EXPECT_TRUE(newList.favStore.empty());
  auto third = std::make_shared<RestartedScreen>();
  third->loadViewIfNeeded();
  EXPECT_TRUE(third->SatListVC->favStore.empty()) << storedFavourites();
}

TEST_F(ListWithMainScreenTest, AGroupJumpFetchesTheMissingSatellitesAndOpensTheGoToList) {
  // The catalogue holds one satellite in orbit; the jump is to a category it lacks.
  const SampleSatellite& loaded =
      sampleWhere([](const SampleSatellite& s) { return s.orbit == 1 && s.intldes != "TBD"; });
  addSatellite(loaded);
  // A category of several satellites, none of them loaded.
  const auto members = [&](const std::string& purpose) {
    std::vector<std::string> ids;
    for (const SampleSatellite& s : sample().satellites)
      if (satlist::purposeFieldHolds(s.purpose, purpose)) ids.push_back(s.satID);
    return ids;
  };
  const SampleSatellite& target = sampleWhere([&](const SampleSatellite& s) {
    return !satlist::purposeFieldHolds(loaded.purpose, s.purpose) &&
           s.purpose.find(';') == std::string::npos && !s.purpose.empty() &&
           members(s.purpose).size() >= 2;
  });
  const std::vector<std::string> expected = members(target.purpose);
  EXPECT_EQ(vc->SatListVC->modes.groupIdList(target.purpose, 2), "");

  presentList(*vc);
  vc->calls.clear();
  vc->SatListVC->goToGroup(target.purpose, 2);
  // Nothing opens before the fetch is in.
  EXPECT_TRUE(std::none_of(vc->calls.begin(), vc->calls.end(),
                           [](const std::string& c) { return c.rfind("goto ", 0) == 0; }));
  ASSERT_TRUE(waitUntil([&] {
    return std::any_of(vc->calls.begin(), vc->calls.end(),
                       [](const std::string& c) { return c.rfind("goto ", 0) == 0; });
  }));
  const auto fetches = service.requestsFor("appFetchSatDataByPurpose.php");
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_THAT(fetches[0].body, ::testing::HasSubstr("PurpID=" + target.purpose));

  // The go-to list holds the fetched members, in the catalogue's order, and opens the first.
  std::vector<std::string> opened = vc->card().state().multiGoToSatBin;
  EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()),
            std::set<std::string>(expected.begin(), expected.end()));
  // The card of the first opens once it is positioned; the others start moving.
  const int64_t firstRow = vc->catalogue().rowOf(opened.front());
  EXPECT_TRUE(vc->called("position " + std::to_string(firstRow) + " 1 1"));
  const int64_t secondRow = vc->catalogue().rowOf(opened.at(1));
  EXPECT_TRUE(vc->called("position " + std::to_string(secondRow) + " 1 0"));
  EXPECT_EQ(vc->card().PopupTickerText->text(), "1 / " + std::to_string(opened.size()));
  EXPECT_EQ(vc->SatListVC->details.state().multiGoToSatBin, opened);

  // The category is fetched once: a second jump goes at once, without a request.
  vc->calls.clear();
  vc->SatListVC->goToGroup(target.purpose, 2);
  EXPECT_TRUE(std::any_of(vc->calls.begin(), vc->calls.end(),
                          [](const std::string& c) { return c.rfind("goto ", 0) == 0; }));
  EXPECT_EQ(service.requestCount("appFetchSatDataByPurpose.php"), 1u);
}

// The category jump decides "already loaded" by the filter of the catalogue in force: after the
// user hides a category and the new catalogue is in, a jump to it fetches its satellites again.
TEST_F(ListWithMainScreenTest, AGroupJumpAfterHidingTheCategoryFetchesIt) {
  const auto goTos = [&] {
    std::vector<std::string> lists;
    for (const std::string& call : vc->calls)
      if (call.rfind("goto ", 0) == 0) lists.push_back(call);
    return lists;
  };
  // Everything shown (no favourites, which a catalogue always holds): the category is in the
  // catalogue and the jump needs no fetch.
  vc->SatListVC->favStore = {};
  vc->feed().setRenderFilter("1");
  vc->applyRenderFilters();
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().pastRenderFilterString == "1"; }));
  std::string purpose;
  for (const std::string& field : vc->SatListVC->catalogue().satPurpose)
    if (purpose.empty() && !field.empty() && field.find(';') == std::string::npos) purpose = field;
  ASSERT_FALSE(purpose.empty());
  const std::string shownIds = vc->SatListVC->modes.groupIdList(purpose, 2);
  ASSERT_FALSE(shownIds.empty());
  presentList(*vc);
  vc->calls.clear();
  vc->SatListVC->goToGroup(purpose, 2);
  EXPECT_EQ(goTos(), std::vector<std::string>{"goto " + shownIds + " 0 1"});
  EXPECT_EQ(service.requestCount("appFetchSatDataByPurpose.php"), 0u);

  // The category hidden: once the new catalogue is in, it lacks most of the category (what the
  // service always sends may stay), and a jump fetches the rest before the go-to list opens.
  vc->feed().setRenderFilter("1>" + purpose);
  vc->applyRenderFilters();
  ASSERT_TRUE(
      waitUntil([&] { return vc->feed().state().pastRenderFilterString == "1>" + purpose; }));
  ASSERT_NE(vc->SatListVC->modes.groupIdList(purpose, 2), shownIds);
  vc->calls.clear();
  vc->SatListVC->goToGroup(purpose, 2);
  ASSERT_TRUE(waitUntil([&] { return !goTos().empty(); }));
  EXPECT_EQ(service.requestCount("appFetchSatDataByPurpose.php"), 1u);
  EXPECT_EQ(goTos().size(), 1u);
  const auto& bin = vc->SatListVC->details.state().multiGoToSatBin;
  std::set<std::string> expected;
  for (const std::string& id : splitIds(shownIds)) expected.insert(id);
  EXPECT_EQ(std::set<std::string>(bin.begin(), bin.end()), expected);
}

}  // namespace
}  // namespace orbtest
