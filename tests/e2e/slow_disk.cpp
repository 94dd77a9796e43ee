// A slow disk for the end-to-end tests, loaded into torb with LD_PRELOAD:
// every read(2) of a regular file takes SLOW_DISK_MS milliseconds longer.
// Reads from the terminal and from pipes are not slowed.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

long DelayMs() {
  static const long delay = [] {
    const char* value = std::getenv("SLOW_DISK_MS");
    return value != nullptr ? std::strtol(value, nullptr, 10) : 0L;
  }();
  return delay;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static const auto real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
  struct stat info {};
  if (DelayMs() > 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const timespec pause{DelayMs() / 1000, (DelayMs() % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
  }
  return real(fd, buffer, count);
}
