// torb against `dialog --menu` (12 items), as a user's terminal sees them:
// both run in an 80 x 25 pseudo-terminal, alternately, and the medians of
// each figure are printed side by side with the ratio and the goal set for
// torb. Reports, asserts nothing: it exits 0 whenever it could run.
//
//   first complete frame  start to the last byte of the first complete
//                         screen (torb: the main screen, its status line
//                         "Printer NOT Setup" has come; dialog: the menu),
//                         after which the output stays quiet for 40 ms
//   bytes of first frame  the bytes written up to then
//   peak memory           VmHWM of /proc/PID/status, read while the program
//                         waits for a key after its first frame
//   bytes per typed char  one letter typed on torb's Name field
//   bytes per list move   Down in torb's F2 list (a book of 8 addresses)
//                         and in dialog's menu
//   CPU start and exit    user + system time (wait4's rusage) of a run that
//                         starts, shows its first frame and gets Esc
//
//   torb_dialog_compare [--runs N] [--term NAME] [--torb PATH] [--dialog PATH]
//
// TORB_PROGRAM overrides the torb built with this program.
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "addressbook/address_record.h"
#include "pty_session.h"
#include "terminal_keys.h"

#ifndef TORB_PROGRAM
#define TORB_PROGRAM "torb"
#endif

