// Links into the app: the value checks, the query items, and the handler's table of links with
// the entry points it calls, in order.
#include <gtest/gtest.h>

#include <memory>

#include "app/QueryParameters.h"
#include "app/SceneDelegate.h"
#include "common/LinkValues.h"
#include "main_screen/RecordingViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnv.h"

namespace {

using orbtest::RecordingViewController;
using Calls = std::vector<std::string>;

// Each case gives an input and what each of the three checks must return, with nullopt meaning
// refused. "1234567890" shows that a NORAD number takes at most nine digits, while an id list
// takes any signed integers. In "12,,abc,-,--3,4.5,-7," the list check keeps "12" and "-7" and
// drops the other entries. A designator passes only as four digits, a dash, three digits and at
// most three letters of either case, so "1998-067ABCD" and "98-067A" are refused.
TEST(LinkValuesTest, FormChecks) {
  struct Case {
    std::string value;
    std::optional<std::string> norad, idList, intldes;
  };
  // One byte past the list limit, so all three checks refuse it, the list check on length alone,
  // since every character is a digit.
  const std::string big(app::kMaxIdListBytes + 1, '1');
  const std::vector<Case> cases = {
      {"25544", "25544", "25544", std::nullopt},
      {"123456789", "123456789", "123456789", std::nullopt},
      {"1234567890", std::nullopt, "1234567890", std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"12a", std::nullopt, std::nullopt, std::nullopt},
      {"-456", std::nullopt, "-456", std::nullopt},
      {"12,45", std::nullopt, "12,45", std::nullopt},
      {"123,-456", std::nullopt, "123,-456", std::nullopt},
      {"12,,abc,-,--3,4.5,-7,", std::nullopt, "12,-7", std::nullopt},
      {"abc", std::nullopt, std::nullopt, std::nullopt},
      {"1998-067A", std::nullopt, std::nullopt, "1998-067A"},
      {"2023-001", std::nullopt, std::nullopt, "2023-001"},
      {"1998-067ABC", std::nullopt, std::nullopt, "1998-067ABC"},
      {"1998-067abc", std::nullopt, std::nullopt, "1998-067abc"},
      // Not a designator's form: each would match a large part of the catalogue.
      {"2", "2", "2", std::nullopt},
      {"1998", "1998", "1998", std::nullopt},
      {"1998-", std::nullopt, std::nullopt, std::nullopt},
      {"1998-06", std::nullopt, std::nullopt, std::nullopt},
      {"98-067A", std::nullopt, std::nullopt, std::nullopt},
      {"19980-067", std::nullopt, std::nullopt, std::nullopt},
      {"1998-0670", std::nullopt, std::nullopt, std::nullopt},
      {"1998-06A", std::nullopt, std::nullopt, std::nullopt},
      {"1998-067A1", std::nullopt, std::nullopt, std::nullopt},
      {"1998-067-A", std::nullopt, std::nullopt, std::nullopt},
      {"1998-067ABCD", std::nullopt, std::nullopt, std::nullopt},
      {"1998-067ABCDE", std::nullopt, std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt, std::nullopt},
      {"A-1", std::nullopt, std::nullopt, std::nullopt},
      {"1998 067", std::nullopt, std::nullopt, std::nullopt},
      {"1998'067", std::nullopt, std::nullopt, std::nullopt},
      {"\xd9\xa3", std::nullopt, std::nullopt, std::nullopt},
      {big, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The trace is cut to forty characters so a failing case with the long input does not fill the
    // output.
    SCOPED_TRACE(c.value.substr(0, 40));
    EXPECT_EQ(app::checkedNorad(c.value), c.norad);
    // A list whose entries are all bad, such as "abc", is refused whole rather than returned
    // empty.
    EXPECT_EQ(app::checkedIdList(c.value), c.idList);
    EXPECT_EQ(app::checkedIntldes(c.value), c.intldes);
  }
  // The largest accepted list: thousands of ids fit.
  std::string many;
  while (many.size() + 6 <= app::kMaxIdListBytes) many += "12345,";
  // The list is built from whole "12345," entries up to the limit, so it ends in a comma, and the
  // check must still accept it. EXPECT_TRUE only looks at whether a value came back, not at what
  // it holds.
  EXPECT_TRUE(app::checkedIdList(many));
}

// Names are matched case-sensitively, and each name's first item wins, so "norad" gives "2", not
// "3". An item with no "=" is present but has no value, and "%2C" comes back decoded as a comma. A
// missing name gives an empty result. No text, or text that does not parse as a link, gives no
// items at all.
TEST(QueryParametersTest, FirstItemOfExactlyThatName) {
  const app::QueryParameters q(std::string("orbelune://open?Norad=1&norad=2&norad=3&ID&x=%2C"));
  EXPECT_EQ(q.firstItem("norad")->value, "2");
  EXPECT_EQ(q.firstItem("Norad")->value, "1");
  EXPECT_EQ(q.firstItem("ID")->value, std::nullopt);
  EXPECT_EQ(q.firstItem("x")->value, ",");
  EXPECT_FALSE(q.firstItem("intldes"));
  EXPECT_TRUE(app::QueryParameters(std::nullopt).queryItems.empty());
  EXPECT_TRUE(app::QueryParameters(std::string("not a link")).queryItems.empty());
}

// Each test starts with the recording controller as the window's root and the sample catalogue
// loaded, so links are acted on at once. The scene delegate is pointed at the window last.
class DeepLinkTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    // The window is reached through ui::window() in every test, so it is reset before a new root
    // is set.
    ui::window().reset();
    main = std::make_shared<RecordingViewController>();
    ui::window().setRootViewController(main);
    main->loadAndWatch();
    main->loadSampleCatalogue();
    scene.window = &ui::window();
  }
  // The window gives up its root before the fixture drops its own pointer, and only then is the
  // clock moved on.
  void TearDown() override {
    ui::window().reset();
    main.reset();
    advance(10);
  }

