// What the program's entry needs of the window: its options, opening the desktop window when a
// display is there, and the snapshot mode that draws the window into a PNG without a display.
//
// Options (others are left to the program):
//   --snapshot FILE.png        draw the window into FILE.png instead of opening it, then stop
//   --snapshot-after SECONDS   when (default 5); with --snapshot-when-ready, the latest moment
//   --snapshot-when-ready      as soon as a globe shows satellites and their number has held
//                              still for kReadySteadySeconds (polled every 0.5 s), or after
//                              kNoGlobeSeconds when no globe is on screen
//   --scale S                  pixels per point: the window opens at the layout's size times S
//                              (default: the size it had when it last closed, else 2 where the
//                              display allows, else 1; 2 for snapshots)
//   --no-window                run without a window even when a display is there
// Promises: the app runs without a window only when asked (--no-window, --snapshot). Otherwise
// a display that cannot be opened (none named by $DISPLAY or $WAYLAND_DISPLAY, one that does not
// answer, or one that is not a desktop's: SDL's off-screen, dummy or console drivers) is said
// plainly and the program stops with kNoDisplayExitStatus, leaving no window place stored. A
// snapshot that cannot be written is reported on the console ("error: ...") and the program
// still stops.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace globe {
class GlobeView;
}

namespace window {

class AppWindow;

inline constexpr double kReadySteadySeconds = 2.0;
// The program's status when the window it was to open cannot be.
inline constexpr int kNoDisplayExitStatus = 1;
// With --snapshot-when-ready and no globe on screen after this long, the snapshot is drawn.
inline constexpr double kNoGlobeSeconds = 15.0;

struct WindowOptions {
  std::string snapshotPath;
  double snapshotAfter = 5.0;
  bool snapshotWhenReady = false;
  double scale = 0;  // 0: automatic
  bool noWindow = false;

  static WindowOptions parse(int argc, char** argv);
  // Parses, then takes the window's options (and their values) out of argv, so the program's
  // own parser sees only the rest.
  static WindowOptions take(int& argc, char** argv);
};

// True when $DISPLAY or $WAYLAND_DISPLAY names a display.
bool displayAvailable();

class WindowHost {
 public:
  explicit WindowHost(WindowOptions options);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Why the window that is wanted cannot be opened, found without opening it (no display named);
  // nothing when it may open or none is wanted.
  std::optional<std::string> displayProblem() const;
  // Opens the window or schedules the snapshot; call once the main queue runs on its clock. False
  // (with the reason on the console) when the window was wanted and could not be opened.
  bool start();
  // The main loop's idle step: the window's frame; empty without a window.
  std::function<void(double)> idle();
  bool hasWindow() const { return window_ != nullptr; }
  // The program's end, which must follow at once (app::endProcess): the window's place is
  // remembered and the window left as it is, for the end of the process to take away (the
  // display's server frees it with the connection). Closing it piece by piece waits on that
  // server, which on a loaded machine takes seconds.
  void leaveToProcessEnd();

  // Draws the window now into `path` (PNG); false (and a console line) on failure.
  static bool writeSnapshot(const std::string& path, double scale);
  // How many satellite spheres the globes on screen show, and how many globes there are.
  static size_t visibleSpheres();
  static size_t globeCount();

 private:
  static std::vector<globe::GlobeView*> globesOnScreen();
  void pollReady(double started, size_t lastCount, double steadySince);
  void snapshotAndStop();

  WindowOptions options_;
  std::unique_ptr<AppWindow> window_;
};

}  // namespace window
