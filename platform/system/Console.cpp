// Console log shared by every thread, with repeated errors and warnings shown once.
#include "platform/system/Console.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "platform/system/ConsoleWarning.h"

namespace platform {

namespace {
// gLines records every line written, gShown only the lines shown, and gCounts each collapsible
// line's count.
std::mutex gMutex;
std::vector<std::string> gLines;
std::vector<std::string> gShown;
// How often each shown line was written, with its place in the order of first showing.
struct Count {
  size_t order = 0;
  size_t times = 0;
};
std::unordered_map<std::string, Count> gCounts;
bool gEcho = true;
constexpr size_t kMaxLines = 20000;
constexpr size_t kMaxTracked = 10000;

void showLocked(const std::string& line) {
  // When full, the oldest half (10000 lines) is dropped in one step, so the erase cost comes once
  // per 10000 appends rather than with every line.
  if (gShown.size() >= kMaxLines) gShown.erase(gShown.begin(), gShown.begin() + kMaxLines / 2);
  gShown.push_back(line);
  if (gEcho) std::fprintf(stderr, "%s\n", line.c_str());
}

bool startsWith(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}

// Lines written through console() that still read as failures.
bool readsAsFailure(const std::string& line) {
  return startsWith(line, "error:") || startsWith(line, "warning:") || startsWith(line, "Error");
}

void write(const std::string& line, bool collapse) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gLines.size() >= kMaxLines) gLines.erase(gLines.begin(), gLines.begin() + kMaxLines / 2);
  gLines.push_back(line);
  // A collapsible line already counted goes into gLines but is not shown; only its count grows.
  if (collapse) {
    if (auto it = gCounts.find(line); it != gCounts.end()) {
      ++it->second.times;
      return;
    }
    // Beyond kMaxTracked distinct lines, new ones are not tracked and so are shown every time. The
    // order is gCounts.size() before insertion, numbering first showings 0, 1, 2 and so on.
    if (gCounts.size() < kMaxTracked) gCounts.emplace(line, Count{gCounts.size(), 1});
  }
  showLocked(line);
}
}  // namespace

void console(const std::string& line) {
  // A plain line collapses only when it starts with a failure prefix. consoleError adds "error: "
  // itself, so its lines always collapse.
  write(line, readsAsFailure(line));
}

void consoleError(const std::string& text) {
  write("error: " + text, true);
}

void consoleWarning(const std::string& line) {
  write(line, true);
}

std::vector<std::string> consoleLines() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gLines;
}

std::vector<std::string> consoleShownLines() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gShown;
}

size_t consoleReportRepeats() {
  std::lock_guard<std::mutex> lock(gMutex);
  std::vector<std::pair<size_t, std::string>> repeated;
  for (auto& [line, count] : gCounts) {
    if (count.times < 2) continue;
    repeated.emplace_back(count.order,
                          line + " (" + std::to_string(count.times) + " times in all)");
    // Setting the count back to 1 means a later call reports a line only if it was written again
    // after this report.
    count.times = 1;
  }
  // Sorting by order shows the repeats in the order their lines were first shown, not in hash-map
  // order.
  std::sort(repeated.begin(), repeated.end());
  for (const auto& [order, text] : repeated) showLocked(text);
  return repeated.size();
}

bool consoleContains(const std::string& fragment) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (const auto& line : gLines)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

void clearConsole() {
  std::lock_guard<std::mutex> lock(gMutex);
  gLines.clear();
  gShown.clear();
  // Forgetting the counts lets lines already shown be shown again.
  gCounts.clear();
}

void setConsoleEcho(bool echo) {
  std::lock_guard<std::mutex> lock(gMutex);
  gEcho = echo;
}

}  // namespace platform
