// The local notification centre: the pending list, due checks on the main queue, responses.
#include "platform/notifications/NotificationCentre.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/json/JsonFile.h"
#include "platform/settings/Settings.h"
#include "platform/system/Console.h"

namespace platform {

namespace {
// Stored in the current data directory; loadLocked builds path_ from the two.
constexpr const char* kFileName = "notifications.json";
// The delivered list keeps the most recent ones only.
constexpr size_t kMaxDelivered = 100;
// A check that runs a hair before its trigger (clock rounding) still counts it as due.
constexpr double kDueSlack = 1e-6;

// userInfo is copied key by key into a JSON object.
json::Document requestToJson(const NotificationRequest& request) {
  json::Document userInfo = json::Document::object();
  for (const auto& [key, value] : request.content.userInfo) userInfo[key] = value;
  return {{"identifier", request.identifier},
          {"trigger", request.triggerTime},
          {"title", request.content.title},
          {"body", request.content.body},
          {"userInfo", std::move(userInfo)}};
}

// The caller filters what this yields: loadLocked skips pending entries with an empty identifier
// or a non-finite trigger.
NotificationRequest requestFromJson(const json::Reader& entry) {
  NotificationRequest request;
  request.identifier = entry["identifier"].text();
  request.triggerTime = entry["trigger"].number();
  request.content.title = entry["title"].text();
  request.content.body = entry["body"].text();
  const auto userInfo = entry["userInfo"];
  for (const auto& key : userInfo.keys()) request.content.userInfo[key] = userInfo[key].text();
  return request;
}

// Any other stored answer, including none, counts as not determined.
NotificationAuthorization storedAuthorization() {
  const auto answer = Settings::shared().string(kNotificationPermissionKey);
  if (answer == "granted") return NotificationAuthorization::authorized;
  if (answer == "refused") return NotificationAuthorization::denied;
  return NotificationAuthorization::notDetermined;
}
}  // namespace

// A function-local static, built on first use; C++ makes that first initialisation thread-safe.
NotificationCentre& NotificationCentre::shared() {
  static NotificationCentre centre;
  return centre;
}

// Each locked entry point calls this first. When the data directory changes, the hooks are dropped
// and the state is reloaded from the new directory's file.
void NotificationCentre::bindLocked() {
  if (files::dataDirectory() != directory_) {
    forgetHooksLocked();
    loadLocked();
  } else if (armedToken_.expired()) {
    // A new main queue (tests install one) dropped the armed check.
    armLocked();
  }
}

void NotificationCentre::forgetHooksLocked() {
  delegate_ = nullptr;
  deliveredHandler_ = nullptr;
  heldResponses_.clear();
}

// Bumping the generation makes responses that open() queued earlier go nowhere. Resetting
// armedToken_ makes any armed check fail its token test in checkDue.
void NotificationCentre::loadLocked() {
  ++generation_;
  armedToken_.reset();
  directory_ = files::dataDirectory();
  path_ = (std::filesystem::path(directory_) / kFileName).string();
  auto loaded = json::loadObjectFile(path_, "notifications");
  // When the loader reports the file as not safe to save, saveLocked writes nothing and the file
  // stays as it was.
  safeToSave_ = loaded.safeToSave;
  const json::Reader file(std::move(loaded.object));
  pending_.clear();
  delivered_.clear();
  for (const auto& entry : file["pending"].array()) {
    auto request = requestFromJson(entry);
    // For a duplicate identifier in the file, the later entry wins, as with add().
    if (request.identifier.empty() || !std::isfinite(request.triggerTime)) continue;
    std::erase_if(pending_, [&](const auto& p) { return p.identifier == request.identifier; });
    pending_.push_back(std::move(request));
  }
  for (const auto& entry : file["delivered"].array()) {
    auto request = requestFromJson(entry);
    if (request.identifier.empty()) continue;
    delivered_.push_back({std::move(request), entry["deliveredAt"].number()});
  }
  armLocked();
}

void NotificationCentre::reload() {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
}

void NotificationCentre::resetForTests() {
  std::lock_guard<std::mutex> lock(mutex_);
  forgetHooksLocked();
  loadLocked();
}

void NotificationCentre::saveLocked() {
  if (!safeToSave_) return;
  json::Document pending = json::Document::array();
  for (const auto& request : pending_) pending.push_back(requestToJson(request));
  json::Document delivered = json::Document::array();
  for (const auto& notification : delivered_) {
    auto entry = requestToJson(notification.request);
    entry["deliveredAt"] = notification.deliveredAt;
    delivered.push_back(std::move(entry));
  }
  const json::Document file = {{"pending", std::move(pending)},
                               {"delivered", std::move(delivered)}};
  if (auto error = json::saveFile(path_, file))
    consoleError(files::displayPath(path_) + ": " + *error + " (the notifications were not saved)");
}

// Keeps one delayed check, armed for the earliest trigger. An armed check that is due at or before
// `next` is kept. For example, if the check is armed for 100 and a request for 50 arrives, a new
// token is armed for 50, and the check at 100 finds a different token and returns.
void NotificationCentre::armLocked() {
  if (pending_.empty()) return;
  double next = pending_.front().triggerTime;
  for (const auto& request : pending_) next = std::min(next, request.triggerTime);
  if (!armedToken_.expired() && armedFor_ <= next) return;
  // The queued task holds the only strong reference. If the queue drops the task, the weak
  // armedToken_ expires, which bindLocked detects.
  auto token = std::make_shared<char>(0);
  armedToken_ = token;
  armedFor_ = next;
  // Triggers in the past run with zero delay.
  mainQueue().asyncAfter(std::max(0.0, next - now()),
                         [this, token = std::move(token)] { checkDue(token); });
}

void NotificationCentre::checkDue(const std::shared_ptr<char>& token) {
  std::vector<NotificationRequest> due;
  std::function<void(const NotificationRequest&)> handler;
  bool allowed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A superseded or stale check stops here.
    if (armedToken_.lock() != token) return;
    armedToken_.reset();
    const double time = now();
    // The not-yet-due requests stay first, in their order. For example, a trigger of 100.0 checked
    // at 99.9999995 still counts as due because of kDueSlack.
    auto firstDue = std::stable_partition(pending_.begin(), pending_.end(), [&](const auto& r) {
      return r.triggerTime > time + kDueSlack;
    });
    due.assign(std::make_move_iterator(firstDue), std::make_move_iterator(pending_.end()));
    pending_.erase(firstDue, pending_.end());
    // A save is needed even when nothing is delivered, because the due requests have left the
    // pending list.
    const bool saveNeeded = !due.empty();
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.triggerTime < b.triggerTime; });
    // When notifications are not authorized, the due requests are dropped without entering
    // delivered_ and are only logged below.
    allowed = storedAuthorization() == NotificationAuthorization::authorized;
    if (allowed && lateRule_) {
      // Late ones show as they now stand, or not at all.
      std::erase_if(due, [&](NotificationRequest& request) {
        // A request less than kLateSeconds past its trigger shows unchanged. Later ones go to the
        // rule, and a rule that returns no content drops the request.
        if (time - request.triggerTime < kLateSeconds) return false;
        auto content = lateRule_(request, time);
        if (!content) return true;
        request.content = std::move(*content);
        return false;
      });
    }
    if (allowed) {
      for (const auto& request : due) delivered_.push_back({request, time});
      // Trims the oldest entries: with 103 delivered, the first 3 are erased.
      if (delivered_.size() > kMaxDelivered)
        delivered_.erase(delivered_.begin(), delivered_.end() - kMaxDelivered);
    }
    if (saveNeeded) saveLocked();
    armLocked();
    // The handler is copied under the lock and called after the lock is released, so a handler
    // that calls back into the centre does not block on mutex_.
    handler = deliveredHandler_;
  }
  for (const auto& request : due) {
    if (!allowed) {
      console("notification not shown (notifications are off): " + request.content.title);
      continue;
    }
    console("notification: " + request.content.title + " \u2014 " + request.content.body);
    if (handler) handler(request);
  }
}

