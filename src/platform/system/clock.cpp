/*
 * Serves monotonic tick counts, sleeps and the local date from one shared, stateless clock object.
 */
#include "platform/system/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace torb::platform {
namespace {

class RealClock final : public Clock {
 public:
  uint32_t Ticks() override {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Multiplies before dividing to keep precision: 1000 ms gives 18 ticks. The cast wraps large
    // counts modulo 2^32.
    return static_cast<uint32_t>(ms * 182 / 10000);
  }
  void SleepTicks(int ticks) override {
    if (ticks <= 0) {
      return;
    }
    // Rounds down: one tick sleeps 54 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(ticks * 10000 / 182));
  }
  Date Today() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
  }
};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

}  // namespace torb::platform
