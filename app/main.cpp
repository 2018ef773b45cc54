// Program entry: the lifecycle signals first, options (an unusable command line exits with status
// 2), the single-instance check (a later start hands its link to the running app and exits), a
// wanted window without a display (status 1), the desktop's location service, launch, the main
// screen and the scene with the start link, then the main loop until Ctrl-C or --run-for runs out;
// then the program's own take-down, and the process ends without the static objects'
// (app::endProcess).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppDelegate.h"
#include "app/InstanceLock.h"
#include "app/LifecycleSignals.h"
#include "app/LinkHandOver.h"
#include "app/ProgramOptions.h"
#include "app/SceneDelegate.h"
#include "app/StopSignals.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/location/GeoClueSource.h"
#include "platform/system/Console.h"
#include "platform/system/SessionBus.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"  // window

// JavaScriptCore's own switch for the signal that its collector suspends threads with (exported by
// the library, not in its public headers); it must run before the engine's first use.
extern "C" void JSConfigureSignalForGC(int signal);

namespace {

int runApp(int argc, char** argv) {
  // Before anything else: SIGUSR1 or SIGUSR2 at any moment from here on is only recorded.
  app::installLifecycleSignalHandlers();
  // Without a session bus no library launches one of its own (it changes the environment, so
  // before any thread starts).
  platform::startNoSessionBus();
  // JavaScriptCore suspends threads for its garbage collector with SIGUSR1 unless told another
  // signal before its first use; SIGUSR1 and SIGUSR2 belong to going to the background and back.
  JSConfigureSignalForGC(SIGRTMIN + 4);
  app::installStopSignalHandlers();
  // From here a stop signal ends the process within the stop's time limit, whatever is in flight.
  app::startStopDeadline();
  // window: its options (--snapshot, --snapshot-after, --snapshot-when-ready, --scale,
  // --no-window) leave argv here.
  window::WindowOptions windowOptions = window::WindowOptions::take(argc, argv);
  const app::ProgramOptions options = app::parseProgramOptions(argc, argv);
  // An unusable command line stops here, before any data directory is touched.
  if (options.usageError) {
    std::fprintf(stderr, "%s\n", app::usageLine().c_str());
    return app::kUsageExitStatus;
  }
  if (options.showHelp) {
    std::puts(app::usageText().c_str());
    return 0;
  }
  window::WindowHost windowHost(std::move(windowOptions));
  if (options.dataDirectory) platform::files::setDataDirectory(*options.dataDirectory);
  const std::string dataDirectory = platform::files::dataDirectory();
  if (const auto problem = platform::files::directoryProblem(dataDirectory))
    platform::consoleError(dataDirectory + ": " + *problem);

  // One running app per data directory; a later start passes its link on and exits.
  app::InstanceLock lock;
  const auto locked = lock.acquire(dataDirectory);
  if (locked == app::InstanceLock::Result::HeldElsewhere) {
    if (!options.link) {
      platform::console("orbelune: already running on " + dataDirectory);
      return 0;
    }
    if (!app::handLinkToRunningApp(dataDirectory, *options.link)) return 1;
    platform::console("orbelune: handed the link to the running app");
    return 0;
  }
  // A window wanted where no display is named: say so before anything starts.
  if (const auto problem = windowHost.displayProblem()) {
    platform::console("orbelune: " + *problem +
                      "; to run without a window, start with --no-window or --snapshot FILE.png");
    return window::kNoDisplayExitStatus;
  }
  if (locked == app::InstanceLock::Result::Failed)
    platform::console("orbelune: running without the single-instance check");
  // Saves that a killed run left half done; only the instance that holds the lock may clean.
  if (lock.held()) platform::files::removeUnfinishedSaves(dataDirectory);

  // The desktop's location service stands for the device's position unless --location gives one.
  platform::useDesktopLocationService("orbelune");

  platform::useSystemClock();
  app::AppDelegate appDelegate;
  appDelegate.didFinishLaunchingWithOptions();
  appDelegate.configurationForConnectingSceneSession("windowApplication");

  // The window's root screen is the main screen; setting it loads its view.
  auto mainScreen = std::make_shared<ViewController>();
  ui::window().setRootViewController(mainScreen);

  app::SceneDelegate scene;
  scene.window = &ui::window();
  app::ConnectionOptions connection;
  if (options.link) connection.urlContexts.push_back(*options.link);
  scene.sceneWillConnect(connection);

  // Session work: the launch brings the scene to the foreground once, after the main screen has
  // registered its observers (it absorbs this one); signals stand for the window's state.
  platform::observerCenter().post(platform::kWillEnterForeground);
  const uint64_t lifecycleWatch = app::watchLifecycleSignals();

  // Links from later starts arrive through the inbox and go the same way.
  app::LinkListener listener([&scene](const std::string& link) { scene.openURLContexts({link}); });
  if (lock.held()) listener.start(dataDirectory);

  if (options.runFor) app::stopAfter(*options.runFor);
  platform::console("orbelune: running");
  // window: its frames run between tasks; a display that cannot be opened stops the program.
  const bool windowStarted = windowHost.start();
  if (windowStarted) app::runUntilStopped(windowHost.idle());
  app::stopDeadlineBegins();
  platform::mainQueue().cancelRepeating(lifecycleWatch);
  listener.stop();
  // Tasks still queued (screen transitions, waits) hold screens: drop them now, while what they
  // hold can still be taken down, not among the static objects at exit.
  ui::window().reset();
  mainScreen.reset();
  platform::useSystemClock();
  // The window's place is kept; the window itself goes with the process.
  windowHost.leaveToProcessEnd();
  platform::consoleReportRepeats();
  platform::console("orbelune: stopped");
  return windowStarted ? 0 : window::kNoDisplayExitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own objects are gone (the window's place saved, the lock released); what would
  // run after main (the static objects' teardown: the URL session's, the workers' and the script
  // engine's threads joined, the libraries' exit handlers) is skipped, so the stop ends here.
  app::endProcess(runApp(argc, argv));
}
