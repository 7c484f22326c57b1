#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace talvex::testing {

// Ends the test program, saying what hung, when the scope it guards has run longer than
// `limit`. A call that blocks the test's own thread cannot fail the test any other way,
// and the run would otherwise wait for the test runner's time-out, or for ever.
class Watchdog {
 public:
  Watchdog(std::string what, std::chrono::seconds limit);
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog();

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace talvex::testing
