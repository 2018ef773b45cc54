// The band workers: every piece of a job runs exactly once per run, whatever the number of
// threads and pieces, and run() returns only after the last piece has finished.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/window/BandWorkers.h"

namespace {

TEST(BandWorkersTest, EveryPieceRunsOnceAndIsDoneWhenRunReturns) {
  struct Case {
    int helpers, pieces;
  };
  const Case cases[] = {{0, 1}, {0, 7}, {1, 1}, {3, 2}, {3, 8}, {3, 61}, {7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.helpers << " helpers, " << c.pieces << " pieces");
    window::BandWorkers workers(c.helpers);
    EXPECT_EQ(workers.helpers(), c.helpers);
    // Many runs in a row: a helper that wakes late for one run must not take a piece of the next.
    for (int round = 0; round < 200; ++round) {
      std::vector<int> runs(static_cast<size_t>(c.pieces), 0);  // written by the pieces
      std::atomic<int> busy{0};
      workers.run(c.pieces, [&](int piece) {
        busy.fetch_add(1);
        if (piece % 3 == 0) std::this_thread::yield();
        ++runs[static_cast<size_t>(piece)];
        busy.fetch_sub(1);
      });
      EXPECT_EQ(busy.load(), 0);
      for (int piece = 0; piece < c.pieces; ++piece)
        ASSERT_EQ(runs[static_cast<size_t>(piece)], 1) << "piece " << piece << ", round " << round;
    }
  }
}

}  // namespace
