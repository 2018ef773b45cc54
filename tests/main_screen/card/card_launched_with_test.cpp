// The launched-with list on the card: the cache and its cuts, the rows, the label, the footer and
// the toggle for the launches the service sends, unusable replies, and the taps that open one
// object or the whole launch.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "common/LaunchedWithCells.h"
#include "main_screen/card/CardFixture.h"
#include "platform/system/Console.h"
#include "platform/window/TextPainter.h"

namespace orbtest {
namespace {

using localservice::SampleSatellite;

// Checks which service replies readReply accepts. A reply reads "key|objects|debris" and is taken
// only with all three sections and a key that is the asked designator or its launch: "2023-001B|…"
// serves 2023-001B, and "2023-001|…" serves both 2023-001A and 2023-001B. Empty, one-character,
// "-" and prefix keys such as "2023-00" are refused, and so is "TBD" even when it equals the
// designator.
TEST(LaunchedWithCacheTest, TakesOnlyRepliesWhoseKeyIsTheLaunchOrTheDesignator) {
  // One row of the table: the reply text, the designator asked for, whether readReply should take
  // it, and the objects and debris sections expected when it does.
  struct Case {
    const char* reply;
    const char* designator;
    bool taken;
    const char* objects;
    const char* debris;
  };
  // In the first case the debris section is a lone space and comes back as "", so " " stands for
  // no debris; the third case keeps an empty objects section.
  const Case cases[] = {
      {"2023-001|1>A>1>2>B>0>| ", "2023-001B", true, "1>A>1>2>B>0>", ""},
      {"2023-001B|1>A>1>|7>8", "2023-001B", true, "1>A>1>", "7>8"},
      {"2023-001||101>102>", "2023-001A", true, "", "101>102>"},  // empty objects kept in place
      {"|1>A>1>|9", "2023-001A", false, "", ""},                  // empty key
      {"2|1>A>1>|9", "2023-001A", false, "", ""},                 // too short a key
      {"-|1>A>1>| ", "2023-001A", false, "", ""},
      {"2023-00|1>A>1>| ", "2023-001A", false, "", ""},  // a prefix, not the launch
      {"2023-001|1>A>1>", "2023-001A", false, "", ""},   // two sections
      {"", "2023-001A", false, "", ""},
      {"-1", "2023-001A", false, "", ""},
      {"TBD|1>A>1>| ", "TBD", false, "", ""},
  };
  for (const Case& c : cases) {
    const auto entry = LaunchedWithCache::readReply(c.reply, c.designator);
    // ASSERT rather than EXPECT stops the case before an empty optional is read below; the reply
    // is streamed so a failure names its case.
    ASSERT_EQ(entry.has_value(), c.taken) << c.reply;
    // Refused replies have no sections to compare.
    if (!entry) continue;
    EXPECT_EQ(entry->objects, c.objects) << c.reply;
    EXPECT_EQ(entry->debris, c.debris) << c.reply;
  }
}

// Objects are "id>name>status" triples joined by '>', and debris is ids joined by '>'.
TEST(LaunchedWithCacheTest, RowsAndGoToListsCutTheObjectsTheSameWay) {
  // An object with an empty name keeps the groups in step.
  const LaunchedWithEntry entry{"2023-001", "5>>1>6>B>-1>7>C>0>8>D", "9>>10"};
  // Trace: the triples are 5/""/1, 6/B/-1 and 7/C/0, with "8>D" left short. Dropping id 6 and the
  // short group leaves "5>>1" and "7>C>0".
  EXPECT_EQ(LaunchedWithCache::rowsWithout(entry, "6"),
            (std::vector<std::string>{"5>>1", "7>C>0"}));
  // Only the ids of whole triples are listed, each followed by a comma, so 8 is not listed.
  EXPECT_EQ(LaunchedWithCache::idList(entry, false), "5,6,7,");
  // With debris, "9>>10" adds 9, the empty piece and 10, giving "9,,10,". debrisCount below is 2
  // because the empty piece is not counted.
  EXPECT_EQ(LaunchedWithCache::idList(entry, true), "5,6,7,9,,10,");
  EXPECT_EQ(LaunchedWithCache::debrisCount(entry), 2);
  // No debris: one lone "," that the go-to list ignores.
  EXPECT_EQ(LaunchedWithCache::idList({"2023-002", "1>A>1>", ""}, true), "1,,");
  // The piece letters are cut off the designator, leaving the launch "2023-001".
  EXPECT_EQ(LaunchedWithCache::launchPart("2023-001AB"), "2023-001");

  // Entries are searched in the order they were added.
  LaunchedWithCache cache;
  cache.add({"2023-001", "1>A>1>", ""});
  cache.add({"2023-001A", "2>B>1>", ""});
  // "2023-001A" fits both keys; the launch entry, added first, answers.
  EXPECT_EQ(cache.find("2023-001A")->objects, "1>A>1>");  // the first match serves
  // Another launch finds nothing and yields nullptr.
  EXPECT_EQ(cache.find("2023-002A"), nullptr);
}

// Status codes map to a text and a symbol: -1 is decayed, 0 untrackable, and any positive code
// trackable. The footer is empty at -1 (not loaded yet) and names the debris from 1 on, singular
// only for 1. The label says "OTHER" only for 1, so 0 reads "OTHERS", and the suffix goes on the
// end.
TEST(LaunchedWithTexts, StatusFooterAndLabel) {
  // Each row pairs {code, expected text} with {unused, expected symbol}.
  const std::pair<const char*, const char*> statuses[][2] = {
      {{"-1", "DECAYED"}, {"", "ellipsis.circle.fill"}},
      {{"0", "UNTRACKABLE"}, {"", "ellipsis.circle.fill"}},
      {{"5", "TRACKABLE"}, {"", "location.fill"}},
      {{"1", "TRACKABLE"}, {"", "location.fill"}},
  };
  for (const auto& s : statuses) {
    EXPECT_EQ(launchedWithStatus(s[0].first).text, s[0].second);
    EXPECT_EQ(launchedWithStatus(s[0].first).symbol, s[1].second);
  }
  EXPECT_EQ(launchedWithFooterText(-1), "");
  EXPECT_EQ(launchedWithFooterText(0), "TAP HERE TO SEE EVERYTHING");
  EXPECT_EQ(launchedWithFooterText(1), "WITH 1 PIECE OF DEBRIS\nTAP HERE TO SEE EVERYTHING");
  EXPECT_EQ(launchedWithFooterText(3), "WITH 3 PIECES OF DEBRIS\nTAP HERE TO SEE EVERYTHING");
  EXPECT_EQ(launchedWithLabelText(1, ""), "LOFTED WITH 1 OTHER");
  EXPECT_EQ(launchedWithLabelText(2, "!"), "LOFTED WITH 2 OTHERS!");
  EXPECT_EQ(launchedWithLabelText(0, "!"), "LOFTED WITH 0 OTHERS!");
}

// Card tests whose launched-with script answers from a designator-keyed map, so each test sets
// exactly what the service returns.
class CardLaunchedWithTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    vc->goToRuns = false;
    // The reply is looked up by the request's "intldes" field. A designator with no reply gets
    // empty text, which readReply refuses.
    service.addScript(
        localservice::kLaunchedWithScript,
        [this](const localservice::ServiceRequest& request, localservice::ServiceData&) {
          // The lock keeps the service's lookup apart from reply() writing on the test thread.
          std::lock_guard<std::mutex> lock(repliesLock);
          const auto found = replies.find(request.field("intldes"));
          return localservice::ServiceReply::text(found == replies.end() ? "" : found->second);
        });
  }
  // A later reply for the same designator replaces the earlier one.
  void reply(const std::string& designator, const std::string& text) {
    std::lock_guard<std::mutex> lock(repliesLock);
    replies[designator] = text;
  }
  // A satellite of the sample's first category under another id and designator; its row.
  int64_t addObject(const std::string& id, const std::string& designator) {
    // Copies the first sample satellite and changes only its id, norad, designator and name. For
    // id "991" the norad is 90000 + 991 = "90991"; std::stoi needs the numeric ids used here.
    SampleSatellite sat = sample().satellites.at(0);
    sat.satID = id;
    sat.norad = std::to_string(90000 + std::stoi(id) % 1000);
    sat.intldes = designator;
    sat.satName = "OBJECT " + id;
    return addSatellite(sat);
  }
  // The category index passed to fetchLaunchedWithList.
  int64_t category() { return vc->card().purposeIndexOf(sample().satellites.at(0).purpose); }
  // Gives the category a picture link. Without it, the list takes the picture's place and the
  // toggle stays hidden.
  void withPicture() {
    applyCategoriesWith(sample().satellites.at(0).purpose, [](auto& purpose) {
      purpose.imageLink = platform::Config::serviceUrl("no-picture.png");
    });
  }
  size_t launchRequests() { return requestsFor(localservice::kLaunchedWithScript); }
  std::string cellText(int row, bool footer) {
    auto cell = vc->card().LaunchedWithTable->cellForRow({0, row});
    if (footer) {
      auto f = std::dynamic_pointer_cast<FooterCell>(cell);
      return f ? f->FooterLabel->text() : "<none>";
    }
    auto c = std::dynamic_pointer_cast<LaunchedWithCell>(cell);
    return c ? c->SatName->text() + " " + c->SatStatus->text() + " " + c->GoToSat->imageName()
             : "<none>";
  }

