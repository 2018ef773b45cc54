// orbelune-screen-audit: takes every screen through the tour of states (Tour.h), draws each into
// OUT/NN-state.png and prints every finding, one a line ("STATE  VIEW  check: figure").
//
//   orbelune-screen-audit [--out DIR] [--report-only] [--known FILE] [--no-clicks]
//                         [--no-closing] [--list] [STATE...]
//
// After the pictures and their checks, every state that opens something is opened and closed
// again each way a user closes it (Closing.h), and every state is entered again and each control
// in it clicked (Clicks.h); --no-closing and --no-clicks leave those out (sooner).
//
// --known FILE: findings listed in FILE (one a line, exactly as printed; "#" starts a comment
// line; blank lines are skipped) are printed as "known: ..." and do not fail the run; a listed
// line that no longer occurs is printed as "gone: ..." (not a failure).
// Exit status: 0 when nothing new was found (or with --report-only), 1 when something was, 2 for
// an unusable command line, an unreadable known file or an app that did not come up.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/system/Console.h"
#include "tools/screen_audit/Closing.h"
#include "tools/screen_audit/ScreenAudit.h"

namespace {

// The lines of a known-findings file, without comments, blank lines and trailing spaces.
bool readKnown(const std::string& path, std::vector<std::string>* lines) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines->push_back(line);
  }
  return true;
}

// A whole tour draws every state afresh: pictures of an earlier tour (whose states may since have
// been numbered otherwise) go first, so the folder shows only this tour.
void removeOldPictures(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const bool tourPicture = name.size() > 7 && std::isdigit(static_cast<unsigned char>(name[0])) &&
                             std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '-' &&
                             name.compare(name.size() - 4, 4, ".png") == 0;
    if (tourPicture) std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "screens";
  std::string knownPath;
  bool reportOnly = false;
  bool clicks = true;
  bool closing = true;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--known" && i + 1 < argc) {
      knownPath = argv[++i];
    } else if (arg == "--report-only") {
      reportOnly = true;
    } else if (arg == "--no-clicks") {
      clicks = false;
    } else if (arg == "--no-closing") {
      closing = false;
    } else if (arg == "--list") {
      for (const auto& state : screenaudit::tourStates()) std::puts(state.name.c_str());
      return 0;
    } else if (arg == "--help" || arg == "-h") {
      std::puts(
          "usage: orbelune-screen-audit [--out DIR] [--report-only] [--known FILE] [--no-clicks] "
          "[--no-closing] [--list] [STATE...]");
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "orbelune-screen-audit: unknown option %s\n", arg.c_str());
      return 2;
    } else {
      names.push_back(arg);
    }
  }
  std::vector<std::string> knownLines;
  if (!knownPath.empty() && !readKnown(knownPath, &knownLines)) {
    std::fprintf(stderr, "orbelune-screen-audit: cannot read %s\n", knownPath.c_str());
    return 2;
  }
  const std::set<std::string> known(knownLines.begin(), knownLines.end());
  platform::setConsoleEcho(std::getenv("ORB_SCREENS_ECHO") != nullptr);

  screenaudit::TourApp app;
  std::string error;
  if (!app.start(&error)) {
    std::fprintf(stderr, "orbelune-screen-audit: %s\n", error.c_str());
    return 2;
  }
  if (names.empty()) removeOldPictures(out);
  std::vector<std::string> unknown;
  auto results = screenaudit::runTour(app, names, out, &unknown);
  if (closing && unknown.empty()) {
    const auto start = std::chrono::steady_clock::now();
    auto closed = screenaudit::closeTour(app, names);
    if (std::getenv("ORB_SCREENS_TIMES"))
      std::fprintf(stderr, "screens: the closing tour took %.0f s\n",
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    results.insert(results.end(), closed.begin(), closed.end());
  }
  if (clicks && unknown.empty()) {
    auto clicked = screenaudit::clickTour(app, names);
    results.insert(results.end(), clicked.begin(), clicked.end());
  }
  for (const auto& name : unknown)
    std::fprintf(stderr, "orbelune-screen-audit: no state named %s (see --list)\n", name.c_str());
  size_t findings = 0;
  size_t knownSeen = 0;
  std::set<std::string> seen;
  for (const auto& result : results) {
    for (const auto& finding : result.findings) {
      const std::string line = finding.line();
      seen.insert(line);
      if (known.count(line)) {
        std::printf("known: %s\n", line.c_str());
        ++knownSeen;
      } else {
        std::puts(line.c_str());
        ++findings;
      }
    }
  }
  // A known finding of a state that did not run this time is not gone.
  std::set<std::string> ran;
  for (const auto& result : results) ran.insert(result.name);
  for (const auto& line : knownLines) {
    const std::string state = line.substr(0, line.find(' '));
    const bool clickLine = line.find("  click: ") != std::string::npos;
    const bool closingLine = line.find("  closing: ") != std::string::npos;
    if (!seen.count(line) && ran.count(state) && (clicks || !clickLine) &&
        (closing || !closingLine))
      std::printf("gone: %s\n", line.c_str());
  }
  std::printf("screens: %zu states, %zu findings, %zu known; pictures in %s\n", ran.size(),
              findings, knownSeen, out.c_str());
  app.stop();
  if (!unknown.empty()) return 2;
  return findings > 0 && !reportOnly ? 1 : 0;
}
