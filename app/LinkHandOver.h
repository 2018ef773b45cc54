// Hand-over of a link from a second start of the app to the one already running on the same data
// directory, over a UNIX stream socket "orbelune.sock" in that directory.
//
// The second start connects, writes the link, closes its writing side and waits for "ok". The
// running app's listener thread accepts one connection at a time, reads the link and hands it to
// the main queue through the inbox (mainQueue().async from the listener thread), where the
// handler runs; it then answers "ok".
//
// Promises:
// - The socket is made readable and writable by the owner only, and a connection from another
//   user is refused (peer credentials), so no other account can feed links to the app.
// - A link longer than kMaxLinkBytes is refused whole; a peer that stalls is dropped after a
//   bounded time, so one connection cannot block the listener for good.
// - stop() (and the destructor) ends the listener thread and removes the socket file.
// Limits: one link per connection; the received text is passed on as is (the deep-link handler
// checks it).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace app {

class LinkListener {
 public:
  static constexpr std::size_t kMaxLinkBytes = 80 * 1024;

  // `onLink` runs on the main queue with each received link.
  explicit LinkListener(std::function<void(const std::string&)> onLink);
  LinkListener(const LinkListener&) = delete;
  LinkListener& operator=(const LinkListener&) = delete;
  ~LinkListener();

  // Binds the socket in `directory` (replacing a stale file) and starts the listener thread;
  // false (with a console line) when the socket cannot be made.
  bool start(const std::string& directory);
  void stop();
  bool running() const { return thread_.joinable(); }

  static std::string socketPath(const std::string& directory);

 private:
  void run();
  void serve(int client);

  std::function<void(const std::string&)> onLink_;
  std::string path_;
  int listenFd_ = -1;
  int wakePipe_[2] = {-1, -1};
  std::thread thread_;
};

// The second start's side: sends `link` to the app listening in `directory` and waits up to
// `timeoutSeconds` (real time) for it to accept; true when it did.
bool handLinkToRunningApp(const std::string& directory, const std::string& link,
                          double timeoutSeconds = 5.0);

}  // namespace app