  std::mutex repliesLock;
  std::map<std::string, std::string> replies;
};

TEST_F(CardLaunchedWithTest, ThreeSatellitesSeenFromOneAndTheCacheServesTheNext) {
  // The reply is keyed by the launch. The objects have statuses 1, 0 and -1, and the debris is a
  // lone space, so there is none.
  reply("2023-001A", "2023-001|991>OBJECT 991>1>992>OBJECT 992>0>993>OBJECT 993>-1>| ");
  withPicture();
  addObject("991", "2023-001A");
  addObject("992", "2023-001B");
  addObject("993", "2023-001C");
  // The card opens before the reply arrives; the checks below see the loading state.
  vc->showSatellitePopup("991");
  // While the list is fetched: no label, no rows, an empty footer, no toggle.
  EXPECT_EQ(vc->card().LaunchedWithLabel->text(), "");
  // -1 marks a list that has not arrived yet.
  EXPECT_EQ(vc->card().state().LaunchedWithDebrisCount, -1);
  EXPECT_TRUE(vc->card().PopupImageLaunchToggle->isHidden());
  ASSERT_TRUE(waitUntil([&] { return !vc->card().state().LaunchedWithData.empty(); }));
  // The request carries the shown satellite's full designator, not the launch part.
  EXPECT_EQ(service.requestsFor(localservice::kLaunchedWithScript).at(0).field("intldes"),
            "2023-001A");
  // The card's own satellite, 991, is left out of its rows.
  EXPECT_EQ(vc->card().state().LaunchedWithData,
            (std::vector<std::string>{"992>OBJECT 992>0", "993>OBJECT 993>-1"}));
  EXPECT_EQ(vc->card().LaunchedWithLabel->text(), "LOFTED WITH 2 OTHERS\nTAP HERE TO SEE ALL");
  {
    // Both lines show whole, in the window's own layout, and the rows start below them.
    const ui::Label& label = *vc->card().LaunchedWithLabel;
    window::TextPainter painter;
    // Measures the wrapped height of the label's text in its own font and width.
    const double lines = painter
                             .measure(window::plainRuns(label.text(), label.font(), {}),
                                      label.frame().width, window::TextStyle{label.alignment(), 0})
                             .height;
    EXPECT_LE(lines, label.frame().height);
    EXPECT_TRUE(label.numberOfLines() == 0 || label.numberOfLines() >= 2);
    // The table must start at or below the label's bottom edge, so the rows never cover the second
    // line.
    EXPECT_GE(vc->card().LaunchedWithTable->frame().y, label.frame().maxY());
  }
  EXPECT_FALSE(vc->card().PopupImageLaunchToggle->isHidden());
  // Two object rows plus the footer.
  EXPECT_EQ(vc->card().LaunchedWithTable->numberOfRows(0), 3);
  EXPECT_EQ(cellText(0, false), "OBJECT 992 UNTRACKABLE ellipsis.circle.fill");
  EXPECT_EQ(cellText(1, false), "OBJECT 993 DECAYED ellipsis.circle.fill");
  EXPECT_EQ(cellText(2, true), "TAP HERE TO SEE EVERYTHING");
  // Object rows are 36 high and the footer 34.
  EXPECT_EQ(vc->card().LaunchedWithTable->rectForRow({0, 1}).height, 36);
  EXPECT_EQ(vc->card().LaunchedWithTable->rectForRow({0, 2}).height, 34);

  // The footer opens the launch in cache order; a tap on a row does nothing.
  const uint64_t lists = vc->card().state().goToRequest;
  // goToRequest counts the lists started; a tap on an object row must leave it unchanged.
  vc->card().LaunchedWithTable->userSelectRow({0, 0});
  EXPECT_EQ(vc->card().state().goToRequest, lists);
  vc->card().LaunchedWithTable->userSelectRow({0, 2});
  EXPECT_EQ(vc->card().state().goToRequest, lists + 1);
  // The footer's list keeps the cache's order and includes the shown satellite.
  EXPECT_EQ(vc->card().state().multiGoToSatBin, (std::vector<std::string>{"991", "992", "993"}));

  // The toggle shows the list and brings the picture back.
  vc->card().PopupImageLaunchToggle->sendTouchUpInside();
  EXPECT_EQ(vc->card().state().ViewingPopupLaunchedList, 1);
  EXPECT_EQ(vc->card().PopupImageLaunchToggle->imageName(), "picture");
  EXPECT_FALSE(vc->card().LaunchedWithContainer->isHidden());
  // Advancing 0.3 lets the switch finish before the picture is checked as hidden.
  advance(0.3);
  EXPECT_TRUE(vc->card().PopupImage->isHidden());
  vc->card().PopupImageLaunchToggle->sendTouchUpInside();
  EXPECT_EQ(vc->card().state().ViewingPopupLaunchedList, 0);
  EXPECT_EQ(vc->card().PopupImageLaunchToggle->imageName(), "rocket");
  EXPECT_FALSE(vc->card().PopupImage->isHidden());

  // Another satellite of the launch is served from the cache.
  vc->showSatellitePopup("993");
  EXPECT_EQ(vc->card().LaunchedWithLabel->text(), "LOFTED WITH 2 OTHERS\nTAP HERE TO SEE ALL");
  // For 993 the rows begin with 991, taken from the cached reply; the single request proves no new
  // fetch.
  EXPECT_EQ(vc->card().state().LaunchedWithData.front(), "991>OBJECT 991>1");
  EXPECT_EQ(launchRequests(), 1u);
}

