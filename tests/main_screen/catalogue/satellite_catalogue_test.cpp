// The catalogue's per-row operations and its satID index: each operation changes its own row and
// list only, a row out of range changes nothing, and rowOf answers for the rows as they stand.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "main_screen/catalogue/SatelliteCatalogue.h"

namespace {

// Builds one row per id, in the given order, with the same fixed fields in every row, so the rows
// differ only in what comes from their id.
CatalogueRows rowsWithIds(const std::vector<std::string>& ids) {
  CatalogueRows rows;
  for (const std::string& id : ids)
    rows.append(id, "SAT " + id, "1", "2", "", "01/01/2020", id, 1, "", "2020-001A", "90");
  return rows;
}

// Everything the per-row operations may change, copied out for comparison.
struct RowLists {
  std::vector<PositionList::Texts> positions;
  std::vector<int64_t> recolour, highlightStop;
  std::vector<double> sphereLatitudes;
  std::vector<globe::Handle> handles;
  // Nodes are held as raw pointers, so the comparison checks which node each row points to rather
  // than comparing the nodes' contents.
  std::vector<const platform::ar::Node*> nodes;

  explicit RowLists(const SatelliteCatalogue& catalogue)
      : positions(catalogue.posList().begin(), catalogue.posList().end()),
        recolour(catalogue.colorChange()),
        highlightStop(catalogue.highlightStop()),
        handles(catalogue.componentObjects()) {
    for (const globe::Sphere& sphere : catalogue.objects())
      sphereLatitudes.push_back(sphere.latitude);
    for (const auto& node : catalogue.nodes()) nodes.push_back(node.get());
  }
  bool operator==(const RowLists&) const = default;
};

// Each case runs on a fresh three-row catalogue. Rows 0 and 2 are the first and last rows in
// range, 3 is one past the end, and the size_t maximum checks that an index at the edge of
// overflow is ignored.
TEST(SatelliteCatalogueRows, EachOperationChangesItsOwnRowOnly) {
  const auto node = platform::ar::Node::make();
  globe::Sphere sphere;
  sphere.latitude = 12.5;
  const globe::Handle handle{42};
  struct Case {
    const char* name;
    std::function<void(SatelliteCatalogue&, size_t)> write;
    std::function<void(RowLists&, size_t)> expect;
  };
  const std::vector<Case> cases = {
      {"position point",
       [](SatelliteCatalogue& c, size_t r) { c.setPosition(r, 0.5, -1.25, 420.5, true); },
       [](RowLists& l, size_t r) {
         l.positions[r] = {"0.5", "-1.25", "420.5"};
       }},
      {"position point without height",
       [](SatelliteCatalogue& c, size_t r) { c.setPosition(r, 0.5, 0.25, 0.0, false); },
       [](RowLists& l, size_t r) {
         l.positions[r] = {"0.5", "0.25", ""};
       }},
      {"position texts",
       [](SatelliteCatalogue& c, size_t r) {
         c.setPositionTexts(r, {"null", "null", "null"});
       },
       [](RowLists& l, size_t r) {
         l.positions[r] = {"null", "null", "null"};
       }},
      {"sphere and handle",
       [&](SatelliteCatalogue& c, size_t r) { c.setSphere(r, sphere, handle); },
       [&](RowLists& l, size_t r) {
         l.sphereLatitudes[r] = sphere.latitude;
         l.handles[r] = handle;
       }},
      {"recolour cleared", [](SatelliteCatalogue& c, size_t r) { c.clearRecolour(r); },
       [](RowLists& l, size_t r) { l.recolour[r] = 0; }},
      {"highlight started", [](SatelliteCatalogue& c, size_t r) { c.startHighlight(r); },
       [](RowLists& l, size_t r) { l.highlightStop[r] = 0; }},
      {"AR node", [&](SatelliteCatalogue& c, size_t r) { c.setNode(r, node); },
       [&](RowLists& l, size_t r) { l.nodes[r] = node.get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const size_t row : {size_t{0}, size_t{2}, size_t{3}, std::numeric_limits<size_t>::max()}) {
      SCOPED_TRACE(row);
      SatelliteCatalogue catalogue;
      catalogue.replace(rowsWithIds({"10", "11", "12"}), nullptr);
      // Every row gets a recolour mark before the snapshot, so the row whose recolour is cleared
      // is compared against rows that are still marked.
      catalogue.markAllForRecolour();
      // The snapshot is taken before the write. For rows 3 and max the expectation is left as it
      // is, so the catalogue must still match its state from before the write.
      RowLists expected(catalogue);
      c.write(catalogue, row);
      if (row < 3) c.expect(expected, row);
      EXPECT_TRUE(RowLists(catalogue) == expected);
      // None of the per-row operations may change the satID list.
      EXPECT_EQ(catalogue.satID(), (std::vector<std::string>{"10", "11", "12"}));
    }
  }
}

// After clearSphere, the row's sphere compares equal to a default-constructed one, yet the handle
// given to setSphere stays. Passing nullptr to setNode stores emptyNode() rather than a null
// pointer.
TEST(SatelliteCatalogueRows, ClearedSphereKeepsItsHandleAndANullNodeIsTheEmptyNode) {
  SatelliteCatalogue catalogue;
  catalogue.replace(rowsWithIds({"10", "11"}), nullptr);
  globe::Sphere sphere;
  sphere.latitude = 30.0;
  catalogue.setSphere(1, sphere, globe::Handle{7});
  catalogue.clearSphere(1);
  EXPECT_EQ(catalogue.objects()[1].latitude, globe::Sphere{}.latitude);
  EXPECT_EQ(catalogue.componentObjects()[1], globe::Handle{7});

  catalogue.setNode(0, platform::ar::Node::make());
  ASSERT_NE(catalogue.nodes()[0], catalogue.emptyNode());
  catalogue.setNode(0, nullptr);
  EXPECT_EQ(catalogue.nodes()[0], catalogue.emptyNode());
}

// rowOf answers -1 for an id that has no row.
TEST(SatelliteCatalogueIndex, RowOfFollowsTheRowsAsTheyStand) {
  SatelliteCatalogue catalogue;
  catalogue.replace(rowsWithIds({"10", "11", "12"}), nullptr);
  ASSERT_EQ(catalogue.rowOf("12"), 2);

  // A new catalogue: the old ids are gone, the new ones found where they now stand.
  catalogue.replace(rowsWithIds({"12", "20"}), nullptr);
  EXPECT_EQ(catalogue.rowOf("10"), -1);
  EXPECT_EQ(catalogue.rowOf("12"), 0);
  EXPECT_EQ(catalogue.rowOf("20"), 1);

  // Appended rows are found, a repeated id keeps its first row.
  EXPECT_EQ(catalogue.append(rowsWithIds({"30", "12", "31", "30"}), nullptr), 2u);
  // Id 12 is appended again but still maps to row 0. Id 30, appended twice, maps to row 2, where
  // it was first appended.
  EXPECT_EQ(catalogue.rowOf("12"), 0);
  EXPECT_EQ(catalogue.rowOf("30"), 2);
  EXPECT_EQ(catalogue.rowOf("31"), 3);

  // A smaller catalogue after look-ups: the rows beyond it are gone, a new id at an indexed row
  // is found there.
  catalogue.replace(rowsWithIds({"12", "21"}), nullptr);
  EXPECT_EQ(catalogue.rowOf("21"), 1);
  EXPECT_EQ(catalogue.rowOf("20"), -1);
  EXPECT_EQ(catalogue.rowOf("31"), -1);
  EXPECT_EQ(catalogue.rowOf("12"), 0);
}

}  // namespace
