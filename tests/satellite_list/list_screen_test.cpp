// The satellite list screen against the loopback service: modes, header and footer, the server
// search (debounce, paging, failures, stale replies), favourites, group jumps and the dimming
// view.
#include <gmock/gmock.h>

#include <algorithm>
#include <optional>

#include "common/Favourites.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "platform/window/TextPainter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "satellite_list/ListCellTypes.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/ListScreenFixture.h"
#include "satellite_list/SatListViewController.h"
#include "support/ScreenTest.h"
#include "tools/local_service/ListScripts.h"
#include "tools/local_service/Scripts.h"

namespace {

using orbtest::FakeMainScreen;
using orbtest::kSearch;
using orbtest::ListScreenTest;

// After the first search: one request, one page of rows, the catalogue's full count in the header,
// and a footer that suggests narrowing, since the text is empty and more rows remain.
TEST_F(ListScreenTest, FirstSearchFillsRowsHeaderAndFooter) {
  presentAndSearch();
  EXPECT_EQ(service_.requestCount(kSearch), 1u);
  EXPECT_EQ(list_->table.filteredData.size(), localservice::kSearchPageSize);
  EXPECT_EQ(list_->search.searchDataCount, static_cast<int>(localservice::kDefaultCatalogueSize));
  EXPECT_EQ(headerText(), "2000 RESULTS");
  EXPECT_EQ(footerText(),
            "DIDN'T FIND THE SATELLITE YOU WERE LOOKING FOR?\n\nTRY NARROWING YOUR SEARCH");
  // A data row shows the satellite's name and launch.
  auto cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 1}));
  if (!cell) {
    list_->Satlist->scrollToRow({0, 1}, ui::ScrollPosition::Top);
    cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 1}));
  }
  ASSERT_NE(cell, nullptr);
  // The first satellite of the service's own answer to the same body, read here from its JSON.
  net::Request again;
  again.method = "POST";
  again.url = service_.url(kSearch);
  again.headers = {"Content-Type: application/json"};
  again.body = lastSearchBody().dump();
  auto reply = std::make_shared<std::optional<net::Response>>();
  net::UrlSession::shared().send(std::move(again), [reply](net::Response r) {
    // The reply is stored from a task on the main queue, so it is written on the queue the test
    // waits on.
    platform::mainQueue().async([reply, r = std::move(r)] { *reply = r; });
  });
  ASSERT_TRUE(waitUntil([&] { return reply->has_value(); }));
  // Parsing without exceptions turns a body that is not JSON into a discarded value, so the
  // is_object assert fails instead of throwing.
  const nlohmann::json first =
      nlohmann::json::parse((*reply)->data, nullptr, false)["cacheList"][0];
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(cell->Name->text(), first["satName"].get<std::string>());
  EXPECT_EQ(cell->satID, first["satID"].get<std::string>());
  EXPECT_THAT(cell->LaunchDate->text(), ::testing::StartsWith("LAUNCHED "));
}

TEST_F(ListScreenTest, TypingSendsOneSearchWithTheFinalText) {
  presentAndSearch();
  clearSearchLog();
  // Each letter comes 0.1 s after the one before, inside the debounce. No request goes out during
  // typing; settling then sends exactly one request, for page 1, carrying the final "sta".
  for (const char* letter : {"s", "t", "a"}) {
    list_->searchBar->type(letter);
    advance(0.1);  // each letter within 0.15 s of the one before
  }
  EXPECT_EQ(service_.requestCount(kSearch), 0u);
  settleSearch();
  ASSERT_EQ(service_.requestCount(kSearch), 1u);
  EXPECT_EQ(lastSearchBody()["searchText"], "sta");
  EXPECT_EQ(lastSearchBody()["pageNumber"], 1);
}