TEST_F(CardLaunchedWithTest, DebrisCountsInTheFooterAndOnlyTheFooterListsIt) {
  // One debris id, 996, so the footer uses the singular.
  reply("2023-002A", "2023-002|994>OBJECT 994>1>995>OBJECT 995>5>|996");
  addObject("994", "2023-002A");
  addObject("995", "2023-002B");
  const int64_t row = vc->catalogue().rowOf("994");
  vc->showSatellitePopup("994");
  // Waiting on a debris count of 1 means the reply has been read.
  ASSERT_TRUE(waitUntil([&] { return vc->card().state().LaunchedWithDebrisCount == 1; }));
  EXPECT_EQ(vc->card().LaunchedWithLabel->text(), "LOFTED WITH 1 OTHER\nTAP HERE TO SEE ALL");
  EXPECT_EQ(cellText(0, false), "OBJECT 995 TRACKABLE location.fill");
  EXPECT_EQ(cellText(1, true), "WITH 1 PIECE OF DEBRIS\nTAP HERE TO SEE EVERYTHING");
  // No category picture: the list takes its place, the toggle stays hidden.
  EXPECT_EQ(vc->card().state().ViewingPopupLaunchedList, 1);
  EXPECT_TRUE(vc->card().PopupImageLaunchToggle->isHidden());
  EXPECT_EQ(vc->card().PopupImageWidth->constant(), SatelliteCard::PopupImageWidthValue);
  // The id list for the row includes debris only when asked, and each id ends with a comma.
  EXPECT_EQ(vc->launchedWithIdList(static_cast<int>(row), true), "994,995,996,");
  EXPECT_EQ(vc->launchedWithIdList(static_cast<int>(row), false), "994,995,");
  ui::TapGestureRecognizer tap;
  // A tap on the card opens the launch without debris.
  vc->card().loadLaunchedWithListFromPopup(tap);
  EXPECT_EQ(vc->card().state().multiGoToSatBin, (std::vector<std::string>{"994", "995"}));

  // The row's button opens its satellite (found through the button's place in the table).
  auto cell =
      std::dynamic_pointer_cast<LaunchedWithCell>(vc->card().LaunchedWithTable->cellForRow({0, 0}));
  ASSERT_TRUE(cell);
  // The button finds its row from where it sits in the table and opens that row's satellite.
  cell->GoToSat->sendTouchUpInside();
  EXPECT_EQ(vc->card().state().selectedID, "995");
  // The next card shows its picture side first.
  EXPECT_EQ(vc->card().state().ViewingPopupLaunchedList, 1);  // no picture: the list again
}

