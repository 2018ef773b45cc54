/*
 * Audits one drawn screen: each check walks the DrawnTree's views in index order and returns
 * Findings that name a view path, a check and a measured figure, with the state left empty. The
 * text checks share drawnTexts, which lists each label, button title, symbol icon and text-field
 * text or placeholder with its box both in the view and in the window. Checks that read pixels
 * compare the full render with a second image and skip that part when either image is absent.
 * Click checks need a hitTest function and otherwise report nothing. runChecks runs seven checks
 * in a fixed order and concatenates their findings.
 */
#include "tools/screen_audit/Checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/window/ButtonLayout.h"
#include "platform/window/Symbols.h"

namespace screenaudit {

namespace {

// A text counts as seen when this much of its box is uncovered.
constexpr double kSeenFraction = 0.3;
// Height a text may pass its frame by before it counts as lines beyond it (points, and share of
// a line): a line's leading reaches past the letters.
constexpr double kHeightSlack = 2.0;
// Slack is the larger of 2 pt and a quarter line: a 20 pt line gets 5 pt, and a 6 pt line gets 2
// pt.
constexpr double kHeightSlackLines = 0.25;
// A channel difference that marks a pixel as part of the text.
constexpr int kInkDifference = 24;
// Overlaps smaller than this (square points, and points on each side) are edges touching.
constexpr double kMinOverlapArea = 9.0;
// An overlap must reach 2 pt on both sides and leave at least 9 square points uncovered before it
// is reported.
constexpr double kMinOverlapSide = 2.0;
// Ink of a line this close to a clip edge (points) is not counted as cut: antialiasing.
constexpr double kCutTolerance = 0.5;
// A scroll view's height within this share of a line of a whole number of lines scrolls whole
// lines.
constexpr double kWholeLinesTolerance = 0.1;

// Always passes four doubles, so every conversion in `format` must be a floating one; callers pass
// ints as doubles. Output longer than 159 characters is truncated by snprintf.
std::string fmt(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
  return buffer;
}

// Newlines become spaces so a finding stays on one line; text over 40 characters keeps its first
// 37 plus "...", so a 50-character label shows 40.
std::string quoted(const std::string& text) {
  std::string t = text;
  for (char& c : t)
    if (c == '\n') c = ' ';
  if (t.size() > 40) t = t.substr(0, 37) + "...";
  return "\"" + t + "\"";
}

// Empty text counts as blank too, so views with no text produce no DrawnText.
bool isBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c == ' ' || c == '\n' || c == '\t'; });
}

// A disabled Control is never enabled; after that the view and each ancestor up the parent chain
// (ending at a negative index) must accept user interaction and have alpha of at least 0.01.
bool isEnabledControl(const DrawnTree& tree, int index) {
  const auto& node = tree.views()[index];
  if (auto* control = dynamic_cast<const ui::Control*>(node.view.get()))
    if (!control->isEnabled()) return false;
  for (int i = index; i >= 0; i = tree.views()[i].parent)
    if (!tree.views()[i].view->isUserInteractionEnabled() || tree.views()[i].alpha < 0.01)
      return false;
  return true;
}

// The frame as actually drawn: cut by the accumulated clip and by the screen.
ui::Rect shownRect(const DrawnView& node) {
  return intersection(intersection(node.windowRect, node.clip), screenRect());
}

// Seen in the clear (`clearOnly`: not under a scrim), or at all.
bool isSeen(const DrawnView& node, ui::Rect windowBox, bool clearOnly = true) {
  // A box with no area is never seen; otherwise at least 30% must be uncovered, so a 100
  // square-point box needs 30.
  const double a = area(windowBox);
  return a > 0 && node.uncoveredArea(windowBox, clearOnly) >= kSeenFraction * a;
}

// The sRGB relative luminance: each channel is linearised, then weighted, giving 0 for black and 1
// for white; alpha is ignored.
double relativeLuminance(window::Rgba8 c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// Only the three low bytes are compared; the top byte never counts. Two pixels differing by 26 in
// one byte are ink, by 24 not.
bool inkDiffers(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int x = static_cast<int>((a >> shift) & 255u), y = static_cast<int>((b >> shift) & 255u);
    if (std::abs(x - y) > kInkDifference) return true;
  }
  return false;
}

