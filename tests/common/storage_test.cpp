// Storage: round trips, overwrite, missing and foreign files, and failed writes that must keep
// the old content.
#include "common/Storage.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own data directory, and the file counts below rely on the documents directory
// starting empty.
class StorageTest : public orbtest::ManualTimeTest {
 protected:
  std::string documentsPath(const std::string& name) {
    return (fs::path(platform::files::documentsDirectory()) / name).string();
  }
  // Puts exact bytes on disk without Storage; binary mode avoids newline translation, and the
  // temporary stream closes at the end of the statement, so the file is complete before the next
  // line reads it.
  void writeRaw(const std::string& name, const std::string& bytes) {
    std::ofstream(documentsPath(name), std::ios::binary) << bytes;
  }
};

TEST_F(StorageTest, RoundTripsEveryKindOfText) {
  const std::string big(1 << 20, 'x');
  // All cases reuse one name, so each save also overwrites the previous case's file. The
  // control-character text is built with an explicit length of 5 because its embedded NUL would
  // otherwise end the literal.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"line break", "first\nsecond\r\nthird"},
      {"double quote", "say \"hi\""},
      {"backslash", "C:\\path\\"},
      {"slash", "a/b//c"},
      {"non-ASCII", "Ærøskøbing – Δ 北京 🚀"},
      {"control characters", std::string("a\0b\tc", 5)},
      {"1 MB", big},
  };
  for (const auto& [label, text] : cases) {
    SCOPED_TRACE(label);
    ASSERT_TRUE(Storage::save(text, "roundtrip.txt"));
    EXPECT_TRUE(Storage::exists("roundtrip.txt"));
    auto loaded = Storage::load("roundtrip.txt");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, text);
  }
}

// On disk a stored text is one JSON string literal, quotes included: "1234" is written as six
// bytes and the empty text as two quote marks.
TEST_F(StorageTest, FileHoldsOneJsonStringValue) {
  ASSERT_TRUE(Storage::save("", "empty.txt"));
  EXPECT_EQ(platform::files::readFile(documentsPath("empty.txt")), "\"\"");
  ASSERT_TRUE(Storage::save("1234", "myID.txt"));
  EXPECT_EQ(platform::files::readFile(documentsPath("myID.txt")), "\"1234\"");
}

// Going from 5000 bytes to 3 shows the file is replaced whole, not overwritten in place. Finding
// one directory entry afterwards shows that no temporary file is left beside it.
TEST_F(StorageTest, OverwriteLeavesNothingOfTheOldContentAndNoTemporaryFiles) {
  ASSERT_TRUE(Storage::save(std::string(5000, 'o'), "myColors2.txt"));
  ASSERT_TRUE(Storage::save("new", "myColors2.txt"));
  EXPECT_EQ(Storage::load("myColors2.txt"), "new");
  EXPECT_EQ(platform::files::readFile(documentsPath("myColors2.txt")), "\"new\"");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry :
       fs::directory_iterator(platform::files::documentsDirectory()))
    ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(StorageTest, DocumentsAndCachesAreSeparate) {
  ASSERT_TRUE(Storage::save("doc", "same.txt", StorageDirectory::documents));
  ASSERT_TRUE(Storage::save("cache", "same.txt", StorageDirectory::caches));
  EXPECT_EQ(Storage::load("same.txt", StorageDirectory::documents), "doc");
  EXPECT_EQ(Storage::load("same.txt", StorageDirectory::caches), "cache");
}

// A name that was never saved loads as nothing and prints a line with the full path.
TEST_F(StorageTest, NameNeverSavedDoesNotExistAndLoadsAsNothing) {
  EXPECT_FALSE(Storage::exists("never.txt"));
  EXPECT_FALSE(Storage::load("never.txt").has_value());
  EXPECT_TRUE(
      platform::consoleContains("File at path " + documentsPath("never.txt") + " does not exist!"));
}

