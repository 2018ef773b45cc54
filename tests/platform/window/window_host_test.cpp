// The program's window options and the snapshot without a display.
#include <gtest/gtest.h>

#include <vector>

#include "platform/files/Files.h"
#include "platform/ui/UIKit.h"
#include "platform/window/WindowHost.h"
#include "support/ScreenTest.h"

namespace {

// A plain root screen for the snapshots to draw.
class WindowHostTest : public orbtest::ScreenTest {};

TEST_F(WindowHostTest, WindowOptionsAreTakenOutOfTheCommandLine) {
  std::vector<std::string> args = {"orbelune",
                                   "--service",
                                   "http://127.0.0.1:1",
                                   "--snapshot",
                                   "/tmp/x.png",
                                   "--snapshot-after",
                                   "12.5",
                                   "--scale",
                                   "1",
                                   "--no-window",
                                   "--snapshot-when-ready",
                                   "orbelune://open?norad=5"};
  // Builds a main-style argv: pointers into each string's buffer, ended by a null pointer, so take
  // can rearrange it.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // argc goes in by reference; take shrinks it as it removes the window options it reads.
  int argc = static_cast<int>(args.size());
  const auto o = window::WindowOptions::take(argc, argv.data());
  EXPECT_EQ(o.snapshotPath, "/tmp/x.png");
  EXPECT_DOUBLE_EQ(o.snapshotAfter, 12.5);
  EXPECT_DOUBLE_EQ(o.scale, 1);
  EXPECT_TRUE(o.noWindow);
  EXPECT_TRUE(o.snapshotWhenReady);
  // Of the 12 arguments, the 8 window tokens (three options with values, two flags) are removed.
  // That leaves 4, the rest keeping their order, with the null end moved down to argv[4].
  ASSERT_EQ(argc, 4);
  EXPECT_STREQ(argv[1], "--service");
  EXPECT_STREQ(argv[2], "http://127.0.0.1:1");
  EXPECT_STREQ(argv[3], "orbelune://open?norad=5");
  EXPECT_EQ(argv[4], nullptr);

  // Bad values keep the defaults.
  std::vector<std::string> bad = {"orbelune", "--scale", "99", "--snapshot-after", "soon"};
  std::vector<char*> badv;
  for (auto& a : bad) badv.push_back(a.data());
  badv.push_back(nullptr);
  // parse is given argc by value, so it only reads the arguments.
  const auto d = window::WindowOptions::parse(static_cast<int>(bad.size()), badv.data());
  // A scale of 99 is rejected and stays 0, and "soon" is not a number, so the delay stays 5
  // seconds.
  EXPECT_EQ(d.scale, 0);
  EXPECT_EQ(d.snapshotAfter, 5.0);
}

TEST_F(WindowHostTest, ASnapshotIsAPngOfTheWindowOrAClearFailure) {
  root_->view()->setBackgroundColor(ui::Color::white());
  const std::string path = dataDir_ + "/snap.png";
  ASSERT_TRUE(window::WindowHost::writeSnapshot(path, 1.0));
  auto bytes = platform::files::readFile(path);
  ASSERT_TRUE(bytes);
  // Bytes 1 to 3 of a PNG file's signature spell "PNG".
  EXPECT_EQ(bytes->substr(1, 3), "PNG");
  EXPECT_TRUE(platform::consoleContains("snapshot: " + path));
  EXPECT_FALSE(window::WindowHost::writeSnapshot(dataDir_ + "/no/such/dir/snap.png", 1.0));
  EXPECT_TRUE(platform::consoleContains("error: snapshot not written"));
  // The failed write leaves no snap.png.part behind.
  EXPECT_FALSE(platform::files::fileExists(dataDir_ + "/no/such/dir/snap.png.part"));
}

TEST_F(WindowHostTest, TheSnapshotIsDrawnWhenDueAndStopsTheLoop) {
  window::WindowOptions o;
  o.snapshotPath = dataDir_ + "/later.png";
  o.snapshotAfter = 3;
  o.scale = 1;
  window::WindowHost host(o);
  host.start();
  EXPECT_FALSE(host.hasWindow());
  // With a snapshot still due, the host is not idle.
  EXPECT_FALSE(host.idle());
  // At 2.9 seconds the 3-second delay has not passed. The next 0.2 seconds brings it to 3.1, so
  // the file is written and the queue stops.
  advance(2.9);
  EXPECT_FALSE(platform::files::fileExists(o.snapshotPath));
  advance(0.2);
  EXPECT_TRUE(platform::files::fileExists(o.snapshotPath));
  EXPECT_TRUE(queue().stopped());
}

}  // namespace
