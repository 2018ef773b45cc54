// The URL session: HTTP and HTTPS requests over libcurl, answered through completions.
//
// Promises:
// - Every call returns at once; its completion runs exactly once, later, on the session's
//   completion thread (never the main thread, never inside the call), with the reply's bytes,
//   the HTTP status and an error text. Completions run one at a time, in the order the replies
//   came in; callers hop to the main queue themselves (platform::mainQueue().async).
// - Any HTTP status is a reply (error empty, status set, data as sent). A transport failure
//   (no connection, closed connection, time-out, reply over the size cap, bad URL) gives status 0,
//   the bytes read so far discarded, and a non-empty error.
// - Only http and https URLs are fetched, redirects included; anything else (file:, a custom
//   scheme, text that is not a URL) completes with an error and does no I/O.
// - TLS certificates and host names are verified.
// - Many requests may be in flight at once: one network thread drives them all (curl multi).
// - Request time-outs are idle time-outs, as the phone's URL loading counts them: the request
//   fails when no byte moves for that long (connecting included). Every request also has a total
//   time limit (platform/net/TimeLimits.h; a reply trickled a byte at a time still ends), which
//   fails it the same way. Resource downloads also have a size cap.
//
// - With loopbackOnly set (the test programs set it), every session refuses hosts other than
//   127.0.0.1, ::1 and localhost with an error and no I/O (redirects are the loopback
//   service's own), so a test never reaches outside the machine.
//
// Limits:
// - No cookies, no caching, no cancellation, no upload progress.
// - Requests still in flight when the session is destroyed are dropped without a completion.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Url.h"

namespace net {

struct Response {
  std::string data;
  long status = 0;    // HTTP status; 0 on a transport error
  std::string error;  // empty on success (any HTTP status)

  bool ok() const { return error.empty(); }
};

using Completion = std::function<void(Response)>;

// Idle time-out of service requests (form and JSON POSTs, GETs), seconds.
inline constexpr double kRequestTimeout = 60.0;
// Total time limit of a resource download (pictures, tiles), seconds.
inline constexpr double kResourceTimeout = 30.0;
// Largest resource download accepted, bytes.
inline constexpr size_t kResourceMaxBytes = 10u * 1024 * 1024;
// Largest service reply accepted, bytes (the catalogue is the big one).
inline constexpr size_t kReplyMaxBytes = 64u * 1024 * 1024;

// One request as the session sends it; the helpers below fill it in.
struct Request {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::string body;                  // POST only
  std::vector<std::string> headers;  // "Name: value"
  double idleTimeout = kRequestTimeout;
  double totalTimeout = 0;  // 0: the service requests' limit
  size_t maxBytes = kReplyMaxBytes;
};

class UrlSession {
 public:
  // The app's one session.
  static UrlSession& shared();

  UrlSession();
  ~UrlSession();
  UrlSession(const UrlSession&) = delete;
  UrlSession& operator=(const UrlSession&) = delete;

  // GET with the items appended to the URL's query (none: the URL as given).
  void get(const std::string& url, const QueryItems& query, Completion completion);
  // POST of the percent-encoded items as an application/x-www-form-urlencoded body.
  void postForm(const std::string& url, const QueryItems& items, Completion completion);
  // POST of a JSON text with "Content-Type" "application/json".
  void postJson(const std::string& url, const std::string& jsonText, Completion completion);
  // GET of a whole picture or tile: size cap and total time limit.
  void getResource(const std::string& url, Completion completion);
  // Any request.
  void send(Request request, Completion completion);

  // Refuse every host but the loopback ones, process-wide (see above).
  static void setLoopbackOnly(bool only);
  static bool loopbackOnly();

  // Requests handed to the transport so far (refused URLs are not counted).
  uint64_t requestsStarted() const { return started_.load(); }

 private:
  struct Transfer;
  void networkLoop();
  void completionLoop();
  void startTransfer(std::unique_ptr<Transfer> transfer);
  void finishTransfer(void* easy, int code);
  void deliver(Completion completion, Response response);

  void* multi_ = nullptr;
  std::atomic<uint64_t> started_{0};

  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> incoming_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Transfer>> active_;

  std::mutex completionMutex_;
  std::condition_variable completionSignal_;
  std::deque<std::function<void()>> completions_;
  bool completionStop_ = false;

  std::thread network_;
  std::thread completer_;
};

}  // namespace net
