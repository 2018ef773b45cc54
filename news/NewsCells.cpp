// The article rows of the news list: outlets, the picture's layout and the row's height.
#include "news/NewsCells.h"

#include <algorithm>

#include "platform/ui/OutletLists.h"

// Every outlet of NewsCell: X(field).
// clang-format off
#define ORB_NEWS_CELL_OUTLETS(X)                                                                   \
  X(Headline) X(Dates) X(Source) X(NewsContent) X(Link) X(ImageButton) X(ArticlePicture)           \
  X(headerEnd) X(ImageButtonAspectRatio)
// clang-format on

void NewsCell::bindOutlets(ui::Scene& scene) {
  // Outlets are bound before layoutPicture() runs, because the layout reads the bound
  // `ImageButtonAspectRatio` constant to size the picture.
  ORB_BIND_OUTLETS(ORB_NEWS_CELL_OUTLETS)
  layoutPicture();
}

double NewsCell::fittingHeight() const {
  // `ImageButtonAspectRatio` holds width over height, so the picture's height is the width divided
  // by it; with no constraint, or a constant of zero or less, the picture is 200 tall.
  const double ratio = ImageButtonAspectRatio ? ImageButtonAspectRatio->constant() : 0;
  // A cell that has no width yet takes the screen's width. For example, a ratio of 1.5 on a
  // 300-wide cell gives 200 + 100 = 300.
  const double width = frame().width > 0 ? frame().width : ui::kScreenWidth;
  const double picture = ratio > 0 ? width / ratio : 200;
  return picture + kTextBlock;
}

void NewsCell::setPicture(const std::shared_ptr<const ui::Image>& picture) {
  if (ArticlePicture) ArticlePicture->setImage(isBlankPicture(picture) ? nullptr : picture);
  // A blank picture clears the image view and stops here, so the previous ratio and layout stay as
  // they were.
  if (isBlankPicture(picture)) return;
  if (ArticlePicture) ArticlePicture->setContentMode(ui::ContentMode::AspectFill);
  if (ImageButtonAspectRatio) ImageButtonAspectRatio->setPriority(1);  // deactivated
  // isBlankPicture() has already ruled out a zero height, so this division is defined. For
  // example, an 800×400 picture gives 2.0, which on a 320-wide screen gives a picture 160 tall.
  ImageButtonAspectRatio = std::make_shared<ui::LayoutConstraint>(
      "ImageButtonAspectRatio",
      static_cast<double>(picture->width()) / static_cast<double>(picture->height()));
  layoutPicture();
}

void NewsCell::layoutPicture() {
  // This always uses the screen's width, while fittingHeight() prefers the cell's own width. The
  // two agree only when the cell spans the screen.
  const double width = ui::kScreenWidth;
  const double height = fittingHeight() - kTextBlock;
  if (ArticlePicture) ArticlePicture->setFrame({0, 0, width, height});
  if (ImageButton) ImageButton->setFrame({0, 0, width, height});
  for (const auto& view :
       {std::static_pointer_cast<ui::View>(Headline), std::static_pointer_cast<ui::View>(Link)}) {
    if (!view) continue;
    auto frame = view->frame();
    // The headline sits 6 below the picture and the link 12 below it.
    frame.y = height + (view == Headline ? 6 : 12);
    view->setFrame(frame);
  }
  for (const auto& label : {Source, Dates}) {
    if (!label) continue;
    auto frame = label->frame();
    // The source and date labels share one line, 68 below the picture.
    frame.y = height + 68;
    label->setFrame(frame);
  }
  // The content view covers the picture and the text block, the same height that fittingHeight()
  // asks for.
  if (NewsContent) NewsContent->setFrame({0, 0, width, height + kTextBlock});
}

// Every outlet of NewsTextCell: X(field).
// clang-format off
#define ORB_NEWS_TEXT_CELL_OUTLETS(X)                                                              \
  X(Headline) X(Dates) X(Link) X(headerEnd)
// clang-format on

void NewsTextCell::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_NEWS_TEXT_CELL_OUTLETS)
}

// Every outlet of MoreCell: X(field).
// clang-format off
#define ORB_MORE_CELL_OUTLETS(X)                                                                   \
  X(More)
// clang-format on

void MoreCell::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_MORE_CELL_OUTLETS)
}

const std::shared_ptr<const ui::Image>& blankPicture() {
  // Built once on first use, this same shared object is returned on every call.
  static const std::shared_ptr<const ui::Image> blank = std::make_shared<ui::Image>();
  return blank;
}

bool isBlankPicture(const std::shared_ptr<const ui::Image>& picture) {
  // A null picture counts as blank, and so does a picture with either side zero.
  return !picture || picture->width() == 0 || picture->height() == 0;
}
