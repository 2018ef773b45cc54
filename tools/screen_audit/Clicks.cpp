/*
 * Clicks each reachable control of a state once and reports a click that changes nothing. The app
 * is captured as an AppTrace: a text description of each view keyed by its path, the loaded
 * screens, the focus, the globe camera's counters, request counts, data files, console lines and a
 * rendered picture. learnNoise first records which keys, console lines and pixels change while
 * nothing is pressed, and traceChange and closingChange ignore those when comparing two traces.
 * clickEveryControl then loops: pick an unclicked target, click, wait, compare, and get back
 * either by Escape or by calling enter again.
 */
#include "tools/screen_audit/Clicks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/system/Console.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "tools/screen_audit/DrawnTree.h"

namespace screenaudit {

namespace {

// The views the globe and the sky view are drawn in.
constexpr const char* kGlobeBox = "GlobeBox";
constexpr const char* kSkyView = "sceneView";
// No state has more controls than this; a runaway loop of clicks ends here.
constexpr size_t kMostClicksPerState = 120;
// Pixels around a pixel that changed by itself count as changing by themselves too.
constexpr int kNoiseMargin = 2;

// Formats two numbers into at most 63 characters, and snprintf cuts anything longer; used for
// scroll offsets and click points.
std::string fmt(const char* format, double a, double b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Builds the one-line value a view's trace key holds: hidden flag, alpha and frame, then what its
// kind adds. parseLook reads the first six numbers back by position and scrollOffset finds the "
// offset " part, so the leading order must stay. E.g. a shown view of alpha 1 at 10,20 sized 100 x
// 44 starts "0 1.00 10.0 20.0 100.0 44.0".
std::string describe(const ui::View& view) {
  char head[96];
  const ui::Rect f = view.frame();
  std::snprintf(head, sizeof head, "%d %.2f %.1f %.1f %.1f %.1f", view.isHidden() ? 1 : 0,
                view.alpha(), f.x, f.y, f.width, f.height);
  std::string out = head;
  // Each cast is tried on its own, so a view that matches several of these kinds gets each part
  // appended.
  if (auto* label = dynamic_cast<const ui::Label*>(&view)) out += " text " + label->text();
  if (auto* input = dynamic_cast<const ui::TextInput*>(&view)) out += " input " + input->text();
  if (auto* control = dynamic_cast<const ui::Control*>(&view))
    out += control->isEnabled() ? " enabled" : " disabled";
  if (auto* button = dynamic_cast<const ui::Button*>(&view))
    out += " title " + button->title() + " image " + button->imageName();
  if (auto* toggle = dynamic_cast<const ui::Switch*>(&view)) out += toggle->isOn() ? " on" : " off";
  if (auto* slider = dynamic_cast<const ui::Slider*>(&view))
    out += " value " + std::to_string(slider->value());
  if (auto* scroll = dynamic_cast<const ui::ScrollView*>(&view))
    out += fmt(" offset %.1f %.1f", scroll->contentOffset().x, scroll->contentOffset().y);
  return out;
}

// Walks the subtree depth first, keying each view as "view " plus its slash-separated path, which
// begins with the screen root's name.
void addViews(const std::shared_ptr<ui::View>& view, const std::string& path,
              std::map<std::string, std::string>& out) {
  if (!view) return;
  out["view " + path] = describe(*view);
  // Siblings of one name (a table's cells) are told apart by their place.
  const auto& children = view->subviews();
  std::set<std::string> named;
  for (size_t i = 0; i < children.size(); ++i) {
    const std::string& name = children[i]->name();
    // The first child of a name keeps the plain name; later children of that name, and children
    // without one, get "#" and their index. E.g. cells named Cell at places 0, 1 and 2 become
    // Cell, Cell#1 and Cell#2, and an unnamed child at 3 becomes "#3".
    const bool unique = !name.empty() && named.insert(name).second;
    addViews(children[i], path + "/" + (unique ? name : name + "#" + std::to_string(i)), out);
  }
}

// Records each regular file under the data directory as its relative path, mapped to its size and
// write time, so a click that writes a file shows up as a changed key. Any error ends the walk,
// because the loop condition tests the shared error_code.
void addFiles(std::map<std::string, std::string>& out) {
  std::error_code error;
  const std::filesystem::path root = platform::files::dataDirectory();
  for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const auto size = it->file_size(error);
    const auto time = it->last_write_time(error).time_since_epoch().count();
    out["file " + std::filesystem::relative(it->path(), root, error).string()] =
        std::to_string(size) + " " + std::to_string(time);
  }
}

// A console line without its digits: counts and times that change by themselves.
std::string withoutDigits(const std::string& line) {
  // E.g. "loaded 12 in 340 ms" and "loaded 3 in 41 ms" both become "loaded  in  ms", so a line
  // learned as noise matches its later repeats.
  std::string out;
  for (char c : line)
    if (!std::isdigit(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Compares the four 8-bit channels of two packed pixels one at a time; the pixels differ when any
// channel moves by more than kPixelTolerance.
bool pixelsDiffer(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xff),
              cb = static_cast<int>((b >> shift) & 0xff);
    if (std::abs(ca - cb) > kPixelTolerance) return true;
  }
  return false;
}

// Pixels are compared only when both pictures share a non-empty size; otherwise traceChange and
// closingChange report "picture size" and learn skips the pixels.
bool samePictureSize(const window::PixelBuffer& a, const window::PixelBuffer& b) {
  return a.width == b.width && a.height == b.height && a.width > 0;
}

// The controls a click reaches now, in paint order.
std::vector<ClickTarget> targetsNow() {
  // Builds a fresh drawn tree at the current clock time and asks reachableControls for the targets
  // with the live window's hit test; the tree lives only for this call.
  const DrawnTree tree = DrawnTree::ofWindow(platform::clock().monotonic());
  CheckInput in;
  in.tree = &tree;
  in.hitTest = [](ui::Point p) { return ui::window().hitTest(p); };
  return reachableControls(in);
}

// The keys of what the app shows (views, screens, focus), as against what it did (requests,
// files).
bool isLook(const std::string& key) {
  // With looksOnly, traceChange uses this to judge whether Escape brought the state back, while
  // request counts and files may keep what the click did.
  return key.rfind("view ", 0) == 0 || key == "screens" || key == "focus";
}

}  // namespace

// Adds noise from two traces taken without input: each key whose value changed, vanished or
// appeared joins keys, and each console line of the later trace joins lines without its digits.
// Calls add to what earlier calls learned; nothing is removed.
void TraceNoise::learn(const AppTrace& before, const AppTrace& after, bool withPixels) {
  for (const auto& [key, value] : before.values) {
    auto it = after.values.find(key);
    if (it == after.values.end() || it->second != value) keys.insert(key);
  }
  for (const auto& [key, value] : after.values)
    if (!before.values.count(key)) keys.insert(key);
  for (const auto& line : after.console) lines.insert(withoutDigits(line));
  // A picture of a new size resets the mask to all zeros, dropping the pixels learned at the old
  // size.
  if (!withPixels || !samePictureSize(before.picture, after.picture)) return;
  if (width != after.picture.width || height != after.picture.height) {
    width = after.picture.width;
    height = after.picture.height;
    pixels.assign(static_cast<size_t>(width) * height, 0);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!pixelsDiffer(before.picture.at(x, y), after.picture.at(x, y))) continue;
      // Each changed pixel marks the square of side 2 × kNoiseMargin + 1 (5 pixels) around it,
      // clipped at the picture's edges, so an edge that shifts by a pixel is masked too.
      for (int dy = -kNoiseMargin; dy <= kNoiseMargin; ++dy)
        for (int dx = -kNoiseMargin; dx <= kNoiseMargin; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < width && ny < height)
            pixels[static_cast<size_t>(ny) * width + nx] = 1;
        }
    }
}

