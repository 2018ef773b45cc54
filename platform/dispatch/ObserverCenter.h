// The app's observer centre: named notices on the main thread (the life cycle, the keyboard). Not
// the local notification centre (platform/notifications/NotificationCentre.h), which shows
// notifications to the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The application's life-cycle notifications, delivered on the main thread.
inline constexpr const char* kWillEnterForeground = "willEnterForeground";
inline constexpr const char* kWillResignActive = "willResignActive";
inline constexpr const char* kDidEnterBackground = "didEnterBackground";

class ObserverCenter {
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

// The one centre; it outlives every other object of the process, so destructors that run at exit
// (tasks left in the main queue) may still remove their observers.
ObserverCenter& observerCenter();

}  // namespace platform
