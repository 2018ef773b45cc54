// The article rows of the news list: a picture row, a text-only row and the trailing row that
// loads more. Cells hold only their outlets; the screen fills them.
//
// Promises:
// - NewsCell shows its picture in `ArticlePicture` under `ImageButton` (the button takes the tap).
//   setPicture() with a picture replaces the active `ImageButtonAspectRatio` by a new one whose
//   constant is the picture's width over its height, and lays the picture out the full width of
//   the cell at that ratio, the texts below it; a blank picture keeps the ratio and the layout.
// - Under automatic row heights a NewsCell asks for the picture's height plus its text block.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

class NewsCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Label> Headline, Dates, Source;
  std::shared_ptr<ui::View> NewsContent;
  std::shared_ptr<ui::Button> Link, ImageButton;
  std::shared_ptr<ui::ImageView> ArticlePicture;
  std::shared_ptr<ui::LayoutConstraint> headerEnd, ImageButtonAspectRatio;

  void bindOutlets(ui::Scene& scene) override;
  double fittingHeight() const override;
  // Shows a picture (a blank one: the empty picture frame).
  void setPicture(const std::shared_ptr<const ui::Image>& picture);

  // Height of the texts under the picture.
  static constexpr double kTextBlock = 100;

 private:
  void layoutPicture();
};

class NewsTextCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Label> Headline, Dates;
  std::shared_ptr<ui::Button> Link;
  std::shared_ptr<ui::LayoutConstraint> headerEnd;

  void bindOutlets(ui::Scene& scene) override;
};

class MoreCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Button> More;

  void bindOutlets(ui::Scene& scene) override;
};

// A blank picture: the image cache's "not loaded yet".
const std::shared_ptr<const ui::Image>& blankPicture();
bool isBlankPicture(const std::shared_ptr<const ui::Image>& picture);