// A first request grants at once, with no prompt, and stores the answer. A stored refusal stays
// refused. The completion always runs later on the main queue.
void NotificationCentre::requestAuthorization(std::function<void(bool granted)> completion) {
  auto status = storedAuthorization();
  if (status == NotificationAuthorization::notDetermined) {
    Settings::shared().setString(kNotificationPermissionKey, "granted");
    status = NotificationAuthorization::authorized;
  }
  if (!completion) return;
  const bool granted = status == NotificationAuthorization::authorized;
  mainQueue().async([completion = std::move(completion), granted] { completion(granted); });
}

void NotificationCentre::getNotificationSettings(
    std::function<void(NotificationAuthorization)> completion) {
  const auto status = storedAuthorization();
  if (completion)
    mainQueue().async([completion = std::move(completion), status] { completion(status); });
}

NotificationAuthorization NotificationCentre::authorizationStatus() {
  return storedAuthorization();
}

// The checks run before the lock is taken. A pending request with the same identifier is replaced,
// and the outcome reaches the completion asynchronously.
void NotificationCentre::add(NotificationRequest request,
                             std::function<void(std::optional<std::string>)> completion) {
  std::optional<std::string> error;
  if (storedAuthorization() != NotificationAuthorization::authorized) {
    error = "Notifications are not allowed for this application";
  } else if (request.identifier.empty()) {
    error = "A notification request needs an identifier";
  } else if (!std::isfinite(request.triggerTime)) {
    error = "The notification's trigger time is not a valid time";
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    bindLocked();
    std::erase_if(pending_, [&](const auto& p) { return p.identifier == request.identifier; });
    pending_.push_back(std::move(request));
    saveLocked();
    armLocked();
  }
  if (completion)
    mainQueue().async([completion = std::move(completion), error] { completion(error); });
}

