/*
 * Runs HTTP and HTTPS requests on libcurl's multi interface, using two threads started by the
 * constructor. send checks the URL and method on the caller's thread, wraps the completion so it
 * keeps the outstanding count, and queues a Transfer under mutex_. networkLoop, woken by
 * curl_multi_wakeup, turns queued transfers into easy handles, drives them all, and passes each
 * finished one to finishTransfer, which builds the Response. deliver queues each completion with
 * its response under completionMutex_, and completionLoop runs them one at a time on its own
 * thread. active_ is touched only by the network thread, and by the destructor after that thread
 * has joined.
 */
#include "platform/net/UrlSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/net/RequestCount.h"
#include "platform/net/TimeLimits.h"

namespace net {

namespace {

// curl_global_init must precede other libcurl use and must not run concurrently. call_once makes
// the first constructed session run it exactly once.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Bytes at or above 0x80 as %XX, so a URL holding UTF-8 text goes out as valid request text.
std::string escapeNonAscii(const std::string& url) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size());
  for (unsigned char c : url) {
    if (c >= 0x80) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

// Owns everything libcurl reads during a transfer: the easy handle, the header list, the error
// buffer and the request whose body CURLOPT_POSTFIELDS points into. It must therefore outlive the
// handle's time in the multi handle.
struct UrlSession::Transfer {
  Request request;
  Completion completion;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string data;
  bool tooLarge = false;
  // Zero-filled, so a leading NUL means libcurl wrote no detail.
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // A large body (the catalogue: tens of megabytes) grown by doubling is copied again at every
  // step: room for it is made at its first bytes. The announced length is the compressed one
  // when the body comes compressed (JSON compresses about fourfold), so room for kRoomPerByte
  // times that is made; pages never written take no memory.
  static constexpr curl_off_t kLargeBody = 1 << 20;
  // Example: an announced 2 MB compressed body reserves 12 MB, capped at maxBytes. A body under 1
  // MiB, or one with no announced length (-1), grows normally.
  static constexpr curl_off_t kRoomPerByte = 6;
  void reserveForBody() {
    curl_off_t announced = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK ||
        announced < kLargeBody)
      return;
    const auto room = static_cast<size_t>(announced) * kRoomPerByte;
    data.reserve(std::min(room, request.maxBytes));
  }

  // This is libcurl's write callback: returning fewer bytes than it was given aborts the transfer.
  static size_t write(char* bytes, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    // The cap is checked before appending, so data never exceeds maxBytes. tooLarge lets
    // finishTransfer report this case apart from other write errors.
    if (t->data.size() + n > t->request.maxBytes) {
      t->tooLarge = true;
      return 0;  // makes libcurl stop with a write error
    }
    // Reservation happens only on the first chunk, when the reply's length header is already
    // known.
    if (t->data.empty()) t->reserveForBody();
    t->data.append(bytes, n);
    return n;
  }
};

UrlSession& UrlSession::shared() {
  static UrlSession session;
  return session;
}

UrlSession::UrlSession() {
  initCurlOnce();
  // multi_ must exist before the threads start, because both loops use it at once.
  multi_ = curl_multi_init();
  network_ = std::thread([this] { networkLoop(); });
  completer_ = std::thread([this] { completionLoop(); });
}

// The network thread stops first, so no finishTransfer queues new completions. The completer then
// stops and drops any completions still queued. Handles still active leave the multi handle before
// it is cleaned up, and the Transfer destructors free them.
UrlSession::~UrlSession() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  network_.join();
  {
    std::lock_guard<std::mutex> lock(completionMutex_);
    completionStop_ = true;
  }
  completionSignal_.notify_all();
  completer_.join();
  for (auto& t : active_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  active_.clear();
  incoming_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void UrlSession::get(const std::string& url, const QueryItems& query, Completion completion) {
  Request request;
  request.url = appendQuery(url, query);
  send(std::move(request), std::move(completion));
}

void UrlSession::postForm(const std::string& url, const QueryItems& items, Completion completion) {
  Request request;
  request.method = "POST";
  request.url = url;
  request.body = encodeQuery(items);
  request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
  send(std::move(request), std::move(completion));
}

void UrlSession::postJson(const std::string& url, const std::string& jsonText,
                          Completion completion) {
  Request request;
  request.method = "POST";
  request.url = url;
  request.body = jsonText;
  request.headers.push_back("Content-Type: application/json");
  send(std::move(request), std::move(completion));
}

void UrlSession::getResource(const std::string& url, Completion completion) {
  Request request;
  request.url = url;
  request.idleTimeout = kResourceTimeout;
  // For resources the total limit equals the idle limit, and it is not scaled by the default.
  request.totalTimeout = kResourceTimeout;
  request.maxBytes = kResourceMaxBytes;
  send(std::move(request), std::move(completion));
}

namespace {
std::atomic<bool> gLoopbackOnly{false};
// Requests handed to the transport whose completion has not returned (what a completion hands
// the main queue is posted by then).
std::atomic<uint64_t> gOutstanding{0};
std::atomic<double> gTotalTimeoutScale{1.0};

bool isLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "::1";
}
}  // namespace

void UrlSession::setLoopbackOnly(bool only) {
  gLoopbackOnly = only;
}

uint64_t requestsOutstanding() {
  return gOutstanding.load();
}

bool UrlSession::loopbackOnly() {
  return gLoopbackOnly;
}

void setTotalTimeoutScale(double scale) {
  // A zero or negative scale falls back to 1.
  gTotalTimeoutScale = scale > 0 ? scale : 1.0;
}

void UrlSession::send(Request request, Completion completion) {
  // Refusals also go through deliver, so the completion still runs later on the completion thread
  // and never inside send.
  auto refuse = [&](std::string error) {
    Response response;
    response.error = std::move(error);
    deliver(std::move(completion), std::move(response));
  };
  auto parsed = Url::parse(request.url);
  // An empty host refuses texts such as "http:path", which parse without an authority.
  if (!parsed || !parsed->isHttp() || parsed->host.empty())
    return refuse("unsupported URL: " + request.url);
  if (gLoopbackOnly && !isLoopbackHost(parsed->host))
    return refuse("refused: only loopback hosts are reached here: " + request.url);
  if (request.method != "GET" && request.method != "POST")
    return refuse("unsupported method: " + request.method);
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  // Counted before queuing. The wrapper decrements only after the caller's completion returns, so
  // a count of zero means every completion has finished.
  ++gOutstanding;
  transfer->completion = [done = std::move(completion)](Response response) {
    if (done) done(std::move(response));
    --gOutstanding;
  };
  ++started_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    incoming_.push_back(std::move(transfer));
  }
  // Wakes curl_multi_poll so the new transfer starts at once instead of after the 1 s poll
  // timeout.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void UrlSession::startTransfer(std::unique_ptr<Transfer> t) {
  CURL* easy = curl_easy_init();
  t->easy = easy;
  const Request& r = t->request;
  const std::string url = escapeNonAscii(r.url);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Up to 10 redirects are followed, limited to http and https by the REDIR_PROTOCOLS_STR line
  // above.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for its time-outs, which matters because it runs off the main
  // thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Only gzip is asked for: the cheapest coding for a server to make, and every reply decodes.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Orbelune/1.0");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
  // Lets libcurl refuse early when the announced length exceeds the cap. Transfer::write covers
  // bodies sent without a length.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));

