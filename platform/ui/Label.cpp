#include "platform/ui/Label.h"

namespace ui {

void Label::setText(std::string text) {
  changeTo(text_, std::move(text));
  if (!attributed_.empty()) countViewChange();
  attributed_.clear();
}

void Label::setAttributedText(AttributedText runs) {
  changeTo(attributed_, std::move(runs));
  text_ = plainText(attributed_);
}

void Label::setLetterSpacing(double spacing) {
  if (text_.empty()) return;
  const size_t units = utf16Length(text_);
  std::string spaced = utf16Prefix(text_, units - 1);
  std::string rest = text_.substr(spaced.size());
  AttributedText runs;
  if (!spaced.empty()) runs.push_back(TextRun{spaced, font_, textColor_, std::nullopt, 0, spacing});
  if (!rest.empty()) runs.push_back(TextRun{rest, font_, textColor_, std::nullopt, 0, 0});
  setAttributedText(std::move(runs));
}

}  // namespace ui
