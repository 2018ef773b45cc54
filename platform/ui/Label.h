// A label: plain or attributed text in one font and colour, aligned, on one or more lines.
// Setting the plain text drops the attributed text; setting the attributed text sets the plain
// text to its characters. Labels take no user interaction unless told to.
#pragma once

#include <string>

#include "platform/ui/Text.h"
#include "platform/ui/View.h"

namespace ui {

class Label : public View {
 public:
  Label() { userInteractionEnabled_ = false; }
  explicit Label(Rect frame) : View(frame) { userInteractionEnabled_ = false; }
  ViewKind kind() const override { return ViewKind::Label; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // Empty when the label shows plain text.
  const AttributedText& attributedText() const { return attributed_; }
  void setAttributedText(AttributedText runs);

  const Font& font() const { return font_; }
  void setFont(Font font) { changeTo(font_, std::move(font)); }
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { changeTo(textColor_, color); }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { changeTo(alignment_, alignment); }
  // 0: as many lines as it takes.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines) { changeTo(numberOfLines_, lines); }

  // `text` in `font` and `color` with letter spacing over every UTF-16 unit but the last (a
  // one-unit text gets none, a surrogate pair at the end is never split); none for no text.
  static AttributedText letterSpaced(const std::string& text, const Font& font, Color color,
                                     double spacing);

 private:
  std::string text_;
  AttributedText attributed_;
  Font font_;
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  int numberOfLines_ = 1;
};

}  // namespace ui
