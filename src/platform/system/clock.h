// Clock ticks, pauses and the system date.
#pragma once

#include <cstdint>

namespace torb::platform {

struct Date {
  int year = 0;     // four digits
  int month = 0;    // 1..12
  int day = 0;      // 1..31
  int weekday = 0;  // 0 Sunday .. 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The count of clock ticks, 18.2 a second, from a monotonic clock.
  virtual uint32_t Ticks() = 0;
  // Sleeps for about that many ticks.
  virtual void SleepTicks(int ticks) = 0;
  // Today in local time.
  virtual Date Today() = 0;
};

// The real clock.
Clock& SystemClock();

}  // namespace torb::platform
