// Outside links: a strict scheme check, then xdg-open without a shell.
#include "platform/system/Links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/system/Console.h"
#include "platform/system/Notices.h"
#include "platform/system/SessionBus.h"

namespace platform {

namespace {
std::mutex gMutex;
std::function<bool(const std::string&)> gOpener;
constexpr size_t kMaxUrlLength = 8192;

// The link as it may appear on one console line.
std::string printable(const std::string& url) {
  std::string text = url.substr(0, 200);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return url.size() > 200 ? text + "..." : text;
}

// Said in the window: the link did not open, and its address, so that it can be opened by hand.
void noticeNotOpened(const std::string& url) {
  postNotice(kLinkNotOpenedTitle, "NO WEB BROWSER COULD BE STARTED FOR " + printable(url));
}

bool spawnXdgOpen(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  // The browser gets the environment the app was started with.
  std::vector<std::string> environment = childEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, envp.data());
  if (error != 0) {
    consoleError("could not open the link: " + std::string(std::strerror(error)));
    noticeNotOpened(url);
    return false;
  }
  // xdg-open ends with a status other than 0 when no browser could be started for the link.
  std::thread([pid, url] {
    int status = 0;
    pid_t ended = -1;
    while ((ended = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      consoleError("could not open the link: xdg-open ended with status " +
                   std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
      noticeNotOpened(url);
    }
  }).detach();
  return true;
}
}  // namespace

bool isOpenableUrl(const std::string& url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https") return false;
  if (url.compare(colon + 1, 2, "//") != 0) return false;
  const size_t hostStart = colon + 3;
  const size_t hostEnd = url.find_first_of("/?#", hostStart);
  const std::string authority = url.substr(hostStart, hostEnd - hostStart);
  const size_t at = authority.rfind('@');
  const std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host.front() != ':' && host.front() != '-';
}

bool openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    consoleError("refused to open the link " + printable(url) + ": only http and https links open");
    return false;
  }
  std::function<bool(const std::string&)> opener;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    opener = gOpener;
  }
  return opener ? opener(url) : spawnXdgOpen(url);
}

void setUrlOpener(std::function<bool(const std::string&)> opener) {
  std::lock_guard<std::mutex> lock(gMutex);
  gOpener = std::move(opener);
}

}  // namespace platform