// Each foreign file prints exactly one line with the relative path and a reason, never its bytes.
// Valid JSON that is not a string is reported as "not a stored text". Bytes that fail to parse are
// reported as "damaged" at the offending offset. For "\"a\" secret", bytes 0 to 2 are the string,
// byte 3 is a space and byte 4 is 's', so the damage is at byte 4. An unterminated string is
// reported at its end, byte 4.
TEST_F(StorageTest, ForeignContentLoadsAsNothingAndIsNamedWithoutItsBytes) {
  struct Case {
    std::string label;
    std::string bytes;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"plain words", "hello world", "error: Documents/foreign.txt: damaged at byte 0"},
      {"plain text", "1234", "error: Documents/foreign.txt: not a stored text (at byte 0)"},
      {"a JSON number", "17", "error: Documents/foreign.txt: not a stored text (at byte 0)"},
      {"a JSON object", "{\"a\":1}", "error: Documents/foreign.txt: not a stored text (at byte 0)"},
      {"a string with trailing bytes", "\"a\" secret",
       "error: Documents/foreign.txt: damaged at byte 4"},
      {"an unterminated string", "\"abc", "error: Documents/foreign.txt: damaged at byte 4"},
      {"control characters", "\"ab\x1b[2Jc\"", "error: Documents/foreign.txt: damaged at byte 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Clearing the console first leaves only this case's line in consoleLines.
    platform::clearConsole();
    writeRaw("foreign.txt", c.bytes);
    EXPECT_TRUE(Storage::exists("foreign.txt"));
    EXPECT_FALSE(Storage::load("foreign.txt").has_value());
    EXPECT_EQ(platform::consoleLines(), (std::vector<std::string>{c.line}));
  }
}

// What a general JSON reader makes of the file's bytes: the string, or nothing.
std::optional<std::string> referenceDecode(const std::string& bytes) {
  // nlohmann throws on text it cannot parse; a parsed value that is not a string also gives
  // nullopt.
  try {
    const auto value = nlohmann::json::parse(bytes);
    if (value.is_string()) return value.get<std::string>();
  } catch (const nlohmann::json::exception&) {
  }
  return std::nullopt;
}

// Files not written by save (an older build, another tool, damage): load takes exactly what a
// general JSON reader takes as one string value, with the same text, and nothing else.
TEST_F(StorageTest, LoadReadsAStringValueExactlyAsAGeneralJsonReaderDoes) {
  // Escapes, surrogates, malformed UTF-8, whitespace and a byte-order mark: for each one, load
  // must accept or refuse exactly as referenceDecode does and give the same text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"every short escape", R"("\" \\ \/ \b \f \n \r \t")"},
      {"unicode escapes", R"("\u0041\u00e9\u00C9\u20ac\u0000end")"},
      {"an escaped surrogate pair", R"("rocket \uD83D\uDE80")"},
      {"a lone high surrogate", R"("\uD83D")"},
      {"a high surrogate before a letter", R"("\uD83D\u0041")"},
      {"a lone low surrogate", R"("\uDE80")"},
      {"a short unicode escape", R"("\u12")"},
      {"a unicode escape with a non-hex digit", R"("\u12G4")"},
      {"an unknown escape", R"("\x41")"},
      {"a backslash at the end", "\"abc\\"},
      {"raw UTF-8", "\"Ærøskøbing – Δ 北京 🚀\""},
      {"an overlong slash", "\"\xC0\xAF\""},
      {"an overlong three-byte form", "\"\xE0\x80\xAF\""},
      {"a surrogate in UTF-8", "\"\xED\xA0\x80\""},
      {"above U+10FFFF", "\"\xF4\x90\x80\x80\""},
      {"a cut sequence", "\"\xE2\x82\""},
      {"a lone continuation byte", "\"\x80\""},
      {"DEL", "\"a\x7f b\""},
      {"a tab inside", "\"a\tb\""},
      {"whitespace around", " \r\n\t\"x\" \n"},
      {"a byte-order mark first", "\xEF\xBB\xBF\"x\""},
      {"two strings", R"("a" "b")"},
      {"an empty string", R"("")"},
      {"a quote alone", "\""},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    writeRaw("foreign.txt", bytes);
    EXPECT_EQ(Storage::load("foreign.txt"), referenceDecode(bytes));
  }

  // Random files made of the same pieces, most of them whole strings.
  const std::vector<std::string> pieces = {"a",
                                           "Z09 ",
                                           "\\\"",
                                           "\\\\",
                                           "\\/",
                                           "\\n",
                                           "\\t",
                                           "\\u00e9",
                                           "\\uD83D",
                                           "\\uDE80",
                                           "\\u0000",
                                           "\\q",
                                           "é",
                                           "\xF0\x9F\x9A\x80",
                                           "\xED\xA0\x80",
                                           "\xC1\xBF",
                                           "\x80",
                                           "\x01",
                                           "\x7f",
                                           " ",
                                           "\""};
  // A fixed seed makes every run write the same 3000 files. ASSERT stops at the first mismatch,
  // and the trace prints its bytes.
  std::mt19937 random(20261214);
  for (int i = 0; i < 3000; ++i) {
    std::string bytes = "\"";
    // Each file has 0 to 11 pieces after the opening quote, and about seven in eight get a closing
    // quote.
    const int count = static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) bytes += pieces[random() % pieces.size()];
    if (random() % 8 != 0) bytes += "\"";
    SCOPED_TRACE(::testing::PrintToString(bytes));
    writeRaw("foreign.txt", bytes);
    ASSERT_EQ(Storage::load("foreign.txt"), referenceDecode(bytes));
  }
}