// Pixels of `box` (window points) seen in the clear for `node`: calls `each(x, y)` in pixel
// coordinates.
template <class F>
void forSeenPixels(const DrawnView& node, ui::Rect box, double scale, int width, int height,
                   F each) {
  // Window points times scale give pixels; floor at the low edges and ceil at the high ones take
  // in partly covered pixels, clamped to the image. With scale 2 and x 10.3 to 15.3, columns 20 to
  // 30 are visited, each tested at its centre.
  const int x0 = std::max(0, static_cast<int>(std::floor(box.x * scale)));
  const int y0 = std::max(0, static_cast<int>(std::floor(box.y * scale)));
  const int x1 = std::min(width, static_cast<int>(std::ceil(box.maxX() * scale)));
  const int y1 = std::min(height, static_cast<int>(std::ceil(box.maxY() * scale)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (node.isClearAt({(x + 0.5) / scale, (y + 0.5) / scale})) each(x, y);
}

// Attributed text wins whenever it is non-empty; otherwise the plain text becomes runs in the
// label's font and colour.
ui::AttributedText labelRuns(const ui::Label& label) {
  return label.attributedText().empty()
             ? window::plainRuns(label.text(), label.font(), label.textColor())
             : label.attributedText();
}

// Same choice as for labels: the attributed title when set, else the plain title in its font and
// colour.
ui::AttributedText buttonRuns(const ui::Button& button) {
  return button.attributedTitle().empty()
             ? window::plainRuns(button.title(), button.titleFont(), button.titleColor())
             : button.attributedTitle();
}

// The box a text of `size` takes in `bounds` at `alignment`, centred vertically.
ui::Rect placed(ui::Size size, ui::Rect bounds, ui::TextAlignment alignment) {
  // Width is capped to the bounds but height is not, so taller text gets a negative offset: 30 pt
  // text in 20 pt bounds starts 5 pt above them. Centred 60 pt text in 100 pt bounds starts 20 pt
  // in.
  double x = bounds.x;
  const double w = std::min(size.width, bounds.width);
  if (alignment == ui::TextAlignment::Center) x += (bounds.width - w) / 2;
  if (alignment == ui::TextAlignment::Right) x += bounds.width - w;
  return {x, bounds.y + (bounds.height - size.height) / 2, w, size.height};
}

// The text box of a text field or search bar, as the renderer lays it out.
ui::Rect inputTextBox(const ui::TextInput& input, ui::Rect bounds) {
  // A search bar's field is at most 36 pt high, centred and inset 8 pt each side; the text starts
  // 29 pt in and leaves 30 pt on the right once text is typed, 8 pt when empty. Bounds of 200 x 44
  // give a field at 8, 4, 184 x 36 and, with text, a text box 125 pt wide.
  if (input.kind() == ui::ViewKind::SearchBar) {
    const double dy = std::max(0.0, (bounds.height - 36) / 2);
    const ui::Rect field{bounds.x + 8, bounds.y + dy, std::max(0.0, bounds.width - 16),
                         std::max(0.0, bounds.height - 2 * dy)};
    const double right = input.text().empty() ? 8 : 30;
    return {field.x + 29, field.y, std::max(0.0, field.width - 29 - right), field.height};
  }
  // Other inputs keep the full height with 8 pt insets on the left and right.
  return {bounds.x + 8, bounds.y, std::max(0.0, bounds.width - 16), bounds.height};
}

// A name that exists as a picture is drawn as the picture, so it is not a symbol even when the
// symbol set knows it.
bool isSymbolName(const CheckInput& in, const std::string& name) {
  return !(in.pictureExists && in.pictureExists(name)) && window::isKnownSymbol(name);
}

}  // namespace

// Each Check maps to the label used in finding lines; a value outside the enumeration gives "?".
const char* checkName(Check check) {
  switch (check) {
    case Check::MissingImage:
      return "missing image";
    case Check::TextFit:
      return "text fit";
    case Check::Contrast:
      return "contrast";
    case Check::TextOverText:
      return "text over text";
    case Check::Control:
      return "control";
    case Check::Collapsed:
      return "collapsed container";
    case Check::TextCut:
      return "text cut";
    case Check::Click:
      return "click";
    case Check::Closing:
      return "closing";
    case Check::Leftover:
      return "leftover";
    case Check::Unreachable:
      return "unreachable";
  }
  return "?";
}

// Fields are joined by two spaces, with the check name and figure separated by a colon.
std::string Finding::line() const {
  return state + "  " + view + "  " + checkName(check) + ": " + figure;
}

// Symmetric in its arguments; the result runs from 1 for equal colours to 21 for black on white
// (1.05 / 0.05).
double contrastRatio(window::Rgba8 a, window::Rgba8 b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One pass over the views in index order; a view may yield up to two texts (a button's title and
// its symbol icon). Each text keeps its view index, its box in view coordinates and that box in
// window points cut by the view's clip and the screen; a text entirely clipped still appears with
// an empty window box.
std::vector<DrawnText> drawnTexts(const CheckInput& in) {
  std::vector<DrawnText> out;
  const auto& views = in.tree->views();
  for (size_t i = 0; i < views.size(); ++i) {
    const DrawnView& node = views[i];
    ui::View& view = *node.view;
    const ui::Rect b{0, 0, node.size.width, node.size.height};
    auto add = [&](DrawnText t) {
      t.index = static_cast<int>(i);
      t.window = intersection(intersection(node.toWindowRect(t.local), node.clip), screenRect());
      out.push_back(std::move(t));
    };
    switch (view.kind()) {
      case ui::ViewKind::Label: {
        auto& label = static_cast<ui::Label&>(view);
        DrawnText t;
        t.runs = labelRuns(label);
        if (isBlank(ui::plainText(t.runs))) break;
        t.style = {label.alignment(), label.numberOfLines()};
        window::TextStyle measureStyle = t.style;
        // Measured at the frame's width with the label's line limit, so the box reflects its
        // wrapping.
        ui::Size size = in.text->measure(t.runs, b.width, measureStyle);
        size.height = std::min(size.height, std::max(b.height, size.height));
        t.local = placed(size, b, label.alignment());
        add(std::move(t));
        break;
      }
      case ui::ViewKind::Button: {
        auto& button = static_cast<ui::Button&>(view);
        const auto runs = buttonRuns(button);
        // Button title and icon boxes come from the same layout the window uses, so the audit
        // measures where the renderer draws.
        const window::ButtonLayout l = window::buttonLayout(button, runs, b, *in.text);
        if (!isBlank(ui::plainText(runs))) {
          DrawnText t;
          t.runs = runs;
          t.style = l.titleStyle;
          t.local = l.titleText;
          add(std::move(t));
        }
        // Only symbol names become icon texts; a picture image is not text and is judged by
        // checkImages.
        if (!button.imageName().empty() && isSymbolName(in, button.imageName())) {
          DrawnText t;
          t.icon = true;
          t.runs = window::plainRuns(button.imageName(), ui::Font{}, ui::Color::black());
          t.local = l.icon;
          add(std::move(t));
        }
        break;
      }
      case ui::ViewKind::TextField:
      case ui::ViewKind::SearchBar: {
        auto& input = static_cast<ui::TextInput&>(view);
        // An empty field shows its placeholder, and DrawnText remembers which was shown so the fit
        // and contrast findings can say so.
        const bool placeholder = input.text().empty();
        const std::string shown = placeholder ? input.placeholder() : input.text();
        if (isBlank(shown)) break;
        DrawnText t;
        t.placeholder = placeholder;
        t.runs = window::plainRuns(shown, input.font(), ui::Color::black());
        const ui::Rect box = inputTextBox(input, b);
        ui::TextAlignment alignment = ui::TextAlignment::Left;
        if (auto* field = dynamic_cast<ui::TextField*>(&input)) alignment = field->alignment();
        t.style = {alignment, 1};
        // Single-line text measured without a width, placed and then cut to the text box, so a
        // long entry never reaches past the box.
        t.local = intersection(placed(in.text->measure(t.runs, 0, t.style), box, alignment), box);
        add(std::move(t));
        break;
      }
      case ui::ViewKind::ImageView: {
        auto& imageView = static_cast<ui::ImageView&>(view);
        // Only symbol images count as text; pictures and empty image views are skipped.
        if (!imageView.image() || !imageView.image()->isSymbol()) break;
        DrawnText t;
        t.icon = true;
        t.runs = window::plainRuns(imageView.image()->symbolName(), ui::Font{}, ui::Color::black());
        t.local = b;
        add(std::move(t));
        break;
      }
      default:
        break;
    }
  }
  return out;
}

// Flags image names that are neither a picture nor a known symbol, on buttons and image views
// whose shown rect has area and whose visibleFraction is positive. A background image that
// resolves is also checked for drawing anything when the image rendered without background images
// exists.
std::vector<Finding> checkImages(const CheckInput& in) {
  std::vector<Finding> out;
  const auto& views = in.tree->views();
  auto known = [&](const std::string& name) {
    return (in.pictureExists && in.pictureExists(name)) || window::isKnownSymbol(name);
  };
  for (const DrawnView& node : views) {
    if (area(shownRect(node)) <= 0 || node.visibleFraction <= 0) continue;
    ui::View& view = *node.view;
    if (auto* button = dynamic_cast<ui::Button*>(&view)) {
      if (!button->imageName().empty() && !known(button->imageName()))
        out.push_back({Check::MissingImage, "", node.path,
                       "image \"" + button->imageName() + "\" is neither a picture nor a symbol"});
      const std::string& background = button->backgroundImageName();
      // A button without a background image is done here; the image-view branch does not apply to
      // it.
      if (background.empty()) continue;
      if (!known(background)) {
        out.push_back(
            {Check::MissingImage, "", node.path,
             "background image \"" + background + "\" is neither a picture nor a symbol"});
      } else if (in.noBackgroundImages && in.full) {
        // Drawn at all: some pixel seen in the clear differs from the picture without it (one
        // seen only under a scrim or behind other views is not judged).
        size_t seen = 0, changed = 0;
        forSeenPixels(node, shownRect(node), in.scale, in.full->width, in.full->height,
                      [&](int x, int y) {
                        ++seen;
                        if (in.full->at(x, y) != in.noBackgroundImages->at(x, y)) ++changed;
                      });
        // Reported only when some pixel was seen in the clear and none changed; a button entirely
        // covered is not judged.
        if (seen > 0 && changed == 0)
          out.push_back({Check::MissingImage, "", node.path,
                         "background image \"" + background + "\" draws nothing"});
      }
    } else if (auto* imageView = dynamic_cast<ui::ImageView*>(&view)) {
      const auto& image = imageView->image();
      if (image && image->isSymbol() && !window::isKnownSymbol(image->symbolName())) {
        out.push_back({Check::MissingImage, "", node.path,
                       "symbol \"" + image->symbolName() + "\" is not drawn"});
      } else if (!image) {
        // A view with no image that the scene assigned an image name to is checked under that
        // name.
        auto it = in.sceneImages.find(view.name());
        if (it != in.sceneImages.end() && !known(it->second))
          out.push_back({Check::MissingImage, "", node.path,
                         "image \"" + it->second + "\" is neither a picture nor a symbol"});
      }
    }
  }
  return out;
}

// Compares each seen text's size with its frame, skipping icons. A view listed in cutsOnPurpose
// escapes the width and line-count findings, and an unlimited label on that list also escapes the
// height finding. `line` is the whole text on one unwrapped line, used for single-line widths and
// as the line height.
std::vector<Finding> checkTextFit(const CheckInput& in) {
  std::vector<Finding> out;
  const auto& views = in.tree->views();
  for (const DrawnText& t : drawnTexts(in)) {
    if (t.icon) continue;
    const DrawnView& node = views[t.index];
    if (!isSeen(node, t.window)) continue;
    ui::View& view = *node.view;
    const bool onPurpose = in.cutsOnPurpose.count(view.name()) > 0;
    const double width = node.size.width, height = node.size.height;
    const ui::Size line = in.text->measure(t.runs, 0, window::TextStyle{t.style.alignment, 1});
    const double slack = std::max(kHeightSlack, kHeightSlackLines * line.height);
    if (view.kind() == ui::ViewKind::Label) {
      const int limit = t.style.lines;
      const double full = in.text->measure(t.runs, width, {t.style.alignment, 0}).height;
      // Lines needed is the unlimited height over one line's height, rounded, at least one: 58 pt
      // over 20 pt lines gives 3, so a label limited to 2 lines is reported as 3 needed, 2
      // allowed.
      const int needed = std::max(1, static_cast<int>(std::lround(full / line.height)));
      // A single-line label is cut when its unwrapped width passes the frame by more than half a
      // point.
      if (limit == 1 && line.width > width + 0.5 && !onPurpose) {
        out.push_back({Check::TextFit, "", node.path,
                       quoted(ui::plainText(t.runs)) +
                           fmt(" cut: text %.0f pt in a %.0f pt frame", line.width, width)});
      } else if (limit > 1 && needed > limit && !onPurpose) {
        out.push_back({Check::TextFit, "", node.path,
                       quoted(ui::plainText(t.runs)) +
                           fmt(" cut: %.0f lines needed, %.0f allowed", needed, limit)});
      }
      // A limit of 0 means no limit, so the unlimited height is what is drawn.
      const double drawn = limit == 0 ? full : in.text->measure(t.runs, width, t.style).height;
      if (drawn > height + slack && !(limit == 0 && onPurpose)) {
        out.push_back({Check::TextFit, "", node.path,
                       quoted(ui::plainText(t.runs)) +
                           fmt(" text %.0f pt high in a %.0f pt frame", drawn, height)});
      }
    } else if (view.kind() == ui::ViewKind::Button) {
      // As the window lays the title out: a title that wraps has every line inside the button.
      const window::ButtonLayout l = window::buttonLayout(static_cast<ui::Button&>(view), t.runs,
                                                          {0, 0, width, height}, *in.text);
      if (l.wrapped) {
        // Lines break between words; a word wider than the line is broken inside.
        const std::string text = ui::plainText(t.runs);
        // Every word is measured in the first run's font, or the default font when there are no
        // runs.
        const ui::Font font = t.runs.empty() ? ui::Font{} : t.runs.front().font;
        size_t start = 0;
        while (start < text.size()) {
          // Words end at a space or newline; consecutive separators give empty words that measure
          // near zero and pass.
          const size_t end = std::min(text.find_first_of(" \n", start), text.size());
          const std::string word = text.substr(start, end - start);
          const double w = in.text->measure(window::plainRuns(word, font, {}), 0, {}).width;
          // Only the first word too wide for a line is reported, one finding per button.
          if (w > l.titleSpace + 0.5 && !onPurpose) {
            out.push_back({Check::TextFit, "", node.path,
                           quoted(ui::plainText(t.runs)) +
                               fmt(" cut: a word %.0f pt on a %.0f pt line", w, l.titleSpace)});
            break;
          }
          // Past the last word `start` goes beyond the text's end and the loop stops.
          start = end + 1;
        }
        // A wrapping title skips the single-line width and height checks below.
        continue;
      }
      if (line.width > l.titleSpace + 0.5 && !onPurpose)
        out.push_back({Check::TextFit, "", node.path,
                       quoted(ui::plainText(t.runs)) + fmt(" cut: title %.0f pt in a %.0f pt space",
                                                           line.width, l.titleSpace)});
      // Height is checked even for names in cutsOnPurpose.
      if (line.height > height + slack)
        out.push_back({Check::TextFit, "", node.path,
                       quoted(ui::plainText(t.runs)) +
                           fmt(" title %.0f pt high in a %.0f pt frame", line.height, height)});
    } else if (t.placeholder) {
      // Typed text is not checked for fit, only the placeholder, against the same text box
      // drawnTexts uses.
      const ui::Rect box = inputTextBox(static_cast<ui::TextInput&>(view), {0, 0, width, height});
      if (line.width > box.width + 0.5 && !onPurpose)
        out.push_back(
            {Check::TextFit, "", node.path,
             quoted(ui::plainText(t.runs)) +
                 fmt(" cut: placeholder %.0f pt in a %.0f pt space", line.width, box.width)});
    }
  }
  return out;
}

// Needs both images; pixels where they differ are taken as the text's own. The figure is the
// 90th-percentile ratio over pixels that count as ink, so a few stray antialiased pixels neither
// pass nor fail a text.
std::vector<Finding> checkContrast(const CheckInput& in) {
  std::vector<Finding> out;
  if (!in.full || !in.bare) return out;
  const auto& views = in.tree->views();
  for (const DrawnText& t : drawnTexts(in)) {
    const DrawnView& node = views[t.index];
    if (!isSeen(node, t.window)) continue;
    std::vector<double> ratios;
    // The strongest pixel the glyphs change at all: the figure of text so faint that hardly a
    // pixel counts as ink.
    double faintest = 1.0;
    forSeenPixels(node, t.window, in.scale, in.full->width, in.full->height, [&](int x, int y) {
      const uint32_t f = in.full->at(x, y), b = in.bare->at(x, y);
      // Unchanged pixels are background and do not count for either figure.
      if (f == b) return;
      const double r = contrastRatio(window::unpremultiplied(f), window::unpremultiplied(b));
      faintest = std::max(faintest, r);
      if (inkDiffers(f, b)) ratios.push_back(r);
    });
    double ratio = faintest;
    // With fewer than three ink pixels the strongest changed pixel stands in.
    if (ratios.size() >= 3) {
      // For 11 ink pixels k is 9, the tenth smallest; nth_element places it without sorting the
      // rest.
      const size_t k = static_cast<size_t>(std::floor(0.9 * (ratios.size() - 1)));
      std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(k), ratios.end());
      ratio = ratios[k];
    }
    if (ratio >= kMinimumContrast) continue;
    const char* what = t.icon ? "icon" : t.placeholder ? "placeholder" : "text";
    out.push_back(
        {Check::Contrast, "", node.path,
         std::string(what) + " " + quoted(ui::plainText(t.runs)) + fmt(" contrast %.1f:1", ratio)});
  }
  return out;
}

// Reports a text drawn over another text that has a lower index and is not its ancestor. The
// overlap must be at least 2 pt on each side, and at least 9 square points of it must be uncovered
// on the lower view; when both images exist, at least four ink pixels must lie inside it.
std::vector<Finding> checkTextOverText(const CheckInput& in) {
  std::vector<Finding> out;
  const auto& views = in.tree->views();
  std::vector<DrawnText> texts = drawnTexts(in);
  std::erase_if(texts, [&](const DrawnText& t) { return t.icon; });
  for (size_t j = 0; j < texts.size(); ++j) {
    const DrawnView& upper = views[texts[j].index];
    if (!isSeen(upper, texts[j].window)) continue;
    for (size_t i = 0; i < texts.size(); ++i) {
      // Each pair is judged once, with the lower index as the text beneath.
      if (texts[i].index >= texts[j].index) continue;
      // A text inside its own ancestor's box (a label in a button) is part of that view, not an
      // overlap.
      if (in.tree->isAncestor(texts[i].index, texts[j].index)) continue;
      const DrawnView& lower = views[texts[i].index];
      const ui::Rect overlap = intersection(texts[i].window, texts[j].window);
      if (std::min(overlap.width, overlap.height) < kMinOverlapSide) continue;
      const double seen = lower.uncoveredArea(overlap);
      if (seen < kMinOverlapArea) continue;
      if (in.full && in.bare) {
        // Ink where they overlap (whichever text it is).
        size_t ink = 0;
        // These bounds truncate instead of using floor and ceil, then clamp to the image.
        const int x0 = static_cast<int>(overlap.x * in.scale),
                  x1 = static_cast<int>(overlap.maxX() * in.scale);
        const int y0 = static_cast<int>(overlap.y * in.scale),
                  y1 = static_cast<int>(overlap.maxY() * in.scale);
        for (int y = std::max(0, y0); y < std::min(in.full->height, y1); ++y)
          for (int x = std::max(0, x0); x < std::min(in.full->width, x1); ++x)
            ink += inkDiffers(in.full->at(x, y), in.bare->at(x, y));
        if (ink < 4) continue;
      }
      out.push_back({Check::TextOverText, "", upper.path,
                     quoted(ui::plainText(texts[j].runs)) + " drawn over " +
                         quoted(ui::plainText(texts[i].runs)) + " (" + lower.path + ")" +
                         fmt(", %.0f x %.0f pt", overlap.width, overlap.height)});
    }
  }
  return out;
}

namespace {

// The drawn enabled controls seen in the clear, in paint order.
std::vector<int> shownControls(const DrawnTree& tree) {
  // A control counts as shown only if its uncovered clear area is at least the larger of 4 square
  // points and 20% of its shown rect: a 10 x 10 control needs 20, a 2 x 2 one must be fully clear.
  const auto& views = tree.views();
  std::vector<int> controls;
  for (size_t i = 0; i < views.size(); ++i) {
    const DrawnView& node = views[i];
    if (!isControl(*node.view) || !isEnabledControl(tree, static_cast<int>(i))) continue;
    const ui::Rect shown = shownRect(node);
    if (area(shown) <= 0 || node.uncoveredArea(shown, true) < std::max(4.0, 0.2 * area(shown)))
      continue;
    controls.push_back(static_cast<int>(i));
  }
  return controls;
}

// Where a person clicks the control: the centre of its shown part, or the clear cell nearest it.
ui::Point clickPoint(const DrawnView& node) {
  // Scans visibleBox on a one-point grid of cell centres when the centre is covered; if no cell is
  // clear, the centre is returned anyway.
  const ui::Rect shown = shownRect(node);
  ui::Point p{shown.x + shown.width / 2, shown.y + shown.height / 2};
  if (node.isClearAt(p)) return p;
  double best = 1e18;
  const ui::Rect box = node.visibleBox;
  const ui::Point centre = p;
  for (int y = 0; y < static_cast<int>(box.height); ++y)
    for (int x = 0; x < static_cast<int>(box.width); ++x) {
      const ui::Point q{box.x + x + 0.5, box.y + y + 0.5};
      if (!node.isClearAt(q)) continue;
      const double d = std::hypot(q.x - centre.x, q.y - centre.y);
      if (d < best) {
        best = d;
        p = q;
      }
    }
  return p;
}

// True when the hit view is the control or inside it, walking superviews up; a null hit reaches
// nothing.
bool reaches(const std::shared_ptr<ui::View>& hit, const ui::View* control) {
  for (auto v = hit; v; v = v->superview())
    if (v.get() == control) return true;
  return false;
}

}  // namespace

// Each shown enabled control whose click point hits the control or one of its subviews, with the
// point used; empty without a hitTest.
std::vector<ClickTarget> reachableControls(const CheckInput& in) {
  std::vector<ClickTarget> out;
  if (!in.hitTest) return out;
  for (int index : shownControls(*in.tree)) {
    const DrawnView& node = in.tree->views()[index];
    const ui::Point p = clickPoint(node);
    if (reaches(in.hitTest(p), node.view.get())) out.push_back({index, node.view, node.path, p});
  }
  return out;
}

// Three findings per shown control, in paint order: overlap with an earlier control that is not
// its ancestor, being cut off by the window or a clipping ancestor, and a click at its click point
// landing elsewhere.
std::vector<Finding> checkControls(const CheckInput& in) {
  std::vector<Finding> out;
  const auto& views = in.tree->views();
  const std::vector<int> controls = shownControls(*in.tree);
  for (size_t b = 0; b < controls.size(); ++b) {
    const DrawnView& upper = views[controls[b]];
    // Overlaps with a control drawn before it.
    for (size_t a = 0; a < b; ++a) {
      const DrawnView& lower = views[controls[a]];
      if (in.tree->isAncestor(controls[a], controls[b])) continue;
      const ui::Rect overlap = intersection(shownRect(lower), shownRect(upper));
      if (std::min(overlap.width, overlap.height) < kMinOverlapSide ||
          lower.uncoveredArea(overlap, true) < kMinOverlapArea)
        continue;
      out.push_back(
          {Check::Control, "", upper.path,
           "overlaps " + lower.path + fmt(" by %.0f x %.0f pt", overlap.width, overlap.height)});
    }
    // Cut off by the window or a clipping ancestor other than scrolling content.
    // Scrolling content is cut by its scroll view, and by the window where the scroll view
    // reaches past it, by design: it scrolls into view.
    bool scrolls = false;
    // Any scroll view or table view above the control means it scrolls, and then neither the
    // window nor other ancestors count as cutting it.
    for (int p = upper.parent; p >= 0 && !scrolls; p = views[p].parent) {
      const auto kind = views[p].view->kind();
      scrolls = kind == ui::ViewKind::ScrollView || kind == ui::ViewKind::TableView;
    }
    ui::Rect keep = scrolls ? upper.windowRect : intersection(upper.windowRect, screenRect());
    // The window is named only when it removes more than one square point.
    std::string by = !scrolls && area(keep) + 1 < area(upper.windowRect) ? "the window" : "";
    for (int p = scrolls ? -1 : upper.parent; p >= 0; p = views[p].parent) {
      const DrawnView& ancestor = views[p];
      const auto kind = ancestor.view->kind();
      if (kind == ui::ViewKind::ScrollView || kind == ui::ViewKind::TableView) break;
      if (!ancestor.view->clipsToBounds()) continue;
      const ui::Rect narrowed = intersection(keep, ancestor.windowRect);
      // The first clipping ancestor that narrows the kept part by over a square point is named,
      // unless the window was already.
      if (area(narrowed) + 1 < area(keep) && by.empty()) by = ancestor.path;
      keep = narrowed;
    }
    const ui::Rect whole = upper.windowRect;
    // Reported only when a side loses at least 2 pt: a 100 x 40 control kept at 100 x 30 by the
    // window gives "cut off: 100 x 30 pt of 100 x 40 pt shown (by the window)".
    if (!by.empty() && (whole.width - keep.width >= kMinOverlapSide ||
                        whole.height - keep.height >= kMinOverlapSide)) {
      out.push_back({Check::Control, "", upper.path,
                     fmt("cut off: %.0f x %.0f pt of %.0f x %.0f pt shown", keep.width, keep.height,
                         whole.width, whole.height) +
                         " (by " + by + ")"});
    }
    // A click at the centre of its shown part reaches it.
    if (!in.hitTest) continue;
    const ui::Point p = clickPoint(upper);
    const auto hit = in.hitTest(p);
    if (!reaches(hit, upper.view.get())) {
      // The hit view is named by its tree path, else by its own name, else as an unnamed view of
      // its kind, or "nothing" when nothing was hit.
      const int hitIndex = hit ? in.tree->indexOf(hit.get()) : -1;
      const std::string where =
          hitIndex >= 0 ? views[hitIndex].path
          : hit ? (hit->name().empty() ? std::string("an unnamed ") + ui::kindName(hit->kind())
                                       : hit->name())
                : std::string("nothing");
      out.push_back({Check::Control, "", upper.path,
                     fmt("a click at %.0f, %.0f", p.x, p.y) + " reaches " + where});
    }
  }
  return out;
}

// Finds containers with a width or height under half a point that do not clip, so subviews can
// still draw outside them; scroll and table views are exempt. A finding lists subviews that paint,
// are shown with at least one square point and are uncovered by at least one square point.
std::vector<Finding> checkCollapsed(const CheckInput& in) {
  std::vector<Finding> out;
  const auto& views = in.tree->views();
  for (size_t i = 0; i < views.size(); ++i) {
    const DrawnView& node = views[i];
    const ui::Size frame = node.size;
    if ((frame.width >= 0.5 && frame.height >= 0.5) || node.view->clipsToBounds()) continue;
    const auto kind = node.view->kind();
    if (kind == ui::ViewKind::ScrollView || kind == ui::ViewKind::TableView) continue;
    std::vector<std::string> drawn;
    // A node's subtree occupies the indices after it up to subtreeEnd, exclusive.
    for (int k = static_cast<int>(i) + 1; k < node.subtreeEnd; ++k) {
      const DrawnView& child = views[k];
      const ui::Rect shown = shownRect(child);
      if (area(shown) < 1 || child.uncoveredArea(shown) < 1) continue;
      const ui::View& v = *child.view;
      const bool paints = isControl(v) || v.kind() == ui::ViewKind::Label ||
                          v.kind() == ui::ViewKind::ImageView ||
                          (v.backgroundColor() && v.backgroundColor()->a > 0) ||
                          !v.gradientLayers().empty() || v.borderWidth() > 0;
      if (paints) drawn.push_back(v.name().empty() ? ui::kindName(v.kind()) : v.name());
    }
    if (drawn.empty()) continue;
    std::string names;
    // At most four names are listed, then ", ...": six painting subviews give "a, b, c, d, ...".
    for (size_t k = 0; k < drawn.size() && k < 4; ++k) names += (k ? ", " : "") + drawn[k];
    if (drawn.size() > 4) names += ", ...";
    out.push_back({Check::Collapsed, "", node.path,
                   fmt("%.0f x %.0f pt container draws %.0f subviews", frame.width, frame.height,
                       static_cast<double>(drawn.size())) +
                       " (" + names + ")"});
    // The loop's increment then moves past the subtree, so nested collapsed containers inside it
    // are not reported again.
    i = static_cast<size_t>(node.subtreeEnd) - 1;  // its own collapsed subviews are this finding
  }
  return out;
}

// Finds label and button lines whose ink an edge crosses: the label's own frame when it clips,
// clipping ancestors and scroll views up the chain, and the top and bottom of the screen. Only
// horizontal edges are tested, and icons, placeholders and other kinds of view yield no lines.
std::vector<Finding> checkTextCut(const CheckInput& in) {
  std::vector<Finding> out;
  const auto& views = in.tree->views();
  for (const DrawnText& t : drawnTexts(in)) {
    if (t.icon || t.placeholder) continue;
    const DrawnView& node = views[t.index];
    if (area(t.window) <= 0 || node.visibleFraction <= 0) continue;
    ui::View& view = *node.view;
    const ui::Rect bounds{0, 0, node.size.width, node.size.height};
    std::vector<std::pair<double, double>> lines;
    if (view.kind() == ui::ViewKind::Label) {
      lines = in.text->lineInk(t.runs, bounds, t.style);
    } else if (view.kind() == ui::ViewKind::Button) {
      const window::ButtonLayout l =
          window::buttonLayout(static_cast<ui::Button&>(view), t.runs, bounds, *in.text);
      // Button lines are measured inside the title rect and style from the window's layout, as
      // drawn.
      lines = in.text->lineInk(t.runs, l.title, l.titleStyle);
    }
    if (lines.empty()) continue;
    // The lines in window points.
    for (auto& [top, bottom] : lines) {
      // A one-point-wide rect carries each line's top and bottom into window points.
      const ui::Rect r = node.toWindowRect({0, top, 1, bottom - top});
      top = r.y;
      bottom = r.maxY();
    }
    // Pitch is the average step between line tops, or one line's height: tops at 10, 30 and 50
    // give 20.
    const double pitch = lines.size() > 1
                             ? (lines.back().first - lines.front().first) / (lines.size() - 1)
                             : in.text->measure(t.runs, 0, {t.style.alignment, 1}).height;
    // The clip edges, innermost first: the label's own frame when it clips, each clipping
    // ancestor, the window.
    struct Edge {
      double y;
      int owner;  // index in the tree; -1 the window
    };
    std::vector<int> clippers;
    if (view.clipsToBounds() && view.kind() == ui::ViewKind::Label) clippers.push_back(t.index);
    bool inList = false;
    for (int p = node.parent; p >= 0; p = views[p].parent) {
      const auto kind = views[p].view->kind();
      // Text anywhere inside a table view is skipped entirely; rows move, so their edges are not
      // judged.
      if (kind == ui::ViewKind::TableView) {
        inList = true;
        break;
      }
      if (kind == ui::ViewKind::ScrollView || views[p].view->clipsToBounds()) clippers.push_back(p);
    }
    if (inList) continue;
    std::vector<Edge> edges;
    for (int c : clippers) {
      const ui::Rect r = views[c].windowRect;
      edges.push_back({r.y, c});
      edges.push_back({r.maxY(), c});
    }
    edges.push_back({0, -1});
    edges.push_back({screenRect().maxY(), -1});
    // An edge outside a tighter clip cuts nothing that is drawn.
    const ui::Rect clip = intersection(node.clip, screenRect());
    for (const Edge& edge : edges) {
      // Edges beyond the view's clip, with half a point of tolerance, lie where nothing of the
      // text is drawn.
      if (edge.y < clip.y - kCutTolerance || edge.y > clip.maxY() + kCutTolerance) continue;
      for (size_t i = 0; i < lines.size(); ++i) {
        const auto [top, bottom] = lines[i];
        // A line is cut only when the edge lies more than half a point inside its ink; each edge
        // reports at most the first such line.
        if (!(edge.y > top + kCutTolerance && edge.y < bottom - kCutTolerance)) continue;
        std::string by = edge.owner < 0 ? std::string("the window") : views[edge.owner].path;
        if (edge.owner >= 0) {
          if (auto* scroll = dynamic_cast<ui::ScrollView*>(views[edge.owner].view.get())) {
            const double height = views[edge.owner].size.height;
            const double whole = pitch > 0 ? height / pitch : 0;
            const bool scrolls = scroll->contentSize().height > height + 0.5;
            // A scrolling view that holds a whole number of lines, within a tenth of a line, stops
            // between lines: 100 pt with a 20 pt pitch gives 5.0 and no finding, 110 pt gives 5.5
            // and is reported.
            if (scrolls && std::abs(whole - std::round(whole)) <= kWholeLinesTolerance) break;
            // Text the window draws in whole lines (ScrollView::setTextLines): a line the edge
            // would cut is not drawn.
            if (scroll->lineHeight() > 0) break;
            by += fmt(" (a scroll view %.1f pt high, %.2f lines of %.1f pt)", height, whole, pitch);
          }
        }
        // The figure is the larger of the two parts the edge leaves: top 100, bottom 120 and an
        // edge at 115 give 15 of 20 pt.
        const double shown = edge.y > (top + bottom) / 2 ? edge.y - top : bottom - edge.y;
        out.push_back({Check::TextCut, "", node.path,
                       quoted(ui::plainText(t.runs)) +
                           fmt(" line %.0f of %.0f cut: %.0f of its %.0f pt shown", i + 1.0,
                               static_cast<double>(lines.size()), shown, bottom - top) +
                           ", by " + by});
        break;
      }
    }
  }
  return out;
}

// Findings are grouped by check in this order; reachableControls is not one of them.
std::vector<Finding> runChecks(const CheckInput& in) {
  std::vector<Finding> out;
  for (auto* check : {checkImages, checkTextFit, checkContrast, checkTextOverText, checkControls,
                      checkCollapsed, checkTextCut}) {
    auto found = check(in);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

}  // namespace screenaudit
