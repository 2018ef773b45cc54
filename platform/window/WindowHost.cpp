/*
 * Reads the window options from the command line, then either schedules a snapshot on the main
 * queue or opens an AppWindow, whose frames are driven through the callback idle() returns. In
 * snapshot mode, start() schedules either one snapshot after snapshotAfter seconds or pollReady().
 * pollReady() runs again every half second until the count of visible spheres across the
 * GlobeHostViews of loaded screens holds steady, no globe shows, or the deadline passes. A
 * WindowRenderer then draws the window once into a PNG, and the main queue stops.
 */
#include "platform/window/WindowHost.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/dispatch/Dispatch.h"
#include "platform/json/NumberText.h"
#include "platform/system/Console.h"
#include "platform/ui/UIKit.h"
#include "platform/window/AppWindow.h"
#include "platform/window/GlobeHostView.h"
#include "platform/window/PngFile.h"
#include "platform/window/WindowRenderer.h"

namespace window {

namespace {

constexpr double kReadyPoll = 0.5;

// Text that does not parse as a number gives the fallback; a leading plus is accepted.
double number(const char* text, double fallback) {
  return json::numberFromText<double>(text, json::PlusSign::Accepted).value_or(fallback);
}

void collectGlobes(const std::shared_ptr<ui::View>& view, std::vector<globe::GlobeView*>& out) {
  // A hidden view hides its whole subtree, so no globes are collected beneath it.
  if (!view || view->isHidden()) return;
  if (auto host = std::dynamic_pointer_cast<GlobeHostView>(view))
    out.push_back(host->globe().get());
  for (const auto& child : view->subviews()) collectGlobes(child, out);
}

}  // namespace

WindowOptions WindowOptions::parse(int argc, char** argv) {
  WindowOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A valued option given last, without its value, matches no branch and is ignored.
    const bool hasValue = i + 1 < argc;
    if (arg == "--snapshot" && hasValue) {
      o.snapshotPath = argv[++i];
    } else if (arg == "--snapshot-after" && hasValue) {
      // Negative delays become 0; an unparseable one keeps the earlier value.
      o.snapshotAfter = std::max(0.0, number(argv[++i], o.snapshotAfter));
    } else if (arg == "--snapshot-when-ready") {
      o.snapshotWhenReady = true;
    } else if (arg == "--scale" && hasValue) {
      o.scale = number(argv[++i], 0);
      // Out of range, or NaN (which fails both comparisons), becomes 0; snapshotAndStop() then
      // uses scale 2.
      if (!(o.scale >= 0.5 && o.scale <= 4)) o.scale = 0;
    } else if (arg == "--no-window") {
      o.noWindow = true;
    }
  }
  return o;
}

WindowOptions WindowOptions::take(int& argc, char** argv) {
  WindowOptions o = parse(argc, argv);
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Removes what parse() recognised and passes on the rest: "app --scale 2 foo" becomes "app
    // foo" with argc 2.
    const bool valued = arg == "--snapshot" || arg == "--snapshot-after" || arg == "--scale";
    // A valued option without a following value is kept in argv, as parse() ignored it.
    if (valued && i + 1 < argc) {
      ++i;
      continue;
    }
    if (arg == "--snapshot-when-ready" || arg == "--no-window") continue;
    argv[out++] = argv[i];
  }
  argc = out;
  // out never exceeds the old argc, so this slot is writable and keeps argv null-terminated.
  argv[argc] = nullptr;
  return o;
}

bool displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as absent.
  return (x && *x) || (wayland && *wayland);
}

WindowHost::WindowHost(WindowOptions options) : options_(std::move(options)) {}
WindowHost::~WindowHost() = default;

void WindowHost::leaveToProcessEnd() {
  if (!window_) return;
  window_->rememberPlace();
  // Deliberately never destroyed: the process ends next.
  static_cast<void>(window_.release());
}

std::vector<globe::GlobeView*> WindowHost::globesOnScreen() {
  std::vector<globe::GlobeView*> globes;
  for (const auto& screen : ui::window().screens())
    if (screen->isViewLoaded()) collectGlobes(screen->view(), globes);
  return globes;
}

