// The "myFavs" text: written as every id followed by ">" ("-1>" when empty), read back without
// the empty pieces and the placeholder.
#include "common/Favourites.h"

#include <gtest/gtest.h>

namespace {

using Ids = std::vector<std::string>;

TEST(FavouritesTest, WrittenFormAndRoundTrip) {
  const std::vector<std::pair<Ids, std::string>> cases = {
      {{}, "-1>"},
      {{"5"}, "5>"},
      {{"1703", "2401"}, "1703>2401>"},
      {{"7", "7"}, "7>7>"},
  };
  for (const auto& [ids, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(favouritesText(ids), text);
    EXPECT_EQ(favouritesFromText(text), ids);
  }
}

TEST(FavouritesTest, ReadingDropsEmptyPiecesAndThePlaceholder) {
  EXPECT_EQ(favouritesFromText(std::string("")), Ids{});
  EXPECT_EQ(favouritesFromText(std::string("-1>")), Ids{});
  EXPECT_EQ(favouritesFromText(std::string("12>>-1>45")), (Ids{"12", "45"}));
  EXPECT_EQ(favouritesFromText(std::nullopt), (Ids{"1703", "2401", "89668"}));
}

}  // namespace
