// How long `torb import` takes for a 2,000-contact file: a Google Contacts
// CSV of a long-kept account (every tenth contact with a US address, the
// rest a phone and an e-mail address) and a vCard 3.0 of 2,000 cards with
// addresses (the book takes 200, the rest are left over), each imported
// into an empty book and with --dry-run. The whole program runs, start to
// exit; the median of the runs is printed with the fastest and slowest.
// Reports, asserts nothing.
//
//   torb_import_bench [--runs N] [--torb PATH]
//
// TORB_PROGRAM overrides the torb built with this program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef TORB_PROGRAM
#define TORB_PROGRAM "torb"
#endif

extern char** environ;

namespace {

namespace stdfs = std::filesystem;

std::string GoogleCsv(int count) {
  std::string csv =
      "Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,"
      "Phone 1 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,"
      "Address 1 - City,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country\r\n";
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    csv += "Person " + n + ",Person," + n + ",* Home,p" + n + "@example.com,Mobile,+1 217 555 " +
           n + ",";
    if (i % 10 == 0) {
      csv += "Home,\"" + n + " Main St\nSpringfield, IL 62701\nUS\"," + n +
             " Main St,Springfield,IL,62701,US\r\n";
    } else {
      csv += ",,,,,,\r\n";
    }
  }
  return csv;
}

std::string Vcards(int count) {
  std::string cards;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + n + ";Person;;;\r\nFN:Person " + n +
             "\r\nTEL;TYPE=CELL:+1 217 555 0100\r\nEMAIL;TYPE=INTERNET:p" + n +
             "@example.com\r\nADR;TYPE=HOME:;;" + n +
             " Main St;Springfield;IL;62701;United States\r\nNOTE:Met in " + n +
             "\r\nEND:VCARD\r\n";
  }
  return cards;
}

// One run of torb with the arguments in `dir`; its wall time in
// milliseconds, or a negative figure when it did not exit 0.
double RunOnce(const std::string& torb, const std::string& dir,
               const std::vector<std::string>& args) {
  std::vector<std::string> all = {torb, "--data-dir", dir};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  const std::string err = dir + "/err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, torb.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid) {
    return -1;
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::string torb =
      std::getenv("TORB_PROGRAM") != nullptr ? std::getenv("TORB_PROGRAM") : TORB_PROGRAM;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (a == "--torb") {
      torb = argv[i + 1];
    }
  }
  const stdfs::path dir =
      stdfs::temp_directory_path() / ("torb-import-bench-" + std::to_string(::getpid()));
  stdfs::create_directories(dir);
  struct File {
    const char* name;
    std::string bytes;
  } files[] = {{"google.csv", GoogleCsv(2000)}, {"contacts.vcf", Vcards(2000)}};
  std::printf("torb import of 2,000 contacts, %d runs each (wall time, ms)\n", runs);
  std::printf("%-34s %8s %8s %8s\n", "", "median", "fastest", "slowest");
  for (const File& file : files) {
    const std::string path = (dir / file.name).string();
    std::ofstream(path, std::ios::binary) << file.bytes;
    for (bool dry_run : {false, true}) {
      std::vector<double> times;
      for (int r = 0; r < runs; ++r) {
        stdfs::remove(dir / "ENV.DAT");
        std::vector<std::string> args = {"import"};
        if (dry_run) {
          args.emplace_back("--dry-run");
        }
        args.push_back(path);
        const double ms = RunOnce(torb, dir.string(), args);
        if (ms < 0) {
          std::printf("%s: torb failed, see %s/err.txt\n", file.name, dir.c_str());
          return 1;
        }
        times.push_back(ms);
      }
      std::sort(times.begin(), times.end());
      const std::string what = std::string(file.name) + " (" +
                               std::to_string(file.bytes.size() / 1024) + " KiB)" +
                               (dry_run ? " --dry-run" : "");
      std::printf("%-34s %8.1f %8.1f %8.1f\n", what.c_str(), times[times.size() / 2], times.front(),
                  times.back());
    }
  }
  std::error_code ec;
  stdfs::remove_all(dir, ec);
  return 0;
}
