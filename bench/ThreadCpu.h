// Per-thread CPU time of a process, read from /proc, for the benchmarks that report CPU per
// thread.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace bench {

struct ThreadCpu {
  std::string name;
  double seconds = 0;
};

// CPU seconds of each thread of process `pid`, by thread id.
inline std::map<int, ThreadCpu> threadCpu(pid_t pid = getpid()) {
  std::map<int, ThreadCpu> out;
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(base.c_str());
  if (!dir) return out;
  while (dirent* entry = readdir(dir)) {
    const int tid = std::atoi(entry->d_name);
    if (tid <= 0) continue;
    std::ifstream stat(base + "/" + entry->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    out[tid] = {line.substr(open + 1, close - open - 1),
                static_cast<double>(utime + stime) / ticks};
  }
  closedir(dir);
  return out;
}

}  // namespace bench