  std::shared_ptr<RecordingViewController> main;
  app::SceneDelegate scene;
};

// Each case is a link, the calls the recording controller must log in that order, and a console
// fragment. When a name's value fails its check, the name is skipped and the remaining ones still
// run, as in the partly bad ID list, which keeps its good entries.
TEST_F(DeepLinkTest, LinkTable) {
  struct Case {
    std::string url;
    Calls calls;
    std::string consoleLine;  // a fragment the console must hold, when not empty
  };
  // Two bytes over the list limit, which gives the distinct "ignored ID list" line rather than
  // "ignored ID".
  const std::string bigList(app::kMaxIdListBytes + 2, '7');
  // In the third case the designator leads to a fetch, and the fetched ids arrive as a second goto
  // after the one from "ID".
  const std::vector<Case> cases = {
      // "norad" before "ID" before "intldes", whatever the order in the link.
      {"orbelune://open?norad=25544&ID=12,45", {"popup 5", "goto 12,45 0 1"}, ""},
      {"orbelune://open?ID=12,45&norad=25544", {"popup 5", "goto 12,45 0 1"}, ""},
      {"orbelune://open?intldes=2023-001&ID=7&norad=25544",
       {"popup 5", "goto 7 0 1", "fetch intldes 2023-001 main", "goto 12,13,14, 0 1"},
       ""},
      // The first item of a name wins.
      {"orbelune://open?norad=25544&norad=11111", {"popup 5"}, ""},
      // A custom-scheme link and a web link with the same query act alike.
      {"https://orbelune.example/?ID=5,7", {"goto 5,7 0 1"}, ""},
      {"orbelune://open?ID=5,7", {"goto 5,7 0 1"}, ""},
      {"https://orbelune.example/share/x?norad=%32%35%35%34%34", {"popup 5"}, ""},
      // No value, an empty value, a bad value: ignored; the bad ones say so.
      {"orbelune://open?norad", {}, ""},
      {"orbelune://open?norad=", {}, "ignored norad"},
      {"orbelune://open?norad=25544x", {}, "ignored norad"},
      {"orbelune://open?norad=1234567890", {}, "ignored norad"},
      {"orbelune://open?ID=12,drop;table,-45", {"goto 12,-45 0 1"}, "dropped 1 bad ID entry"},
      {"orbelune://open?ID=,,", {}, "ignored ID"},
      {"orbelune://open?ID=" + bigList, {}, "ignored ID list"},
      {"orbelune://open?intldes=", {}, "ignored intldes"},
      {"orbelune://open?intldes=-", {}, "ignored intldes"},
      {"orbelune://open?intldes=2", {}, "ignored intldes"},
      {"orbelune://open?intldes=2023", {}, "ignored intldes"},
      {"orbelune://open?intldes=1998%27%20OR%201", {}, "ignored intldes"},
      // Other items and other texts.
      {"orbelune://open?id=5&NORAD=25544", {}, ""},
      {"orbelune://open", {}, ""},
      {"not a link at all", {}, "not a link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 80));
    // The calls and the console are cleared for each case, so nothing from an earlier case can
    // satisfy a later one.
    main->calls.clear();
    platform::clearConsole();
    scene.handleIncomingUrl(c.url);
    // One second on the manual clock lets queued work, such as the designator fetch, finish before
    // the calls are compared.
    advance(1);
    EXPECT_EQ(main->calls, c.calls);
    // An empty fragment only skips the console check. It does not require the console to be empty.
    if (!c.consoleLine.empty()) {
      EXPECT_TRUE(platform::consoleContains(c.consoleLine));
    }
  }
}

// Two links are refused: one with no window, one whose root is a plain ScreenController. Neither
// reaches the recording controller, which is still alive but no longer the root.
TEST_F(DeepLinkTest, LinksNeedTheMainScreenAsTheWindowsRoot) {
  scene.window = nullptr;
  scene.handleIncomingUrl("orbelune://open?norad=25544");
  ui::window().setRootViewController(std::make_shared<ui::ScreenController>());
  scene.window = &ui::window();
  scene.handleIncomingUrl("orbelune://open?norad=25544&ID=5");
  advance(1);
  EXPECT_EQ(main->calls, Calls{});
  EXPECT_TRUE(platform::consoleContains("the main screen is not up"));
}

// Only the first URL context of a connection or an open is handled, so "11111" and "14" never
// show. An empty context list and a missing activity do nothing. No clock advance is needed,
// because with the catalogue loaded the calls are logged during the handler calls themselves.
TEST_F(DeepLinkTest, ConnectionAndFurtherLinksReachTheHandler) {
  app::ConnectionOptions options;
  options.urlContexts = {"orbelune://open?norad=25544", "orbelune://open?norad=11111"};
  options.userActivities = {std::string("https://orbelune.example/?ID=12")};
  scene.sceneWillConnect(options);
  scene.openURLContexts({"orbelune://open?ID=13", "orbelune://open?ID=14"});
  scene.openURLContexts({});
  scene.continueUserActivity(std::nullopt);
  scene.continueUserActivity(std::string("https://orbelune.example/?ID=15"));
  EXPECT_EQ(main->calls, (Calls{"popup 5", "goto 12 0 1", "goto 13 0 1", "goto 15 0 1"}));
}

// The fresh root has no catalogue, so the link is held even after ten seconds. Once the catalogue
// loads, a quarter second is enough for the held link to run in its usual order.
TEST_F(DeepLinkTest, ColdStartLinkOpensOnceTheCatalogueIsThere) {
  auto fresh = std::make_shared<RecordingViewController>();
  ui::window().setRootViewController(fresh);
  fresh->loadAndWatch();
  app::ConnectionOptions options;
  options.urlContexts = {"orbelune://open?norad=25544&ID=12,45"};
  scene.sceneWillConnect(options);
  advance(10);
  EXPECT_EQ(fresh->calls, Calls{});
  fresh->loadSampleCatalogue();
  advance(0.25);
  EXPECT_EQ(fresh->calls, (Calls{"popup 5", "goto 12,45 0 1"}));
}

}  // namespace
