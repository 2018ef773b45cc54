// The app's console log: every line the program writes for a person or a test to read.
// Lines go to standard error and into an in-memory list that tests can read and clear.
// Safe to call from any thread.
#pragma once

#include <string>
#include <vector>

namespace platform {

void console(const std::string& line);
// "error: " followed by the text, as failures are written.
void consoleError(const std::string& text);
std::vector<std::string> consoleLines();
bool consoleContains(const std::string& fragment);
void clearConsole();
// Whether lines are echoed to standard error (on by default; tests may quiet it).
void setConsoleEcho(bool echo);

}  // namespace platform
