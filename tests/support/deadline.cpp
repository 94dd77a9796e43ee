/*
 * A watcher thread waits on a condition variable until the destructor sets the flag, or ends the
 * whole process once the limit passes first.
 */
#include "deadline.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace torb::testing {

Deadline::Deadline(std::string what, std::chrono::seconds limit)
    : watcher_([this, what = std::move(what), limit] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
          std::fprintf(stderr, "test deadline: gave up after %lld s waiting for %s\n",
                       static_cast<long long>(limit.count()), what.c_str());
          std::fflush(stderr);
          // _Exit skips destructors and atexit handlers, so a test thread that is still blocked
          // cannot hold up the end.
          std::_Exit(1);
        }
      }) {}

Deadline::~Deadline() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_one();
  watcher_.join();
}

}  // namespace torb::testing