size_t WindowHost::globeCount() {
  return globesOnScreen().size();
}

size_t WindowHost::visibleSpheres() {
  const auto globes = globesOnScreen();
  size_t n = 0;
  for (auto* g : globes) n += g->counts().visibleSpheres;
  return n;
}

bool WindowHost::writeSnapshot(const std::string& path, double scale) {
  WindowRenderer renderer(GlobeDrawing::Inline);
  const PixelBuffer pixels = renderer.render(scale, platform::clock().monotonic());
  if (auto error = writePng(pixels, path)) {
    platform::consoleError("snapshot not written: " + *error);
    return false;
  }
  platform::console("snapshot: " + path);
  return true;
}

void WindowHost::snapshotAndStop() {
  writeSnapshot(options_.snapshotPath, options_.scale > 0 ? options_.scale : 2.0);
  platform::mainQueue().stop();
}

void WindowHost::pollReady(double started, size_t lastCount, double steadySince) {
  const double now = platform::clock().monotonic();
  const size_t count = visibleSpheres();
  // The steady time restarts whenever the count changes or is zero: counts of 0, 5, 8, 8 restart
  // it at the first three polls and leave it at the third.
  if (count != lastCount || count == 0) steadySince = now;
  const bool ready = count > 0 && now - steadySince >= kReadySteadySeconds;
  // No globe triggers the snapshot only after kNoGlobeSeconds, which gives screens time to load.
  const bool noGlobe = globeCount() == 0 && now - started >= kNoGlobeSeconds;
  // snapshotAfter is the deadline in this mode.
  if (ready || noGlobe || now - started >= options_.snapshotAfter) {
    if (noGlobe)
      platform::console("snapshot: no globe on screen; drawing the window as it is");
    else if (!ready)
      platform::console("snapshot: the satellites are not all up yet; drawing as it is");
    snapshotAndStop();
    return;
  }
  // The count and steady time seen here are carried into the next poll.
  platform::mainQueue().asyncAfter(
      kReadyPoll, [this, started, count, steadySince] { pollReady(started, count, steadySince); });
}

std::optional<std::string> WindowHost::displayProblem() const {
  // Snapshot and no-window runs need no display.
  if (!options_.snapshotPath.empty() || options_.noWindow || displayAvailable())
    return std::nullopt;
  return "the display could not be opened: neither $DISPLAY nor $WAYLAND_DISPLAY names one";
}

bool WindowHost::start() {
  if (!options_.snapshotPath.empty()) {
    if (options_.snapshotWhenReady) {
      const double started = platform::clock().monotonic();
      platform::mainQueue().asyncAfter(kReadyPoll,
                                       [this, started] { pollReady(started, 0, started); });
    } else {
      platform::mainQueue().asyncAfter(options_.snapshotAfter, [this] { snapshotAndStop(); });
    }
    // Snapshot mode never opens a window.
    return true;
  }
  if (options_.noWindow) return true;
  std::string error;
  if (auto problem = displayProblem()) {
    error = *problem;
  } else {
    window_ = AppWindow::open(options_.scale, &error);
    // open() fills error with its own reason, which is wrapped here.
    if (!window_) error = "the display could not be opened (" + error + ")";
  }
  if (!window_) {
    platform::console("orbelune: " + error +
                      "; to run without a window, start with --no-window or --snapshot FILE.png");
    return false;
  }
  // The program's window says the platform's notices (a link not opened, tiles out of reach).
  window_->renderer().banner().attachNotices();
  char scale[32];
  // %g prints 2 as "2" and 1.5 as "1.5".
  std::snprintf(scale, sizeof scale, "%g", window_->scale());
  platform::console(std::string("window: open at scale ") + scale);
  return true;
}

std::function<void(double)> WindowHost::idle() {
  // Snapshot and no-window runs get an empty function.
  if (!window_) return {};
  return [this](double wait) { window_->frame(wait); };
}

}  // namespace window
