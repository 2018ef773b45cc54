// A D-Bus message bus of the test's own (dbus-daemon with a temporary configuration), so
// services can be stood in for without touching the machine's buses.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/Files.h"
#include "support/TestEnv.h"

extern char** environ;

namespace orbtest {

class PrivateBus {
 public:
  static bool available() { return ::access("/usr/bin/dbus-daemon", X_OK) == 0; }

  PrivateBus() {
    directory_ = platform::files::makeTemporaryDirectory("orbelune-bus");
    const std::string config = directory_ + "/bus.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir="
        << directory_
        << "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end first: it may itself be descriptor 3.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    // Its notes (a file-descriptor limit it may not raise) are not the test's business.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string configArg = "--config-file=" + config;
    const char* argv[] = {"/usr/bin/dbus-daemon", configArg.c_str(), "--nofork",
                          "--print-address=3", nullptr};
    const int spawned =
        posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
      pid_ = 0;
      ::close(pipeFds[0]);
      return;
    }
    // The daemon prints its address once it listens; bounded wait.
    std::string line;
    pollfd fd{pipeFds[0], POLLIN, 0};
    const int bound = static_cast<int>(kWaitBound * 1000);
    while (line.find('\n') == std::string::npos && ::poll(&fd, 1, bound) > 0) {
      char buffer[256];
      const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    if (const size_t end = line.find('\n'); end != std::string::npos)
      address_ = line.substr(0, end);
  }

  ~PrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(directory_, ec);
  }

  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Empty when the daemon did not start.
  const std::string& address() const { return address_; }

 private:
  std::string directory_;
  std::string address_;
  pid_t pid_ = 0;
};

}  // namespace orbtest
