// Runs one of the built programs (beside the test binary) as a person would: with arguments and
// extra environment, its output captured, a bounded wait for its exit.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/Files.h"

extern char** environ;

namespace orbtest {

struct ProgramRun {
  // Exit status, or -1 when it did not start, -2 when it had to be killed after the bound,
  // 128 + signal when a signal ended it.
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string builtProgram(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// `environment`: "NAME=value" entries added to (or replacing those of) the test's own.
// `whileRunning`: called with the process id right after it started.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment = {},
                             const std::function<void(pid_t)>& whileRunning = {},
                             double boundSeconds = 60.0) {
  ProgramRun run;
  const std::string outputs = platform::files::makeTemporaryDirectory("orbelune-run");
  const std::string outPath = outputs + "/out";
  const std::string errPath = outputs + "/err";

  std::vector<std::string> argStore = {program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& extra : environment)
      if (extra.substr(0, extra.find('=')) == name) replaced = true;
    if (!replaced) envStore.push_back(entry);
  }
  envStore.insert(envStore.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  if (whileRunning) whileRunning(pid);

  std::mutex mutex;
  std::condition_variable exited;
  bool done = false;
  int waitStatus = 0;
  std::thread reaper([&] {
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::lock_guard<std::mutex> lock(mutex);
    waitStatus = status;
    done = true;
    exited.notify_all();
  });
  bool killed = false;
  {
    std::unique_lock<std::mutex> lock(mutex);
    if (!exited.wait_for(lock, std::chrono::duration<double>(boundSeconds), [&] { return done; })) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
  }
  reaper.join();
  if (killed)
    run.status = -2;
  else if (WIFEXITED(waitStatus))
    run.status = WEXITSTATUS(waitStatus);
  else if (WIFSIGNALED(waitStatus))
    run.status = 128 + WTERMSIG(waitStatus);
  run.out = platform::files::readFile(outPath).value_or("");
  run.err = platform::files::readFile(errPath).value_or("");
  std::error_code ec;
  std::filesystem::remove_all(outputs, ec);
  return run;
}

}  // namespace orbtest