TEST_F(StorageTest, AnUnreadableFileIsNamedWithTheReason) {
  // A directory at the file's path makes the read fail, and the system's reason text is printed.
  fs::create_directories(documentsPath("myLoc.txt"));
  EXPECT_FALSE(Storage::load("myLoc.txt").has_value());
  EXPECT_EQ(platform::consoleLines(),
            (std::vector<std::string>{"error: Documents/myLoc.txt: Is a directory"}));
}

// What no save writes loads as nothing, without being read: a pipe is not waited on, a link to an
// endless device not read, a file larger than any the app writes not read and moved aside.
TEST_F(StorageTest, WhatNoSaveWritesLoadsAsNothingWithoutBeingRead) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string line;
    bool movedAside;
  };
  const Case cases[] = {
      {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "error: Documents/stored.txt: not a regular file", false},
      {"a link to /dev/zero",
       [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
       "error: Documents/stored.txt: not a regular file", false},
      {"larger than any stored file",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << "\"x\"";
         // The content starts with the valid stored text "x", then the file is padded to one byte
         // past the limit, so its size alone is what makes load refuse it.
         fs::resize_file(path, kMaxStoredFileBytes + 1);
       },
       "error: Documents/stored.txt: larger than " + std::to_string(kMaxStoredFileBytes) +
           " bytes; moved it to Documents/stored.txt.damaged-",
       true},
      {"a valid JSON array 60,000 levels deep",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary)
             << std::string(60000, '[') << std::string(60000, ']');
       },
       "error: Documents/stored.txt: not a stored text (at byte 0)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // The error_code overload keeps a missing file from throwing on the first case.
    fs::remove(documentsPath("stored.txt"), ignored);
    c.make(documentsPath("stored.txt"));
    platform::clearConsole();
    EXPECT_FALSE(Storage::load("stored.txt").has_value());
    const auto lines = platform::consoleLines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 returns 0 only when the line begins with the expected text.
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
    // Only the oversized file is moved away; a pipe, a link or the nested array stays at its name.
    EXPECT_EQ(Storage::exists("stored.txt"), !c.movedAside);
    // A save takes the place again.
    EXPECT_TRUE(Storage::save("again", "stored.txt"));
    EXPECT_EQ(Storage::load("stored.txt"), "again");
  }
}

// An empty file has its own message, apart from the damaged and foreign cases.
TEST_F(StorageTest, EmptyFileReportsNoData) {
  writeRaw("empty.txt", "");
  EXPECT_FALSE(Storage::load("empty.txt").has_value());
  EXPECT_TRUE(platform::consoleContains("No data at " + documentsPath("empty.txt") + "!"));
}

// Writes fail here even as root: the process may not create files beyond a small size.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered, and the hard limit is kept so the destructor can raise it
  // back. SIGXFSZ is ignored, so a write past the limit fails with an error instead of killing the
  // test process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit and the earlier signal handler.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_{};
};