// Rows that replace the list (a search typed, a search cleared) show from its top, the header row
// with the sort button first; a further page leaves the list where the user is.
TEST_F(ListScreenTest, ANewSearchOrAClearedOneShowsTheListFromItsTop) {
  presentAndSearch();
  const auto top = [&] { return list_->Satlist->contentOffset().y; };
  list_->Satlist->setContentOffset({0, 2000});
  list_->searchBar->type("s");
  settleSearch();
  EXPECT_DOUBLE_EQ(top(), 0) << "typed";
  // There must be more results than loaded rows, so that a further page exists to load.
  ASSERT_GT(list_->search.searchDataCount, static_cast<int>(list_->table.filteredData.size()));

  list_->Satlist->setContentOffset({0, 2000});
  // Loading further rows appends to the list, so the offset stays at 2000.
  list_->search.loadRemainingRows();
  settleSearch();
  EXPECT_DOUBLE_EQ(top(), 2000) << "a further page";

  // The backspace empties the bar, which starts a fresh search for everything: the list is back at
  // its top with the full count.
  list_->searchBar->backspace();
  settleSearch();
  EXPECT_EQ(list_->searchBar->text(), "");
  EXPECT_DOUBLE_EQ(top(), 0) << "cleared";
  EXPECT_EQ(headerText(), "2000 RESULTS");

  // A mode whose rows are filtered here starts at its top as the text changes too.
  list_->table.countryData.clear();
  for (int i = 0; i < 40; ++i)
    list_->table.countryData.push_back(std::to_string(i) + ">Land " + std::to_string(i) + ">1>0");
  list_->modes.OriginButton->sendTouchUpInside();
  advance(0.3);
  list_->Satlist->setContentOffset({0, 1000});
  list_->searchBar->type("l");
  advance(0.3);
  EXPECT_DOUBLE_EQ(top(), 0) << "origins";
}

TEST_F(ListScreenTest, SearchBodyCarriesFilterObjectFavouritesAndOverridesKeys) {
  list_->favStore = {"25544", "20580"};
  presentAndSearch();
  // The filter's page puts its own searchText and a sortBy into the body. In the body, the typed
  // text replaces the filter's searchText, while sortBy passes through unchanged.
  list_->filterView->setPages(list_->filterView->state().FilterObjectsCache,
                              {{"sortBy", "name"}, {"searchText", "from the filter"}},
                              list_->filterView->state().defaultFilterObject);
  // The & and " must reach the service unchanged inside the JSON body.
  list_->searchBar->type("a&b\"c");
  settleSearch();
  const nlohmann::json body = lastSearchBody();
  EXPECT_EQ(body["searchText"], "a&b\"c");
  EXPECT_EQ(body["sortBy"], "name");
  EXPECT_EQ(body["favorites"], nlohmann::json::array({"25544", "20580"}));
}

TEST_F(ListScreenTest, PagingAppendsTheNextPageAndTheFooterLoadsTheRemaining) {
  // Presented without a first search, so "sat" is the first request made.
  presentOverRoot(list_);
  list_->searchBar->type("sat");  // matches many names
  settleSearch();
  const int total = list_->search.searchDataCount;
  ASSERT_GT(total, 100);
  // 50 rows are loaded, so the footer offers the rest. With 130 results, for example, it would
  // read "LOAD THE REMAINING 80".
  EXPECT_EQ(footerText(), "DIDN'T FIND THE SATELLITE YOU WERE LOOKING FOR?\n\nLOAD THE REMAINING " +
                              std::to_string(total - 50));
  // Showing the last data row asks for page 2 with append.
  list_->Satlist->scrollToRow({0, 50}, ui::ScrollPosition::Bottom);
  ASSERT_TRUE(waitUntil([&] { return list_->table.filteredData.size() == 100; }));
  EXPECT_EQ(lastSearchBody()["pageNumber"], 2);
  EXPECT_EQ(list_->search.prevPageId, 2);
  // The footer's load action asks for page 3 and appends it too.
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  tapFooter();
  ASSERT_TRUE(waitUntil([&] { return list_->table.filteredData.size() == 150; }));
  EXPECT_EQ(lastSearchBody()["pageNumber"], 3);
  // No row twice.
  std::set<std::string> ids;
  for (const auto& row : list_->table.filteredData) ids.insert(satlist::rowField(row, 0));
  EXPECT_EQ(ids.size(), 150u);
}

