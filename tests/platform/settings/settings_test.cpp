// The user-defaults store: registered defaults, typed values across a reload, conversions,
// damaged files, failed saves and writes from several threads.
#include "platform/settings/Settings.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/json/Json.h"
#include "platform/json/JsonFile.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::Settings;

class SettingsTest : public orbtest::ManualTimeTest {
 protected:
  Settings& settings() { return Settings::shared(); }
  std::string settingsPath() { return (fs::path(dataDir_) / "settings.json").string(); }
  json::Reader storedFile() {
    return json::Reader::parse(platform::files::readFile(settingsPath()).value_or(""));
  }
  void writeRaw(const std::string& bytes) {
    std::ofstream(settingsPath(), std::ios::binary) << bytes;
  }
};

TEST_F(SettingsTest, RegisteredDefaultsAnswerReadsButAreNotStored) {
  settings().registerDefaults(
      {{"ShowAllUnderDaysOld", 60}, {"ShowAllGEO", true}, {"ShowAllLEO", false}});
  EXPECT_EQ(settings().integer("ShowAllUnderDaysOld"), 60);
  EXPECT_TRUE(settings().boolean("ShowAllGEO"));
  EXPECT_TRUE(settings().isSet("ShowAllLEO"));
  EXPECT_FALSE(settings().isSet("ShowAllEEO"));
  EXPECT_FALSE(settings().boolean("ShowAllEEO"));
  EXPECT_FALSE(settings().string("myFavs").has_value());

  settings().setInteger("ShowAllUnderDaysOld", 30);
  settings().setBool("ShowAllEEO", true);
  EXPECT_EQ(settings().integer("ShowAllUnderDaysOld"), 30);
  EXPECT_EQ(storedFile().keys(), (std::vector<std::string>{"ShowAllUnderDaysOld", "ShowAllEEO"}));

  // Removing a written key lets the registered value answer again.
  settings().remove("ShowAllUnderDaysOld");
  EXPECT_EQ(settings().integer("ShowAllUnderDaysOld"), 60);
  EXPECT_EQ(storedFile().keys(), (std::vector<std::string>{"ShowAllEEO"}));

  // Registered values live in memory only: a reload keeps them, a new data directory does not.
  settings().reload();
  EXPECT_TRUE(settings().boolean("ShowAllGEO"));
  platform::files::setDataDirectory(platform::files::makeTemporaryDirectory("orbelune-test"));
  EXPECT_FALSE(settings().isSet("ShowAllGEO"));
  EXPECT_FALSE(settings().isSet("ShowAllEEO"));
}

TEST_F(SettingsTest, TypedValuesSurviveAReload) {
  settings().setBool("inAR", true);
  settings().setInteger("MapType", 1);
  settings().setInteger("big", -9007199254740993);
  settings().setDouble("lat", 51.5074);
  settings().setDouble("tiny", 1e-300);
  settings().setString("myFavs", "25544>2401>");
  settings().setString("name", "Vostok \u2014 \xe6\x97\xa5");
  settings().setObject("list", json::Document::array({"a", "b"}));
  settings().reload();
  EXPECT_TRUE(settings().boolean("inAR"));
  EXPECT_EQ(settings().integer("MapType"), 1);
  EXPECT_EQ(settings().integer("big"), -9007199254740993);
  EXPECT_EQ(settings().number("lat"), 51.5074);
  EXPECT_EQ(settings().number("tiny"), 1e-300);
  EXPECT_EQ(settings().string("myFavs"), "25544>2401>");
  EXPECT_EQ(settings().string("name"), "Vostok \u2014 \xe6\x97\xa5");
  EXPECT_EQ(settings().object("list"), json::Document::array({"a", "b"}));
}

