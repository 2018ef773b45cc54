// The screen audit's clicks: in a state of the tour, every enabled control that the window's hit
// test reaches is clicked through the window's input, one at a time, and a click that changes
// nothing is a finding ("click: a click at X, Y changes nothing").
//
// What a click may change, each compared before and after it (AppTrace):
// - the picture, drawn with the window's renderer at scale 1, without the globe and the sky view
//   (their satellites move by themselves), and the globe camera's flights;
// - the app's views: every view of every screen, drawn or not (hidden, alpha, frame, texts,
//   titles, enabled and selected, scroll offsets), the shown screens and the focused field;
// - the requests the loopback service received, by script;
// - the data directory's files (size and time of change);
// - the console lines written.
// What changes by itself while nothing is clicked (the globe's satellites, countdowns, the nearby
// cycle's requests) is measured once per state, over the same wait with no click (and, but for
// the picture, a longer one), and left out of the comparison: such a change never counts as the
// click's.
//
// Putting the state back: a click that changed nothing leaves it as it was, so the next control
// is clicked at once; after a click that changed something, Escape is pressed, and when the app
// then looks as before the click (picture, views, screens, focus) the state is back; otherwise it
// is entered again from the idle main screen, through its row's steps. A control is clicked once
// per state by its view path (the rows of a table share their cells' paths: the first shown row
// stands for the rest). Controls inert by design wherever they show (Tour.h, inertControls) are
// clicked but not reported.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/window/PixelBuffer.h"
#include "platform/window/WindowRenderer.h"
#include "tools/screen_audit/Checks.h"
#include "tools/screen_audit/Tour.h"

namespace screenaudit {

// App time given to a click's effects (fades, delayed steps) before they are compared.
inline constexpr double kClickWait = 1.0;
// App time over which what changes by itself less often (the nearby cycle's requests) is
// learned, once per state.
inline constexpr double kQuietWait = 8.0;
// A picture counts as changed when at least this many pixels (scale 1) differ, each by more
// than kPixelTolerance in a channel, outside what changed by itself.
inline constexpr int kChangedPixels = 6;
inline constexpr int kPixelTolerance = 40;

// Everything a click may change, at one moment.
struct AppTrace {
  window::PixelBuffer picture;
  std::map<std::string, std::string> values;  // views, screens, focus, requests, files
  std::vector<std::string> console;           // lines written since the last trace
};

// What changes by itself: the keys of `values`, the console lines (digits left out) and the
// pixels (grown by 2 pixels) seen changing without a click.
struct TraceNoise {
  std::set<std::string> keys;
  std::set<std::string> lines;
  std::vector<uint8_t> pixels;  // one per pixel of the picture, 1 where it changed
  int width = 0;
  int height = 0;
  // `withPixels` false: the picture is left out.
  void learn(const AppTrace& before, const AppTrace& after, bool withPixels = true);
  // The pixels of the views among `keys`, where `trace` shows them, change by themselves too.
  void maskViews(const AppTrace& trace);
};

// The differences of `after` from `before` that are not noise, as words ("" when none).
// `looksOnly`: only what the app shows (the picture, the views, the screens and the focus), not
// what it did (requests, files, console lines).
std::string traceChange(const AppTrace& before, const AppTrace& after, const TraceNoise& noise,
                        bool looksOnly = false);

// What closing left different in `after` from `before`, as words ("" when nothing): only what
// the app shows, outside what changes by itself. Views are named outermost first ("PATH shown",
// "hidden", "moved", "faded", "changed", "new", "gone"; three at most, then how many more), then
// the screens and the focus, then the changed pixels and their bounding box ("N pixels in X, Y
// - W x H pt", the picture at scale 1).
std::string closingChange(const AppTrace& before, const AppTrace& after, const TraceNoise& noise);

// The window's looks now: the picture drawn by `renderer` at scale 1, the views of every shown
// screen, the screens and the focused field.
AppTrace traceWindow(window::WindowRenderer& renderer);
// Takes the app's trace now (clears the console, so the next trace holds only newer lines).
AppTrace traceApp(TourApp& app);

// What changes by itself in the app as it is: over kClickWait (the picture too) and kQuietWait
// (all but the picture), and with `clockWait` over that much longer again (the views that
// change, and their pixels).
TraceNoise learnNoise(TourApp& app, double clockWait = 0);

// Clicks every reachable control of `state`, which the app is in; `enter` brings the app into
// the state again from wherever it is. Findings name the state.
std::vector<Finding> clickEveryControl(TourApp& app, const TourState& state,
                                       const std::function<void()>& enter);

}  // namespace screenaudit
