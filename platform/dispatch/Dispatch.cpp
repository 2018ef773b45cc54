// Clock, main queue, inbox, global queue and observer centre.
#include "platform/dispatch/Dispatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {

namespace {
std::unique_ptr<Clock> gClock = std::make_unique<SystemClock>();
std::unique_ptr<MainQueue> gMain = std::make_unique<MainQueue>();
}  // namespace

double SystemClock::monotonic() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double SystemClock::unixTime() const {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Clock& clock() {
  return *gClock;
}
double now() {
  return gClock->unixTime();
}

ManualClock& useManualClock(double startUnixTime) {
  auto manual = std::make_unique<ManualClock>(startUnixTime);
  ManualClock& ref = *manual;
  gClock = std::move(manual);
  gMain = std::make_unique<MainQueue>();
  return ref;
}

void useSystemClock() {
  gClock = std::make_unique<SystemClock>();
  gMain = std::make_unique<MainQueue>();
}

static LocalTime fromTm(const std::tm& tm) {
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                   tm.tm_min,         tm.tm_sec,     tm.tm_wday, tm.tm_gmtoff};
}

LocalTime localTime(double unixTime) {
  std::time_t t = static_cast<std::time_t>(std::floor(unixTime));
  std::tm tm{};
  localtime_r(&t, &tm);
  return fromTm(tm);
}

LocalTime utcTime(double unixTime) {
  std::time_t t = static_cast<std::time_t>(std::floor(unixTime));
  std::tm tm{};
  gmtime_r(&t, &tm);
  return fromTm(tm);
}

MainQueue& mainQueue() {
  return *gMain;
}

namespace {
// Trivially destructible: still readable while static objects are torn down.
std::atomic<uint64_t> gCurrentSerial{0};
std::atomic<uint64_t> gLastSerial{0};
}  // namespace

uint64_t currentMainQueueSerial() {
  return gCurrentSerial.load(std::memory_order_acquire);
}

MainQueue::MainQueue() : mainThread_(std::this_thread::get_id()), serial_(++gLastSerial) {
  gCurrentSerial.store(serial_, std::memory_order_release);
}

MainQueue::~MainQueue() {
  uint64_t mine = serial_;
  gCurrentSerial.compare_exchange_strong(mine, 0);
}

bool MainQueue::isMainThread() const {
  return std::this_thread::get_id() == mainThread_;
}

void MainQueue::push(double deadline, Task task) {
  uint32_t slot;
  if (freeSlots_.empty()) {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(std::move(task));
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    slots_[slot] = std::move(task);
  }
  heap_.push_back(Entry{deadline, seq_++, slot});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void MainQueue::async(Task task) {
  asyncAfter(0.0, std::move(task));
}

void MainQueue::asyncAfter(double seconds, Task task) {
  if (!(seconds > 0.0)) seconds = 0.0;
  if (isMainThread()) {
    push(gClock->monotonic() + seconds, std::move(task));
    return;
  }
  // Notify under the lock: a test may replace the queue as soon as the lock is released. Waiters
  // sleep only while the inbox is empty, so only the first task into an empty inbox wakes them.
  std::lock_guard<std::mutex> lock(inboxMutex_);
  const bool wasEmpty = inbox_.empty();
  inbox_.emplace_back(seconds, std::move(task));
  inboxFilled_.store(true, std::memory_order_release);
  if (wasEmpty) {
    inboxSignal_.notify_all();
    if (waker_) waker_();
  }
}

void MainQueue::setWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(inboxMutex_);
  waker_ = std::move(waker);
}

size_t MainQueue::takeInbox() {
  // Looked at after every task: the lock only when another thread has posted.
  if (!inboxFilled_.load(std::memory_order_acquire)) return 0;
  std::vector<std::pair<double, Task>> taken;
  {
    std::lock_guard<std::mutex> lock(inboxMutex_);
    inboxFilled_.store(false, std::memory_order_relaxed);
    if (inbox_.empty()) return 0;
    taken.swap(inbox_);
  }
  const double base = gClock->monotonic();
  for (auto& [delay, task] : taken) push(base + delay, std::move(task));
  return taken.size();
}