TEST_F(StorageTest, FailedWriteKeepsTheOldContentAndSaysWhy) {
  ASSERT_TRUE(Storage::save("old value", "appSatsString2.txt"));
  platform::clearConsole();
  {
    // Writing 4096 bytes against a 64-byte limit must fail. The block scope lifts the limit again
    // before the file is read back.
    FileSizeLimit limit(64);
    EXPECT_FALSE(Storage::save(std::string(4096, 'n'), "appSatsString2.txt"));
  }
  EXPECT_EQ(Storage::load("appSatsString2.txt"), "old value");
  EXPECT_TRUE(platform::consoleContains("error: Documents/appSatsString2.txt: File too large"));
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry :
       fs::directory_iterator(platform::files::documentsDirectory()))
    ++files;
  // After the failed save only the original file remains.
  EXPECT_EQ(files, 1u) << "the temporary file must not stay behind";
}

TEST_F(StorageTest, AFullDiskIsNamedWithTheFileInOneLine) {
  ASSERT_TRUE(Storage::save("1797249600", "appSatsSaveTime.txt"));
  platform::clearConsole();
  // An ENOSPC failure is forced at the write step and then at the sync step, and each is switched
  // off again with 0. Both saves must fail, yet only one line is shown, because a repeated message
  // is counted rather than printed again.
  for (auto step : {platform::files::WriteStep::write, platform::files::WriteStep::sync}) {
    platform::files::failWritesForTests(step, ENOSPC);
    EXPECT_FALSE(Storage::save("1797336000", "appSatsSaveTime.txt"));
    platform::files::failWritesForTests(step, 0);
  }
  EXPECT_EQ(
      platform::consoleShownLines(),
      (std::vector<std::string>{"error: Documents/appSatsSaveTime.txt: No space left on device"}));
  // Neither failure replaced the old stored value.
  EXPECT_EQ(Storage::load("appSatsSaveTime.txt"), "1797249600");
}

TEST_F(StorageTest, TextThatIsNotUtf8IsRefusedAndTheOldFileKept) {
  ASSERT_TRUE(Storage::save("old", "myLoc.txt"));
  // The text is refused before anything is written, so the old file stays as it was.
  EXPECT_FALSE(Storage::save(std::string("\xff\xfe bad", 6), "myLoc.txt"));
  EXPECT_EQ(Storage::load("myLoc.txt"), "old");
  EXPECT_TRUE(platform::consoleContains(
      "error: Documents/myLoc.txt: not saved, the text is not valid UTF-8"));
}

TEST_F(StorageTest, MissingDirectoryMakesEveryOperationDoNothing) {
  const std::string blocker = dataDir_ + "/blocker";
  // A regular file where the data directory's parent should be makes creating the directory fail.
  std::ofstream(blocker) << "a file where a directory should be";
  platform::files::setDataDirectory(blocker + "/data");
  // Four rounds of three operations plus the caches load below make 13 attempts, which is the
  // count in the repeat line.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(Storage::save("x", "myID.txt"));
    EXPECT_FALSE(Storage::exists("myID.txt"));
    EXPECT_FALSE(Storage::load("myID.txt").has_value());
  }
  EXPECT_FALSE(Storage::load("appSatsSaveTime.txt", StorageDirectory::caches).has_value());
  // Shown once, with the directory and the reason; the repeats are counted.
  EXPECT_EQ(platform::consoleShownLines(),
            (std::vector<std::string>{"Could not create URL for specified directory!",
                                      "error: " + blocker + "/data: Not a directory"}));
  // Reporting repeats appends the count line after the two lines already shown, at index 2.
  platform::consoleReportRepeats();
  EXPECT_EQ(platform::consoleShownLines()[2],
            "Could not create URL for specified directory! (13 times in all)");
  // No operation managed to create the directory.
  EXPECT_FALSE(fs::exists(blocker + "/data"));
}

// Eight threads each save a 20000-byte run of their own letter 20 times. The file read back must
// be exactly one thread's text: the full length with one letter throughout, never a mix or a cut.
TEST_F(StorageTest, SavesFromManyThreadsLeaveOneWholeValue) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 20; ++i) Storage::save(std::string(20000, char('a' + t)), "race.txt");
    });
  for (auto& th : threads) th.join();
  auto loaded = Storage::load("race.txt");
  ASSERT_TRUE(loaded.has_value());
  ASSERT_EQ(loaded->size(), 20000u);
  EXPECT_EQ(loaded->find_first_not_of(loaded->front()), std::string::npos);
}

}  // namespace
