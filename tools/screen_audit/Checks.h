// The screen audit's checks, on a drawn view tree (DrawnTree) and the pixels drawn for it. Each
// finding names the view by its path and gives the figure that shows the fault.
//
// The checks:
// 1. MissingImage: a drawn view names an image that is neither a picture in resources/images/
//    nor a drawn symbol; a background image that changes no pixel when left out draws nothing.
// 2. TextFit: a label's or button title's text does not fit its frame at its font: lines beyond
//    the frame's height, or text cut short (an ellipsis) where the view is not listed as cutting
//    on purpose; a button title the window wraps (ButtonLayout.h) fits unless a word of it is
//    wider than its line. Measured with the window's own text painter.
// 3. Contrast: text, placeholders and tinted icons against the pixels drawn behind them, below
//    3:1. The pixels behind come from the same state drawn without text and icons; each pixel the
//    text changed is compared with the pixel behind it, and the text's contrast is the 90th
//    percentile of those ratios (WCAG relative luminance). Text that changed no pixel is 1:1.
// 4. TextOverText: a text drawn over another still uncovered text.
// 5. Control: two drawn enabled controls overlap; a control is cut off by the window or by an
//    ancestor that clips (scrolling content aside); a click at the centre of its shown part does
//    not reach it by the window's hit testing.
// 6. Collapsed: a container of zero width or height that does not clip, whose subviews are
//    still drawn.
// 7. TextCut: a glyph row of a label or button title cut by a clip edge: the edge of a view that
//    clips it (a clipping ancestor, or the label's own frame when it clips) or of the window
//    falls inside a line's ink. At the edge of a scroll view the text may scroll in whole lines
//    instead: the scroll view scrolls and its height is a whole number of the text's lines.
//    Rows of a list (a table view) scroll in row by row and are not judged at its edges.
// 8. Click (Clicks.h): a press of a reachable control changes nothing.
// 9. Closing, Leftover, Unreachable (Closing.h): what closing leaves behind; a popup shown when a
//    state begins; a state whose steps cannot be taken.
// Only what a person can see is checked: views wholly covered by a later opaque view are left out.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/window/PixelBuffer.h"
#include "platform/window/TextPainter.h"
#include "tools/screen_audit/DrawnTree.h"

namespace screenaudit {

enum class Check {
  MissingImage,
  TextFit,
  Contrast,
  TextOverText,
  Control,
  Collapsed,
  TextCut,
  Click,
  Closing,
  Leftover,
  Unreachable
};
const char* checkName(Check check);

struct Finding {
  Check check = Check::MissingImage;
  std::string state;
  std::string view;    // the view's path
  std::string figure;  // "contrast 1.4:1", "text 212 pt in a 180 pt frame", ...
  // "STATE  VIEW  check: figure"
  std::string line() const;
};

inline constexpr double kMinimumContrast = 3.0;

// What the checks read besides the tree.
struct CheckInput {
  const DrawnTree* tree = nullptr;
  window::TextPainter* text = nullptr;
  // The state drawn as the window draws it, and drawn without text and icons (same scale).
  const window::PixelBuffer* full = nullptr;
  const window::PixelBuffer* bare = nullptr;
  // Drawn without the buttons' background images (null: not drawn, that check is skipped).
  const window::PixelBuffer* noBackgroundImages = nullptr;
  double scale = 2;
  // Names of views that cut their text on purpose (an ellipsis is their design).
  std::set<std::string> cutsOnPurpose;
  // Whether a picture of that name is in resources/images/.
  std::function<bool(const std::string&)> pictureExists;
  // The image the scene files name for an image view (by view name), for image views whose
  // picture was not found and so hold none.
  std::map<std::string, std::string> sceneImages;
  // The window's hit test (ui::Window::hitTest by default).
  std::function<std::shared_ptr<ui::View>(ui::Point)> hitTest;
};

// A text (or tinted icon) as drawn: its view, its runs and style, its box in window points.
struct DrawnText {
  int index = -1;
  bool icon = false;
  bool placeholder = false;
  ui::AttributedText runs;
  window::TextStyle style;
  ui::Rect local;   // in the view's bounds
  ui::Rect window;  // in the window, clipped
};
std::vector<DrawnText> drawnTexts(const CheckInput& in);

std::vector<Finding> checkImages(const CheckInput& in);
std::vector<Finding> checkTextFit(const CheckInput& in);
std::vector<Finding> checkContrast(const CheckInput& in);
std::vector<Finding> checkTextOverText(const CheckInput& in);
std::vector<Finding> checkControls(const CheckInput& in);
std::vector<Finding> checkCollapsed(const CheckInput& in);
std::vector<Finding> checkTextCut(const CheckInput& in);
// All seven, in that order (the clicks are Clicks.h's, the closings Closing.h's).
std::vector<Finding> runChecks(const CheckInput& in);

// A drawn enabled control seen in the clear that a click at `point` (the centre of its shown
// part, else the clear point nearest it) reaches by the window's hit test.
struct ClickTarget {
  int index = -1;  // in the tree
  std::shared_ptr<ui::View> view;
  std::string path;
  ui::Point point;
};
std::vector<ClickTarget> reachableControls(const CheckInput& in);

// WCAG contrast ratio of two opaque colours (components 0..255).
double contrastRatio(window::Rgba8 a, window::Rgba8 b);

}  // namespace screenaudit
