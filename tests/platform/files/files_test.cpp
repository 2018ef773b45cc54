// Whole-file reads and atomic writes: failures give their reason and leave no descriptor or
// temporary file behind, the previous copy, leftovers of killed saves, and paths in messages.
#include "platform/files/Files.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
namespace files = platform::files;

class FilesTest : public orbtest::ManualTimeTest {
 protected:
  // Clears both injected failures after every test, so a test that stops between injecting and
  // clearing cannot make later tests' writes fail.
  void TearDown() override {
    files::failWritesForTests(files::WriteStep::write, 0);
    files::failWritesForTests(files::WriteStep::sync, 0);
  }
  // Counts the entries of /proc/self/fd, the process's open descriptors; whatever the iteration
  // itself uses is counted alike on each call, so a difference between two counts is a leak.
  static size_t openDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
  }
  // Sorted so that comparisons against an expected vector do not depend on directory order; only
  // the top level is listed.
  std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FilesTest, AFailedWriteGivesItsReasonAndLeavesTheOldFileAndNoDescriptor) {
  const std::string path = dataDir_ + "/a.txt";
  // A successful write gives an empty result and a failed one gives the reason text, so
  // ASSERT_FALSE means this first write succeeded.
  ASSERT_FALSE(files::writeFileAtomically(path, "old"));
  struct Case {
    files::WriteStep step;
    int error;
    std::string reason;
  };
  // Each case pairs an injected errno with its system message; the sync cases fail after the data
  // was already written and must still keep the old file.
  const Case cases[] = {
      {files::WriteStep::write, ENOSPC, "No space left on device"},
      {files::WriteStep::sync, EIO, "Input/output error"},
      {files::WriteStep::sync, ENOSPC, "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    files::failWritesForTests(c.step, c.error);
    const size_t before = openDescriptors();
    // Fifty failures in a row make a descriptor leaked per failure show as a difference of at
    // least 50 below.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(files::writeFileAtomically(path, "new"), c.reason);
    EXPECT_EQ(openDescriptors(), before);
    files::failWritesForTests(c.step, 0);
    EXPECT_EQ(files::readFile(path), "old");
    // Only "a.txt" remains, so each failed attempt removed its temporary file and never renamed it
    // over the target.
    EXPECT_EQ(namesIn(dataDir_), (std::vector<std::string>{"a.txt"}));
  }
}

TEST_F(FilesTest, ReadsGiveTheReasonOfAFailure) {
  std::string error;
  // The optional out-parameter receives the reason; reading a directory fails instead of giving
  // empty content.
  EXPECT_FALSE(files::readFile(dataDir_ + "/missing.txt", &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(files::readFile(dataDir_, &error));
  EXPECT_EQ(error, "Is a directory");
  // The explicit length of 3 keeps the zero byte, checking that neither writing nor reading stops
  // at it.
  ASSERT_FALSE(files::writeFileAtomically(dataDir_ + "/b.bin", std::string("a\0b", 3)));
  EXPECT_EQ(files::readFile(dataDir_ + "/b.bin"), std::string("a\0b", 3));
}

TEST_F(FilesTest, WritingKeepsThePreviousFileAsAWholeCopy) {
  const std::string path = dataDir_ + "/s.json";
  const std::string previous = path + ".previous";
  ASSERT_FALSE(files::writeFileKeepingPrevious(path, "one", previous));
  // With no earlier file there is nothing to keep, so the previous path stays absent.
  EXPECT_FALSE(files::fileExists(previous));
  ASSERT_FALSE(files::writeFileKeepingPrevious(path, "two", previous));
  ASSERT_FALSE(files::writeFileKeepingPrevious(path, "three", previous));
  EXPECT_EQ(files::readFile(path), "three");
  EXPECT_EQ(files::readFile(previous), "two");
  // A failed write touches neither.
  files::failWritesForTests(files::WriteStep::sync, ENOSPC);
  // Here the failure reason comes back, so the result is true.
  EXPECT_TRUE(files::writeFileKeepingPrevious(path, "four", previous));
  files::failWritesForTests(files::WriteStep::sync, 0);
  EXPECT_EQ(files::readFile(path), "three");
  EXPECT_EQ(files::readFile(previous), "two");
  EXPECT_EQ(namesIn(dataDir_), (std::vector<std::string>{"s.json", "s.json.previous"}));
}

TEST_F(FilesTest, WhatBlocksThePreviousCopysPlaceIsMovedAsideAndTheWriteGoesOn) {
  const std::string path = dataDir_ + "/s.json";
  const std::string previous = path + ".previous";
  ASSERT_FALSE(files::writeFileKeepingPrevious(path, "one", previous));
  // A non-empty directory blocks the previous copy's place.
  fs::create_directories(previous + "/inside");
  std::string problem;
  ASSERT_FALSE(files::writeFileKeepingPrevious(path, "two", previous, &problem));
  // rfind(prefix, 0) == 0 checks only that the message starts with the prefix, because the text
  // after "damaged-" is not fixed.
  EXPECT_EQ(
      problem.rfind("s.json.previous: Is a directory; moved it to s.json.previous.damaged-", 0), 0u)
      << problem;
  EXPECT_EQ(files::readFile(path), "two");
  EXPECT_EQ(files::readFile(previous), "one");
  problem.clear();
  ASSERT_FALSE(files::writeFileKeepingPrevious(path, "three", previous, &problem));
  // The blocker was moved aside last time, so this save has nothing to report.
  EXPECT_EQ(problem, "");
  EXPECT_EQ(files::readFile(previous), "two");
}

TEST_F(FilesTest, LeftoversOfKilledSavesAreRemovedAndNothingElse) {
  fs::create_directories(dataDir_ + "/Documents");
  fs::create_directories(dataDir_ + "/Caches/tiles/3");
  // Leftovers end in ".tmp-" plus digits, at any depth, up to the largest 64-bit value; kept names
  // have an empty or non-digit suffix, or nothing before ".tmp-".
  const std::vector<std::string> leftovers = {
      "settings.json.tmp-123", "Documents/myLoc.txt.tmp-18446744073709551615",
      "Caches/tiles/3/5.png.tmp-42", "settings.json.previous.tmp-7"};
  const std::vector<std::string> kept = {"settings.json",        "Documents/myLoc.txt",
                                         "Documents/notes.tmp-", "Documents/x.tmp-12a",
                                         "Caches/tiles/3/5.png", ".tmp-5"};
  for (const auto& name : leftovers) std::ofstream(dataDir_ + "/" + name) << "half";
  for (const auto& name : kept) std::ofstream(dataDir_ + "/" + name) << "whole";
  EXPECT_EQ(files::removeUnfinishedSaves(dataDir_), leftovers.size());
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(dataDir_ + "/" + name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dataDir_ + "/" + name)) << name;
  // A directory that does not exist gives a count of zero.
  EXPECT_EQ(files::removeUnfinishedSaves(dataDir_ + "/none"), 0u);
}

TEST_F(FilesTest, MessagesNameFilesBelowTheDataDirectoryByTheirPlaceInIt) {
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {dataDir_ + "/Documents/appSatsSaveTime.txt", "Documents/appSatsSaveTime.txt"},
      {dataDir_ + "/settings.json", "settings.json"},
      {dataDir_ + "x/settings.json", dataDir_ + "x/settings.json"},
      {"/elsewhere/file", "/elsewhere/file"},
  };
  // The third case shares dataDir_ as a text prefix but is not inside it, so it is shown in full.
  for (const auto& c : cases) EXPECT_EQ(files::displayPath(c.path), c.shown);
}

TEST_F(FilesTest, ADirectoryUnderARegularFileGivesTheReason) {
  std::ofstream(dataDir_ + "/plain") << "x";
  // Both the file itself and any path through it give the ENOTDIR message.
  EXPECT_EQ(files::directoryProblem(dataDir_ + "/plain/data/Documents"), "Not a directory");
  EXPECT_EQ(files::directoryProblem(dataDir_ + "/plain"), "Not a directory");
  // Success gives an empty result and creates the missing intermediate directory too.
  EXPECT_FALSE(files::directoryProblem(dataDir_ + "/new/deeper"));
  EXPECT_TRUE(fs::is_directory(dataDir_ + "/new/deeper"));
}

}  // namespace
