// orbelune-screen-audit: takes every screen through the tour of states (Tour.h), draws each into
// OUT/NN-state.png and prints every finding, one a line ("STATE  VIEW  check: figure").
//
//   orbelune-screen-audit [--out DIR] [--report-only] [--list] [STATE...]
//
// Exit status: 0 when nothing was found (or with --report-only), 1 when something was, 2 for an
// unusable command line or an app that did not come up.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/Console.h"
#include "tools/screen_audit/ScreenAudit.h"

int main(int argc, char** argv) {
  std::string out = "screens";
  bool reportOnly = false;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--report-only") {
      reportOnly = true;
    } else if (arg == "--list") {
      for (const auto& state : screenaudit::tourStates()) std::puts(state.name.c_str());
      return 0;
    } else if (arg == "--help" || arg == "-h") {
      std::puts("usage: orbelune-screen-audit [--out DIR] [--report-only] [--list] [STATE...]");
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "orbelune-screen-audit: unknown option %s\n", arg.c_str());
      return 2;
    } else {
      names.push_back(arg);
    }
  }
  platform::setConsoleEcho(std::getenv("ORB_SCREENS_ECHO") != nullptr);

  screenaudit::TourApp app;
  std::string error;
  if (!app.start(&error)) {
    std::fprintf(stderr, "orbelune-screen-audit: %s\n", error.c_str());
    return 2;
  }
  std::vector<std::string> unknown;
  const auto results = screenaudit::runTour(app, names, out, &unknown);
  for (const auto& name : unknown)
    std::fprintf(stderr, "orbelune-screen-audit: no state named %s (see --list)\n", name.c_str());
  size_t findings = 0;
  for (const auto& result : results) {
    for (const auto& finding : result.findings) std::puts(finding.line().c_str());
    findings += result.findings.size();
  }
  std::printf("screens: %zu states, %zu findings; pictures in %s\n", results.size(), findings,
              out.c_str());
  app.stop();
  if (!unknown.empty()) return 2;
  return findings > 0 && !reportOnly ? 1 : 0;
}