// Returns a short account of what differs beyond noise, or an empty string when nothing does;
// clickEveryControl reads empty as "the click changed nothing" or, with looksOnly, as "back as
// before".
std::string traceChange(const AppTrace& before, const AppTrace& after, const TraceNoise& noise,
                        bool looksOnly) {
  std::vector<std::string> changes;
  const auto ignored = [&](const std::string& key) {
    return noise.keys.count(key) > 0 || (looksOnly && !isLook(key));
  };
  for (const auto& [key, value] : after.values) {
    if (ignored(key)) continue;
    auto it = before.values.find(key);
    if (it == before.values.end() || it->second != value) {
      changes.push_back(key);
      // Only the first changed or new key is named: one is enough to show an effect.
      break;
    }
  }
  // Vanished keys are searched only when no key changed, so at most one key is named.
  if (changes.empty())
    for (const auto& [key, value] : before.values)
      if (!ignored(key) && !after.values.count(key)) {
        changes.push_back(key + " gone");
        break;
      }
  // Console lines are not compared with before's: traceApp clears the console after each trace, so
  // after.console holds only what was printed since. With looksOnly the console is skipped.
  for (const auto& line : after.console)
    if (!looksOnly && !noise.lines.count(withoutDigits(line))) {
      changes.push_back("console \"" + line + "\"");
      break;
    }
  if (samePictureSize(before.picture, after.picture)) {
    // The mask applies only when it was learned at this picture's size; otherwise every pixel
    // counts.
    const bool masked = noise.width == after.picture.width && noise.height == after.picture.height;
    int changed = 0;
    for (int y = 0; y < after.picture.height; ++y)
      for (int x = 0; x < after.picture.width; ++x) {
        if (masked && noise.pixels[static_cast<size_t>(y) * noise.width + x]) continue;
        if (pixelsDiffer(before.picture.at(x, y), after.picture.at(x, y))) ++changed;
      }
    // Fewer than kChangedPixels differing pixels count as no change.
    if (changed >= kChangedPixels) changes.push_back(std::to_string(changed) + " pixels");
  } else {
    changes.push_back("picture size");
  }
  std::string out;
  for (const auto& change : changes) out += (out.empty() ? "" : "; ") + change;
  return out;
}