// A launch with nothing beside the shown satellite gets a count of 0. The toggle hides and the
// picture stays, even though one is set.
TEST_F(CardLaunchedWithTest, ALaunchAloneShowsNoRowsAndNoToggle) {
  reply("2023-003A", "2023-003|997>OBJECT 997>1>| ");
  withPicture();
  addObject("997", "2023-003A");
  vc->showSatellitePopup("997");
  ASSERT_TRUE(waitUntil([&] { return vc->card().state().LaunchedWithDebrisCount == 0; }));
  EXPECT_EQ(vc->card().LaunchedWithLabel->text(), "LOFTED WITH 0 OTHERS\nTAP HERE TO SEE ALL");
  EXPECT_TRUE(vc->card().PopupImageLaunchToggle->isHidden());
  EXPECT_EQ(vc->card().state().ViewingPopupLaunchedList, 0);
}

TEST_F(CardLaunchedWithTest, UnusableRepliesAreNotCachedAndNothingBreaks) {
  const std::pair<const char*, const char*> cases[] = {
      {"2024-001A", "|981>A>1>|982"},      // empty key
      {"2024-002A", "2|981>A>1>|982"},     // a one-character key
      {"2024-003A", "2024-003|981>A>1>"},  // two sections
      {"2024-004A", "ERROR"},              // no sections
  };
  // Each case gets its own satellite id, from 981 up.
  int id = 981;
  for (const auto& [designator, text] : cases) {
    reply(designator, text);
    const std::string satId = std::to_string(id++);
    addObject(satId, designator);
    const size_t before = launchRequests();
    vc->showSatellitePopup(satId);
    // The console line is the only sign that a refused reply was handled, so the test waits for
    // it.
    ASSERT_TRUE(waitUntil([&] {
      return platform::consoleContains(std::string("launched-with reply for ") + designator +
                                       " not used");
    })) << text;
    // Each case makes exactly one request.
    EXPECT_EQ(launchRequests(), before + 1);
    EXPECT_EQ(vc->card().LaunchedWithLabel->text(), "") << text;
    EXPECT_EQ(vc->card().state().LaunchedWithDebrisCount, -1) << text;
    // Refused replies leave the cache empty.
    EXPECT_TRUE(vc->card().state().launchedWithCache.entries().empty()) << text;
    // With no entry for the row, the id list is "-1".
    EXPECT_EQ(vc->launchedWithIdList(static_cast<int>(vc->catalogue().rowOf(satId)), true), "-1");
  }
  // A short key cached by an older build would match everything; here the next satellite of
  // another launch still asks for its own.
  reply("2024-005A", "2024-005|986>B>1>| ");
  addObject("986", "2024-005A");
  vc->showSatellitePopup("986");
  ASSERT_TRUE(waitUntil([&] { return vc->card().state().LaunchedWithDebrisCount == 0; }));
  // Only 2024-005's reply is cached.
  EXPECT_EQ(vc->card().state().launchedWithCache.entries().size(), 1u);
}

