// peak_memory OUT PROGRAM [ARGUMENTS...]: runs PROGRAM with the standard
// input, output and error this is given, writes its peak resident memory
// (ru_maxrss, KiB) to the file OUT and exits with its status. The program
// is started from this small process so that the figure is its own: Linux
// counts into it the memory of the process its exec replaced, which for a
// test process would be the test's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak_memory OUT PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  rusage usage{};
  int status = 0;
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    return 2;
  }
  std::fprintf(out, "%ld\n", usage.ru_maxrss);
  std::fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