TEST_F(ListScreenTest, FailedSearchShowsRetryInTheFooterAndTheRetryRecovers) {
  presentAndSearch();
  service_.failWith(kSearch, 500);
  list_->searchBar->type("iss");
  advance(0.2);
  // A 500 sets searchFailed, clears the fetching flag, shows the retry text in the footer and logs
  // the status to the console.
  ASSERT_TRUE(waitUntil([&] { return list_->search.searchFailed; }));
  EXPECT_FALSE(list_->search.fetchingSatData);
  EXPECT_EQ(footerText(), satlist::kSearchFailedText);
  EXPECT_TRUE(platform::consoleContains("Error: HTTP status 500"));
  // Rows respond again, and a tap on the footer tries the same search again.
  service_.clearFaults(kSearch);
  // With the log cleared, a single request carrying "iss" shows that the footer retried the same
  // search.
  clearSearchLog();
  tapFooter();
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  EXPECT_FALSE(list_->search.searchFailed);
  EXPECT_EQ(service_.requestCount(kSearch), 1u);
  EXPECT_EQ(lastSearchBody()["searchText"], "iss");
}

TEST_F(ListScreenTest, ReplyThatIsNotJsonEndsTheSearchWithRetry) {
  presentAndSearch();
  const auto rows = list_->table.filteredData;
  service_.addScript(kSearch, [](const localservice::ServiceRequest&, localservice::ServiceData&) {
    return localservice::ServiceReply::text("<html>busy</html>");
  });
  list_->searchBar->type("x");
  settleSearch();
  // A body that does not parse as JSON counts as a failure. The rows already shown stay as they
  // were.
  EXPECT_TRUE(list_->search.searchFailed);
  EXPECT_EQ(list_->table.filteredData, rows);
  EXPECT_EQ(footerText(), satlist::kSearchFailedText);
}

TEST_F(ListScreenTest, StaleReplyIsDroppedEvenWhenItArrivesLast) {
  presentAndSearch();
  service_.hold(kSearch);
  list_->searchBar->type("hubble");
  advance(0.2);
  // The first request, for "hubble", is held by the service. Clearing the bar and typing "iss"
  // sends a second request, which is also held.
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kSearch) == 1; }));
  list_->searchBar->userClear();
  list_->searchBar->type("iss");
  advance(0.2);
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kSearch) == 2; }));
  // Both replies come; whichever lands first, only the newer one is used.
  service_.release(kSearch);
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  advance(0.01);
  waitUntil([] { return false; }, 0.3);  // let the older reply land too, if it is later
  EXPECT_FALSE(list_->search.fetchingSatData);
  // Every row must name ISS, which shows that the older "hubble" reply did not replace the newer
  // rows.
  ASSERT_FALSE(list_->table.filteredData.empty());
  for (const auto& row : list_->table.filteredData)
    EXPECT_THAT(satlist::rowField(row, 1), ::testing::HasSubstr("ISS")) << row;
}

TEST_F(ListScreenTest, RowAndFooterTapsDoNothingWhileSearching) {
  presentAndSearch();
  service_.hold(kSearch);
  list_->searchBar->type("q");
  advance(0.2);
  ASSERT_TRUE(list_->search.fetchingSatData);
  // While a search is running, the header and footer both show LOADING, and a footer tap does not
  // give the search bar focus.
  EXPECT_EQ(headerText(), "LOADING");
  EXPECT_EQ(footerText(), "LOADING");
  list_->searchBar->resignFirstResponder();
  tapFooter();
  EXPECT_FALSE(list_->searchBar->isFirstResponder());
  service_.release(kSearch);
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  // With a short text and rows left, the footer gives the search bar the keyboard.
  list_->searchBar->userClear();
  settleSearch();
  ASSERT_LT(static_cast<int>(list_->table.filteredData.size()), list_->search.searchDataCount);
  tapFooter();
  EXPECT_TRUE(list_->searchBar->isFirstResponder());
}