TEST_F(SettingsTest, ReadsOfAnotherTypeConvertAsThePhoneDoes) {
  settings().setBool("flag", true);
  settings().setBool("off", false);
  settings().setInteger("zero", 0);
  settings().setInteger("seven", 7);
  settings().setDouble("whole", 60.0);
  settings().setDouble("fraction", 2.75);
  settings().setString("digits", "12");
  settings().setString("decimal", "12.5");
  settings().setString("yes", "YES");
  settings().setString("words", "hello");
  settings().setObject("list", json::Document::array({1}));
  struct Row {
    const char* key;
    bool boolean;
    int64_t integer;
    double number;
    std::optional<std::string> string;
  };
  const Row rows[] = {
      {"flag", true, 1, 1.0, "1"},           {"off", false, 0, 0.0, "0"},
      {"zero", false, 0, 0.0, "0"},          {"seven", true, 7, 7.0, "7"},
      {"whole", true, 60, 60.0, "60"},       {"fraction", true, 2, 2.75, "2.75"},
      {"digits", false, 12, 12.0, "12"},     {"decimal", false, 0, 12.5, "12.5"},
      {"yes", true, 0, 0.0, "YES"},          {"words", false, 0, 0.0, "hello"},
      {"list", false, 0, 0.0, std::nullopt}, {"absent", false, 0, 0.0, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(settings().boolean(row.key), row.boolean);
    EXPECT_EQ(settings().integer(row.key), row.integer);
    EXPECT_EQ(settings().number(row.key), row.number);
    EXPECT_EQ(settings().string(row.key), row.string);
  }
}

TEST_F(SettingsTest, ADamagedFileWithoutAGoodPreviousCopyStartsFromDefaults) {
  struct Case {
    std::string bytes;
    std::string previous;  // empty: no previous copy
    std::string problem;
  };
  const Case cases[] = {
      {"{\"inAR\": tru", "", "settings.json: damaged at byte 12"},
      {"[1, 2, 3]", "", "settings.json: not a JSON object (at byte 0)"},
      {"\"text\"", "", "settings.json: not a JSON object (at byte 0)"},
      {"", "", "settings.json: damaged at byte 0"},
      {"{\"inAR\": 1,}", "{\"inAR\":", "settings.json: damaged at byte 11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    platform::files::setDataDirectory(platform::files::makeTemporaryDirectory("orbelune-test"));
    dataDir_ = platform::files::dataDirectory();
    platform::clearConsole();
    writeRaw(c.bytes);
    if (!c.previous.empty())
      std::ofstream(settingsPath() + ".previous", std::ios::binary) << c.previous;
    settings().reload();
    settings().registerDefaults({{"ShowAllGEO", true}});

    EXPECT_TRUE(settings().boolean("ShowAllGEO"));
    EXPECT_FALSE(settings().isSet("inAR"));
    // One line: the file, what is wrong and where, and what the app did; never the bytes.
    const auto lines = platform::consoleLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("error: " + c.problem + "; moved it to settings.json.damaged-", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find("start from the defaults"), std::string::npos) << lines[0];
    if (!c.bytes.empty()) {
      EXPECT_EQ(lines[0].find(c.bytes), std::string::npos) << lines[0];
    }
    // The damaged bytes are kept beside it for a person to look at.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dataDir_))
      if (entry.path().filename().string().starts_with("settings.json.damaged-"))
        aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(platform::files::readFile(aside[0].string()), c.bytes);
    EXPECT_FALSE(fs::exists(settingsPath()));

    settings().setBool("inAR", false);
    EXPECT_EQ(storedFile().keys(), (std::vector<std::string>{"inAR"}));
  }
}

TEST_F(SettingsTest, ADamagedFileBringsBackThePreviousGoodCopy) {
  settings().setString("myFavs", "25544>20580>");
  settings().setBool("tutorialComplete", true);
  settings().setInteger("MapType", 1);
  // The last save's file is damaged (a crash of the disk, a person's edit).
  writeRaw("{\"myFavs\": \"25544>\", \"tutorialComplete\": tr");
  settings().reload();

  EXPECT_EQ(settings().string("myFavs"), "25544>20580>");
  EXPECT_TRUE(settings().boolean("tutorialComplete"));
  // The copy is the file as it was before the last save.
  EXPECT_FALSE(settings().isSet("MapType"));
  const auto lines = platform::consoleLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("settings.json: damaged at byte "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("went back to the previous settings (settings.json.previous)"),
            std::string::npos)
      << lines[0];

  // The recovered values are back in the file's place for the next start.
  EXPECT_EQ(storedFile()["myFavs"].text(), "25544>20580>");
  // Saving again goes on from the recovered values.
  settings().setInteger("MapType", 1);
  settings().reload();
  EXPECT_EQ(settings().string("myFavs"), "25544>20580>");
  EXPECT_EQ(settings().integer("MapType"), 1);
}

// What no save of the app writes: a file nested too deep to copy or write out, one larger than
// any settings file, a link to an endless device, a pipe. Each is left unread (a pipe without
// waiting for a writer), moved aside, and the previous copy is used; the app saves on from it.
TEST_F(SettingsTest, WhatNoSaveWritesIsMovedAsideAndThePreviousCopyUsed) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string problem;
  };
  const Case cases[] = {
      {"60,000 levels of valid JSON",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary)
             << "{\"a\":" << std::string(60000, '[') << std::string(60000, ']') << "}";
       },
       "settings.json: nested deeper than 256 levels"},
      {"larger than any settings file",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << "{}";
         fs::resize_file(path, json::kMaxObjectFileBytes + 1);
       },
       "settings.json: larger than " + std::to_string(json::kMaxObjectFileBytes) + " bytes"},
      {"a link to /dev/zero",
       [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
       "settings.json: not a regular file"},
      {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "settings.json: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::files::setDataDirectory(platform::files::makeTemporaryDirectory("orbelune-test"));
    dataDir_ = platform::files::dataDirectory();
    std::ofstream(settingsPath() + ".previous") << R"({"myFavs": "25544>"})";
    c.make(settingsPath());
    platform::clearConsole();
    settings().reload();

    EXPECT_EQ(settings().string("myFavs"), "25544>");
    const auto lines = platform::consoleLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("error: " + c.problem + "; moved it to settings.json.damaged-", 0), 0u)
        << lines[0];
    size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(dataDir_))
      if (entry.path().filename().string().starts_with("settings.json.damaged-")) ++aside;
    EXPECT_EQ(aside, 1u);
    // Saving writes the values out whole (a value nested 60,000 deep would overflow the stack).
    settings().setBool("inAR", true);
    EXPECT_TRUE(fs::is_regular_file(settingsPath()));
    EXPECT_EQ(storedFile().keys(), (std::vector<std::string>{"myFavs", "inAR"}));
  }
}

