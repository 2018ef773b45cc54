// The app's console log: every line the program writes for a person or a test to read.
// Lines go to standard error and into an in-memory list that tests can read and clear.
//
// Promises:
// - Safe to call from any thread.
// - Errors and warnings (consoleError, consoleWarning in ConsoleWarning.h, and console lines that
//   begin with "error:", "warning:" or "Error") are shown once per run: a repeat is only counted,
//   and consoleReportRepeats() (the program calls it when it stops) shows each repeated one once
//   more with its count. Every other line (life cycle, hand-over, progress) is shown each time.
//   The in-memory list keeps every line, repeats included.
// Limits: the in-memory list keeps the latest 20000 lines; repeats are tracked for the first
// 10000 distinct lines of a run.
#pragma once

#include <string>
#include <vector>

namespace platform {

void console(const std::string& line);
// "error: " followed by the text, as failures are written.
void consoleError(const std::string& text);
// Every line written since the last clear, repeats included.
std::vector<std::string> consoleLines();
// The lines a person saw (repeats left out), whether or not echo is on.
std::vector<std::string> consoleShownLines();
// Shows "<line> (N times in all)" for each line written more than once; returns how many.
size_t consoleReportRepeats();
bool consoleContains(const std::string& fragment);
void clearConsole();
// Whether lines are echoed to standard error (on by default; tests may quiet it).
void setConsoleEcho(bool echo);

}  // namespace platform
