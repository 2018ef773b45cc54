// The app's one main queue and the inbox other threads post through.
//
// Promises:
// - A task posted with async() or asyncAfter() never runs synchronously inside the call; it runs
//   later on the main thread, from MainQueue::runLoop(), advance() or drain().
// - Tasks run in deadline order; tasks with the same deadline run in the order they were posted.
//   A longer delay never makes a task run earlier than a shorter one posted at the same moment.
// - async() and asyncAfter() may be called from any thread. From another thread the task goes
//   through the inbox, a mutex-guarded list that the main thread empties before it runs due
//   tasks; the delay is counted from the moment the main thread takes it from the inbox.
// - On the system clock, runLoop() lets tasks that fall due close together share one wake-up: it
//   sleeps until kCoalescingWindow past the earliest deadline (kHeadlessCoalescingWindow when it
//   has no `idle`, that is no window; with one, what setCoalescingWindow() last said), then runs
//   the tasks due by then, so a task may run up to that much late (never early), in the same
//   order as ever. A round stops
//   after 12 ms of real time and lets `idle` (the window's frame) run before the next round takes
//   the tasks still due, so a main thread that falls behind still draws and takes input. A task
//   posted from another thread wakes the loop at once only when the inbox was empty: through the
//   waker (setWaker) while `idle` sleeps in a wait of its own (the window's, on the display).
// - On the manual clock, advance(s) runs every task that falls due within s seconds, moving the
//   clock to each task's deadline before running it, so a task that posts another delayed task
//   sees the time it was due at. Nothing runs by itself: time passes only when a test advances it.
//
// Limits:
// - No task is ever cancelled: a delayed step that may have gone stale checks a token of its own.
// - Only one main queue and one clock exist per process; tests swap them with useManualClock().
// - waitUntil() bounds real time only; it is for work that other threads hand to the inbox.
//
// Timetables: a sender of many like delayed steps (a satellite chain's interpolation steps, one
// pending per row) posts each as a key into a timetable of its own, which one handler runs. A step
// costs no task object and, while its deadlines come in order (a steady delay), nothing more than
// a place at the back of a list. Its steps keep every promise above: each takes its turn among
// all the queue's tasks by deadline and posting order, as a task posted at that moment with that
// delay would.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/StepCalendar.h"

namespace platform {

using Task = std::function<void()>;

// How late runLoop() lets a task run so that tasks due close together share a wake-up (seconds):
// a frame's time at 60 frames a second, so thousands of satellite steps a second cost about 60
// wake-ups, and a window that draws at full rate wakes the loop that often anyway.
inline constexpr double kCoalescingWindow = 0.016;
// The same without a window (runLoop() without `idle`): nothing is drawn, so nothing gains from a
// frame's grid, and at 25,000 satellites the wake-ups cost the main thread more than its steps.
inline constexpr double kHeadlessCoalescingWindow = 0.05;

class MainQueue {
 public:
  MainQueue();
  ~MainQueue();
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  void async(Task task);
  void asyncAfter(double seconds, Task task);

  // A timetable whose steps `run` runs, given each step's key; 0 is never a timetable. Main
  // thread only, as are the two calls below.
  using Timetable = uint64_t;
  Timetable addTimetable(std::function<void(uint64_t key)> run);
  // Posts a step of `timetable` due in `seconds`, as asyncAfter() posts a task.
  void postStep(Timetable timetable, double seconds, uint64_t key);
  // The timetable's steps not run yet are dropped and its handler never runs again (it is let go
  // once no call of it is under way). An unknown or removed timetable is ignored.
  void removeTimetable(Timetable timetable);
  // Names this queue among every queue the process makes (useManualClock makes a new one); the
  // current queue's serial is currentMainQueueSerial(), 0 when there is none.
  uint64_t serial() const { return serial_; }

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
  // `stopWhen`, when given, is looked at before every round, not in deadline order among the
  // tasks: once it holds the loop stops as stop() would, however far behind the tasks are.
  void runLoop(const std::function<void(double)>& idle = {},
               const std::function<bool()>& stopWhen = {});
  // How late runLoop() with an `idle` lets tasks run so that they share a wake-up
  // (kCoalescingWindow until set; the window widens it while nothing moves on it).
  void setCoalescingWindow(double seconds) { coalescing_ = seconds; }
  // Called (on the posting thread, the inbox's lock held) when a task from another thread goes
  // into an empty inbox, to end the wait of runLoop()'s `idle`; null: none. It must not post.
  void setWaker(std::function<void()> waker);
  // True while tasks from other threads wait in the inbox (any thread).
  bool hasInboxTasks() const { return inboxFilled_.load(std::memory_order_acquire); }
  void stop();
  bool stopped() const;

  size_t pendingCount() const;
  // Real-clock lateness of tasks run by runLoop, for measurements.
  struct Lateness {
    std::vector<double> samples;
  };
  void recordLateness(Lateness* sink) { lateness_ = sink; }
  // Rounds of runLoop() that ran at least one task: the loop's working wake-ups.
  uint64_t workingRounds() const { return workingRounds_; }

 private:
  // The heap holds small plain entries; each task waits in a slot of its own, so that keeping the
  // heap in order moves 24 bytes per entry and never a task.
  struct Entry {
    double deadline;
    uint64_t seq;
    uint32_t slot;
  };
  struct Later {
    template <class T>
    bool operator()(const T& a, const T& b) const {
      return a.deadline != b.deadline ? a.deadline > b.deadline : a.seq > b.seq;
    }
  };
  // A timetable's step: its key waits in the timetable, in order of (deadline, seq) with tasks.
  using Step = TimedStep;
  struct TimetableState {
    std::function<void(uint64_t)> run;
    std::deque<Step> inOrder;  // deadlines never decreasing, as a steady delay posts them
    StepCalendar early;        // steps due before the back of inOrder
    uint32_t generation = 1;
    uint32_t running = 0;  // calls of `run` under way
    bool removed = true;
  };
  // What runs next: the heap's front (timetable 0) or a timetable's first step.
  struct Next {
    double deadline;
    uint64_t seq;
    size_t timetable;  // index + 1
    bool early;
  };
  void push(double deadline, Task task);
  size_t takeInbox();
  bool peekNext(Next& next) const;
  bool runOneDue(double now);
  void runStep(const Next& next);
  TimetableState* findTimetable(Timetable timetable);

  std::vector<Entry> heap_;
  std::vector<Task> slots_;
  std::vector<uint32_t> freeSlots_;
  uint64_t seq_ = 0;
  std::thread::id mainThread_;
  mutable std::mutex inboxMutex_;
  std::condition_variable inboxSignal_;
  std::vector<std::pair<double, Task>> inbox_;
  std::atomic<bool> inboxFilled_{
      false};  // inbox_ holds a task: the main thread looks without the lock
  bool stop_ = false;
  std::map<uint64_t, std::shared_ptr<bool>> timers_;
  uint64_t nextTimer_ = 1;
  Lateness* lateness_ = nullptr;
  uint64_t workingRounds_ = 0;
  double coalescing_ = kCoalescingWindow;
  std::function<void()> waker_;  // guarded by inboxMutex_
  // Stable places (a handler may add a timetable while it runs); removed ones are used again.
  std::deque<TimetableState> timetables_;
  size_t timetableSteps_ = 0;
  uint64_t serial_;
};

MainQueue& mainQueue();
// The serial of the current main queue; 0 while there is none (its teardown at the process's end).
uint64_t currentMainQueueSerial();

}  // namespace platform