MainQueue::Timetable MainQueue::addTimetable(std::function<void(uint64_t key)> run) {
  size_t index = timetables_.size();
  for (size_t i = 0; i < timetables_.size(); ++i) {
    if (timetables_[i].removed && timetables_[i].running == 0) {
      index = i;
      break;
    }
  }
  if (index == timetables_.size()) timetables_.emplace_back();
  TimetableState& table = timetables_[index];
  ++table.generation;
  table.run = std::move(run);
  table.removed = false;
  return (static_cast<uint64_t>(table.generation) << 32) | (index + 1);
}

MainQueue::TimetableState* MainQueue::findTimetable(Timetable timetable) {
  const uint64_t index = (timetable & 0xffffffffu);
  if (index == 0 || index > timetables_.size()) return nullptr;
  TimetableState& table = timetables_[index - 1];
  if (table.removed || table.generation != static_cast<uint32_t>(timetable >> 32)) return nullptr;
  return &table;
}

void MainQueue::postStep(Timetable timetable, double seconds, uint64_t key) {
  TimetableState* table = findTimetable(timetable);
  if (!table) return;
  if (!(seconds > 0.0)) seconds = 0.0;
  const Step step{gClock->monotonic() + seconds, seq_++, key};
  if (table->inOrder.empty() || table->inOrder.back().deadline <= step.deadline) {
    table->inOrder.push_back(step);
  } else {
    table->early.push(step);
  }
  ++timetableSteps_;
}

void MainQueue::removeTimetable(Timetable timetable) {
  TimetableState* table = findTimetable(timetable);
  if (!table) return;
  timetableSteps_ -= table->inOrder.size() + table->early.size();
  table->inOrder = {};
  table->early.clear();
  table->removed = true;
  if (table->running == 0) table->run = nullptr;
}

bool MainQueue::peekNext(Next& next) const {
  bool found = false;
  if (!heap_.empty()) {
    next = Next{heap_.front().deadline, heap_.front().seq, 0, false};
    found = true;
  }
  if (timetableSteps_ == 0) return found;
  const auto consider = [&](const Step& step, size_t timetable, bool early) {
    if (!found || step.deadline < next.deadline ||
        (step.deadline == next.deadline && step.seq < next.seq)) {
      next = Next{step.deadline, step.seq, timetable, early};
      found = true;
    }
  };
  for (size_t i = 0; i < timetables_.size(); ++i) {
    const TimetableState& table = timetables_[i];
    if (!table.inOrder.empty()) consider(table.inOrder.front(), i + 1, false);
    if (!table.early.empty()) consider(table.early.top(), i + 1, true);
  }
  return found;
}

void MainQueue::runStep(const Next& next) {
  TimetableState& table = timetables_[next.timetable - 1];
  uint64_t key;
  if (next.early) {
    key = table.early.top().key;
    table.early.pop();
  } else {
    key = table.inOrder.front().key;
    table.inOrder.pop_front();
  }
  --timetableSteps_;
  // The deque keeps the table in place while `run` adds timetables; a removal during the call
  // lets the handler go only once the call is over.
  ++table.running;
  table.run(key);
  --table.running;
  if (table.removed && table.running == 0) table.run = nullptr;
}

bool MainQueue::runOneDue(double now) {
  Next next;
  if (!peekNext(next) || next.deadline > now) return false;
  if (lateness_ && !gClock->isManual()) lateness_->samples.push_back(now - next.deadline);
  if (next.timetable != 0) {
    runStep(next);
    return true;
  }
  std::pop_heap(heap_.begin(), heap_.end(), Later{});
  const Entry entry = heap_.back();
  heap_.pop_back();
  // Out of its slot before it runs: the tasks it posts may take the slot or move the slots.
  Task task = std::move(slots_[entry.slot]);
  slots_[entry.slot] = nullptr;
  freeSlots_.push_back(entry.slot);
  task();
  return true;
}