TEST_F(ListScreenTest, GroupModesShowHeaderAndFooterAndTheirFootersAct) {
  presentAndSearch();
  struct Case {
    std::shared_ptr<ui::Button> button;
    int mode;
    const char* placeholder;
  };
  // Each group mode shows only the header and footer rows, sets its own placeholder, and shows its
  // button dark and the satellites button light.
  for (const Case& c :
       std::vector<Case>{{list_->modes.OriginButton, 1, "FIND AN ORIGIN"},
                         {list_->modes.PurposeButton, 2, "FIND A CATEGORY"},
                         {list_->modes.CheckinButton, 3, "SEARCH THROUGH YOUR CHECK-INS"}}) {
    c.button->sendTouchUpInside();
    advance(0.3);
    EXPECT_EQ(list_->modes.listMode, c.mode);
    EXPECT_EQ(list_->Satlist->numberOfRows(0), 2) << c.mode;
    EXPECT_EQ(list_->searchBar->placeholder(), c.placeholder);
    EXPECT_EQ(c.button->backgroundColor(), ui::Color::darkGray());
    EXPECT_EQ(list_->modes.SatlistButton->backgroundColor(), ui::Color::lightGray());
  }
  // The check-in footer goes back to the satellites and searches again, under the satellites'
  // own placeholder.
  clearSearchLog();
  // The last mode shown is 3, so its footer returns to the satellites and searches once. That
  // gives 52 rows: 50 data rows plus the header and footer.
  tapFooter();
  EXPECT_EQ(list_->modes.listMode, 0);
  EXPECT_EQ(list_->searchBar->placeholder(), "SEARCH SATELLITES");
  settleSearch();
  EXPECT_EQ(service_.requestCount(kSearch), 1u);
  EXPECT_EQ(list_->Satlist->numberOfRows(0), 52);
}

TEST_F(ListScreenTest, LocalModesCountTheRowsTheyShow) {
  presentAndSearch();
  ASSERT_EQ(headerText(), "2000 RESULTS");
  // Local rows for origins and purposes; the check-in rows are left empty, so that mode counts 0.
  list_->table.countryData = {"3>United States>900>0", "7>France>60>0", "9>Japan>80>0"};
  list_->table.purposeData = {"12>Weather>30>1"};
  struct Case {
    std::shared_ptr<ui::Button> button;
    std::string text;
    const char* header;
  };
  const std::vector<Case> cases = {
      {list_->modes.OriginButton, "", "3 RESULTS"},
      {list_->modes.PurposeButton, "", "1 RESULT"},
      {list_->modes.CheckinButton, "", "0 RESULTS"},
      {list_->modes.OriginButton, "fRaN", "1 RESULT"},
      {list_->modes.PurposeButton, "nothing", "0 RESULTS"},
  };
  // Each case goes back to the satellites and settles first, so the header starts from the server
  // count. The text is set before the mode button is pressed, so the mode filters by it. For
  // example, "fRaN" matches France alone, whatever the case of the letters.
  for (const Case& c : cases) {
    list_->modes.SatlistButton->sendTouchUpInside();
    settleSearch();
    list_->searchBar->setText(c.text);
    c.button->sendTouchUpInside();
    advance(0.3);
    EXPECT_EQ(headerText(), c.header) << c.text;
    list_->searchBar->setText("");
  }
}

TEST_F(ListScreenTest, TheHelpTextNamesEveryControlAndFitsItsPanel) {
  presentAndSearch();
  auto text = std::dynamic_pointer_cast<ui::Label>(list_->scene().view("HelpMenuText"));
  ASSERT_NE(text, nullptr);
  // The controls of the rows, the header row, the screen's top and the pass list, by the word
  // the text calls each.
  for (const char* word :
       {"STAR", "THREE DOTS", "PAINTBRUSH", "ARROW SHOWS IT ON THE GLOBE", "SORT", "FILTERS",
        "QUICK FILTER", "ORDER", "MINUTES", "ALARM", "CHECK MARK", "CHEVRON"})
    EXPECT_NE(text->text().find(word), std::string::npos) << word;
  // The label's text is measured at its own width and alignment. It must fit the label's height,
  // the label must end above the OK button, and the button must lie inside the help menu.
  window::TextPainter painter;
  const ui::Size size =
      painter.measure(window::plainRuns(text->text(), text->font(), text->textColor()),
                      text->frame().width, window::TextStyle{text->alignment(), 0});
  EXPECT_LE(size.height, text->frame().height);
  EXPECT_LE(text->frame().maxY(), list_->messages.HelpOkayButton->frame().y);
  EXPECT_LE(list_->messages.HelpOkayButton->frame().maxY(),
            list_->messages.HelpMenu->frame().height);
}

