// The import's memory does not grow with its input: the real program, run
// as a child process, is given a vCard of more than 100 MB (cards with big
// photos, folded and on one line) through a pipe as its standard input,
// and a CSV of 20,000 rows through a named pipe, both made as they are
// written, and its peak resident memory (its ru_maxrss, as peak_memory
// tells it) stays under a fixed bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "record_fields.h"

extern char** environ;

namespace torb::cli {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The bound, in KiB: an import of a few contacts peaks at about 3 MiB.
constexpr long kMaxResidentKib = 16 * 1024;

struct Finished {
  int status = -1;
  long max_resident_kib = 0;
};

// Writes all of `bytes` to `fd`; false once the reader has gone.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Runs torb with `args` in the data directory `dir`, its standard input a
// pipe that `feed` writes into and closes, its standard error the file
// err.txt there.
Finished RunTorb(const std::string& dir, const std::vector<std::string>& args,
                 const std::function<void(int fd)>& feed) {
  std::signal(SIGPIPE, SIG_IGN);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const std::string peak = dir + "/peak.txt";
  std::vector<std::string> all = {PEAK_MEMORY, peak, TORB_PROGRAM, "--data-dir", dir};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  const std::string out = dir + "/out.txt";
  const std::string err = dir + "/err.txt";
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, PEAK_MEMORY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[0]);
  if (spawned != 0) {
    ::close(pipe_fds[1]);
    ADD_FAILURE() << "torb did not start";
    return {};
  }
  feed(pipe_fds[1]);
  ::close(pipe_fds[1]);
  Finished finished;
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    finished.status = WEXITSTATUS(status);
  }
  if (std::FILE* in = std::fopen(peak.c_str(), "r")) {
    if (std::fscanf(in, "%ld", &finished.max_resident_kib) != 1) {
      finished.max_resident_kib = 0;
    }
    std::fclose(in);
  }
  EXPECT_GT(finished.max_resident_kib, 0) << "no figure from peak_memory";
  return finished;
}

std::string Number(int n) {
  std::string s = std::to_string(n);
  return std::string(4 - s.size(), '0') + s;
}

class ImportMemoryTest : public ::testing::Test {
 protected:
  void ExpectBounded(const Finished& run, const char* what) {
    std::printf("peak resident memory of torb import, %s: %ld KiB\n", what, run.max_resident_kib);
    RecordProperty(std::string("max_resident_kib ") + what, std::to_string(run.max_resident_kib));
    if (!kSanitized) {
      EXPECT_LT(run.max_resident_kib, kMaxResidentKib) << what;
    }
  }
  std::string Err() const { return fs.ReadWhole("err.txt").value_or(""); }

  testing::FakeFileSystem fs;
};

// 400 cards of 250 KB photos, folded at 75 bytes, every 40th on one line
// of a megabyte, each with a US address: the book takes 200.
TEST_F(ImportMemoryTest, AHundredMegabyteVcardThroughStandardInput) {
  size_t written = 0;
  const std::string folded_line = "\r\n " + std::string(74, 'Z');
  const std::string one_line(1000 * 1000, 'Q');
  const Finished run = RunTorb(fs.root(), {"import", "-"}, [&](int fd) {
    for (int i = 1; i <= 400; ++i) {
      std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + Number(i) +
                         "\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
      if (i % 40 == 0) {
        card += one_line;
      } else {
        for (int k = 0; k < 3400; ++k) {
          card += folded_line;
        }
      }
      card += "\r\nADR;TYPE=HOME:;;" + std::to_string(i) +
              " Main St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n";
      written += card.size();
      if (!WriteAll(fd, card)) {
        return;
      }
    }
  });
  EXPECT_GT(written, size_t{100} * 1000 * 1000);
  ASSERT_EQ(run.status, 0) << Err();
  EXPECT_TRUE(
      Err().ends_with("torb import: 200 contacts were left over: the book is full\n"
                      "torb import: 200 stored, 200 skipped; the book holds 200 addresses\n"))
      << Err().substr(Err().size() - std::min<size_t>(Err().size(), 300));
  const std::string book = fs.ReadWhole("ENV.DAT").value_or("");
  ASSERT_EQ(book.size(), 200u * 450);
  EXPECT_EQ(book.substr(0, 450), Record({.name = "Person 0001",
                                         .street1 = "1 Main St",
                                         .city = "Springfield",
                                         .state = "IL",
                                         .zip = "62701",
                                         .number = "1"}));
  ExpectBounded(run, "100 MB vCard");
}

// Google's CSV of 20,000 contacts, every tenth with an address, through a
// named pipe (what <(...) gives).
TEST_F(ImportMemoryTest, ACsvOfTwentyThousandRowsThroughANamedPipe) {
  const std::string fifo = fs.Path("rows.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Finished run = RunTorb(fs.root(), {"import", fifo}, [&](int) {
    // Open once torb has opened its end; a torb that never does leaves the
    // test failed, not waiting.
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 20000; ++tries) {
      fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) {
        ::usleep(1000);
      }
    }
    ASSERT_GE(fd, 0) << "torb never opened the pipe";
    ASSERT_EQ(::fcntl(fd, F_SETFL, 0), 0);
    std::string rows =
        "Name,Given Name,Family Name,E-mail 1 - Value,Phone 1 - Value,Address 1 - Type,"
        "Address 1 - Street,Address 1 - City,Address 1 - Region,Address 1 - Postal Code,"
        "Address 1 - Country\r\n";
    for (int i = 1; i <= 20000; ++i) {
      const std::string n = std::to_string(i);
      rows += "Person " + n + ",Person," + n + ",p" + n + "@example.com,+1 217 555 0100,";
      rows += i % 10 == 0 ? "Home," + n + " Main St,Springfield,IL,62701,US\r\n" : ",,,,,\r\n";
      if (rows.size() > 60000 || i == 20000) {
        if (!WriteAll(fd, rows)) {
          break;
        }
        rows.clear();
      }
    }
    ::close(fd);
  });
  ASSERT_EQ(run.status, 0) << Err().substr(0, 300);
  EXPECT_TRUE(
      Err().ends_with("torb import: 1800 contacts were left over: the book is full\n"
                      "torb import: 200 stored, 19800 skipped; the book holds 200 addresses\n"))
      << Err().substr(Err().size() - std::min<size_t>(Err().size(), 300));
  EXPECT_EQ(fs.ReadWhole("ENV.DAT").value_or("").size(), 200u * 450);
  ExpectBounded(run, "20,000-row CSV");
}

}  // namespace
}  // namespace torb::cli
