// A bound on a wait in a test: a test whose code under test waits for
// something (a lock, another thread) holds a Deadline over the wait. When
// the scope is still running after its time, the test process ends at once
// with a message that says what was awaited, so a wait that never ends
// fails in seconds instead of at ctest's timeout. The bound is generous
// (seconds) so that a loaded machine does not trip it; it asserts nothing
// about how long the wait takes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace torb::testing {

class Deadline {
 public:
  // `what` completes "gave up after N s waiting for ...".
  Deadline(std::string what, std::chrono::seconds limit);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watcher_;
};

}  // namespace torb::testing
