// The program's command line: the service addresses (--service URL and the other address options,
// read by the configuration), --run-for SECONDS, --data-dir DIR, and at most one link to open.
//
// Promises:
// - An unknown option, a missing or empty --data-dir, a --run-for without a number of seconds
//   from 0 to kLongestRunFor (negative, NaN, unreadable, missing or larger), or an address option
//   or ORB_* variable that is refused (not an http or https address) or lacks its value makes the
//   command line unusable (`usageError`): the program then prints the usage line and exits with
//   status 2 before it touches any data directory. Parsing itself never touches the data
//   directory.
// - A bad --location value is refused with a console line and the default kept; extra links
//   after the first are reported and ignored.
// - Parsing applies the address options to the configuration as a side effect.
#pragma once

#include <optional>
#include <string>

namespace app {

struct ProgramOptions {
  // Seconds to run before stopping by itself; none: until Ctrl-C.
  std::optional<double> runFor;
  std::optional<std::string> dataDirectory;
  // The link to open (orbelune://open?norad=25544, https://.../?ID=5,7).
  std::optional<std::string> link;
  bool showHelp = false;
  // The command line cannot be used as given (a console line said why).
  bool usageError = false;
};

// The longest --run-for, in seconds (about 31 years): the stop's clock counts nanoseconds in 64
// bits, and this leaves it room past any uptime.
inline constexpr double kLongestRunFor = 1e9;

// The exit status for a command line that cannot be used.
inline constexpr int kUsageExitStatus = 2;

ProgramOptions parseProgramOptions(int argc, const char* const* argv);
// The full help text (--help); its first line is the usage line.
std::string usageText();
// The one usage line printed with an unusable command line.
std::string usageLine();

}  // namespace app
