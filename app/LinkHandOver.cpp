// The UNIX-socket hand-over of links between two starts of the app.
#include "app/LinkHandOver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/system/Console.h"

namespace app {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the listener gives one peer to send its link.
constexpr double kPeerSeconds = 2.0;

// Refuses a path whose terminating NUL would not fit in sun_path; because the address is zeroed
// first, every byte after the NUL stays zero.
bool makeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Clamps to 0 once the limit has passed, so poll returns at once; a negative timeout would make
// poll wait forever.
int millisecondsLeft(SteadyClock::time_point limit) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(limit - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

SteadyClock::time_point after(double seconds) {
  return SteadyClock::now() +
         std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

// Waits until `fd` is ready for `events` or the limit passes; false on time-out or error.
bool waitFor(int fd, short events, SteadyClock::time_point limit) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, millisecondsLeft(limit));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Reads until end of stream, the cap or the limit; false when the cap or the limit was hit.
bool readAll(int fd, std::string& out, std::size_t cap, SteadyClock::time_point limit) {
  char buffer[4096];
  for (;;) {
    if (!waitFor(fd, POLLIN, limit)) return false;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read of 0 is the peer's end of stream, and it is the only way this returns true.
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(n));
    // Checked after appending a chunk of up to 4096 bytes, so exactly cap bytes pass: with
    // kMaxLinkBytes, 81920 bytes are accepted and 81921 refused.
    if (out.size() > cap) return false;
  }
}

bool writeAll(int fd, const std::string& text, SteadyClock::time_point limit) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    if (!waitFor(fd, POLLOUT, limit)) return false;
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE here, instead of raising SIGPIPE,
    // which would end the process.
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool sameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == ::geteuid();
}

}  // namespace

LinkListener::LinkListener(std::function<void(const std::string&)> onLink)
    : onLink_(std::move(onLink)) {}

LinkListener::~LinkListener() {
  stop();
}

std::string LinkListener::socketPath(const std::string& directory) {
  return directory + "/orbelune.sock";
}

bool LinkListener::start(const std::string& directory) {
  if (running()) return true;
  platform::files::ensureDirectory(directory);
  path_ = socketPath(directory);
  sockaddr_un address{};
  if (!makeAddress(path_, address)) {
    platform::consoleError("link hand-over: socket path too long: " + path_);
    return false;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    platform::consoleError(std::string("link hand-over: socket: ") + std::strerror(errno));
    return false;
  }
  // The caller holds the data directory's instance lock, so a file left here is stale.
  ::unlink(path_.c_str());
  // The umask makes bind create the socket file without group or other permissions from the start;
  // chmod then sets 0600 explicitly.
  const mode_t previous = ::umask(0077);
  const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::umask(previous);
  if (bound != 0 || ::chmod(path_.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
    platform::consoleError("link hand-over: cannot listen on " + path_ + ": " +
                           std::strerror(errno));
    ::close(fd);
    ::unlink(path_.c_str());
    return false;
  }
  // run() polls the pipe's read end beside the socket; stop() writes a byte to it to wake the
  // thread from its unbounded poll.
  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    platform::consoleError(std::string("link hand-over: pipe: ") + std::strerror(errno));
    ::close(fd);
    ::unlink(path_.c_str());
    return false;
  }
  listenFd_ = fd;
  // The thread starts last, after listenFd_ and wakePipe_ are set, since run() reads both; any
  // earlier failure leaves running() false.
  thread_ = std::thread([this] { run(); });
  return true;
}

void LinkListener::stop() {
  if (thread_.joinable()) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], &byte, 1);
    thread_.join();
  }
  for (int& fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(path_.c_str());
  }
}

void LinkListener::run() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      platform::consoleError(std::string("link hand-over: poll: ") + std::strerror(errno));
      return;
    }
    // Any event on the wake pipe, an error or hang-up included, ends the thread even when a
    // connection is waiting.
    if (fds[1].revents != 0) return;
    if (fds[0].revents & POLLIN) {
      const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) continue;
      // Clients are served one at a time on this thread; further connections wait in the listen
      // backlog of 8.
      serve(client);
      ::close(client);
    }
  }
}

void LinkListener::serve(int client) {
  // One deadline covers the credentials check, the read and the reply, so a stalling peer is
  // dropped about two seconds after it was accepted.
  const auto limit = after(kPeerSeconds);
  if (!sameUser(client)) {
    platform::console("link hand-over: refused a connection from another user");
    return;
  }
  std::string link;
  if (!readAll(client, link, kMaxLinkBytes, limit)) {
    platform::console("link hand-over: dropped a link that was too long or came too slowly");
    writeAll(client, "refused\n", limit);
    return;
  }
  // The answer means the link was received, not that it was handled: the handler runs later on the
  // main queue.
  writeAll(client, "ok\n", limit);
  platform::console("link hand-over: received a link from another start");
  // The task holds its own copies of the handler and the link, so it does not read the listener's
  // members when it runs.
  platform::mainQueue().async([handler = onLink_, link] { handler(link); });
}

bool handLinkToRunningApp(const std::string& directory, const std::string& link,
                          double timeoutSeconds) {
  if (link.size() > LinkListener::kMaxLinkBytes) {
    platform::consoleError("link hand-over: the link is too long");
    return false;
  }
  sockaddr_un address{};
  const std::string path = LinkListener::socketPath(directory);
  if (!makeAddress(path, address)) {
    platform::consoleError("link hand-over: socket path too long: " + path);
    return false;
  }
  const auto limit = after(timeoutSeconds);
  // The running app may be starting and not listen yet: retry the connection until the limit.
  int fd = -1;
  for (;;) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A failed connect may mean the running app does not listen yet, so the loop retries every 50
    // ms until the limit; the default 5 seconds allows about 100 tries.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    ::close(fd);
    fd = -1;
    if (millisecondsLeft(limit) == 0) {
      platform::consoleError("link hand-over: the running app does not answer on " + path);
      return false;
    }
    ::poll(nullptr, 0, 50);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  bool accepted = false;
  // Shutting the writing side gives the listener the end of stream that its readAll needs before
  // it accepts the link.
  if (writeAll(fd, link, limit) && ::shutdown(fd, SHUT_WR) == 0) {
    std::string answer;
    readAll(fd, answer, 64, limit);
    // Only the start of the reply is tested: "ok\n" is accepted, while "refused\n" or an empty
    // reply is not.
    accepted = answer.rfind("ok", 0) == 0;
  }
  ::close(fd);
  if (!accepted) platform::consoleError("link hand-over: the running app did not take the link");
  return accepted;
}

}  // namespace app
