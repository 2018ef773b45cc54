// Program entry: options, the single-instance check (a later start hands its link to the running
// app and exits), launch, the main screen and the scene with the start link, then the main loop
// until Ctrl-C or --run-for runs out.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

#include "app/AppDelegate.h"
#include "app/InstanceLock.h"
#include "app/LinkHandOver.h"
#include "app/ProgramOptions.h"
#include "app/SceneDelegate.h"
#include "app/StopSignals.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/system/Console.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"  // window

// JavaScriptCore's own switch for the signal that its collector suspends threads with (exported by
// the library, not in its public headers); it must run before the engine's first use.
extern "C" void JSConfigureSignalForGC(int signal);

// --- Going to the background and back without a window (session work) ---
// SIGUSR1 sends the app to the background and SIGUSR2 brings it back. The handler only records
// the last request (lock-free); a check on the main queue posts the notification when the state
// changes, so repeats post nothing.
namespace {
std::atomic<int> gRequestedLifecycle{0};  // 0 none, 1 background, 2 foreground
static_assert(std::atomic<int>::is_always_lock_free, "the lifecycle flag must be lock-free");

void onLifecycleSignal(int signal) {
  gRequestedLifecycle.store(signal == SIGUSR1 ? 1 : 2);
}

uint64_t watchLifecycleSignals() {
  app::installSignalHandler({SIGUSR1, SIGUSR2}, onLifecycleSignal);
  auto inBackground = std::make_shared<bool>(false);
  return platform::mainQueue().scheduleRepeating(0.1, [inBackground] {
    const int requested = gRequestedLifecycle.exchange(0);
    if (requested == 0 || (requested == 1) == *inBackground) return;
    *inBackground = requested == 1;
    platform::console(*inBackground ? "orbelune: in the background"
                                    : "orbelune: in the foreground");
    platform::observerCenter().post(*inBackground ? platform::kDidEnterBackground
                                                  : platform::kWillEnterForeground);
  });
}
}  // namespace
// --- end of the session work ---

int main(int argc, char** argv) {
  // JavaScriptCore suspends threads for its garbage collector with SIGUSR1 unless told another
  // signal before its first use; SIGUSR1 and SIGUSR2 belong to going to the background and back.
  JSConfigureSignalForGC(SIGRTMIN + 4);
  app::installStopSignalHandlers();
  // window: its options (--snapshot, --snapshot-after, --snapshot-when-ready, --scale,
  // --no-window) leave argv here.
  window::WindowHost windowHost(window::WindowOptions::take(argc, argv));
  const app::ProgramOptions options = app::parseProgramOptions(argc, argv);
  if (options.showHelp) {
    std::puts(app::usageText().c_str());
    return 0;
  }
  if (options.dataDirectory) platform::files::setDataDirectory(*options.dataDirectory);
  const std::string dataDirectory = platform::files::dataDirectory();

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
  if (locked == app::InstanceLock::Result::Failed)
    platform::console("orbelune: running without the single-instance check");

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

  // --- Session work: the launch brings the scene to the foreground once, after the main screen
  // has registered its observers (it absorbs this one); signals stand for the window's state. ---
  platform::observerCenter().post(platform::kWillEnterForeground);
  const uint64_t lifecycleWatch = watchLifecycleSignals();

  // Links from later starts arrive through the inbox and go the same way.
  app::LinkListener listener([&scene](const std::string& link) { scene.openURLContexts({link}); });
  if (lock.held()) listener.start(dataDirectory);

  const uint64_t stopWatch = app::watchStopRequests();
  if (options.runFor)
    platform::mainQueue().asyncAfter(*options.runFor, [] { platform::mainQueue().stop(); });
  platform::console("orbelune: running");
  windowHost.start();                                // window
  platform::mainQueue().runLoop(windowHost.idle());  // window: its frames run between tasks
  platform::mainQueue().cancelRepeating(stopWatch);
  platform::mainQueue().cancelRepeating(lifecycleWatch);
  listener.stop();
  // Tasks still queued (screen transitions, waits) hold screens: drop them now, while what they
  // hold can still be taken down, not among the static objects at exit.
  ui::window().reset();
  mainScreen.reset();
  platform::useSystemClock();
  platform::console("orbelune: stopped");
  return 0;
}