TEST_F(SettingsTest, EachSaveKeepsTheFileItReplaces) {
  settings().setInteger("MapType", 1);
  EXPECT_FALSE(fs::exists(settingsPath() + ".previous"));
  settings().setInteger("MapType", 2);
  settings().setInteger("MapType", 3);
  const auto previous =
      json::Reader::parse(platform::files::readFile(settingsPath() + ".previous").value_or(""));
  EXPECT_EQ(previous["MapType"].integer(), 2);
  EXPECT_EQ(storedFile()["MapType"].integer(), 3);
}

// A directory where the previous copy goes (made by hand, or left by another program) does not
// stop the saves: it is moved aside as a damaged file is, and the line names it, not the
// settings file.
TEST_F(SettingsTest, ADirectoryInThePreviousCopysPlaceIsMovedAsideAndTheSavesGoOn) {
  settings().setInteger("MapType", 1);
  fs::create_directories(fs::path(settingsPath() + ".previous") / "kept");

  settings().setInteger("MapType", 2);
  settings().setString("myFavs", "25544>");
  EXPECT_TRUE(settings().synchronize());
  const auto lines = platform::consoleLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("error: settings.json.previous: Is a directory; moved it to "
                           "settings.json.previous.damaged-",
                           0),
            0u)
      << lines[0];
  settings().reload();
  EXPECT_EQ(settings().integer("MapType"), 2);
  EXPECT_EQ(settings().string("myFavs"), "25544>");
  const auto previous =
      json::Reader::parse(platform::files::readFile(settingsPath() + ".previous").value_or(""));
  EXPECT_EQ(previous["MapType"].integer(), 2);
  // The directory is kept, with what it held, under the damaged name.
  size_t aside = 0;
  for (const auto& entry : fs::directory_iterator(dataDir_))
    if (entry.path().filename().string().starts_with("settings.json.previous.damaged-") &&
        fs::is_directory(entry.path() / "kept"))
      ++aside;
  EXPECT_EQ(aside, 1u);
}

TEST_F(SettingsTest, AFailedSaveKeepsTheValueAndIsRetried) {
  settings().setInteger("MapType", 0);
  // A directory in the file's place makes the rename over it fail.
  fs::remove(settingsPath());
  fs::create_directories(fs::path(settingsPath()) / "blocker");

  settings().setInteger("MapType", 1);
  EXPECT_TRUE(platform::consoleContains(
      "error: settings.json: Operation not permitted (the settings were not saved; "));
  EXPECT_EQ(settings().integer("MapType"), 1);
  EXPECT_FALSE(settings().synchronize());

  fs::remove_all(settingsPath());
  EXPECT_TRUE(settings().synchronize());
  EXPECT_EQ(storedFile()["MapType"].integer(), 1);
  // Nothing but the settings file is left behind by the atomic writes.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dataDir_))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"settings.json"}));
}

TEST_F(SettingsTest, WritesFromSeveralThreadsAreAllKept) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 25; ++i)
        Settings::shared().setInteger("key" + std::to_string(t * 100 + i), t * 100 + i);
    });
  for (auto& thread : threads) thread.join();
  settings().reload();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 25; ++i)
      ASSERT_EQ(settings().integer("key" + std::to_string(t * 100 + i)), t * 100 + i);
  EXPECT_EQ(storedFile().size(), 100u);
}

}  // namespace