namespace {

// Runs passes of due tasks until one finds nothing due, or `enough()` (asked before every
// kTasksPerLook-th task of a pass) says to stop. The clock is read once per pass: every task due
// by then runs (the inbox taken before each, as it comes), then a new pass looks again.
// Real time is read every few tasks: a round's tasks are short, and the clock costs a call.
constexpr size_t kTasksPerLook = 16;

template <class TakeInbox, class RunOneDue, class Enough>
size_t runPasses(TakeInbox takeInbox, RunOneDue runOneDue, Enough enough) {
  size_t ran = 0;
  for (;;) {
    takeInbox();
    const double now = gClock->monotonic();
    size_t pass = 0;
    for (;;) {
      if (pass % kTasksPerLook == kTasksPerLook - 1 && enough()) return ran + pass;
      if (!runOneDue(now)) break;
      ++pass;
      takeInbox();
    }
    ran += pass;
    if (pass == 0) return ran;
  }
}

}  // namespace

size_t MainQueue::drain() {
  return runPasses([this] { takeInbox(); }, [this](double now) { return runOneDue(now); },
                   [] { return false; });
}

size_t MainQueue::advance(double seconds) {
  auto* manual = dynamic_cast<ManualClock*>(gClock.get());
  if (!manual) return drain();
  const double target = manual->monotonic() + std::max(0.0, seconds);
  size_t ran = 0;
  for (;;) {
    takeInbox();
    Next next;
    if (!peekNext(next) || next.deadline > target) break;
    manual->setMonotonic(std::max(manual->monotonic(), next.deadline));
    runOneDue(manual->monotonic());
    ++ran;
  }
  manual->setMonotonic(target);
  ran += drain();
  return ran;
}

bool MainQueue::waitUntil(const std::function<bool()>& done, double realSeconds) {
  const auto limit = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(realSeconds));
  // Another thread may make `done` true without posting anything (a counter it lowers after
  // handing over its answer), so the condition is looked at again every few milliseconds and not
  // only when the inbox fills.
  constexpr auto kLookAgain = std::chrono::milliseconds(5);
  for (;;) {
    drain();
    if (done()) return true;
    std::unique_lock<std::mutex> lock(inboxMutex_);
    if (inbox_.empty()) {
      const auto wake = std::min(limit, std::chrono::steady_clock::now() + kLookAgain);
      if (inboxSignal_.wait_until(lock, wake) == std::cv_status::timeout && inbox_.empty() &&
          std::chrono::steady_clock::now() >= limit) {
        lock.unlock();
        drain();
        return done();
      }
    }
  }
}

namespace {

// The longest a round of runLoop() runs tasks before its `idle` takes a turn (real time).
constexpr double kRoundBudget = 0.012;

}  // namespace