TEST_F(CardLaunchedWithTest, AReplyForASatelliteNoLongerShownIsCachedForTheNextVisit) {
  reply("2023-004A", "2023-004|970>OBJECT 970>1>971>OBJECT 971>1>| ");
  addObject("970", "2023-004A");
  addObject("971", "2023-005A");
  // Holding the script keeps both requests out at once.
  service.hold(localservice::kLaunchedWithScript);
  vc->showSatellitePopup("970");
  ASSERT_TRUE(waitUntil([&] { return service.heldCount(localservice::kLaunchedWithScript) == 1; }));
  // Opening 971 while 970's request is out sends a second request.
  vc->showSatellitePopup("971");
  ASSERT_TRUE(waitUntil([&] { return service.heldCount(localservice::kLaunchedWithScript) == 2; }));
  service.release(localservice::kLaunchedWithScript);
  // Both are released. 971's designator has no reply, gets empty text and is refused, so only
  // 970's launch is cached.
  ASSERT_TRUE(
      waitUntil([&] { return vc->card().state().launchedWithCache.entries().size() == 1; }));
  // The card shows 971, which has no launch: its list stays empty.
  EXPECT_TRUE(vc->card().state().LaunchedWithData.empty());
  EXPECT_EQ(vc->card().LaunchedWithLabel->text(), "");
  vc->showSatellitePopup("970");
  EXPECT_EQ(vc->card().LaunchedWithLabel->text(), "LOFTED WITH 1 OTHER\nTAP HERE TO SEE ALL");
  // No third request: the revisit of 970 is served from the cache.
  EXPECT_EQ(launchRequests(), 2u);
}