  const long idleMs = std::lround(r.idleTimeout * 1000);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, idleMs);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // The transfer aborts if it moves under 1 byte/s for idleTimeout seconds. max(1L, ...) keeps a
  // sub-second idleTimeout from rounding to 0, which libcurl treats as no limit.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(r.idleTimeout)));
  // No request goes without a total limit: a reply trickled a byte at a time still ends.
  const double total =
      (r.totalTimeout > 0 ? r.totalTimeout : kRequestTotalTimeout) * gTotalTimeoutScale.load();
  // Example: totalTimeout 0 with scale 0.01 gives 60 * 0.01 = 0.6 s, that is 600 ms. The max keeps
  // it at least 1 ms, since 0 would mean no limit.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, std::lround(total * 1000)));

  // The empty "Expect:" header stops libcurl sending "Expect: 100-continue" with POST bodies, so
  // it does not wait for a 100 reply.
  t->headers = curl_slist_append(t->headers, "Expect:");
  for (const auto& header : r.headers) t->headers = curl_slist_append(t->headers, header.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);

  if (r.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    // POSTFIELDS is not copied. It stays valid because the Transfer owns the request until
    // finishTransfer destroys it.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  active_.push_back(std::move(t));
}

void UrlSession::finishTransfer(void* easyHandle, int codeValue) {
  auto* easy = static_cast<CURL*>(easyHandle);
  const auto code = static_cast<CURLcode>(codeValue);
  // The handle leaves the multi handle first. The Transfer is then found through the PRIVATE
  // pointer set in startTransfer.
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  char* privateData = nullptr;
  curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
  auto* raw = reinterpret_cast<Transfer*>(privateData);
  std::unique_ptr<Transfer> t;
  for (auto it = active_.begin(); it != active_.end(); ++it) {
    if (it->get() == raw) {
      t = std::move(*it);
      active_.erase(it);
      break;
    }
  }
  if (!t) return;

  Response response;
  if (code == CURLE_OK) {
    // Any HTTP status is a success here, and the body is moved into the response.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.data = std::move(t->data);
  } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = "reply larger than " + std::to_string(t->request.maxBytes) + " bytes";
  } else {
    response.error =
        code == CURLE_OPERATION_TIMEDOUT ? "The request timed out." : curl_easy_strerror(code);
    if (t->errorText[0] != '\0') response.error += std::string(" (") + t->errorText + ")";
  }
  // t is destroyed on return, which cleans up the easy handle after it has left the multi handle.
  deliver(std::move(t->completion), std::move(response));
}

void UrlSession::networkLoop() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> fresh;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Checked on every pass. The destructor's wakeup cuts the poll short, so the flag is seen
      // within one pass.
      if (stopping_) return;
      fresh.swap(incoming_);
    }
    // startTransfer runs outside the lock, so callers of send never wait on handle setup.
    for (auto& t : fresh) startTransfer(std::move(t));

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE) finishTransfer(msg->easy_handle, msg->data.result);
    }
    // Waits up to 1 s for socket activity or a wakeup. The timeout also gives libcurl's timers,
    // time-outs included, a chance to fire on the next perform.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

void UrlSession::deliver(Completion completion, Response response) {
  // Only refusals can arrive here without a completion. Transfers always carry send's wrapper.
  if (!completion) return;
  {
    std::lock_guard<std::mutex> lock(completionMutex_);
    if (completionStop_) return;
    completions_.push_back(
        [c = std::move(completion), r = std::move(response)]() mutable { c(std::move(r)); });
  }
  completionSignal_.notify_one();
}

void UrlSession::completionLoop() {
  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock<std::mutex> lock(completionMutex_);
      // The predicate guards against spurious wakeups. Stopping takes precedence over completions
      // still queued.
      completionSignal_.wait(lock, [&] { return completionStop_ || !completions_.empty(); });
      if (completionStop_) return;
      next = std::move(completions_.front());
      completions_.pop_front();
    }
    // The completion runs outside the lock, so one that sends a new request can reach deliver
    // without deadlock.
    next();
  }
}

}  // namespace net
