// Program entry: options, then the main loop until Ctrl-C or --run-for runs out.
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/system/Console.h"

namespace {
void onSignal(int) { platform::mainQueue().stop(); }
}  // namespace

int main(int argc, char** argv) {
  double runFor = -1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--run-for" && i + 1 < argc) runFor = std::atof(argv[++i]);
    else if (arg == "--data-dir" && i + 1 < argc) platform::files::setDataDirectory(argv[++i]);
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  platform::useSystemClock();
  if (runFor >= 0) platform::mainQueue().asyncAfter(runFor, [] { platform::mainQueue().stop(); });
  platform::console("orbelune: running");
  platform::mainQueue().runLoop();
  platform::console("orbelune: stopped");
  return 0;
}
