// Sharing as a phrase and a link (copied to the clipboard by the share sheet stand-in), and the
// random satellite with good and odd replies.
#include <gtest/gtest.h>

#include "main_screen/card/CardFixture.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Console.h"
#include "platform/system/ShareSheet.h"

namespace orbtest {
namespace {

class CardSharingTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    platform::ShareSheet::shared().clear();
    platform::Config::values().webAddress = "https://orbelune.example";
  }
  // The phrase and the link of the last share.
  // Opens the go-to list as a link opens it (its one fetch, then its first entry) and waits for
  // it.
  void openList(const std::vector<std::string>& list) {
    std::string ids;
    for (const auto& id : list) ids += id + ",";
    vc->goToIdList(ids, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return vc->card().state().multiGoToSatBin == list; }));
  }
  std::pair<std::string, std::string> lastShare() {
    const auto record = platform::ShareSheet::shared().last();
    if (!record || record->items.size() != 2) return {};
    return {record->items[0].value, record->items[1].value};
  }
  // Answers the random satellite script with `text` from now on.
  void randomReplies(const std::string& text) {
    service.addScript(localservice::kRandomSatelliteScript,
                      [text](const localservice::ServiceRequest&, localservice::ServiceData&) {
                        return localservice::ServiceReply::text(text);
                      });
  }
};

TEST_F(CardSharingTest, PhraseAndLinkFollowWhatIsShown) {
  struct Case {
    std::vector<std::string> list;
    std::string phrase;
    std::string ids;
  };
  const Case cases[] = {
      {{"12", "45"}, "Check out these satellites on Orbelune!", "12,45"},
      {{"-301", "12", "45"}, "Check out this conjunction on Orbelune!", "-301,12,45"},
      {{"-301", "-302"}, "Check out these conjunctions on Orbelune!", "-301,-302"},
  };
  for (const Case& c : cases) {
    openList(c.list);
    vc->card().PopupShare();
    EXPECT_EQ(lastShare().first, c.phrase + "\n");
    EXPECT_EQ(lastShare().second, "https://orbelune.example/?ID=" + c.ids);
    EXPECT_EQ(platform::clipboardText(), "https://orbelune.example/?ID=" + c.ids);
  }
  // The satellite card alone.
  vc->card().closeTicker();
  const auto& sat = sample().satellites.at(0);
  addSatellite(sat);
  vc->showSatellitePopup(sat.satID);
  vc->card().PopupShare();
  EXPECT_EQ(lastShare().first, "Check out " + sat.satName + " on Orbelune!\n");
  EXPECT_EQ(lastShare().second, "https://orbelune.example/?ID=" + sat.satID);
  EXPECT_EQ(platform::ShareSheet::shared().last()->excludedActivities,
            (std::vector<std::string>{"AirDrop", "AddToReadingList"}));
  // The event card alone.
  vc->closePopup();
  // The test screen records the event card's openings instead of showing them: the event on
  // show is written here.
  vc->events().stateForTest().cdmEventIdStore = "301";
  vc->card().CdmPopupShare();
  EXPECT_EQ(lastShare().first, "Check out this conjunction on Orbelune!\n");
  EXPECT_EQ(lastShare().second, "https://orbelune.example/?ID=-301");
}

TEST_F(CardSharingTest, ALinkThatIsNoWebLinkSharesNothing) {
  platform::Config::values().webAddress = "javascript:alert(1)";
  openList({"12", "45"});
  vc->card().PopupShare();
  EXPECT_FALSE(platform::ShareSheet::shared().last().has_value());
}

TEST_F(CardSharingTest, TheRandomSatelliteIsAppendedAndOpened) {
  addSatellite(sample().satellites.back());
  const size_t rows = vc->catalogue().satID().size();
  vc->card().LocalSearchAction();
  ASSERT_TRUE(waitUntil([&] { return vc->catalogue().satID().size() > rows; }));
  // A new row has no position yet: the card has it positioned first.
  const std::string picked = vc->catalogue().satID().back();
  ASSERT_TRUE(waitUntil([&] { return !vc->calls.empty(); }));
  EXPECT_EQ(vc->calls.back(), "position " + std::to_string(vc->catalogue().rowOf(picked)) + " 1 1");
  // The pick is opened once: nothing is left waiting to open it again.
  advance(5);
  EXPECT_EQ(vc->calls.size(), 1u);
}

TEST_F(CardSharingTest, OddRandomRepliesOpenNothing) {
  const auto& sat = sample().satellites.at(0);
  addSatellite(sat);
  for (const std::string reply : {"-1", "", ">x>", "abc>", "0>"}) {
    platform::clearConsole();
    randomReplies(reply);
    vc->card().LocalSearchAction();
    ASSERT_TRUE(waitUntil([] { return platform::consoleContains("random satellite:"); })) << reply;
    EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1) << reply;
    EXPECT_TRUE(vc->calls.empty()) << reply;
  }
  // A good id that is a row already opens the card.
  randomReplies(localservice::satelliteRecordText(sat));
  vc->card().LocalSearchAction();
  ASSERT_TRUE(waitUntil([&] { return vc->card().state().AltitudeOnPopupRenderID != -1; }));
  EXPECT_EQ(vc->card().state().selectedID, sat.satID);
}

TEST_F(CardSharingTest, WithMultiSelectOnTheRandomPickJoinsTheGoToList) {
  const auto& open = sample().satellites.at(0);
  const auto& picked = sample().satellites.at(1);
  addSatellite(open);
  addSatellite(picked);
  vc->showSatellitePopup(open.satID);
  vc->card().MultiSelectButton->sendTouchUpInside();
  randomReplies(localservice::satelliteRecordText(picked));
  vc->card().LocalSearchAction();
  ASSERT_TRUE(waitUntil([&] { return vc->card().state().selectedID == picked.satID; }));
  EXPECT_EQ(vc->card().state().multiGoToSatBin,
            (std::vector<std::string>{open.satID, picked.satID}));
  // Each press is answered once: the list does not grow while nothing more is asked.
  advance(5);
  EXPECT_EQ(vc->card().state().multiGoToSatBin.size(), 2u);
}

TEST_F(CardSharingTest, TheRandomButtonWaitsForTheCatalogue) {
  vc->card().LocalSearchAction();  // no rows yet
  EXPECT_EQ(requestsFor(localservice::kRandomSatelliteScript), 0u);
}

}  // namespace
}  // namespace orbtest
