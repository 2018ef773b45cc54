// The app's one clock, its one main queue, the inbox other threads post through, a small global
// queue and the observer centre for life-cycle notifications.
//
// Promises:
// - A task posted with async() or asyncAfter() never runs synchronously inside the call; it runs
//   later on the main thread, from MainQueue::runLoop(), advance() or drain().
// - Tasks run in deadline order; tasks with the same deadline run in the order they were posted.
//   A longer delay never makes a task run earlier than a shorter one posted at the same moment.
// - async() and asyncAfter() may be called from any thread. From another thread the task goes
//   through the inbox, a mutex-guarded list that the main thread empties before it runs due
//   tasks; the delay is counted from the moment the main thread takes it from the inbox.
// - On the manual clock, advance(s) runs every task that falls due within s seconds, moving the
//   clock to each task's deadline before running it, so a task that posts another delayed task
//   sees the time it was due at. Nothing runs by itself: time passes only when a test advances it.
//
// Limits:
// - No task is ever cancelled: a delayed step that may have gone stale checks a token of its own.
// - Only one main queue and one clock exist per process; tests swap them with useManualClock().
// - waitUntil() bounds real time only; it is for work that other threads hand to the inbox.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

using Task = std::function<void()>;

// Deadlines (monotonic seconds) and wall time (Unix seconds with a fraction).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double monotonic() const = 0;
  virtual double unixTime() const = 0;
  virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
 public:
  double monotonic() const override;
  double unixTime() const override;
};

// A clock that moves only when told to. Its monotonic time starts at 0.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double startUnixTime) : start_(startUnixTime) {}
  double monotonic() const override { return now_; }
  double unixTime() const override { return start_ + now_; }
  bool isManual() const override { return true; }
  void setMonotonic(double t) { now_ = t; }

 private:
  double start_;
  double now_ = 0.0;
};

Clock& clock();
// Unix seconds on the app's clock.
double now();
// Installs a manual clock at the given Unix time and a fresh, empty main queue (tests).
ManualClock& useManualClock(double startUnixTime);
// Installs the system clock and a fresh main queue (the program).
void useSystemClock();

// Local time of a Unix time on this machine (localtime_r; no time-zone database needed).
struct LocalTime {
  int year, month, day, hour, minute, second, weekday;
  long utcOffsetSeconds;
};
LocalTime localTime(double unixTime);
LocalTime utcTime(double unixTime);

class MainQueue {
 public:
  MainQueue();
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  void async(Task task);
  void asyncAfter(double seconds, Task task);

  // A repeating timer; the returned id stops it. The first tick is one interval from now.
  uint64_t scheduleRepeating(double interval, std::function<void()> tick);
  void cancelRepeating(uint64_t id);

  // True on the thread that runs the queue.
  bool isMainThread() const;

  // Manual clock: runs every task due within `seconds`, in deadline order. Returns tasks run.
  size_t advance(double seconds);
  // Runs the inbox and every task already due, without moving time.
  size_t drain();
  // Drains repeatedly until `done` holds or `realSeconds` of real time pass; false on time-out.
  bool waitUntil(const std::function<bool()>& done, double realSeconds = 10.0);

  // The program's loop on the system clock: runs tasks as they fall due until stop() is called.
  // `idle` runs between rounds (the window's frame); it gets the seconds to the next deadline.
  void runLoop(const std::function<void(double)>& idle = {});
  void stop();
  bool stopped() const;

  size_t pendingCount() const;
  // Real-clock lateness of tasks run by runLoop, for measurements.
  struct Lateness {
    std::vector<double> samples;
  };
  void recordLateness(Lateness* sink) { lateness_ = sink; }

 private:
  struct Entry {
    double deadline;
    uint64_t seq;
    Task task;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.deadline != b.deadline ? a.deadline > b.deadline : a.seq > b.seq;
    }
  };
  void push(double deadline, Task task);
  size_t takeInbox();
  bool runOneDue(double now);

  std::vector<Entry> heap_;
  uint64_t seq_ = 0;
  std::thread::id mainThread_;
  mutable std::mutex inboxMutex_;
  std::condition_variable inboxSignal_;
  std::vector<std::pair<double, Task>> inbox_;
  bool stop_ = false;
  std::map<uint64_t, std::shared_ptr<bool>> timers_;
  uint64_t nextTimer_ = 1;
  Lateness* lateness_ = nullptr;
};

MainQueue& mainQueue();

// A few worker threads for work that must leave the main thread (image downloads, the start of
// location updates). Results go back through mainQueue().async().
class GlobalQueue {
 public:
  explicit GlobalQueue(int threads = 3);
  ~GlobalQueue();
  void async(Task task);

 private:
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable signal_;
  std::vector<Task> tasks_;
  bool stop_ = false;
};

GlobalQueue& globalQueue();

// The application's life-cycle notifications, delivered on the main thread.
inline constexpr const char* kWillEnterForeground = "willEnterForeground";
inline constexpr const char* kWillResignActive = "willResignActive";
inline constexpr const char* kDidEnterBackground = "didEnterBackground";

class NotificationCenter {
 public:
  using Token = uint64_t;
  Token addObserver(const std::string& name, std::function<void()> handler);
  void removeObserver(Token token);
  // Runs every observer of `name` now, in the order they were added.
  void post(const std::string& name);
  size_t observerCount(const std::string& name) const;
  void reset();

 private:
  struct Observer {
    Token token;
    std::string name;
    std::function<void()> handler;
  };
  std::vector<Observer> observers_;
  Token next_ = 1;
};

NotificationCenter& notificationCenter();

}  // namespace platform