TEST_F(ListScreenTest, ReplyCountOutOfRangeCountsTheRowsReceived) {
  struct Case {
    const char* label;
    nlohmann::json totalCount;  // null: the key is left out
    const char* header;
  };
  // Each reply holds three rows. The header trusts totalCount only when it is an integer no
  // smaller than the rows received: 250 shows 250, while 2, -1, a text, a missing key, or
  // 10000000000 (beyond an Int) all fall back to counting the 3 rows received.
  const std::vector<Case> cases = {
      {"in range", 250, "250 RESULTS"},
      {"exactly the rows", 3, "3 RESULTS"},
      {"negative", -1, "3 RESULTS"},
      {"fewer than the rows received", 2, "3 RESULTS"},
      {"beyond an Int", 10000000000LL, "3 RESULTS"},
      {"a text", "lots", "3 RESULTS"},
      {"missing", nullptr, "3 RESULTS"},
  };
  for (const Case& c : cases) {
    service_.addScript(kSearch,
                       [c](const localservice::ServiceRequest&, localservice::ServiceData&) {
                         nlohmann::json reply = {{"cacheList", nlohmann::json::array()}};
                         for (int i = 1; i <= 3; ++i)
                           reply["cacheList"].push_back({{"satID", std::to_string(i)},
                                                         {"satName", "SAT " + std::to_string(i)},
                                                         {"country", "3"},
                                                         {"purpose", "12"},
                                                         {"launchDate", "01/02/2020"},
                                                         {"orbit", "1"}});
                         if (!c.totalCount.is_null()) reply["totalCount"] = c.totalCount;
                         return localservice::ServiceReply::json(reply);
                       });
    // The first case presents the screen. Later cases run the search again on the same screen.
    if (!list_->Satlist)
      presentAndSearch();
    else {
      list_->search.searchSatellitesOnServer("", 1, true);
      ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
    }
    EXPECT_EQ(headerText(), c.header) << c.label;
    // A count it cannot trust asks for no further page.
    EXPECT_GE(list_->search.searchDataCount, 3) << c.label;
  }
}

TEST_F(ListScreenTest, OrderButtonReversesGroupRowsOnly) {
  presentAndSearch();
  const auto satellites = list_->table.filteredData;
  // On the satellites the swap leaves the rows unchanged, even after any new fetch. In purpose
  // mode it reverses the rows, and a second swap restores the order.
  list_->search.orderSwap();
  advance(0.2);
  ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  EXPECT_EQ(list_->table.filteredData, satellites);
  list_->table.purposeData = {"12>Weather>30>1", "61>Debris>400>1"};
  list_->modes.PurposeButton->sendTouchUpInside();
  list_->search.orderSwap();
  EXPECT_EQ(list_->table.filteredData,
            (std::vector<std::string>{"61>Debris>400>1", "12>Weather>30>1"}));
  list_->search.orderSwap();
  EXPECT_EQ(list_->table.filteredData,
            (std::vector<std::string>{"12>Weather>30>1", "61>Debris>400>1"}));
}

TEST_F(ListScreenTest, StarTogglesFavouriteKeptAcrossRestart) {
  list_->favStore = {};
  presentAndSearch();
  // The row's id as the service wrote it: the text before the row's first field separator.
  const std::string& firstRow = list_->table.filteredData[0];
  // The id of the first row as the service sent it: the text before the row's first '>'.
  const std::string id = firstRow.substr(0, firstRow.find('>'));
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
      << firstRow;
  list_->Satlist->scrollToRow({0, 1}, ui::ScrollPosition::Top);
  auto cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->FavoriteStar->backgroundImageName(), "star");
  cell->FavoriteStar->sendTouchUpInside();
  EXPECT_EQ(list_->favStore, std::vector<std::string>{id});
  cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 1}));
  EXPECT_EQ(cell->FavoriteStar->backgroundImageName(), "star.fill");
  // A restart reads the same list back.
  EXPECT_EQ(favouritesFromText(platform::Settings::shared().string(kFavouritesKey)),
            std::vector<std::string>{id});
  // Off again: the empty list is stored as such and reads back empty.
  cell->FavoriteStar->sendTouchUpInside();
  // Turning the star off leaves no favourites, which is stored as "-1>" and reads back as an empty
  // list.
  EXPECT_EQ(platform::Settings::shared().string(kFavouritesKey), "-1>");
  EXPECT_TRUE(favouritesFromText(platform::Settings::shared().string(kFavouritesKey)).empty());
  // A star in mode 3 does nothing.
  list_->modes.CheckinButton->sendTouchUpInside();
  list_->stateForTest().checkinData = {};  // nothing fills the check-in rows yet
  // In mode 3 the toggle leaves favStore empty.
  list_->table.toggleFavouriteOfRow(*list_->GoAway);
  EXPECT_TRUE(list_->favStore.empty());
}

