/*
 * Sets a label's text as either plain text or attributed runs, keeping the two consistent, and
 * builds letter-spaced runs.
 */
#include "platform/ui/Label.h"

namespace ui {

void Label::setText(std::string text) {
  changeTo(text_, std::move(text));
  // Dropping the runs is counted as a change on its own, because changeTo above sees only the
  // plain text, which may not have changed.
  if (!attributed_.empty()) countViewChange();
  attributed_.clear();
}

void Label::setAttributedText(AttributedText runs) {
  changeTo(attributed_, std::move(runs));
  // The plain text is assigned directly and follows the runs; the change has already been counted
  // once, through attributed_.
  text_ = plainText(attributed_);
}

AttributedText Label::letterSpaced(const std::string& text, const Font& font, Color color,
                                   double spacing) {
  AttributedText runs;
  if (text.empty()) return runs;
  const size_t units = utf16Length(text);
  // Every UTF-16 unit but the last goes into the spaced run, and the rest gets no spacing.
  // Example: "abc" has 3 units, giving "ab" spaced and "c" plain. "a" gives an empty prefix and so
  // only the unspaced run.
  std::string spaced = utf16Prefix(text, units - 1);
  std::string rest = text.substr(spaced.size());
  if (!spaced.empty()) runs.push_back(TextRun{spaced, font, color, std::nullopt, 0, spacing});
  if (!rest.empty()) runs.push_back(TextRun{rest, font, color, std::nullopt, 0, 0});
  return runs;
}

}  // namespace ui
