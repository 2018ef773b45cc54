// The loopback web service: a small HTTP server on 127.0.0.1 that answers the web service's
// script paths from data it holds, so tests go through real HTTP and the app runs offline.
// It is a test double of the service, not a feature.
//
// Promises:
// - start(0) picks a free port; the server runs on its own threads until stop() (or the
//   destructor). Requests are answered concurrently, but script handlers run one at a time,
//   under the lock that also guards the ServiceData, so a handler may read and change the data;
//   only a handler's work inside whileHandlersWait() lets the others run meanwhile.
// - Routing is by script name, the request path without its leading "/" ("ping.php",
//   "news/v4/articles"); GET and POST reach the same handler. An unknown script answers 404.
// - Every request is logged on arrival (before any hold) in a list tests can read; arrivals and
//   holds wake the main queue, so tests wait for them with waitUntil().
// - A reply of kLargeReply bytes or more (the catalogue) goes out as it is, or gzipped when the
//   request accepts gzip; the gzip form is made once and kept while the script's reply stays the
//   same, so a large catalogue is not compressed again at every request. Smaller replies follow
//   the server's own rules. prepare() makes a script's reply and its gzip form before any request
//   asks for it.
// - Test hooks per script: hold() keeps its replies back until release(); failWith() answers
//   with a status instead of running the handler; dropConnection() closes the connection after
//   the headers, so the client sees a transport error; trickle() sends the script's reply with
//   its full length announced, one byte at a time. Faults apply after a hold is released.
// - A request body of more than kMaxRequestBody bytes is refused with 413 before it is kept (its
//   bytes are read and dropped), a form body of more than 8 KB too (cpp-httplib's own bound); a
//   JSON body nested deeper than json::kMaxNesting with 400 before it is parsed; a chunked body
//   (411) and one with a content coding (415) before any of it is read, as their size is not
//   known beforehand. None of them reaches a script or the log. The log keeps the newest requests
//   up to kMaxLoggedBodyBytes of bodies in all.
//
// Limits:
// - Loopback only, plain HTTP, no keep-alive tuning, no authentication.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/JsonFile.h"
#include "platform/net/Url.h"
#include "tools/local_service/ServiceData.h"

namespace localservice {

struct ServiceRequest {
  std::string method;          // "GET", "POST"
  std::string path;            // script name, without the leading "/"
  std::string query;           // raw query text of the URL
  std::string body;            // raw body
  std::string contentType;     // the Content-Type header, "" when none
  std::string acceptEncoding;  // the Accept-Encoding header, "" when none
  // Query items of the URL, then the fields of a form body, decoded ('+' as a blank), in order.
  net::QueryItems fields;
  // The body parsed, when the content type is JSON and the body parses, nested at most
  // json::kMaxNesting deep (a deeper body is refused with 400 before it is parsed). Shared, so the
  // log's and the observer's copies of the request never copy the document.
  std::shared_ptr<const nlohmann::json> json;

  // The first value of a field; "" when absent or without value.
  std::string field(std::string_view name) const;
  bool hasField(std::string_view name) const;
};

struct ServiceReply {
  int status = 200;
  std::string body;
  // A large body a script keeps between requests, sent in place of `body` without a copy (a
  // catalogue of tens of megabytes asked for again and again).
  std::shared_ptr<const std::string> keptBody;
  std::string contentType = "text/html; charset=UTF-8";
  std::vector<std::pair<std::string, std::string>> headers;  // further headers ("Location", ...)

  static ServiceReply text(std::string body);
  static ServiceReply kept(std::shared_ptr<const std::string> body);
  static ServiceReply json(const nlohmann::json& value);
  static ServiceReply error(int status, std::string body = "");
};

using ScriptHandler = std::function<ServiceReply(const ServiceRequest&, ServiceData&)>;

// Replies of this many bytes or more are sent as they are or with gzip made once.
inline constexpr size_t kLargeReply = 64 * 1024;
// The largest request body taken. The largest a script is sent is the catalogue request, whose
// favourites list comes from the settings file (at most json::kMaxObjectFileBytes); the rest are
// small forms.
inline constexpr size_t kMaxRequestBody = json::kMaxObjectFileBytes + (1u << 20);
// The bodies the request log keeps, in all: older requests go first.
inline constexpr size_t kMaxLoggedBodyBytes = 64u << 20;

// Runs `work` with the handlers' lock let go, then takes it again before returning (or
// throwing): called from a handler whose long wait reads nothing the lock guards (copies it took
// before), so the other scripts are answered meanwhile; whatever the handler read under the lock
// may have changed when it returns. Outside a handler it just runs `work`.
void whileHandlersWait(const std::function<void()>& work);

class LocalService {
 public:
  LocalService();
  ~LocalService();
  LocalService(const LocalService&) = delete;
  LocalService& operator=(const LocalService&) = delete;

  // Binds 127.0.0.1:port (0: a free port) and serves on a thread; false when it cannot bind.
  bool start(int port = 0);
  // Releases held requests (their connections close) and stops serving. Safe to call twice.
  void stop();
  bool running() const;
  int port() const;
  // "http://127.0.0.1:PORT/"
  std::string baseUrl() const;
  // baseUrl() followed by the script name.
  std::string url(std::string_view script) const;

  // Registers (or replaces) the handler of a script name.
  void addScript(const std::string& name, ScriptHandler handler);
  // Runs `change` on the data under the handlers' lock.
  void update(const std::function<void(ServiceData&)>& change);
  // Runs the handler of `request.path` as an arrival would, but unlogged and without the test
  // hooks, and keeps the gzip form of a large reply, so that the first request for the same reply
  // is answered without making or compressing it. The reply's status (404: no such script).
  int prepare(const ServiceRequest& request);

  // Requests received so far, oldest first (the newest 10000).
  std::vector<ServiceRequest> requests() const;
  std::vector<ServiceRequest> requestsFor(std::string_view script) const;
  size_t requestCount(std::string_view script) const;
  void clearLog();
  // Called on arrival of every request, on a server thread (the program prints them).
  void setRequestObserver(std::function<void(const ServiceRequest&)> observer);
  // Whether each arrival and each hold posts an empty task to the main queue, so that a
  // waitUntil() on the service's state wakes (on by default; off where nothing drains the queue).
  void setWakesMainQueue(bool wakes);

  // Keeps the replies of a script back until release(); requests wait on the server.
  void hold(const std::string& script);
  // Lets the held requests of a script go and stops holding it.
  void release(const std::string& script);
  // Requests of a script waiting in a hold right now.
  size_t heldCount(const std::string& script) const;
  // Answers the script with this status and an empty body, until clearFaults().
  void failWith(const std::string& script, int status);
  // Closes the script's connections after the headers, until clearFaults().
  void dropConnection(const std::string& script);
  // Sends the script's replies one byte every `secondsPerByte` seconds, until clearFaults() (a
  // reply under way goes on trickling) or stop().
  void trickle(const std::string& script, double secondsPerByte);
  void clearFaults(const std::string& script);
  // How many times a large reply was gzipped.
  size_t compressionCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace localservice
