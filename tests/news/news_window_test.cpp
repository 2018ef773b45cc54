// The article list as the window draws it: a picture row shows the picture served for its
// article across the row's width, with its headline under it; the placeholder-less text-only
// row draws no picture.
#include "NewsScreenFixture.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/window/PixelBuffer.h"
#include "platform/window/WindowRenderer.h"

namespace orbtest {
namespace {

class NewsWindowTest : public NewsScreenTest {
 protected:
  window::PixelBuffer render() { return renderer_.render(1.0, platform::clock().monotonic()); }
  window::WindowRenderer renderer_;
};

TEST_F(NewsWindowTest, APictureRowDrawsItsArticlesPictureAcrossTheRow) {
  presentAndLoad();
  auto cell = std::dynamic_pointer_cast<NewsCell>(cellOfArticle("24001"));
  ASSERT_NE(cell, nullptr);
  const ui::Rect picture = cell->ArticlePicture->frameInWindow();
  ASSERT_DOUBLE_EQ(picture.width, 390);
  ASSERT_DOUBLE_EQ(picture.height, 260);
  const auto pixels = render();
  const auto colour = localservice::purposePictureColor("article-24001");
  const auto near = [](const window::Rgba8& c, int r, int g, int b) {
    return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
  };
  // The picture's colour above and below its white band, the band in the middle; at both edges.
  for (double fx : {0.05, 0.5, 0.95}) {
    const int x = static_cast<int>(picture.x + fx * picture.width);
    const auto top =
        window::unpremultiplied(pixels.at(x, static_cast<int>(picture.y + picture.height * 0.15)));
    const auto middle =
        window::unpremultiplied(pixels.at(x, static_cast<int>(picture.y + picture.height * 0.5)));
    const auto bottom =
        window::unpremultiplied(pixels.at(x, static_cast<int>(picture.y + picture.height * 0.85)));
    EXPECT_TRUE(near(top, colour[0], colour[1], colour[2])) << fx;
    EXPECT_TRUE(near(middle, 255, 255, 255)) << fx;
    EXPECT_TRUE(near(bottom, colour[0], colour[1], colour[2])) << fx;
  }
  // The headline under the picture draws light text on the dark row.
  const ui::Rect headline = cell->Headline->frameInWindow();
  int light = 0;
  for (int y = static_cast<int>(headline.y); y < static_cast<int>(headline.y + headline.height);
       ++y)
    for (int x = static_cast<int>(headline.x); x < static_cast<int>(headline.x + 200); ++x)
      if (window::unpremultiplied(pixels.at(x, y)).r > 160) ++light;
  EXPECT_GT(light, 50);
}

// Every headline in view starts at the row's left margin and ends inside the row: a linked one
// narrows to leave room for its link button instead of sliding off the left edge.
TEST_F(NewsWindowTest, HeadlinesStayInsideTheirRowsAndClearTheLinkButton) {
  presentAndLoad();
  int linked = 0, rows = 0;
  for (int row = 0; row < news_->NewsList->numberOfRows(0); ++row) {
    news_->NewsList->scrollToRow({0, row}, ui::ScrollPosition::Top);
    auto cell = news_->NewsList->cellForRow({0, row});
    if (!cell) continue;
    auto headline = cell->findByName("Headline");
    auto link = cell->findByName("Link");
    if (!headline || !link) continue;
    ++rows;
    const ui::Rect h = headline->frameInWindow();
    const ui::Rect c = cell->frameInWindow();
    EXPECT_NEAR(h.x - c.x, 10, 1e-9) << "row " << row;
    EXPECT_LE(h.maxX(), c.maxX() - 10 + 1e-9) << "row " << row;
    if (!link->isHidden()) {
      ++linked;
      EXPECT_LE(h.maxX(), link->frameInWindow().x + 1e-9) << "row " << row;
    }
  }
  EXPECT_GT(rows, 0);
  EXPECT_GT(linked, 0) << "the sample news has linked articles";
}

}  // namespace
}  // namespace orbtest
