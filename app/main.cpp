// Program entry: options, the single-instance check (a later start hands its link to the running
// app and exits), launch, the main screen and the scene with the start link, then the main loop
// until Ctrl-C or --run-for runs out.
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

int main(int argc, char** argv) {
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

  // Links from later starts arrive through the inbox and go the same way.
  app::LinkListener listener([&scene](const std::string& link) { scene.openURLContexts({link}); });
  if (lock.held()) listener.start(dataDirectory);

  const uint64_t stopWatch = app::watchStopRequests();
  if (options.runFor)
    platform::mainQueue().asyncAfter(*options.runFor, [] { platform::mainQueue().stop(); });
  platform::console("orbelune: running");
  windowHost.start();                                 // window
  platform::mainQueue().runLoop(windowHost.idle());  // window: its frames run between tasks
  platform::mainQueue().cancelRepeating(stopWatch);
  listener.stop();
  // Tasks still queued (screen transitions, waits) hold screens: drop them now, while what they
  // hold can still be taken down, not among the static objects at exit.
  ui::window().reset();
  mainScreen.reset();
  platform::useSystemClock();
  platform::console("orbelune: stopped");
  return 0;
}