namespace torb::bench {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr const char* kMainScreenText = "Printer NOT Setup";
constexpr const char* kListTitle = "Choose to print";  // "[F2] - Choose to print"
constexpr const char* kEsc = "\033";
constexpr const char* kTypedLetter = "A";
constexpr int kMenuItems = 12;

struct Options {
  int runs = 15;
  std::string term = "xterm-256color";
  std::string torb;
  std::string dialog = "dialog";
};

// A fresh data directory, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torb-compare.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// An address file of a few records, so that F2 has a list to show.
void WriteAddressBook(const std::string& directory) {
  struct Person {
    const char* name;
    const char* street;
    const char* city;
    const char* state;
    const char* zip;
  };
  static const Person kPeople[] = {
      {"Ada Baker", "12 Elm Street", "Springfield", "IL", "62701"},
      {"Ben Carter", "400 Oak Avenue", "Portland", "OR", "97201"},
      {"Cora Diaz", "7 Pine Road", "Austin", "TX", "78701"},
      {"Dan Evans", "88 Maple Lane", "Denver", "CO", "80202"},
      {"Eve Foster", "3 Birch Court", "Boston", "MA", "02108"},
      {"Fay Green", "150 Cedar Drive", "Madison", "WI", "53703"},
      {"Gus Hill", "29 Walnut Way", "Raleigh", "NC", "27601"},
      {"Hal Irwin", "61 Spruce Street", "Tucson", "AZ", "85701"},
  };
  std::string bytes;
  int n = 0;
  for (const Person& p : kPeople) {
    addressbook::AddressRecord record;
    record.name = p.name;
    record.street1 = p.street;
    record.city = p.city;
    record.state = p.state;
    record.zip = p.zip;
    record.number = addressbook::RecordNumberField(++n);
    bytes += addressbook::EncodeRecord(record);
  }
  std::ofstream file(directory + "/ENV.DAT", std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    throw std::runtime_error("cannot write " + directory + "/ENV.DAT");
  }
}

// One program under test: how it is started and what its first complete
// frame ends with.
struct Peer {
  std::vector<std::string> command;
  std::string first_frame_text;
};

std::vector<std::string> DialogCommand(const std::string& dialog) {
  std::vector<std::string> command = {dialog, "--menu", "Choose an address",
                                      "0",    "0",      std::to_string(kMenuItems)};
  static const char* kItems[kMenuItems] = {"Ada Baker",  "Ben Carter", "Cora Diaz", "Dan Evans",
                                           "Eve Foster", "Fay Green",  "Gus Hill",  "Hal Irwin",
                                           "Ivy Jones",  "Jon Keller", "Kim Lopez", "Lea Moore"};
  for (int i = 0; i < kMenuItems; ++i) {
    command.push_back(std::to_string(i + 1));
    command.push_back(kItems[i]);
  }
  return command;
}

// The figures of one run; an empty one was not measured (the awaited text
// did not come).
struct StartFigures {
  std::optional<double> first_ms;
  std::optional<double> first_bytes;
  std::optional<double> peak_mib;
  std::optional<double> cpu_ms;
};

struct Samples {
  std::vector<double> first_ms, first_bytes, peak_mib, cpu_ms, char_bytes, move_bytes;
  int missed = 0;
  int exit_not_ok = 0;
};

void Add(std::vector<double>& to, const std::optional<double>& value, int& missed) {
  if (value) {
    to.push_back(*value);
  } else {
    ++missed;
  }
}

double Milliseconds(const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; }

// Start, first frame, peak memory, Esc and the CPU time of the whole run.
// `ok_status` is the exit status Esc should give.
StartFigures MeasureStart(const Options& options, const Peer& peer, int ok_status,
                          Samples& samples) {
  StartFigures figures;
  ScratchDirectory directory;
  PtySession session(peer.command, directory.path(), options.term, kRows, kColumns);
  const Burst first = session.ReadUntil(peer.first_frame_text, session.started());
  if (!first.found) {
    return figures;
  }
  figures.first_ms = first.seconds_to_last * 1000;
  figures.first_bytes = static_cast<double>(first.bytes);
  const long peak_kib = session.PeakResidentKiB();
  if (peak_kib >= 0) {
    figures.peak_mib = peak_kib / 1024.0;
  }
  session.Send(kEsc);
  rusage usage{};
  const int status = session.Wait(usage);
  if (status == ok_status) {
    figures.cpu_ms = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  } else {
    ++samples.exit_not_ok;
  }
  return figures;
}

// The bytes `key` brings once the program shows its first frame (and, for
// torb's list, once `before` has opened what the key works on).
std::optional<double> MeasureKey(const Options& options, const Peer& peer, const std::string& key,
                                 const std::string& before, const char* before_text,
                                 bool with_book) {
  ScratchDirectory directory;
  if (with_book) {
    WriteAddressBook(directory.path());
  }
  PtySession session(peer.command, directory.path(), options.term, kRows, kColumns);
  if (!session.ReadUntil(peer.first_frame_text, session.started()).found) {
    return std::nullopt;
  }
  if (!before.empty()) {
    session.Send(before);
    if (!session.ReadUntil(before_text, BenchClock::now()).found) {
      return std::nullopt;
    }
  }
  const auto typed = BenchClock::now();
  session.Send(key);
  const Burst burst = session.ReadUntil("", typed);
  return static_cast<double>(burst.bytes);
  // The session's end kills the program: what it does on exit is no figure.
}

void RunTorb(const Options& options, const Keys& keys, const Peer& torb, Samples& s) {
  const StartFigures start = MeasureStart(options, torb, 0, s);
  Add(s.first_ms, start.first_ms, s.missed);
  Add(s.first_bytes, start.first_bytes, s.missed);
  Add(s.peak_mib, start.peak_mib, s.missed);
  Add(s.cpu_ms, start.cpu_ms, s.missed);
  Add(s.char_bytes, MeasureKey(options, torb, kTypedLetter, "", nullptr, false), s.missed);
  Add(s.move_bytes, MeasureKey(options, torb, keys.down, keys.f2, kListTitle, true), s.missed);
}

void RunDialog(const Options& options, const Keys& keys, const Peer& dialog, Samples& s) {
  const StartFigures start = MeasureStart(options, dialog, 255, s);  // Esc: 255
  Add(s.first_ms, start.first_ms, s.missed);
  Add(s.first_bytes, start.first_bytes, s.missed);
  Add(s.peak_mib, start.peak_mib, s.missed);
  Add(s.cpu_ms, start.cpu_ms, s.missed);
  Add(s.move_bytes, MeasureKey(options, dialog, keys.down, "", nullptr, false), s.missed);
}

std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) {
    return std::nullopt;
  }
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Format(const std::optional<double>& value, const char* format) {
  if (!value) {
    return "-";
  }
  char text[64];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

struct Row {
  const char* figure;
  const char* format;  // of torb's and dialog's figure
  std::optional<double> torb;
  std::optional<double> dialog;
  std::string goal;
  // Whether torb's figure meets the goal, given both (dialog's may be empty).
  std::function<bool(double, std::optional<double>)> met;
};

void PrintTable(const std::vector<Row>& rows) {
  std::printf("%-28s | %10s | %10s | %6s | %-22s | %s\n", "figure", "torb", "dialog", "ratio",
              "goal", "met?");
  std::printf("%s\n", std::string(96, '-').c_str());
  for (const Row& row : rows) {
    std::optional<double> ratio;
    if (row.torb && row.dialog && *row.dialog > 0) {
      ratio = *row.torb / *row.dialog;
    }
    const char* met = !row.torb ? "-" : row.met(*row.torb, row.dialog) ? "yes" : "no";
    std::printf("%-28s | %10s | %10s | %6s | %-22s | %s\n", row.figure,
                Format(row.torb, row.format).c_str(), Format(row.dialog, row.format).c_str(),
                Format(ratio, "%.2f").c_str(), row.goal.c_str(), met);
  }
}

void Usage(const char* self) {
  std::fprintf(stderr, "usage: %s [--runs N] [--term NAME] [--torb PATH] [--dialog PATH]\n", self);
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  const char* from_env = std::getenv("TORB_PROGRAM");
  options.torb = from_env != nullptr && from_env[0] != '\0' ? from_env : TORB_PROGRAM;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) {
      return std::nullopt;
    }
    const std::string value = argv[++i];
    if (flag == "--runs") {
      options.runs = std::atoi(value.c_str());
      if (options.runs < 1) {
        return std::nullopt;
      }
    } else if (flag == "--term") {
      options.term = value;
    } else if (flag == "--torb") {
      options.torb = value;
    } else if (flag == "--dialog") {
      options.dialog = value;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The program's full name, looked up in PATH when it has no slash.
std::optional<std::string> FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return access(name.c_str(), X_OK) == 0 ? std::optional<std::string>(name) : std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t begin = 0;
  for (;;) {
    const size_t end = dirs.find(':', begin);
    const std::string dir = dirs.substr(begin, end - begin);
    const std::string full = (dir.empty() ? "." : dir) + "/" + name;
    if (access(full.c_str(), X_OK) == 0) {
      return full;
    }
    if (end == std::string::npos) {
      return std::nullopt;
    }
    begin = end + 1;
  }
}

int Main(int argc, char** argv) {
  const std::optional<Options> parsed = ParseOptions(argc, argv);
  if (!parsed) {
    Usage(argv[0]);
    return 2;
  }
  Options options = *parsed;
  const std::optional<std::string> torb_path = FindProgram(options.torb);
  const std::optional<std::string> dialog_path = FindProgram(options.dialog);
  if (!torb_path || !dialog_path) {
    std::fprintf(stderr, "%s: cannot run %s\n", argv[0],
                 !torb_path ? options.torb.c_str() : options.dialog.c_str());
    return 1;
  }
  const Keys keys = KeysOf(options.term);
  const Peer torb{{*torb_path}, kMainScreenText};
  const Peer dialog{DialogCommand(*dialog_path), "Lea Moore"};  // the last item

  std::printf("torb:   %s\ndialog: %s --menu (%d items)\n", torb_path->c_str(),
              dialog_path->c_str(), kMenuItems);
  std::printf("%d x %d pty, TERM=%s, %d runs each, alternating; medians\n\n", kColumns, kRows,
              options.term.c_str(), options.runs);
  std::fflush(stdout);

  // One run of each, not counted, so that both start from a warm page cache.
  Samples warm_up;
  RunTorb(options, keys, torb, warm_up);
  RunDialog(options, keys, dialog, warm_up);

  Samples t;
  Samples d;
  for (int run = 0; run < options.runs; ++run) {
    // Which of the two goes first changes every run.
    if (run % 2 == 0) {
      RunTorb(options, keys, torb, t);
      RunDialog(options, keys, dialog, d);
    } else {
      RunDialog(options, keys, dialog, d);
      RunTorb(options, keys, torb, t);
    }
  }

  const auto not_more_than = [](double factor) {
    return [factor](double torb_value, std::optional<double> dialog_value) {
      return dialog_value && torb_value <= factor * *dialog_value;
    };
  };
  const auto below = [](double limit) {
    return [limit](double torb_value, std::optional<double>) { return torb_value < limit; };
  };
  const auto at_most = [](double limit) {
    return [limit](double torb_value, std::optional<double>) { return torb_value <= limit; };
  };
  const std::vector<Row> rows = {
      {"first complete frame (ms)", "%.2f", Median(t.first_ms), Median(d.first_ms),
       "<= 0.8 x dialog", not_more_than(0.8)},
      {"bytes of the first frame", "%.0f", Median(t.first_bytes), Median(d.first_bytes), "< 1500",
       below(1500)},
      {"peak memory VmHWM (MiB)", "%.1f", Median(t.peak_mib), Median(d.peak_mib), "<= dialog",
       not_more_than(1.0)},
      {"bytes for one typed char", "%.0f", Median(t.char_bytes), std::nullopt, "<= 20",
       at_most(20)},
      {"bytes for one list move", "%.0f", Median(t.move_bytes), Median(d.move_bytes), "<= 100",
       at_most(100)},
      {"CPU for start and exit (ms)", "%.1f", Median(t.cpu_ms), Median(d.cpu_ms), "<= dialog",
       not_more_than(1.0)},
  };
  PrintTable(rows);
  if (t.missed + d.missed + t.exit_not_ok + d.exit_not_ok > 0) {
    std::printf(
        "\nnot measured: torb %d, dialog %d (awaited screen did not come); "
        "unexpected exit status after Esc: torb %d, dialog %d\n",
        t.missed, d.missed, t.exit_not_ok, d.exit_not_ok);
  }
  std::printf("\n(met? is information only; the machine may be busy: compare within one run)\n");
  return 0;
}

}  // namespace
}  // namespace torb::bench

int main(int argc, char** argv) {
  try {
    return torb::bench::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
}