namespace {

struct ViewLook {
  bool shown = false;
  double alpha = 0;
  ui::Rect frame;
};

// A view counts as shown when not hidden and its alpha is above 0.01. Fields sscanf cannot read
// keep their zero defaults, so an unreadable value reads as alpha 0, not shown.
ViewLook parseLook(const std::string& value) {
  ViewLook look;
  int hidden = 0;
  std::sscanf(value.c_str(), "%d %lf %lf %lf %lf %lf", &hidden, &look.alpha, &look.frame.x,
              &look.frame.y, &look.frame.width, &look.frame.height);
  look.shown = hidden == 0 && look.alpha > 0.01;
  return look;
}

bool sameFrame(ui::Rect a, ui::Rect b) {
  return std::abs(a.x - b.x) <= 0.05 && std::abs(a.y - b.y) <= 0.05 &&
         std::abs(a.width - b.width) <= 0.05 && std::abs(a.height - b.height) <= 0.05;
}

// A scroll view's content offset, from its description.
ui::Point scrollOffset(const std::string& value) {
  // A description without " offset ", as from a view that is not a scroll view, gives 0, 0.
  ui::Point offset;
  const size_t at = value.find(" offset ");
  if (at != std::string::npos)
    std::sscanf(value.c_str() + at, " offset %lf %lf", &offset.x, &offset.y);
  return offset;
}

// The box on the window of the view at `path` when it and every view it lies in are shown, none
// is collapsed to no width or height, and it lies on the window (frames and scroll offsets down
// from the screen's root; turns and scales aside).
std::optional<ui::Rect> seenRect(const std::map<std::string, std::string>& values,
                                 std::string path) {
  // Walks up the path one segment at a time, collecting descriptions from the view up to the root;
  // a missing, hidden, faded or zero-size level at any height means nothing is seen.
  std::vector<std::string> chain;
  while (true) {
    const auto it = values.find("view " + path);
    if (it == values.end()) return std::nullopt;
    const ViewLook look = parseLook(it->second);
    if (!look.shown || look.frame.width <= 0 || look.frame.height <= 0) return std::nullopt;
    chain.push_back(it->second);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) break;
    path.resize(slash);
  }
  // The screen's root at the window's origin.
  ui::Point origin;
  ui::Rect box{0, 0, ui::kScreenWidth, ui::kScreenHeight};
  // Walks back down from just below the root, adding each level's frame and subtracting its
  // parent's scroll offset; the root's own frame is skipped. E.g. root, a scroll view at 0,100
  // with offset 0,40, then a label at 10,60: origin becomes 0,100, then 10,120. For the root alone
  // the loop runs zero times and the box is the whole screen.
  for (size_t i = chain.size() - 1; i-- > 0;) {
    const ui::Point offset = scrollOffset(chain[i + 1]);
    const ViewLook look = parseLook(chain[i]);
    origin = {origin.x + look.frame.x - offset.x, origin.y + look.frame.y - offset.y};
    box = {origin.x, origin.y, look.frame.width, look.frame.height};
  }
  // Only a box wholly off the screen is dropped; a box partly off is returned unclipped.
  if (box.maxX() <= 0 || box.maxY() <= 0 || box.x >= ui::kScreenWidth || box.y >= ui::kScreenHeight)
    return std::nullopt;
  return box;
}

