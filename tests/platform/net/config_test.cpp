// Outside addresses: defaults, command-line options and environment variables.
#include "platform/system/Config.h"

#include <cstdlib>

#include "support/TestEnv.h"

namespace {

using platform::Config;

// Config values are process-wide; SetUp clears the three address variables and resets Config so
// each test starts from the defaults.
class ConfigTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    for (const char* name : {"ORB_SERVICE_URL", "ORB_NEWS_SERVICE_URL", "ORB_WEB_ADDRESS"}) {
      unsetenv(name);
    }
    Config::reset();
  }
  void TearDown() override {
    unsetenv("ORB_SERVICE_URL");
    unsetenv("ORB_NEWS_SERVICE_URL");
    Config::reset();
  }

  // Passes the vector as argc and argv; its data stays alive for the whole call because the vector
  // is the parameter.
  std::vector<std::string> apply(std::vector<const char*> args) {
    return Config::applyArguments(static_cast<int>(args.size()), args.data());
  }
};

TEST_F(ConfigTest, DefaultsPointAtTheLoopbackService) {
  EXPECT_EQ(Config::serviceUrl("appSats8-19-2023.php"),
            "http://127.0.0.1:8631/appSats8-19-2023.php");
  EXPECT_EQ(Config::serviceUrl("resources/app/title3.jpg"),
            "http://127.0.0.1:8631/resources/app/title3.jpg");
  EXPECT_EQ(Config::newsUrl("/v4/articles"), "http://127.0.0.1:8631/news/v4/articles");
  // Map type 1 selects the street template; every other value tried, including 0, 2 and -1, gives
  // imagery.
  EXPECT_NE(Config::tileTemplate(1).find("World_Street_Map/MapServer/tile/{z}/{y}/{x}"),
            std::string::npos);
  for (int mapType : {0, 2, -1}) {
    EXPECT_NE(Config::tileTemplate(mapType).find("World_Imagery/MapServer/tile/{z}/{y}/{x}"),
              std::string::npos);
  }
  // The default web address carries no trailing slash.
  EXPECT_EQ(Config::webAddress().back() != '/', true);
  // makerPage appends the given path to makerSite as it stands, so the path brings its own leading
  // slash.
  EXPECT_EQ(Config::makerPage("/olfaq"), Config::values().makerSite + "/olfaq");
}

TEST_F(ConfigTest, OptionsAreConsumedAndTheRestReturnedInOrder) {
  // Both the separated form and the "=" form are consumed; options Config does not know, such as
  // --run-for and --data-dir, pass through together with their values.
  auto rest = apply({"orbelune", "--run-for", "5", "--service", "http://127.0.0.1:9000",
                     "--web-address=https://orbelune.example/", "--data-dir", "/tmp/x"});
  EXPECT_EQ(rest, (std::vector<std::string>{"orbelune", "--run-for", "5", "--data-dir", "/tmp/x"}));
  // One slash between base and script whether the base brings its own or not.
  EXPECT_EQ(Config::serviceUrl("appCats11-14-2021.php"),
            "http://127.0.0.1:9000/appCats11-14-2021.php");
  // The news service follows the web service unless it is set itself.
  EXPECT_EQ(Config::newsUrl("/v4/articles"), "http://127.0.0.1:9000/news/v4/articles");
  EXPECT_EQ(Config::webAddress(), "https://orbelune.example");

  apply({"orbelune", "--news-service", "https://news.example/api/"});
  EXPECT_EQ(Config::newsUrl("/v4/articles"), "https://news.example/api/v4/articles");
}

TEST_F(ConfigTest, UnusableValuesAreRefusedWithAMessageAndTheOldValueKept) {
  const std::string before = Config::serviceUrl("x.php");
  // A file address, a tile template without placeholders and plain text are each refused, yet
  // every option and its value are still removed from the arguments.
  auto rest = apply({"orbelune", "--service", "file:///etc/", "--street-tiles",
                     "https://tiles.example/tile.png", "--imagery-tiles", "not a url"});
  EXPECT_EQ(rest, (std::vector<std::string>{"orbelune"}));
  EXPECT_EQ(Config::serviceUrl("x.php"), before);
  // The refused street template left the default in place, which still holds {z}.
  EXPECT_NE(Config::tileTemplate(1).find("{z}"), std::string::npos);
  EXPECT_TRUE(platform::consoleContains("error: --service: not a usable address"));
  EXPECT_TRUE(platform::consoleContains("error: --street-tiles"));
  EXPECT_TRUE(platform::consoleContains("error: --imagery-tiles"));

  platform::clearConsole();
  // "--service" as the last argument has no value: it is consumed and reported, not kept.
  rest = apply({"orbelune", "--service"});
  EXPECT_EQ(rest, (std::vector<std::string>{"orbelune"}));
  EXPECT_TRUE(platform::consoleContains("error: --service needs an address"));
}

TEST_F(ConfigTest, EnvironmentSetsValuesAndTheCommandLineWins) {
  // Environment variables are read when arguments are applied, so an apply with only the program
  // name picks them up.
  setenv("ORB_SERVICE_URL", "https://service.example/php", 1);
  setenv("ORB_NEWS_SERVICE_URL", "https://news.example", 1);
  apply({"orbelune"});
  EXPECT_EQ(Config::serviceUrl("appPals.php"), "https://service.example/php/appPals.php");
  EXPECT_EQ(Config::newsUrl("/v4/articles"), "https://news.example/v4/articles");

  // A later command-line value replaces the environment's, with the trailing slash again joined as
  // one.
  apply({"orbelune", "--service=http://127.0.0.1:8700/"});
  EXPECT_EQ(Config::serviceUrl("appPals.php"), "http://127.0.0.1:8700/appPals.php");
}

}  // namespace
