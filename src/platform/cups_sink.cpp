/*
 * Reports the state of CUPS queues and submits print jobs to them through a libcups that is opened
 * at run time. Loading fills a table of function pointers once, and both public operations load
 * first and make all their calls through that table. Small owner objects hold the destination and
 * the options and free them through the same table, so it has to outlive them.
 */
#include "platform/cups_sink.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace torb::platform {

// Every libcups function this file calls. The headers are used for the
// types only; nothing here refers to a libcups symbol at link time.
#define TORB_CUPS_FUNCTIONS(X) \
  X(cupsAddOption)             \
  X(cupsCancelJob2)            \
  X(cupsCreateJob)             \
  X(cupsEncryption)            \
  X(cupsFinishDocument)        \
  X(cupsFreeDests)             \
  X(cupsFreeOptions)           \
  X(cupsGetNamedDest)          \
  X(cupsGetOption)             \
  X(cupsLastErrorString)       \
  X(cupsServer)                \
  X(cupsStartDocument)         \
  X(cupsWriteRequestData)      \
  X(httpClose)                 \
  X(httpConnect2)              \
  X(ippPort)

// Fields and lookups come from the same list, so a function added to TORB_CUPS_FUNCTIONS gets its
// typed pointer here and is resolved in Load without further changes.
struct CupsFunctions {
// NOLINTNEXTLINE(bugprone-macro-parentheses): `name` is a declarator
#define TORB_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  TORB_CUPS_FUNCTIONS(TORB_CUPS_POINTER)
#undef TORB_CUPS_POINTER
};

namespace {

// Leaves `slot` untouched when the library lacks the name.
template <typename F>
bool Resolve(void* handle, const char* name, F& slot) {
  void* address = ::dlsym(handle, name);
  if (address == nullptr) {
    return false;
  }
  slot = reinterpret_cast<F>(address);
  return true;
}

// A destination found by cupsGetNamedDest, freed through the same library.
class Dest {
 public:
  // An empty queue name is passed as null, which asks CUPS for the default destination.
  Dest(const CupsFunctions& fn, const std::string& queue)
      : fn_(fn),
        dest_(fn.cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(),
                                  nullptr)) {}
  ~Dest() {
    if (dest_ != nullptr) {
      fn_.cupsFreeDests(1, dest_);
    }
  }
  // A copy would free the same destination twice.
  Dest(const Dest&) = delete;
  Dest& operator=(const Dest&) = delete;

  // To be tested first: name() and Option() follow the pointer without a check.
  explicit operator bool() const { return dest_ != nullptr; }
  const char* name() const { return dest_->name; }
  const char* Option(const char* option) const {
    return fn_.cupsGetOption(option, dest_->num_options, dest_->options);
  }

 private:
  const CupsFunctions& fn_;
  cups_dest_t* dest_;
};