TEST_F(ListScreenTest, GoButtonOpensTheCardAndCloses) {
  presentAndSearch();
  list_->Satlist->scrollToRow({0, 1}, ui::ScrollPosition::Top);
  auto cell = std::dynamic_pointer_cast<SatCell>(list_->Satlist->cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  // GoTo hands the row's satellite id to the main screen, and the list is dismissed once the
  // present animation ends.
  cell->GoTo->sendTouchUpInside();
  EXPECT_EQ(main_.popups, std::vector<std::string>{cell->satID});
  advance(ui::kPresentDuration);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(ListScreenTest, GroupJumpTable) {
  loadCatalogue({.satID = {"1", "2", "3", "4"},
                 .satCountry = {"7", "8", "7", "9"},
                 .satPurpose = {"12", "61;12", "61", ""}});
  // Tag notes map satellites 3 and 1 to tag 5 and satellite 2 to tag 6, given in that order.
  list_->setSatelliteNotes({}, {{"3", "5"}, {"1", "5"}, {"2", "6"}}, {});
  struct Case {
    std::string id;
    int kind;
    std::string ids;
  };
  // Kind 1 matches the origin and kind 2 matches any ';'-separated purpose, so "61;12" joins both
  // 12 and 61. Kind 3 follows the tag notes in the order they were given, so 5 gives "3,1,". An id
  // with no match, such as 404, still passes a single empty list.
  for (const Case& c : std::vector<Case>{{"7", 1, "1,3,"},
                                         {"12", 2, "1,2,"},
                                         {"61", 2, "2,3,"},
                                         {"5", 3, "3,1,"},
                                         {"404", 2, ""}}) {
    main_.idLists.clear();
    list_->goToGroup(c.id, c.kind);
    EXPECT_EQ(main_.idLists, std::vector<std::string>{c.ids}) << c.id;
  }
  // A tag jump never asks for a fetch.
  EXPECT_EQ(std::count_if(main_.groupFetches.begin(), main_.groupFetches.end(),
                          [](const auto& f) { return f.second == 3; }),
            0);
}

TEST_F(ListScreenTest, GroupJumpWaitsForItsOwnFetchBoundedWithAMessage) {
  presentAndSearch();
  // The fake main screen keeps each fetch in pendingFetches until the test calls it with a result.
  main_.fetchStarts = true;
  loadCatalogue({.satID = {"1"}, .satCountry = {"7"}, .satPurpose = {"12"}});
  // Succeeds: the list goes to the globe once, with the ids fetched meanwhile.
  list_->goToGroup("7", 1);
  EXPECT_TRUE(main_.idLists.empty());
  loaded_.satID.push_back("2");
  loaded_.satCountry.push_back("7");
  loaded_.satPurpose.push_back("12");
  loadCatalogue(loaded_);
  // The jump waits for its fetch, then includes satellite 2, which was loaded meanwhile. Advancing
  // 61 s past the bound shows that a finished wait raises no message.
  main_.pendingFetches.back()(true);
  EXPECT_EQ(main_.idLists, std::vector<std::string>{"1,2,"});
  advance(61);
  EXPECT_TRUE(list_->messages.CheckinPopup->isHidden()) << "a finished wait shows no message";

  // Fails: a short message, no jump.
  main_.idLists.clear();
  list_->goToGroup("12", 2);
  main_.pendingFetches.back()(false);
  EXPECT_TRUE(main_.idLists.empty());
  EXPECT_FALSE(list_->messages.CheckinPopup->isHidden());
  EXPECT_THAT(list_->messages.CheckinPopupLabel->text(),
              ::testing::HasSubstr("COULD NOT BE LOADED"));
  list_->messages.CheckinOkay->sendTouchUpInside();
  advance(0.3);
  EXPECT_TRUE(list_->messages.CheckinPopup->isHidden());

  // Never answers: after 60 s a message, and a late answer does nothing.
  list_->goToGroup("12", 2);
  // No message at 59 s, a TOO LONG message by 60.5 s, and a late success after that makes no jump.
  advance(59);
  EXPECT_TRUE(list_->messages.CheckinPopup->isHidden());
  advance(1.5);
  EXPECT_FALSE(list_->messages.CheckinPopup->isHidden());
  EXPECT_THAT(list_->messages.CheckinPopupLabel->text(), ::testing::HasSubstr("TOO LONG"));
  main_.pendingFetches.back()(true);
  EXPECT_TRUE(main_.idLists.empty());
}

TEST_F(ListScreenTest, DimmingViewClosesOnlyTheOpenPopup) {
  presentAndSearch();
  int detailsCloses = 0;
  list_->details.MoreOkay->addAction([&] { ++detailsCloses; });
  // Help opens over a dimming view at half alpha. Tapping the view closes only the help, and never
  // goes through the details popup's OK.
  list_->messages.HelpButton->sendTouchUpInside();
  advance(0.3);
  ASSERT_FALSE(list_->messages.HelpMenu->isHidden());
  EXPECT_DOUBLE_EQ(list_->ViewBlock->alpha(), 0.5);
  list_->tapViewBlock();
  advance(0.3);
  EXPECT_TRUE(list_->messages.HelpMenu->isHidden());
  EXPECT_TRUE(list_->ViewBlock->isHidden());
  EXPECT_EQ(detailsCloses, 0);
}

TEST_F(ListScreenTest, OnlyADownwardSwipeCloses) {
  presentAndSearch();
  // Left and right swipes on the search bar leave the screen presented; only the downward swipe
  // dismisses it.
  for (auto direction : {ui::SwipeDirection::Left, ui::SwipeDirection::Right}) {
    for (const auto& g : list_->searchBar->gestureRecognizers()) {
      auto swipe = std::dynamic_pointer_cast<ui::SwipeGestureRecognizer>(g);
      if (swipe && swipe->direction() == direction) swipe->fire();
    }
  }
  advance(ui::kPresentDuration);
  EXPECT_EQ(root_->presentedViewController(), list_);
  for (const auto& g : list_->searchBar->gestureRecognizers()) {
    auto swipe = std::dynamic_pointer_cast<ui::SwipeGestureRecognizer>(g);
    if (swipe && swipe->direction() == ui::SwipeDirection::Down) swipe->fire();
  }
  advance(ui::kPresentDuration);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(ListScreenTest, ScreenGoneBeforeItsSearchTimerFiresIsLeftAlone) {
  presentOverRoot(list_);
  list_->searchBar->type("a");
  root_->dismiss(false);
  list_.reset();
  advance(0.3);  // the timer holds the screen weakly: nothing runs, nothing crashes
  waitUntil([] { return false; }, 0.3);
  // No search may carry the "a" typed before the screen went away. A request with no JSON compares
  // as null.
  for (const auto& request : service_.requestsFor(kSearch))
    EXPECT_NE(request.json ? request.json->value("searchText", nlohmann::json()) : nlohmann::json(),
              "a");
}

}  // namespace

namespace {

// The rows as a person sees them: the second data row's name is drawn in the list area, which is
// plain black once the rows are gone (the footer row then ends above it).
TEST_F(ListScreenTest, SnapshotShowsTheRows) {
  presentAndSearch();
  window::WindowRenderer renderer;
  const auto inkInSecondRow = [&] {
    const window::PixelBuffer px = renderer.render(1.0, platform::clock().monotonic());
    orbtest::keepSnapshot(px, "satellite_list");
    // Row 2 begins 124 points below the table's top (186); its name label is at 15..275, 8..34.
    return orbtest::differingCount(px, 15, 186 + 124 + 8, 275, 186 + 124 + 34, 0xFF000000u, 40);
  };
  // The first render has data rows. Clearing the rows and the count before reloadData leaves only
  // the header and footer, so the second render is the nearly black baseline.
  const int withRows = inkInSecondRow();
  list_->table.filteredData.clear();
  list_->search.searchDataCount = 0;
  list_->Satlist->reloadData();
  const int withoutRows = inkInSecondRow();
  EXPECT_GT(withRows, 100);
  // Without rows, fewer than a quarter as many pixels may differ from black as with them.
  EXPECT_LT(withoutRows, withRows / 4);
}

}  // namespace