bool shownWithAncestors(const std::map<std::string, std::string>& values, const std::string& path) {
  return seenRect(values, path).has_value();
}

}  // namespace

// Masks the on-screen box, grown by kNoiseMargin, of each view key learned as noise and seen in
// this trace, whether or not its pixels changed during the waits. A new picture size resets the
// mask first, as in learn.
void TraceNoise::maskViews(const AppTrace& trace) {
  if (width != trace.picture.width || height != trace.picture.height) {
    width = trace.picture.width;
    height = trace.picture.height;
    pixels.assign(static_cast<size_t>(width) * height, 0);
  }
  for (const std::string& key : keys) {
    if (key.rfind("view ", 0) != 0) continue;
    const auto box = seenRect(trace.values, key.substr(5));
    if (!box) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(box->x)) - kNoiseMargin);
    const int y0 = std::max(0, static_cast<int>(std::floor(box->y)) - kNoiseMargin);
    const int x1 = std::min(width, static_cast<int>(std::ceil(box->maxX())) + kNoiseMargin);
    const int y1 = std::min(height, static_cast<int>(std::ceil(box->maxY())) + kNoiseMargin);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) pixels[static_cast<size_t>(y) * width + x] = 1;
  }
}

// Describes a closing: up to three views named as new, gone, shown, hidden, moved, faded or
// changed with the rest counted, then the other look keys with their before and after values, then
// the changed pixels with their bounding box.
std::string closingChange(const AppTrace& before, const AppTrace& after, const TraceNoise& noise) {
  constexpr size_t kViewsNamed = 3;
  std::vector<std::string> views;
  size_t moreViews = 0;
  std::vector<std::string> others;
  std::string outermost;  // the last view named: its subviews are part of it
  std::set<std::string> keys;
  for (const auto& [key, value] : before.values) keys.insert(key);
  for (const auto& [key, value] : after.values) keys.insert(key);
  // Keys are visited in sorted order, so a view's path comes before the paths below it.
  for (const std::string& key : keys) {
    if (noise.keys.count(key) || !isLook(key)) continue;
    const auto b = before.values.find(key), a = after.values.find(key);
    if (b != before.values.end() && a != after.values.end() && b->second == a->second) continue;
    if (key.rfind("view ", 0) != 0) {
      others.push_back(key + " \"" + (b == before.values.end() ? "" : b->second) + "\" -> \"" +
                       (a == after.values.end() ? "" : a->second) + "\"");
      continue;
    }
    const std::string path = key.substr(5);
    // A view below the last one named is folded into it: once "Root/Popup new" is named,
    // "Root/Popup/Title new" is skipped.
    if (!outermost.empty() && path.rfind(outermost + "/", 0) == 0) continue;
    std::string what;
    if (b == before.values.end()) {
      if (!shownWithAncestors(after.values, path)) continue;
      what = "new";
    } else if (a == after.values.end()) {
      if (!shownWithAncestors(before.values, path)) continue;
      what = "gone";
    } else {
      const ViewLook was = parseLook(b->second), is = parseLook(a->second);
      const bool wasSeen = shownWithAncestors(before.values, path),
                 isSeen = shownWithAncestors(after.values, path);
      if (!wasSeen && !isSeen) continue;  // a view not drawn either time: its changes are not seen
      // Visibility is judged first, then frame, then alpha, so a view that both moved and faded
      // reads "moved".
      if (wasSeen != isSeen)
        what = isSeen ? "shown" : "hidden";
      else if (!sameFrame(was.frame, is.frame))
        what = "moved";
      else if (std::abs(was.alpha - is.alpha) > 0.005)
        what = "faded";
      else
        what = "changed";
    }
    // Set even when the view is only counted, so the subviews of a counted view are not counted
    // again.
    outermost = path;
    if (views.size() < kViewsNamed)
      views.push_back(path + " " + what);
    else
      ++moreViews;
  }
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  for (const auto& v : views) add(v);
  if (moreViews > 0) add(std::to_string(moreViews) + " more views");
  for (const auto& o : others) add(o);
  if (samePictureSize(before.picture, after.picture)) {
    const bool masked = noise.width == after.picture.width && noise.height == after.picture.height;
    int changed = 0, x0 = after.picture.width, y0 = after.picture.height, x1 = -1, y1 = -1;
    for (int y = 0; y < after.picture.height; ++y)
      for (int x = 0; x < after.picture.width; ++x) {
        if (masked && noise.pixels[static_cast<size_t>(y) * noise.width + x]) continue;
        if (!pixelsDiffer(before.picture.at(x, y), after.picture.at(x, y))) continue;
        ++changed;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    if (changed >= kChangedPixels) {
      char box[96];
      // The box is printed as origin and size in pixels; traceWindow renders at scale 1, so a
      // pixel is a point there.
      std::snprintf(box, sizeof box, " pixels in %d, %d - %d x %d pt", x0, y0, x1 - x0 + 1,
                    y1 - y0 + 1);
      add(std::to_string(changed) + box);
    }
  } else {
    add("picture size");
  }
  return out;
}

// Renders the window at scale 1 and describes each loaded screen's view tree; a screen not yet
// loaded is left out, so loading it later shows as new keys.
AppTrace traceWindow(window::WindowRenderer& renderer) {
  AppTrace trace;
  trace.picture = renderer.render(1.0, platform::clock().monotonic());
  std::string screens;
  for (const auto& screen : ui::window().screens()) {
    if (!screen->isViewLoaded()) continue;
    const auto root = screen->view();
    screens += root->name() + " ";
    addViews(root, root->name(), trace.values);
  }
  trace.values["screens"] = screens;
  const auto focused = ui::window().focusedInput();
  // The focused input's address is joined to its name, so focus moving to another input of the
  // same name still changes the value.
  trace.values["focus"] =
      focused ? focused->name() + " " + std::to_string(reinterpret_cast<uintptr_t>(focused.get()))
              : "";
  return trace;
}

AppTrace traceApp(TourApp& app) {
  // The globe and the sky view are drawn without what moves in them by itself (the satellites,
  // a camera following one): what a click does to them is in the flights below.
  std::vector<std::shared_ptr<ui::View>> moving;
  for (const char* name : {kGlobeBox, kSkyView})
    if (auto view = app.find(name); view && !view->isHidden()) {
      // While hidden they are described as hidden, and seenRect treats them and their subviews as
      // not seen.
      view->setHidden(true);
      moving.push_back(view);
    }
  AppTrace trace = traceWindow(app.renderer());
  for (const auto& view : moving) view->setHidden(false);
  // The camera's go-to count and last position and tilt ids record what a click did to the hidden
  // globe.
  const auto& camera = app.main().globeCamera().state();
  trace.values["globe flights"] = std::to_string(camera.goToCount) + " " +
                                  std::to_string(camera.lastPosSetId) + " " +
                                  std::to_string(camera.lastTiltSetId);
  for (const auto& [script, count] : app.requestCounts())
    trace.values["request " + script] = std::to_string(count);
  addFiles(trace.values);
  // Each trace takes the console and clears it, so the next trace holds only lines printed after
  // this one.
  trace.console = platform::consoleLines();
  platform::clearConsole();
  return trace;
}

// Learns noise from traces taken across waits with no input: first over kClickWait with pixels,
// the same wait a click gets; then over kQuietWait without pixels; and, when clockWait is
// positive, over clockWait too, after which the boxes of all view keys learned in any step are
// masked.
TraceNoise learnNoise(TourApp& app, double clockWait) {
  TraceNoise noise;
  const AppTrace quiet = traceApp(app);
  app.advance(kClickWait);
  const AppTrace waited = traceApp(app);
  noise.learn(quiet, waited);
  // What changes by itself less often (the nearby cycle's requests): over a longer wait, all
  // but the pixels (the globe's satellites move on meanwhile).
  app.advance(kQuietWait);
  const AppTrace longer = traceApp(app);
  noise.learn(waited, longer, /*withPixels=*/false);
  if (clockWait > 0) {
    // The views that change less often still (countdowns and times in minutes), and their pixels.
    app.advance(clockWait);
    const AppTrace later = traceApp(app);
    noise.learn(longer, later, /*withPixels=*/false);
    noise.maskViews(later);
  }
  return noise;
}

// Clicks each reachable control once, by path, in paint order; the targets are recomputed after
// every click, so controls that appear later are clicked too. The loop ends when no unclicked
// target remains or after kMostClicksPerState clicks.
std::vector<Finding> clickEveryControl(TourApp& app, const TourState& state,
                                       const std::function<void()>& enter) {
  std::vector<Finding> out;
  // Noise is learned once, before the first click, and serves every comparison in this state.
  const TraceNoise noise = learnNoise(app);
  AppTrace before = traceApp(app);
  std::set<std::string> clicked;
  while (clicked.size() < kMostClicksPerState) {
    const auto targets = targetsNow();
    auto next = std::find_if(targets.begin(), targets.end(),
                             [&](const ClickTarget& t) { return !clicked.count(t.path); });
    if (next == targets.end()) break;
    ClickTarget target = *next;
    clicked.insert(target.path);
    // A slider's middle may be the value it holds: it is clicked at a quarter of its track from
    // the end farther from its thumb.
    if (auto slider = std::dynamic_pointer_cast<ui::Slider>(target.view)) {
      const double range = slider->maximumValue() - slider->minimumValue();
      // A range of zero or less takes the thumb as at the start. E.g. a slider from 0 to 10
      // holding 2 has at = 0.2 and is clicked at 75% of its width; only x moves.
      const double at = range > 0 ? (slider->value() - slider->minimumValue()) / range : 0;
      const ui::Rect r = slider->frameInWindow();
      target.point.x = r.x + r.width * (at < 0.5 ? 0.75 : 0.25);
    }
    app.input().click(target.point);
    app.advance(kClickWait);
    AppTrace after = traceApp(app);
    const std::string change = traceChange(before, after, noise);
    if (std::getenv("ORB_SCREENS_CLICKS"))
      std::fprintf(stderr, "screens: %s: %s -> %s\n", state.name.c_str(), target.path.c_str(),
                   change.empty() ? "nothing" : change.c_str());
    if (change.empty()) {
      const auto& inert = inertControls();
      // A control listed in inertControls under this path is expected to change nothing and is not
      // reported.
      const bool byDesign = std::any_of(inert.begin(), inert.end(),
                                        [&](const auto& c) { return c.first == target.path; });
      if (!byDesign)
        out.push_back(
            {Check::Click, state.name, target.path,
             fmt("a click at %.0f, %.0f changes nothing", target.point.x, target.point.y)});
      // A click that changed nothing needs no way back: its trace becomes the next before.
      before = std::move(after);
      continue;
    }
    // The cheap way back first: Escape (the frontmost popup's close, else the presented
    // screen's going away). When the app then looks as it did before the click, the state is
    // back; otherwise it is entered again.
    app.input().key(window::Key::Escape);
    app.advance(kClickWait);
    AppTrace back = traceApp(app);
    // Back is judged on looks only, so requests, files and console output the click caused may
    // remain.
    const std::string left = traceChange(before, back, noise, /*looksOnly=*/true);
    if (std::getenv("ORB_SCREENS_CLICKS"))
      std::fprintf(stderr, "screens: %s: after Escape %s\n", state.name.c_str(),
                   left.empty() ? "back" : left.c_str());
    if (left.empty()) {
      before = std::move(back);
      continue;
    }
    // The before trace is taken again after entering, since entering may itself change keys.
    enter();
    before = traceApp(app);
  }
  return out;
}

}  // namespace screenaudit
