// The start-up news bundle over the loopback service: the notice shown once per id, the filter
// pages and rules on both list screens, the title ladder and the description and tag lists on
// every screen that reads them, replaced (never doubled) by a later bundle.
#include <atomic>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>

#include "common/Storage.h"
#include "main_screen/session/SessionFixture.h"
#include "tools/local_service/NewsScripts.h"

namespace {

using nlohmann::json;

// Three titles whose marks come as the number 0, the text "100" and the number 300; the ladder
// test expects marks {0, 100, 300}, so a mark given as text is read as a number.
json ladderOfThree() {
  return json::array({
      {{"title", "CADET"}, {"startMark", 0}, {"description", "first"}, {"link", "l0"}},
      {{"title", "SPOTTER"}, {"startMark", "100"}, {"description", "second"}, {"link", "l1"}},
      {{"title", "TRACKER"}, {"startMark", 300}, {"description", "third"}, {"link", "l2"}},
  });
}

// A null id leaves the "id" key out of the notice entirely, which the "missing id" case needs; any
// other value, including the number 17 and the empty string, is stored as given.
json bundleWithNotice(json id) {
  json bundle = {{"TitleCache", ladderOfThree()}};
  json notice = {{"title", "HELLO"}, {"body", "BODY"}};
  if (!id.is_null()) notice["id"] = id;
  bundle["notificationCache"] = notice;
  return bundle;
}

class NewsBundleTest : public orbtest::MainScreenFixture {
 protected:
  // Registers the news scripts on the loopback service with this bundle, so the next fetch serves
  // it.
  void serve(json bundle) { localservice::registerNewsScripts(service_, std::move(bundle)); }
  void serveText(const std::string& text) {
    service_.addScript(localservice::kNewsBundleScript, [text](const auto&, auto&) {
      return localservice::ServiceReply::text(text);
    });
  }
  // Tells "no file" (nullopt) apart from a stored id, so the cases can check that a rejected
  // notice leaves no file behind.
  std::optional<std::string> storedNotice() const {
    return Storage::exists("LastNotification.txt") ? Storage::load("LastNotification.txt")
                                                   : std::nullopt;
  }
  // Deleting the file makes each case start with no remembered id, or only the one it saves
  // itself.
  void forgetNotice() {
    std::filesystem::remove(platform::files::documentsDirectory() + "/LastNotification.txt");
  }
};

TEST_F(NewsBundleTest, TheServiceBundleReachesEveryScreen) {
  startScreen();
  const json sample = localservice::sampleNewsBundle();

  // The notice: shown once, its id kept.
  EXPECT_EQ(vc_->noticesShown, 1);
  // The sample notice's id is kept as the text "1"; later tests rely on this value staying put.
  EXPECT_EQ(storedNotice(), "1");
  EXPECT_EQ(vc_->tutorials().state().notificationCache, sample["notificationCache"]);

  // Article rules and the filter popups of both screens.
  auto& news = *vc_->NewsPageVC;
  auto& list = *vc_->SatListVC;
  ASSERT_EQ(news.state().newsCache.size(), sample["newsCache"].size());
  EXPECT_EQ(news.state().newsCache[2]["titleReplace"], sample["newsCache"][2]["titleReplace"]);
  const json& pages = sample["FilterObjectsCache"];
  // The news and list screens and their two filter popups each hold their own copy of the pages,
  // and all four must equal the bundle's.
  for (const ::json::Document* cache : std::initializer_list<const ::json::Document*>{
           &news.state().FilterObjectsCache, &news.filterView->state().FilterObjectsCache,
           &list.state().FilterObjectsCache, &list.filterView->state().FilterObjectsCache})
    EXPECT_EQ(*cache, pages);
  // Checks the four preset pages are really there, so the equality above compares pages with
  // content.
  for (const char* page : {"presetListDataForNewsSort", "presetListDataForNewsFilter",
                           "presetListDataForSatlistSort", "presetListDataForSatlistFilter"})
    EXPECT_TRUE(pages.contains(page)) << page;
  // The popup's current filter and its default both start as the bundle's default string.
  EXPECT_EQ(news.filterView->state().filterObject, pages["defaultNewsFilterString"]);
  EXPECT_EQ(news.filterView->state().defaultFilterObject, pages["defaultNewsFilterString"]);
  EXPECT_EQ(list.filterView->state().filterObject, pages["defaultSatListFilterString"]);
  EXPECT_EQ(list.filterView->state().defaultFilterObject, pages["defaultSatListFilterString"]);

  // The ladder, ascending, on every screen; the leaderboard without links.
  const size_t titles = sample["TitleCache"].size();
  // At least three titles, so the ordering check and front() test a real ladder.
  ASSERT_GE(titles, 3u);
  EXPECT_TRUE(std::is_sorted(vc_->session().state().TitleStartMark.begin(),
                             vc_->session().state().TitleStartMark.end()));
  EXPECT_EQ(vc_->session().state().TitleString.front(), sample["TitleCache"][0]["title"]);
  // Eleven lists, one entry per title each: a ladder appended twice, or a list left short, changes
  // one of these sizes.
  for (size_t n :
       {vc_->session().state().TitleString.size(), vc_->session().state().TitleStartMark.size(),
        vc_->session().state().TitleDescription.size(), vc_->session().state().TitleLink.size(),
        vc_->SupPageVC->member.state().TitleString.size(),
        vc_->SupPageVC->member.state().TitleStartMark.size(),
        vc_->SupPageVC->member.state().TitleDescription.size(),
        vc_->SupPageVC->member.state().TitleLink.size(), vc_->LeadersVC->state().TitleString.size(),
        vc_->LeadersVC->state().TitleStartMark.size(),
        vc_->LeadersVC->state().TitleDescription.size()})
    EXPECT_EQ(n, titles);

  // Descriptions and tags of the well-known satellites, on both screens.
  EXPECT_EQ(vc_->card().state().satDescriptionHold.front()[0], "1703");
  // One tag entry per entry in the bundle's tag list.
  EXPECT_EQ(vc_->card().state().satTagHold.size(), sample["TagSatsJsonCache"].size());
  EXPECT_EQ(vc_->card().state().satTagTable.front(),
            (std::vector<std::string>{"1", "CREWED STATIONS"}));
  // The list screen holds lists equal to the card's, taken from the same bundle.
  EXPECT_EQ(list.state().satDescriptionHold, vc_->card().state().satDescriptionHold);
  EXPECT_EQ(list.state().satTagHold, vc_->card().state().satTagHold);
  EXPECT_EQ(list.state().satTagTable, vc_->card().state().satTagTable);

  // The same bundle at the next start: nothing shown again, one ladder.
  fetchBundleAgain();
  // The stored id "1" matches the bundle's, so the notice is not counted again.
  EXPECT_EQ(vc_->noticesShown, 1);
  EXPECT_EQ(vc_->session().state().TitleString.size(), titles);
}

// A bundle may be tens of megabytes: it is taken apart where the reply is read, each screen's
// copy made there, and the main queue only moves the pieces into place. A piece copied on the
// main queue would sit at another address than the one handed in.
TEST_F(NewsBundleTest, ApplyingABundleMovesEveryPieceIntoPlaceWithoutACopy) {
  // Builds its own small bundle so every piece can be traced by address.
  startScreen();
  // Each text is 200 characters long, so the string's characters live outside the string object; a
  // short string kept inline would change address on a move too, and the check could not tell a
  // move from a copy.
  auto text = [](const std::string& mark) { return mark + std::string(200, '.'); };
  json filters = {{"presetListDataForNewsSort", text("pages")},
                  {"defaultNewsFilterString", {{"sort", text("news default")}}},
                  {"defaultSatListFilterString", {{"sort", text("list default")}}}};
  // The notice id "-1" means nothing is shown, yet the notice is still kept in the tutorials'
  // state, as the last check confirms.
  const json bundle = {
      {"notificationCache", {{"id", "-1"}, {"title", text("notice")}}},
      {"newsCache", json::array({{{"titleReplace", text("rule")}}})},
      {"FilterObjectsCache", filters},
      {"TitleCache", json::array({{{"title", text("title")}, {"startMark", 0}}})},
      {"SatDescriptionJsonCache", json::array({{{"satid", "25544"}, {"description", text("d")}}})},
  };
  // The bundle is dumped and parsed again, then split into per-screen pieces here, before the main
  // screen receives anything.
  NewsBundle pieces = newsBundleOf(::json::Document::parse(bundle.dump()));

  // Returns where a string member's characters sit; `template` is needed because the object's type
  // is a generic lambda parameter.
  auto at = [](const auto& object, const char* key) {
    return object.at(key).template get_ref<const std::string&>().data();
  };
  const std::string page = "presetListDataForNewsSort";
  auto& news = *vc_->NewsPageVC;
  auto& list = *vc_->SatListVC;
  // Pairs the address of a piece as handed in with a function that reads where its holder keeps
  // it, called only after the pieces are applied.
  struct Piece {
    const char* name;
    const char* handedIn;
    std::function<const char*()> kept;
  };
  // Fifteen places; a description is a [satid, text] pair, so index 1 is its text.
  const std::vector<Piece> places = {
      {"notice", at(pieces.notice, "title"),
       [&] { return at(vc_->tutorials().state().notificationCache, "title"); }},
      {"article rule", at(pieces.articleRules.at(0), "titleReplace"),
       [&] { return at(news.state().newsCache.at(0), "titleReplace"); }},
      {"news pages", at(pieces.newsFilters.pages, page.c_str()),
       [&] { return at(news.state().FilterObjectsCache, page.c_str()); }},
      {"news popup pages", at(pieces.newsFilters.popupPages, page.c_str()),
       [&] { return at(news.filterView->state().FilterObjectsCache, page.c_str()); }},
      {"news filter", at(pieces.newsFilters.filter, "sort"),
       [&] { return at(news.filterView->state().filterObject, "sort"); }},
      {"news default filter", at(pieces.newsFilters.defaultFilter, "sort"),
       [&] { return at(news.filterView->state().defaultFilterObject, "sort"); }},
      {"list pages", at(pieces.listFilters.pages, page.c_str()),
       [&] { return at(list.state().FilterObjectsCache, page.c_str()); }},
      {"list popup pages", at(pieces.listFilters.popupPages, page.c_str()),
       [&] { return at(list.filterView->state().FilterObjectsCache, page.c_str()); }},
      {"list filter", at(pieces.listFilters.filter, "sort"),
       [&] { return at(list.filterView->state().filterObject, "sort"); }},
      {"list default filter", at(pieces.listFilters.defaultFilter, "sort"),
       [&] { return at(list.filterView->state().defaultFilterObject, "sort"); }},
      {"session title", pieces.titles.titles.at(0).data(),
       [&] { return vc_->session().state().TitleString.at(0).data(); }},
      {"account page title", pieces.accountTitles.titles.at(0).data(),
       [&] { return vc_->SupPageVC->member.state().TitleString.at(0).data(); }},
      {"leaderboard title", pieces.leaderboardTitles.titles.at(0).data(),
       [&] { return vc_->LeadersVC->state().TitleString.at(0).data(); }},
      {"card description", pieces.cardNotes.descriptions.at(0).at(1).data(),
       [&] { return vc_->card().state().satDescriptionHold.at(0).at(1).data(); }},
      {"list description", pieces.listNotes.descriptions.at(0).at(1).data(),
       [&] { return list.state().satDescriptionHold.at(0).at(1).data(); }},
  };
  // Every holder has a copy of its own.
  std::set<const char*> distinct;
  // If two holders shared one buffer, the address check could not show that each got its own;
  // fifteen distinct addresses rule that out.
  for (const Piece& piece : places) distinct.insert(piece.handedIn);
  EXPECT_EQ(distinct.size(), places.size());

  // The pieces are moved in, and each kept address must equal the one handed in, so no piece was
  // copied on the way.
  vc_->session().applyNewsBundle(std::move(pieces));
  for (const Piece& piece : places) EXPECT_EQ(piece.kept(), piece.handedIn) << piece.name;
  EXPECT_EQ(list.state().FilterObjectsCache, filters);
  EXPECT_EQ(vc_->tutorials().state().notificationCache["title"], text("notice"));
}

TEST_F(NewsBundleTest, ANoticeIsShownOncePerIdAndNeverBlank) {
  startScreen();
  struct Case {
    const char* name;
    std::optional<std::string> stored;  // "LastNotification.txt" before the bundle
    json id;                            // null: no "id" key
    bool shown;
    std::optional<std::string> storedAfter;
  };
  // The stored id is compared as text, so the number 17 matches "17"; a new id shows the notice
  // and replaces the stored one; "-1", a missing id and an empty id never show and leave the
  // stored value, or its absence, unchanged.
  const Case cases[] = {
      {"first notice", std::nullopt, "17", true, "17"},
      {"same id", "17", "17", false, "17"},
      {"number equals its text", "17", 17, false, "17"},
      {"new id", "17", 18, true, "18"},
      {"-1 is no notice", "17", "-1", false, "17"},
      {"-1 with nothing stored", std::nullopt, "-1", false, std::nullopt},
      {"missing id", "17", nullptr, false, "17"},
      {"empty id", "17", "", false, "17"},
  };
  for (const Case& c : cases) {
    // Each case starts with no file, then saves its own stored id if it has one.
    forgetNotice();
    if (c.stored) Storage::save(*c.stored, "LastNotification.txt");
    vc_->noticesShown = 0;
    serve(bundleWithNotice(c.id));
    fetchBundleAgain();
    EXPECT_EQ(vc_->noticesShown, c.shown ? 1 : 0) << c.name;
    EXPECT_EQ(storedNotice(), c.storedAfter) << c.name;
    // Whatever happens to the notice, the ladder of three is applied and replaces the previous
    // one.
    EXPECT_EQ(vc_->session().state().TitleString.size(), 3u) << c.name;
  }
}

TEST_F(NewsBundleTest, AnErrorPageOrABrokenReplyKeepsTheBundleInForce) {
  startScreen();
  // Snapshots of every piece the sample bundle put in place, to compare after each bad reply.
  const auto ladder = vc_->session().state().TitleString;
  const auto descriptions = vc_->card().state().satDescriptionHold;
  const auto tags = vc_->SatListVC->state().satTagTable;
  const auto rules = vc_->NewsPageVC->state().newsCache;
  const auto pages = vc_->NewsPageVC->state().FilterObjectsCache;
  const auto listFilter = vc_->SatListVC->filterView->state().filterObject;
  const auto notice = vc_->tutorials().state().notificationCache;
  ASSERT_FALSE(ladder.empty());
  ASSERT_FALSE(rules.empty());
  const std::string whole = localservice::sampleNewsBundle().dump();
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  // A non-200 status even with a whole bundle, an HTML page sent as 200, half a bundle, an empty
  // body and a top-level array: each must be rejected as a whole.
  const Case cases[] = {
      {"an error page", 503, "<html>Service Unavailable</html>"},
      {"an error status with a bundle", 500, whole},
      {"a page as a 200", 200, "<html>Service Unavailable</html>"},
      {"a cut-off bundle", 200, whole.substr(0, whole.size() / 2)},
      {"an empty reply", 200, ""},
      {"an array", 200, "[1,2,3]"},
  };
  for (const Case& c : cases) {
    // The lambda keeps its own copy of the case, so the reply's body stays valid after the loop
    // moves on.
    service_.addScript(localservice::kNewsBundleScript, [c](const auto&, auto&) {
      localservice::ServiceReply reply = localservice::ServiceReply::text(c.body);
      reply.status = c.status;
      return reply;
    });
    vc_->noticesShown = 0;
    platform::clearConsole();
    fetchBundleAgain();
    // Each rejection leaves a console line with this prefix, and the stored id stays at the
    // start's "1".
    EXPECT_TRUE(platform::consoleContains("news bundle: ")) << c.name;
    EXPECT_EQ(vc_->noticesShown, 0) << c.name;
    EXPECT_EQ(storedNotice(), "1") << c.name;
    EXPECT_EQ(vc_->session().state().TitleString, ladder) << c.name;
    EXPECT_EQ(vc_->LeadersVC->state().TitleString, ladder) << c.name;
    EXPECT_EQ(vc_->card().state().satDescriptionHold, descriptions) << c.name;
    EXPECT_EQ(vc_->SatListVC->state().satTagTable, tags) << c.name;
    EXPECT_EQ(vc_->NewsPageVC->state().newsCache, rules) << c.name;
    EXPECT_EQ(vc_->NewsPageVC->state().FilterObjectsCache, pages) << c.name;
    EXPECT_EQ(vc_->SatListVC->filterView->state().filterObject, listFilter) << c.name;
    EXPECT_EQ(vc_->tutorials().state().notificationCache, notice) << c.name;
  }
  // A whole bundle after them is applied again.
  serve(bundleWithNotice("-1"));
  fetchBundleAgain();
  EXPECT_EQ(vc_->session().state().TitleString,
            (std::vector<std::string>{"CADET", "SPOTTER", "TRACKER"}));
}

// The connection is dropped instead of answered: only an "error: " line appears, and the notice
// count from the start stays at 1 since it is not reset here.
TEST_F(NewsBundleTest, ATransportErrorLeavesEverythingAsItWas) {
  startScreen();
  const auto ladder = vc_->session().state().TitleString;
  const auto tags = vc_->card().state().satTagHold;
  const auto pages = vc_->SatListVC->state().FilterObjectsCache;
  service_.dropConnection(localservice::kNewsBundleScript);
  platform::clearConsole();
  fetchBundleAgain();
  EXPECT_TRUE(platform::consoleContains("error: "));
  EXPECT_EQ(vc_->session().state().TitleString, ladder);
  EXPECT_EQ(vc_->card().state().satTagHold, tags);
  EXPECT_EQ(vc_->SatListVC->state().FilterObjectsCache, pages);
  EXPECT_EQ(vc_->noticesShown, 1);
}

TEST_F(NewsBundleTest, ALadderOfThreeInEveryScreenInOrder) {
  // Served before start-up, so the start's own fetch takes this bundle, and its id "-1" shows no
  // notice.
  serve(bundleWithNotice("-1"));
  startScreen();
  EXPECT_EQ(vc_->noticesShown, 0);
  const std::vector<std::string> names = {"CADET", "SPOTTER", "TRACKER"};
  const std::vector<std::string> descriptions = {"first", "second", "third"};
  const std::vector<int64_t> marks = {0, 100, 300};
  EXPECT_EQ(vc_->session().state().TitleString, names);
  // The mark "100" given as text arrives as the number 100.
  EXPECT_EQ(vc_->session().state().TitleStartMark, (std::vector<int64_t>{0, 100, 300}));
  EXPECT_EQ(vc_->session().state().TitleDescription, descriptions);
  EXPECT_EQ(vc_->session().state().TitleLink, (std::vector<std::string>{"l0", "l1", "l2"}));
  EXPECT_EQ(vc_->SupPageVC->member.state().TitleString, names);
  EXPECT_EQ(vc_->SupPageVC->member.state().TitleStartMark, marks);
  EXPECT_EQ(vc_->SupPageVC->member.state().TitleDescription, descriptions);
  // The account page's links are the session's, one per title.
  EXPECT_EQ(vc_->SupPageVC->member.state().TitleLink, vc_->session().state().TitleLink);
  EXPECT_EQ(vc_->LeadersVC->state().TitleString, names);
  EXPECT_EQ(vc_->LeadersVC->state().TitleStartMark, marks);
  EXPECT_EQ(vc_->LeadersVC->state().TitleDescription, descriptions);
}

TEST_F(NewsBundleTest, ARetryAndALateFirstReplyStillGiveOneLadderAndOneTagList) {
  startScreen();
  // Every reply carries a new notice, so each one that is applied shows once.
  auto served = std::make_shared<std::atomic<int>>(0);
  service_.addScript(localservice::kNewsBundleScript, [served](const auto&, auto&) {
    // Ids 20, 21 and so on, so each reply that is applied is new and shows once.
    json bundle = bundleWithNotice(std::to_string(20 + (*served)++));
    bundle["TagSatsJsonCache"] = json::array({{{"satid", "1703"}, {"tag", "1"}}});
    // Two descriptions of one satellite, A before B, to check their order is kept.
    bundle["SatDescriptionJsonCache"] = json::array(
        {{{"satid", "1703"}, {"description", "A"}}, {{"satid", "1703"}, {"description", "B"}}});
    return localservice::ServiceReply::json(bundle);
  });

  // A slow request of one start and the retry's request: both replies land.
  vc_->noticesShown = 0;
  // Held requests wait at the service, so both are in flight together before either reply lands.
  service_.hold(localservice::kNewsBundleScript);
  sendBundleRequest();
  sendBundleRequest();
  // Releasing before both are held could let the first reply land before the second request is
  // sent.
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(localservice::kNewsBundleScript) == 2; }));
  service_.release(localservice::kNewsBundleScript);
  // Two notices shown prove both held replies were applied in full, not dropped.
  ASSERT_TRUE(waitUntil([&] { return vc_->bundleReplies == 3 && vc_->noticesShown == 2; }));

  // After two applications each list still holds one ladder and one tag entry: a later bundle
  // replaces, never adds.
  EXPECT_EQ(vc_->session().state().TitleString.size(), 3u);
  EXPECT_EQ(vc_->SupPageVC->member.state().TitleLink.size(), 3u);
  EXPECT_EQ(vc_->LeadersVC->state().TitleStartMark.size(), 3u);
  EXPECT_EQ(vc_->card().state().satTagHold.size(), 1u);
  EXPECT_EQ(vc_->SatListVC->state().satTagHold.size(), 1u);
  // Reply order kept: the first description of a satellite comes first.
  EXPECT_EQ(vc_->card().state().satDescriptionHold,
            (std::vector<std::vector<std::string>>{{"1703", "A"}, {"1703", "B"}}));
}

}  // namespace