void MainQueue::runLoop(const std::function<void(double)>& idle,
                        const std::function<bool()>& stopWhen) {
  mainThread_ = std::this_thread::get_id();
  stop_ = false;
  // A round of tasks stops after kRoundBudget of real time, and `idle` (the window's frame) takes
  // its turn before the next round goes on with the tasks still due, in the same order. When
  // tasks fall due faster than a busy machine lets this thread run them, they fall behind, but
  // the window still draws and takes its input (a round that ran every task due would never end).
  const auto round = [this] {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kRoundBudget);
    return runPasses([this] { takeInbox(); }, [this](double now) { return runOneDue(now); },
                     [until] { return std::chrono::steady_clock::now() >= until; });
  };
  while (!stopped()) {
    if (stopWhen && stopWhen()) {
      stop();
      break;
    }
    // Without a window nothing is drawn on a frame's grid, and each wake-up of the thread costs
    // more than the steps it runs: tasks wait longer for each other. The window says how long
    // (a frame's time while something moves on it).
    const double coalescing = idle ? coalescing_ : kHeadlessCoalescingWindow;
    const double longestSleep = std::max(0.05, 2 * coalescing);
    if (round() > 0) ++workingRounds_;
    double wait = longestSleep;
    if (Next next; peekNext(next)) {
      // Sleep a little past the earliest deadline, so that tasks due just after it run with it.
      const double untilDue = next.deadline - gClock->monotonic();
      wait = untilDue <= 0.0 ? 0.0 : std::min(untilDue + coalescing, longestSleep);
    }
    if (idle) {
      idle(wait);
      continue;
    }
    std::unique_lock<std::mutex> lock(inboxMutex_);
    if (inbox_.empty() && wait > 0)
      inboxSignal_.wait_for(lock, std::chrono::duration<double>(wait));
  }
}

void MainQueue::stop() {
  std::lock_guard<std::mutex> lock(inboxMutex_);
  stop_ = true;
  inboxSignal_.notify_all();
  if (waker_) waker_();
}

bool MainQueue::stopped() const {
  std::lock_guard<std::mutex> lock(inboxMutex_);
  return stop_;
}

size_t MainQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(inboxMutex_);
  return heap_.size() + timetableSteps_ + inbox_.size();
}

uint64_t MainQueue::scheduleRepeating(double interval, std::function<void()> tick) {
  const uint64_t id = nextTimer_++;
  auto alive = std::make_shared<bool>(true);
  timers_[id] = alive;
  auto step = std::make_shared<std::function<void()>>();
  *step = [this, interval, tick = std::move(tick), alive, weak = std::weak_ptr(step)]() {
    if (!*alive) return;
    tick();
    if (!*alive) return;
    if (auto self = weak.lock()) asyncAfter(interval, [self] { (*self)(); });
  };
  asyncAfter(interval, [step] { (*step)(); });
  return id;
}

void MainQueue::cancelRepeating(uint64_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  *it->second = false;
  timers_.erase(it);
}

GlobalQueue::GlobalQueue(int threads) {
  for (int i = 0; i < threads; ++i) {
    workers_.emplace_back([this] {
      for (;;) {
        Task task;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          signal_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
          if (stop_ && tasks_.empty()) return;
          task = std::move(tasks_.front());
          tasks_.erase(tasks_.begin());
        }
        task();
      }
    });
  }
}

GlobalQueue::~GlobalQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  signal_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void GlobalQueue::async(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  signal_.notify_one();
}

GlobalQueue& globalQueue() {
  static GlobalQueue queue;
  return queue;
}

ObserverCenter::Token ObserverCenter::addObserver(const std::string& name,
                                                  std::function<void()> handler) {
  observers_.push_back(Observer{next_, name, std::move(handler)});
  return next_++;
}

void ObserverCenter::removeObserver(Token token) {
  std::erase_if(observers_, [token](const Observer& o) { return o.token == token; });
}

void ObserverCenter::post(const std::string& name) {
  std::vector<std::function<void()>> handlers;
  for (const auto& o : observers_)
    if (o.name == name) handlers.push_back(o.handler);
  for (auto& handler : handlers) handler();
}

size_t ObserverCenter::observerCount(const std::string& name) const {
  return std::count_if(observers_.begin(), observers_.end(),
                       [&](const Observer& o) { return o.name == name; });
}

void ObserverCenter::reset() {
  observers_.clear();
}

ObserverCenter& observerCenter() {
  // Never destroyed: tasks still waiting in the main queue when the process exits are destroyed
  // with it, and what they hold (a screen, say) may remove its observers from its destructor.
  static ObserverCenter* center = new ObserverCenter;
  return *center;
}

}  // namespace platform
