// Console log shared by every thread.
#include "platform/system/Console.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex gMutex;
std::vector<std::string> gLines;
bool gEcho = true;
constexpr size_t kMaxLines = 20000;
}  // namespace

void console(const std::string& line) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gLines.size() >= kMaxLines) gLines.erase(gLines.begin(), gLines.begin() + kMaxLines / 2);
  gLines.push_back(line);
  if (gEcho) std::fprintf(stderr, "%s\n", line.c_str());
}

void consoleError(const std::string& text) { console("error: " + text); }

std::vector<std::string> consoleLines() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gLines;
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
}

void setConsoleEcho(bool echo) {
  std::lock_guard<std::mutex> lock(gMutex);
  gEcho = echo;
}

}  // namespace platform
