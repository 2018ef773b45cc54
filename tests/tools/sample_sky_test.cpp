// The sample sky's parts: a part the script is stopped in (its time limit on a busy machine) is
// asked again in halves, so every set keeps its answer; a set that never answers alone is null.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "tools/local_service/SampleSky.h"

namespace {

using localservice::rowsInParts;
using nlohmann::json;

// A script stand-in: answers each set with its index, or fails (no array) for a part longer
// than `longest` or one holding an index in `never`; counts the asks.
struct Script {
  size_t longest = 1000;
  std::set<size_t> never;
  int asks = 0;
  json operator()(size_t start, size_t end) {
    ++asks;
    if (end - start > longest) return json();
    json rows = json::array();
    for (size_t i = start; i < end; ++i) {
      if (never.count(i)) return json();
      rows.push_back(i);
    }
    return rows;
  }
};

TEST(SampleSkyPartsTest, StoppedPartsAreAskedAgainInHalvesAndLoseNoSet) {
  struct Case {
    const char* name;
    size_t count, perCall, longest;
    std::set<size_t> never;
    std::set<size_t> nulls;
  } cases[] = {
      {"every part answers", 1000, 400, 1000, {}, {}},
      {"parts over 100 are stopped", 1000, 400, 100, {}, {}},
      {"only single sets answer", 37, 400, 1, {}, {}},
      {"one set never answers", 50, 400, 1000, {7}, {7}},
      {"the last of an uneven list", 9, 4, 1000, {8}, {8}},
      {"an empty list", 0, 400, 1000, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script{c.longest, c.never};
    const std::vector<json> rows =
        rowsInParts(c.count, c.perCall, [&](size_t s, size_t e) { return script(s, e); });
    ASSERT_EQ(rows.size(), c.count);
    for (size_t i = 0; i < c.count; ++i) {
      if (c.nulls.count(i))
        EXPECT_TRUE(rows[i].is_null()) << i;
      else
        EXPECT_EQ(rows[i], json(i)) << i;
    }
    // Bounded: halving asks at most about twice per set, and a set that never answers is
    // asked twice alone.
    EXPECT_LE(script.asks, static_cast<int>(4 * c.count + 2));
  }
}

TEST(SampleSkyPartsTest, AShortAnswerIsNotTakenAsRows) {
  // An answer with fewer rows than sets asked must not shift later sets' answers onto earlier
  // ones: the part is asked again in halves.
  int asks = 0;
  const std::vector<json> rows = rowsInParts(4, 4, [&](size_t s, size_t e) {
    ++asks;
    json out = json::array();
    for (size_t i = s; i < e; ++i) out.push_back(i);
    if (e - s == 4) out.erase(out.begin());
    return out;
  });
  ASSERT_EQ(rows.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i], json(i));
  EXPECT_EQ(asks, 3);
}

}  // namespace
