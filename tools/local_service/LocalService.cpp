#include "tools/local_service/LocalService.h"

#include <httplib.h>
#include <sys/socket.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/dispatch/Dispatch.h"
#include "platform/json/Json.h"

namespace localservice {

namespace {

// The handlers' lock held by the handler running on this thread, if any (whileHandlersWait).
thread_local std::unique_lock<std::mutex>* tHandlerLock = nullptr;

// Runs `handler` under `lock`, which whileHandlersWait may let go for a while.
ServiceReply runHandler(const ScriptHandler& handler, const ServiceRequest& request,
                        ServiceData& data, std::unique_lock<std::mutex>& lock) {
  std::unique_lock<std::mutex>* const outer = tHandlerLock;
  tHandlerLock = &lock;
  struct Restore {
    std::unique_lock<std::mutex>* outer;
    ~Restore() { tHandlerLock = outer; }
  } restore{outer};
  return handler(request, data);
}

constexpr size_t kServerThreads = 32;
// The log keeps this many requests, so a long-running program does not grow without end.
constexpr size_t kMaxLogged = 10000;

// The gzip form (RFC 1952) of a text, at zlib's default level; empty when zlib fails.
std::string gzipOf(const std::string& text) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return {};
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

// True when an Accept-Encoding header accepts gzip: a "gzip" (or "x-gzip") coding whose q value,
// when given, is above 0.
bool acceptsGzip(std::string_view header) {
  auto trim = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  };
  while (!header.empty()) {
    const size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    const size_t semicolon = item.find(';');
    const std::string_view coding = trim(item.substr(0, semicolon));
    if (coding != "gzip" && coding != "x-gzip") continue;
    if (semicolon == std::string_view::npos) return true;
    const std::string_view param = trim(item.substr(semicolon + 1));
    if (param.substr(0, 2) != "q=" && param.substr(0, 2) != "Q=") return true;
    return std::strtod(std::string(param.substr(2)).c_str(), nullptr) > 0.0;
  }
  return false;
}

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

ServiceRequest makeRequest(const httplib::Request& req) {
  ServiceRequest r;
  r.method = req.method;
  r.path = req.path.empty() || req.path[0] != '/' ? req.path : req.path.substr(1);
  const size_t question = req.target.find('?');
  if (question != std::string::npos) r.query = req.target.substr(question + 1);
  r.body = req.body;
  r.contentType = req.get_header_value("Content-Type");
  r.acceptEncoding = req.get_header_value("Accept-Encoding");
  if (auto items = net::decodeQuery(r.query, true)) r.fields = std::move(*items);
  if (startsWith(r.contentType, "application/x-www-form-urlencoded")) {
    if (auto items = net::decodeQuery(r.body, true)) {
      r.fields.insert(r.fields.end(), items->begin(), items->end());
    }
  }
  // handle() has refused a body nested too deep to parse.
  if (startsWith(r.contentType, "application/json")) {
    auto parsed = nlohmann::json::parse(r.body, nullptr, false);
    if (!parsed.is_discarded()) r.json = std::make_shared<const nlohmann::json>(std::move(parsed));
  }
  return r;
}

// A JSON body too deep to parse: copying, writing or comparing its document would recurse once
// per level, on a server thread's stack.
bool tooDeep(const httplib::Request& req) {
  return startsWith(req.get_header_value("Content-Type"), "application/json") &&
         !json::nestingWithin(req.body);
}

// Sends headers for a one-byte body and then fails, so the connection closes mid-reply.
void closeAfterHeaders(httplib::Response& res) {
  res.status = 200;
  res.set_content_provider(1, "text/plain",
                           [](size_t, size_t, httplib::DataSink&) { return false; });
}

}  // namespace

std::string ServiceRequest::field(std::string_view name) const {
  for (const auto& item : fields) {
    if (item.name == name) return item.value.value_or("");
  }
  return "";
}

bool ServiceRequest::hasField(std::string_view name) const {
  for (const auto& item : fields) {
    if (item.name == name) return true;
  }
  return false;
}

ServiceReply ServiceReply::text(std::string body) {
  ServiceReply reply;
  reply.body = std::move(body);
  return reply;
}

ServiceReply ServiceReply::kept(std::shared_ptr<const std::string> body) {
  ServiceReply reply;
  reply.keptBody = std::move(body);
  return reply;
}

