// A second start hands its link to the running app over the data directory's socket.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/InstanceLock.h"
#include "app/LinkHandOver.h"
#include "support/TestEnv.h"

// Passed to posix_spawn so the child inherits the test's environment, including any address
// variables.
extern char** environ;

namespace {

// The listener is built for each test and records every link it delivers into that test's vector.
class LinkHandOverTest : public orbtest::ManualTimeTest {
 protected:
  std::vector<std::string> received;
  std::unique_ptr<app::LinkListener> listener = std::make_unique<app::LinkListener>(
      [this](const std::string& link) { received.push_back(link); });
};

// While the first lock holds the directory, the second is refused and holds nothing. After a
// release, the second one can take it.
TEST_F(LinkHandOverTest, OnlyOneStartHoldsTheDataDirectory) {
  app::InstanceLock first;
  app::InstanceLock second;
  EXPECT_EQ(first.acquire(dataDir_), app::InstanceLock::Result::Acquired);
  EXPECT_EQ(second.acquire(dataDir_), app::InstanceLock::Result::HeldElsewhere);
  EXPECT_FALSE(second.held());
  first.release();
  EXPECT_EQ(second.acquire(dataDir_), app::InstanceLock::Result::Acquired);
}

TEST_F(LinkHandOverTest, ALinkReachesTheMainQueueOfTheRunningApp) {
  ASSERT_TRUE(listener->start(dataDir_));
  struct stat info {};
  ASSERT_EQ(::stat(app::LinkListener::socketPath(dataDir_).c_str(), &info), 0);
  // Only the owner may read or write the socket.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_TRUE(app::handLinkToRunningApp(dataDir_, "orbelune://open?norad=25544"));
  EXPECT_TRUE(app::handLinkToRunningApp(dataDir_, "https://orbelune.example/?ID=5,7"));
  ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
  EXPECT_EQ(received, (std::vector<std::string>{"orbelune://open?norad=25544",
                                                "https://orbelune.example/?ID=5,7"}));

  // Too long for a link: refused whole, and the listener goes on.
  const std::string huge(app::LinkListener::kMaxLinkBytes + 1, 'x');
  // One byte over the limit: the hand-over fails, and the next link still arrives as the third one
  // received.
  EXPECT_FALSE(app::handLinkToRunningApp(dataDir_, huge));
  EXPECT_TRUE(app::handLinkToRunningApp(dataDir_, "orbelune://open?ID=9"));
  ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }));
  EXPECT_EQ(received.back(), "orbelune://open?ID=9");

  listener->stop();
  // Stopping removes the socket file, so a later hand-over returns false.
  EXPECT_FALSE(std::filesystem::exists(app::LinkListener::socketPath(dataDir_)));
  EXPECT_FALSE(app::handLinkToRunningApp(dataDir_, "orbelune://open?ID=1", 0.2));
}

TEST_F(LinkHandOverTest, AStaleSocketFileIsReplaced) {
  const std::string path = app::LinkListener::socketPath(dataDir_);
  // A plain file is left where the socket goes. Starting must still succeed, and links must still
  // arrive through it.
  ASSERT_FALSE(platform::files::writeFileAtomically(path, "left over"));
  ASSERT_TRUE(listener->start(dataDir_));
  EXPECT_TRUE(app::handLinkToRunningApp(dataDir_, "orbelune://open?ID=2"));
  ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
}

// The real program as the second start: it must hand its link over and exit.
TEST_F(LinkHandOverTest, ASecondStartOfTheProgramHandsItsLinkOverAndExits) {
  // The program is looked for next to the test binary via /proc/self/exe, and the test is skipped
  // if it has not been built.
  const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "orbelune";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
  app::InstanceLock lock;
  // The lock and the listener are both in place, so the spawned program finds the directory held
  // and must hand its link over.
  ASSERT_EQ(lock.acquire(dataDir_), app::InstanceLock::Result::Acquired);
  ASSERT_TRUE(listener->start(dataDir_));

  // Returns the child's exit code, or -1 if it could not be spawned, -2 if it did not exit in
  // time, or -3 if it ended other than by exiting.
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {program.string(), "--data-dir", dataDir_});
    std::vector<char*> argv;
    // The args vector outlives the spawn, so these non-const pointers into its strings stay valid.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    // A watcher thread reaps the child and tells the main queue, so the wait wakes at once.
    int status = 0;
    bool exited = false;
    std::thread reaper([&] {
      ::waitpid(pid, &status, 0);
      platform::mainQueue().async([&] { exited = true; });
    });
    // A child that has not exited in time is killed, so waitpid returns and the reaper can be
    // joined.
    if (!waitUntil([&] { return exited; }, 20.0)) ::kill(pid, SIGKILL);
    reaper.join();
    // The queued task holds a reference to exited, so the queue is drained and the task runs
    // before that local goes out of scope.
    queue().drain();
    if (!exited) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
  };
  EXPECT_EQ(run({"orbelune://open?norad=25544"}), 0);
  ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0], "orbelune://open?norad=25544");
  // Without a link the second start only says the app runs.
  EXPECT_EQ(run({}), 0);
  // The count is still one, so a start without a link sends nothing.
  EXPECT_EQ(received.size(), 1u);
}

}  // namespace