// Job options built through the same library, freed with it.
class Options {
 public:
  Options(const CupsFunctions& fn, const CupsJobOptions& job) : fn_(fn) {
    for (const auto& [name, value] : job.options) {
      // cupsAddOption may move the array and returns the new count, so both are carried from one
      // call to the next.
      count_ = fn_.cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
  }
  ~Options() { fn_.cupsFreeOptions(count_, options_); }
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;

  int count() const { return count_; }
  cups_option_t* get() const { return options_; }

 private:
  const CupsFunctions& fn_;
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

// Opens a connection, waiting up to 5000 ms, and closes it again at once.
bool ServerReachable(const CupsFunctions& fn) {
  http_t* http = fn.httpConnect2(fn.cupsServer(), fn.ippPort(), nullptr, AF_UNSPEC,
                                 fn.cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) {
    return false;
  }
  fn.httpClose(http);
  return true;
}

}  // namespace

CupsLibrary::CupsLibrary(std::string file) : file_(std::move(file)) {}

CupsLibrary::~CupsLibrary() {
  if (handle_ != nullptr) {
    ::dlclose(handle_);
  }
}

bool CupsLibrary::Load() {
  // A failure is remembered as well: later calls return false at once, and load_error_ keeps its
  // reason.
  if (tried_) {
    return fn_ != nullptr;
  }
  tried_ = true;
  // RTLD_NODELETE: once libcups has run, it stays mapped for the rest of the
  // run. Its thread-specific data has a destructor inside it, its TLS and
  // bus libraries register clean-ups of their own, and loading it again for
  // the next port set would cost the same milliseconds again.
  handle_ = ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle_ == nullptr) {
    const char* why = ::dlerror();
    load_error_ = "libcups is not installed (" + std::string(why != nullptr ? why : file_) + ")";
    return false;
  }
  // Filled aside and moved to fn_ only when complete, so a non-null fn_ means that every listed
  // function was found.
  auto fn = std::make_unique<CupsFunctions>();
  const char* missing = nullptr;
// After the first missing name the remaining lookups are skipped, so the message names that one.
#define TORB_CUPS_RESOLVE(name)                                   \
  if (missing == nullptr && !Resolve(handle_, #name, fn->name)) { \
    missing = #name;                                              \
  }
  TORB_CUPS_FUNCTIONS(TORB_CUPS_RESOLVE)
#undef TORB_CUPS_RESOLVE
  if (missing != nullptr) {
    load_error_ = file_ + " has no " + missing + ": not a usable libcups";
    ::dlclose(handle_);
    // Keeps the destructor from closing the handle a second time.
    handle_ = nullptr;
    return false;
  }
  fn_ = std::move(fn);
  return true;
}

CupsQueueState CupsLibrary::QueryQueue(const std::string& queue) {
  if (!Load()) {
    return CupsQueueState::kNoLibrary;
  }
  Dest dest(*fn_, queue);
  if (!dest) {
    // A null destination can mean an unknown queue or a silent server; a test connection tells
    // which.
    return ServerReachable(*fn_) ? CupsQueueState::kMissing : CupsQueueState::kNoServer;
  }
  const char* state = dest.Option("printer-state");
  // Tested before the accepting flag, so a queue that is both stopped and refusing jobs counts as
  // stopped.
  if (state != nullptr && std::strcmp(state, "5") == 0) {
    return CupsQueueState::kStopped;
  }
  const char* accepting = dest.Option("printer-is-accepting-jobs");
  // A missing attribute counts as accepting.
  if (accepting != nullptr && std::strcmp(accepting, "true") != 0 &&
      std::strcmp(accepting, "1") != 0) {
    return CupsQueueState::kRejecting;
  }
  return CupsQueueState::kReady;
}

CupsLibrary::Submitted CupsLibrary::SubmitJob(const std::string& queue, std::string_view bytes,
                                              const CupsJobOptions& job_options) {
  if (!Load()) {
    return {false, load_error_};
  }
  const CupsFunctions& fn = *fn_;
  Dest dest(fn, queue);
  if (!dest) {
    return {false, "no such queue"};
  }
  // The name CUPS gave back, needed when `queue` is empty. It belongs to `dest` and is valid as
  // long as that is.
  const char* name = dest.name();
  const Options options(fn, job_options);
  const int job =
      fn.cupsCreateJob(CUPS_HTTP_DEFAULT, name, "torb", options.count(), options.get());
  if (job == 0) {
    return {false, fn.cupsLastErrorString()};
  }
  bool ok = fn.cupsStartDocument(CUPS_HTTP_DEFAULT, name, job, "torb",
                                 job_options.format.c_str(), 1) == HTTP_STATUS_CONTINUE;
  // Written in pieces: cupsWriteRequestData takes a length of its own type.
  for (size_t at = 0; ok && at < bytes.size(); at += 65536) {
    // 150000 bytes go out as 65536, 65536 and 18928. The first failed write ends the loop.
    const size_t n = std::min<size_t>(65536, bytes.size() - at);
    ok = fn.cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data() + at, n) ==
         HTTP_STATUS_CONTINUE;
  }
  if (ok) {
    // The document is finished after a failed write too, but then the result is ignored and `ok`
    // stays false.
    ok = fn.cupsFinishDocument(CUPS_HTTP_DEFAULT, name) == IPP_STATUS_OK;
  } else {
    (void)fn.cupsFinishDocument(CUPS_HTTP_DEFAULT, name);
  }
  if (!ok) {
    // The reason is fetched before the cancel, because that request can replace the last error in
    // libcups.
    Submitted refused{false, fn.cupsLastErrorString()};
    fn.cupsCancelJob2(CUPS_HTTP_DEFAULT, name, job, 0);
    return refused;
  }
  return {true, ""};
}

}  // namespace torb::platform