ServiceReply ServiceReply::json(const nlohmann::json& value) {
  ServiceReply reply;
  reply.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  reply.contentType = "application/json";
  return reply;
}

ServiceReply ServiceReply::error(int status, std::string body) {
  ServiceReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

struct LocalService::Impl {
  enum class Fault { None, Status, Drop, Trickle };
  struct FaultRule {
    Fault kind = Fault::None;
    int status = 0;
    double interval = 0;  // Trickle: seconds between bytes
  };

  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::atomic<bool> listenEnded{false};
  int port = 0;

  // Handlers and data: one handler runs at a time.
  std::mutex dataMutex;
  ServiceData data;
  std::map<std::string, ScriptHandler> scripts;

  // The gzip form of each script's last large reply, kept while the reply stays the same (the
  // catalogue is compressed once, not on every request).
  struct Compressed {
    std::shared_ptr<const std::string> plain, gzip;
  };
  std::mutex compressedMutex;
  std::map<std::string, Compressed> compressed;
  std::atomic<size_t> compressions{0};

  // The kept forms of the script's large reply `body`, compressed anew only when it changed.
  // Under compressedMutex.
  const Compressed& keepCompressed(const std::string& path,
                                   std::shared_ptr<const std::string> body) {
    Compressed& kept = compressed[path];
    if (!kept.plain || (kept.plain != body && *kept.plain != *body)) {
      kept.plain = std::move(body);
      kept.gzip = std::make_shared<const std::string>(gzipOf(*kept.plain));
      ++compressions;
    }
    return kept;
  }

  // Sends a large body as it is, or its kept gzip form when the client takes gzip. The server's
  // own compression (Brotli or gzip of every reply, at every request) is bypassed: a body given
  // through a provider of known length goes out unchanged.
  void sendLarge(const std::string& path, const std::string& acceptEncoding,
                 std::shared_ptr<const std::string> body, const std::string& contentType,
                 httplib::Response& res) {
    std::shared_ptr<const std::string> out;
    if (acceptsGzip(acceptEncoding)) {
      std::lock_guard<std::mutex> lock(compressedMutex);
      const Compressed& kept = keepCompressed(path, std::move(body));
      if (!kept.gzip->empty()) {
        out = kept.gzip;
        res.set_header("Content-Encoding", "gzip");
      } else {
        out = kept.plain;
      }
    } else {
      out = std::move(body);
    }
    res.set_header("Vary", "Accept-Encoding");
    res.set_content_provider(out->size(), contentType,
                             [out](size_t offset, size_t length, httplib::DataSink& sink) {
                               return sink.write(out->data() + offset, length);
                             });
  }

  // Sends the body with its whole length announced, one byte every `interval` seconds; stop()
  // ends it.
  void trickle(std::string body, const std::string& contentType, double interval,
               httplib::Response& res) {
    auto out = std::make_shared<const std::string>(std::move(body));
    const auto pause = std::chrono::duration<double>(interval);
    res.set_content_provider(
        out->size(), contentType,
        [this, out, pause](size_t offset, size_t, httplib::DataSink& sink) {
          {
            std::unique_lock<std::mutex> lock(stateMutex);
            if (offset > 0 && releasedSignal.wait_for(lock, pause, [&] { return stopping; }))
              return false;
          }
          return sink.write(out->data() + offset, 1);
        });
  }

  // Log, holds and faults.
  mutable std::mutex stateMutex;
  std::condition_variable releasedSignal;
  std::deque<ServiceRequest> log;  // the newest kMaxLogged requests
  size_t loggedBodyBytes = 0;      // the bodies in `log`
  std::set<std::string> holding;
  std::map<std::string, uint64_t> releases;  // counts release() per script
  std::map<std::string, size_t> waiting;
  std::map<std::string, FaultRule> faults;
  bool stopping = false;
  std::function<void(const ServiceRequest&)> observer;
  std::atomic<bool> wakesMainQueue{true};

  // An empty task through the main queue's inbox, so a test's waitUntil() on the service's state
  // (requests logged, requests held) looks again at once.
  void wakeMainQueue() {
    if (wakesMainQueue) platform::mainQueue().async([] {});
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    if (tooDeep(req)) {
      res.status = 400;
      res.set_content(
          "the JSON body nests deeper than " + std::to_string(json::kMaxNesting) + " levels",
          "text/plain");
      return;
    }
    ServiceRequest request = makeRequest(req);
    FaultRule fault;
    std::function<void(const ServiceRequest&)> observe;
    {
      std::unique_lock<std::mutex> lock(stateMutex);
      log.push_back(request);
      loggedBodyBytes += request.body.size();
      while (log.size() > kMaxLogged || (log.size() > 1 && loggedBodyBytes > kMaxLoggedBodyBytes)) {
        loggedBodyBytes -= log.front().body.size();
        log.pop_front();
      }
      observe = observer;
    }
    if (observe) observe(request);
    wakeMainQueue();
    {
      std::unique_lock<std::mutex> lock(stateMutex);
      if (holding.count(request.path)) {
        const uint64_t seen = releases[request.path];
        ++waiting[request.path];
        wakeMainQueue();
        releasedSignal.wait(lock, [&] { return stopping || releases[request.path] != seen; });
        --waiting[request.path];
      }
      if (stopping) {
        closeAfterHeaders(res);
        return;
      }
      if (auto it = faults.find(request.path); it != faults.end()) fault = it->second;
    }
    if (fault.kind == Fault::Drop) {
      closeAfterHeaders(res);
      return;
    }
    if (fault.kind == Fault::Status) {
      res.status = fault.status;
      res.set_content("", "text/plain");
      return;
    }

    ServiceReply reply;
    {
      std::unique_lock<std::mutex> lock(dataMutex);
      auto it = scripts.find(request.path);
      if (it == scripts.end()) {
        reply = ServiceReply::error(404, "Not Found");
      } else {
        try {
          reply = runHandler(it->second, request, data, lock);
        } catch (const std::exception& e) {
          reply = ServiceReply::error(500, std::string("script failed: ") + e.what());
        }
      }
    }
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    if (reply.keptBody && reply.keptBody->size() >= kLargeReply && fault.kind != Fault::Trickle) {
      sendLarge(request.path, request.acceptEncoding, std::move(reply.keptBody), reply.contentType,
                res);
      return;
    }
    if (reply.keptBody) reply.body = *reply.keptBody;
    if (fault.kind == Fault::Trickle) {
      trickle(std::move(reply.body), reply.contentType, fault.interval, res);
      return;
    }
    if (reply.body.size() >= kLargeReply) {
      sendLarge(request.path, request.acceptEncoding,
                std::make_shared<const std::string>(std::move(reply.body)), reply.contentType, res);
      return;
    }
    res.set_content(reply.body, reply.contentType);
  }
};

LocalService::LocalService() : impl_(std::make_unique<Impl>()) {}

void whileHandlersWait(const std::function<void()>& work) {
  std::unique_lock<std::mutex>* const lock = tHandlerLock;
  if (!lock || !lock->owns_lock()) {
    work();
    return;
  }
  lock->unlock();
  struct Relock {
    std::unique_lock<std::mutex>* lock;
    ~Relock() { lock->lock(); }
  } relock{lock};
  work();
}

int LocalService::prepare(const ServiceRequest& request) {
  ServiceReply reply;
  {
    std::unique_lock<std::mutex> lock(impl_->dataMutex);
    auto it = impl_->scripts.find(request.path);
    if (it == impl_->scripts.end()) return 404;
    try {
      reply = runHandler(it->second, request, impl_->data, lock);
    } catch (const std::exception&) {
      return 500;
    }
  }
  std::shared_ptr<const std::string> body =
      reply.keptBody ? std::move(reply.keptBody)
                     : std::make_shared<const std::string>(std::move(reply.body));
  if (body->size() >= kLargeReply) {
    std::lock_guard<std::mutex> lock(impl_->compressedMutex);
    impl_->keepCompressed(request.path, std::move(body));
  }
  return reply.status;
}

size_t LocalService::compressionCount() const {
  return impl_->compressions.load();
}

LocalService::~LocalService() {
  stop();
}

bool LocalService::start(int port) {
  if (impl_->server) return false;
  auto server = std::make_unique<httplib::Server>();
  server->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  server->set_payload_max_length(kMaxRequestBody);
  // The library holds that bound to a Content-Length only: a chunked body, or one with a content
  // coding (which it inflates), would be read whole however large. Both are refused before any of
  // their bytes are read; the app sends neither.
  server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.has_header("Transfer-Encoding")) {
      res.status = 411;
      res.set_content("a request body needs a Content-Length", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::string coding = req.get_header_value("Content-Encoding");
    if (!coding.empty() && coding != "identity") {
      res.status = 415;
      res.set_content("a request body is taken without a content coding", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // One request per connection: stop() then never waits for an idle kept-alive connection.
  server->set_keep_alive_max_count(1);
  // The library's default adds SO_REUSEPORT, which would let a second service share a busy port.
  auto listening = std::make_shared<int>(-1);
  server->set_socket_options([listening](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    *listening = sock;
  });
  auto handler = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    impl->handle(req, res);
  };
  server->Get(".*", handler);
  server->Post(".*", handler);

  int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                        : (server->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return false;
  // The library listens with a backlog of 5; a burst of connections beyond it waits a second for
  // the client's SYN retry. Listening again on Linux only raises the backlog.
  if (*listening >= 0) ::listen(*listening, SOMAXCONN);
  {
    std::lock_guard<std::mutex> lock(impl_->stateMutex);
    impl_->stopping = false;
  }
  impl_->port = bound;
  impl_->server = std::move(server);
  impl_->listenEnded = false;
  impl_->thread = std::thread([impl = impl_.get()] {
    impl->server->listen_after_bind();
    impl->listenEnded = true;
  });
  // stop() only reaches a server whose accept loop runs: wait for it (it starts at once).
  while (!impl_->server->is_running() && !impl_->listenEnded) std::this_thread::yield();
  if (impl_->listenEnded) {
    impl_->thread.join();
    impl_->server.reset();
    impl_->port = 0;
    return false;
  }
  return true;
}

void LocalService::stop() {
  if (!impl_->server) return;
  {
    std::lock_guard<std::mutex> lock(impl_->stateMutex);
    impl_->stopping = true;
  }
  impl_->releasedSignal.notify_all();
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
  impl_->port = 0;
}

bool LocalService::running() const {
  return impl_->server != nullptr;
}

int LocalService::port() const {
  return impl_->port;
}

std::string LocalService::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/";
}

std::string LocalService::url(std::string_view script) const {
  return baseUrl() + std::string(script);
}

void LocalService::addScript(const std::string& name, ScriptHandler handler) {
  std::lock_guard<std::mutex> lock(impl_->dataMutex);
  impl_->scripts[name] = std::move(handler);
}

void LocalService::update(const std::function<void(ServiceData&)>& change) {
  std::lock_guard<std::mutex> lock(impl_->dataMutex);
  change(impl_->data);
}

std::vector<ServiceRequest> LocalService::requests() const {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  return {impl_->log.begin(), impl_->log.end()};
}

std::vector<ServiceRequest> LocalService::requestsFor(std::string_view script) const {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  std::vector<ServiceRequest> out;
  for (const auto& r : impl_->log) {
    if (r.path == script) out.push_back(r);
  }
  return out;
}

size_t LocalService::requestCount(std::string_view script) const {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  size_t n = 0;
  for (const auto& r : impl_->log) n += r.path == script ? 1 : 0;
  return n;
}

void LocalService::clearLog() {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  impl_->log.clear();
  impl_->loggedBodyBytes = 0;
}

void LocalService::setRequestObserver(std::function<void(const ServiceRequest&)> observer) {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  impl_->observer = std::move(observer);
}

void LocalService::setWakesMainQueue(bool wakes) {
  impl_->wakesMainQueue = wakes;
}

void LocalService::hold(const std::string& script) {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  impl_->holding.insert(script);
}

void LocalService::release(const std::string& script) {
  {
    std::lock_guard<std::mutex> lock(impl_->stateMutex);
    impl_->holding.erase(script);
    ++impl_->releases[script];
  }
  impl_->releasedSignal.notify_all();
}

size_t LocalService::heldCount(const std::string& script) const {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  auto it = impl_->waiting.find(script);
  return it == impl_->waiting.end() ? 0 : it->second;
}

void LocalService::failWith(const std::string& script, int status) {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  impl_->faults[script] = {Impl::Fault::Status, status};
}

void LocalService::dropConnection(const std::string& script) {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  impl_->faults[script] = {Impl::Fault::Drop, 0};
}

void LocalService::trickle(const std::string& script, double secondsPerByte) {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  impl_->faults[script] = {Impl::Fault::Trickle, 0, secondsPerByte};
}

void LocalService::clearFaults(const std::string& script) {
  std::lock_guard<std::mutex> lock(impl_->stateMutex);
  impl_->faults.erase(script);
}

}  // namespace localservice