void NotificationCentre::getPendingNotificationRequests(
    std::function<void(std::vector<NotificationRequest>)> completion) {
  // The copy is taken now, so the completion sees the list as it was at the call, not when it
  // runs.
  auto pending = pendingRequests();
  if (completion)
    mainQueue().async([completion = std::move(completion), pending = std::move(pending)] {
      completion(pending);
    });
}

std::vector<NotificationRequest> NotificationCentre::pendingRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  return pending_;
}

std::vector<DeliveredNotification> NotificationCentre::deliveredNotifications() {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  return delivered_;
}

void NotificationCentre::removePendingNotificationRequests(
    const std::vector<std::string>& identifiers) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  // Saves only when something was removed. The armed check stays; when it runs, it finds nothing
  // due and re-arms for the rest.
  const auto removed = std::erase_if(pending_, [&](const auto& request) {
    return std::find(identifiers.begin(), identifiers.end(), request.identifier) !=
           identifiers.end();
  });
  if (removed) saveLocked();
}

void NotificationCentre::removeAllPendingNotificationRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  if (pending_.empty()) return;
  pending_.clear();
  saveLocked();
}

void NotificationCentre::removeAllDeliveredNotifications() {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  if (delivered_.empty()) return;
  delivered_.clear();
  saveLocked();
}

// Opens the newest delivered entry with this identifier, removes it, and delivers the response
// asynchronously.
bool NotificationCentre::open(const std::string& identifier) {
  Response response;
  uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bindLocked();
    auto it = std::find_if(delivered_.rbegin(), delivered_.rend(), [&](const auto& delivered) {
      return delivered.request.identifier == identifier;
    });
    if (it == delivered_.rend()) {
      consoleError("there is no delivered notification " + identifier + " to open");
      return false;
    }
    response = {identifier, it->request.content.userInfo};
    // std::next(it).base() turns the reverse iterator into a forward iterator to the same element.
    delivered_.erase(std::next(it).base());
    saveLocked();
    // The generation travels with the response, so a reload before the task runs drops it.
    generation = generation_;
  }
  mainQueue().async([this, response = std::move(response), generation]() mutable {
    respond(std::move(response), generation);
  });
  return true;
}

// Without a delegate, the response is held until setDelegate. A stale generation drops it
// altogether.
void NotificationCentre::respond(Response response, uint64_t generation) {
  NotificationCenterDelegate* delegate = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_) return;
    if (!delegate_) {
      heldResponses_.push_back(std::move(response));
      return;
    }
    delegate = delegate_;
  }
  // The delegate is called outside the lock, so it can call back into the centre.
  delegate->didReceiveResponse(response.identifier, response.userInfo);
}

void NotificationCentre::setDelegate(NotificationCenterDelegate* delegate) {
  std::lock_guard<std::mutex> lock(mutex_);
  bindLocked();
  delegate_ = delegate;
  if (!delegate_) return;
  // Held responses go back through respond() on the main queue, tagged with the current
  // generation.
  for (auto& response : heldResponses_)
    mainQueue().async([this, response = std::move(response), generation = generation_]() mutable {
      respond(std::move(response), generation);
    });
  heldResponses_.clear();
}

// There is no bindLocked here, and forgetHooksLocked does not clear the rule, so it survives a
// change of data directory.
void NotificationCentre::setLateDeliveryRule(LateDeliveryRule rule) {
  std::lock_guard<std::mutex> lock(mutex_);
  lateRule_ = std::move(rule);
}

void NotificationCentre::setDeliveredHandler(
    std::function<void(const NotificationRequest&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Binding first keeps a directory change from clearing the new handler right after it is set.
  bindLocked();
  deliveredHandler_ = std::move(handler);
}

}  // namespace platform