TEST_F(CardLaunchedWithTest, TheListScreensDetailsGetTheSameRowsFromTheSameCache) {
  // The reply is asked for 961's designator, 2023-006B, but its key is the launch, so 960
  // (2023-006A) can use it too.
  reply("2023-006B", "2023-006|960>OBJECT 960>1>961>OBJECT 961>0>|962>963");
  addObject("960", "2023-006A");
  addObject("961", "2023-006B");
  const int row = static_cast<int>(vc->catalogue().rowOf("961"));
  auto& list = *vc->SatListVC;
  list.preparePassesFor(row);  // the details are for the row
  list.stayOnList();
  // The fetch fills the list screen's details for the row, not the card.
  vc->fetchLaunchedWithList(row, static_cast<int>(category()), false);
  // The fetch is asynchronous, so right after the call the count is still -1.
  EXPECT_EQ(list.details.state().LaunchedWithDebrisCount, -1);
  ASSERT_TRUE(waitUntil([&] { return list.details.state().LaunchedWithDebrisCount == 2; }));
  // 961's own row is left out, and debris 962 and 963 make the count 2.
  EXPECT_EQ(list.details.state().LaunchedWithData, (std::vector<std::string>{"960>OBJECT 960>1"}));
  EXPECT_TRUE(vc->card().state().LaunchedWithData.empty());  // the card is not touched
  EXPECT_EQ(vc->launchedWithIdList(row, true), "960,961,962,963,");
  // The card of the other satellite is served from the cache.
  vc->showSatellitePopup("960");
  EXPECT_EQ(vc->card().state().LaunchedWithData, (std::vector<std::string>{"961>OBJECT 961>0"}));
  EXPECT_EQ(launchRequests(), 1u);
}

// The service's own launches: the rows are the launch's other satellites, the debris its pieces
// of purpose 61, as the sample catalogue made them.
TEST_F(CardTest, TheServiceAnswersALaunchWithItsSatellitesAndDebris) {
  // Groups the sample by launch, the designator's first eight characters. Pieces with an unknown
  // designator ("TBD") are left out.
  std::map<std::string, std::vector<const SampleSatellite*>> launches;
  for (const SampleSatellite& sat : sample().satellites)
    if (sat.intldes != "TBD") launches[sat.intldes.substr(0, 8)].push_back(&sat);
  const SampleSatellite* chosen = nullptr;
  for (const auto& [launch, pieces] : launches) {
    size_t satellites = 0;
    for (const SampleSatellite* p : pieces) satellites += p->purpose != "61";
    // Picks a launch with at least two non-debris pieces whose first piece is in orbit 1 and is
    // not debris; that piece is the one shown.
    if (satellites >= 2 && pieces.front()->orbit == 1 && pieces.front()->purpose != "61") {
      chosen = pieces.front();
      break;
    }
  }
  ASSERT_NE(chosen, nullptr);
  const auto& pieces = launches[chosen->intldes.substr(0, 8)];
  // Expected counts: debris is every purpose-61 piece, and the others are the remaining pieces
  // except the chosen one.
  size_t others = 0, debris = 0;
  for (const SampleSatellite* p : pieces) {
    if (p->purpose == "61")
      ++debris;
    else if (p != chosen)
      ++others;
  }
  addSatellite(*chosen);
  vc->goToRuns = false;
  vc->showSatellitePopup(chosen->satID);
  // A count of 0 or more means the reply has been read.
  ASSERT_TRUE(waitUntil([&] { return vc->card().state().LaunchedWithDebrisCount >= 0; }));
  EXPECT_EQ(vc->card().state().LaunchedWithData.size(), others);
  EXPECT_EQ(vc->card().state().LaunchedWithDebrisCount, static_cast<int64_t>(debris));
  // The cache keys the entry by the launch, not the chosen satellite's full designator.
  EXPECT_EQ(vc->card().state().launchedWithCache.entries().at(0).key, chosen->intldes.substr(0, 8));
}

}  // namespace
}  // namespace orbtest
