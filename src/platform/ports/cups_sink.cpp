#include "platform/ports/cups_sink.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace torb::platform {

// Every libcups function this file calls. The headers are used for the
// types only; nothing here refers to a libcups symbol at link time.
#define TORB_CUPS_FUNCTIONS(X) \
  X(cupsAddOption)             \
  X(cupsCancelJob2)            \
  X(cupsCopyDestInfo)          \
  X(cupsCreateJob)             \
  X(cupsDoRequest)             \
  X(cupsEncryption)            \
  X(cupsFinishDocument)        \
  X(cupsFreeDestInfo)          \
  X(cupsFreeOptions)           \
  X(cupsGetDefault2)           \
  X(cupsGetDestMediaByName)    \
  X(cupsGetDestMediaCount)     \
  X(cupsLastError)             \
  X(cupsLastErrorString)       \
  X(cupsServer)                \
  X(cupsStartDocument)         \
  X(cupsWriteRequestData)      \
  X(httpClose)                 \
  X(httpConnect2)              \
  X(httpError)                 \
  X(httpSetTimeout)            \
  X(ippAddInteger)             \
  X(ippAddString)              \
  X(ippAddStrings)             \
  X(ippDelete)                 \
  X(ippFindAttribute)          \
  X(ippGetBoolean)             \
  X(ippGetCount)               \
  X(ippGetInteger)             \
  X(ippGetString)              \
  X(ippNewRequest)             \
  X(ippPort)

struct CupsFunctions {
// NOLINTNEXTLINE(bugprone-macro-parentheses): `name` is a declarator
#define TORB_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  TORB_CUPS_FUNCTIONS(TORB_CUPS_POINTER)
#undef TORB_CUPS_POINTER
};

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
bool Resolve(void* handle, const char* name, F& slot) {
  void* address = ::dlsym(handle, name);
  if (address == nullptr) {
    return false;
  }
  slot = reinterpret_cast<F>(address);
  return true;
}

// Job states, as IPP numbers them.
constexpr int kJobPending = 3;
constexpr int kJobHeld = 4;
constexpr int kJobCanceled = 7;
constexpr int kJobAborted = 8;
constexpr int kJobCompleted = 9;
constexpr int kPrinterStopped = 5;

// Ends every wait that ran out: libcups then reports a time-out instead
// of waiting on.
int GiveUp(http_t*, void*) { return 0; }

// A connection of our own to the scheduler, with the bounded waits; every
// request of a job goes over it. Unlike libcups' default connection it
// cannot leave a later call waiting a minute.
class Connection {
 public:
  explicit Connection(const CupsFunctions& fn) : fn_(fn) {
    int cancel = 0;
    http_ = fn.httpConnect2(fn.cupsServer(), fn.ippPort(), nullptr, AF_UNSPEC, fn.cupsEncryption(),
                            1, kCupsWaitMs, &cancel);
    if (http_ != nullptr) {
      fn.httpSetTimeout(http_, kCupsWaitMs / 1000.0, &GiveUp, nullptr);
    }
  }
  ~Connection() {
    if (http_ != nullptr) {
      fn_.httpClose(http_);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  explicit operator bool() const { return http_ != nullptr; }
  http_t* get() const { return http_; }
  // Whether the last call failed for want of an answer.
  bool TimedOut() const { return http_ != nullptr && fn_.httpError(http_) == ETIMEDOUT; }

 private:
  const CupsFunctions& fn_;
  http_t* http_ = nullptr;
};

// An IPP response, freed through the same library.
class Response {
 public:
  Response(const CupsFunctions& fn, ipp_t* response) : fn_(fn), response_(response) {}
  ~Response() {
    if (response_ != nullptr) {
      fn_.ippDelete(response_);
    }
  }
  Response(const Response&) = delete;
  Response& operator=(const Response&) = delete;

  explicit operator bool() const { return response_ != nullptr; }
  // An attribute's first integer or enum value, or `otherwise`.
  int Integer(const char* name, ipp_tag_t tag, int otherwise) const {
    ipp_attribute_t* a = Find(name, tag);
    return a != nullptr ? fn_.ippGetInteger(a, 0) : otherwise;
  }
  bool Boolean(const char* name, bool otherwise) const {
    ipp_attribute_t* a = Find(name, IPP_TAG_BOOLEAN);
    return a != nullptr ? fn_.ippGetBoolean(a, 0) != 0 : otherwise;
  }
  // Every value of a text or keyword attribute.
  std::vector<std::string> Strings(const char* name, ipp_tag_t tag) const {
    std::vector<std::string> values;
    ipp_attribute_t* a = Find(name, tag);
    for (int i = 0; a != nullptr && i < fn_.ippGetCount(a); ++i) {
      const char* v = fn_.ippGetString(a, i, nullptr);
      values.emplace_back(v != nullptr ? v : "");
    }
    return values;
  }

 private:
  ipp_attribute_t* Find(const char* name, ipp_tag_t tag) const {
    return response_ != nullptr ? fn_.ippFindAttribute(response_, name, tag) : nullptr;
  }
  const CupsFunctions& fn_;
  ipp_t* response_;
};

std::string PrinterUri(const std::string& name) { return "ipp://localhost/printers/" + name; }

// A queue as the scheduler describes it.
struct QueueFacts {
  CupsQueueState state = CupsQueueState::kMissing;
  std::string name;  // the queue's own name (the default destination's, for "")
};

QueueFacts LookUp(const CupsFunctions& fn, const Connection& http, const std::string& queue) {
  QueueFacts facts;
  facts.name = queue;
  if (queue.empty()) {
    const char* name = fn.cupsGetDefault2(http.get());
    if (name == nullptr) {
      facts.state = http.TimedOut() ? CupsQueueState::kNoAnswer : CupsQueueState::kMissing;
      return facts;
    }
    facts.name = name;
  }
  ipp_t* request = fn.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  fn.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                  PrinterUri(facts.name).c_str());
  static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs"};
  fn.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                   static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  const Response response(fn, fn.cupsDoRequest(http.get(), request, "/"));
  const ipp_status_t status = fn.cupsLastError();
  if (!response || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
      facts.state = CupsQueueState::kMissing;
    } else {
      facts.state = http.TimedOut() ? CupsQueueState::kNoAnswer : CupsQueueState::kNoServer;
    }
    return facts;
  }
  if (response.Integer("printer-state", IPP_TAG_ENUM, 0) == kPrinterStopped) {
    facts.state = CupsQueueState::kStopped;
  } else if (!response.Boolean("printer-is-accepting-jobs", true)) {
    facts.state = CupsQueueState::kRejecting;
  } else {
    facts.state = CupsQueueState::kReady;
  }
  return facts;
}

// Job options built through the same library, freed with it.
class Options {
 public:
  Options(const CupsFunctions& fn, const CupsJobOptions& job) : fn_(fn) {
    for (const auto& [name, value] : job.options) {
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

const std::string* FindOption(const CupsJobOptions& job, std::string_view name) {
  for (const auto& [option, value] : job.options) {
    if (option == name) {
      return &value;
    }
  }
  return nullptr;
}

// Whether the queue takes `media`: true when it lists no media at all (a
// raw queue) or when the media is among those it lists; false when it
// lists others only. A queue that cannot be asked is given the job.
bool OffersMedia(const CupsFunctions& fn, const Connection& http, const std::string& name,
                 const std::string& media) {
  std::string uri = PrinterUri(name);
  std::string key = "printer-uri-supported";
  std::string dest_name = name;
  cups_option_t option{key.data(), uri.data()};
  cups_dest_t dest{dest_name.data(), nullptr, 0, 1, &option};
  cups_dinfo_t* info = fn.cupsCopyDestInfo(http.get(), &dest);
  if (info == nullptr) {
    return true;
  }
  cups_size_t size{};
  const bool offered =
      fn.cupsGetDestMediaCount(http.get(), &dest, info, 0) == 0 ||
      fn.cupsGetDestMediaByName(http.get(), &dest, info, media.c_str(), 0, &size) != 0;
  fn.cupsFreeDestInfo(info);
  return offered;
}

// What the scheduler says of a job.
struct JobFacts {
  bool answered = false;
  int state = 0;
  int k_octets = -1;  // -1 when not given
  std::vector<std::string> reasons;
  std::string message;  // job-printer-state-message
};

JobFacts AskJob(const CupsFunctions& fn, const Connection& http, const std::string& name, int job) {
  ipp_t* request = fn.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  fn.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                  PrinterUri(name).c_str());
  fn.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  static const char* const kWanted[] = {"job-state", "job-state-reasons", "job-k-octets",
                                        "job-printer-state-message"};
  fn.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                   static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  const Response response(fn, fn.cupsDoRequest(http.get(), request, "/"));
  JobFacts facts;
  if (!response || fn.cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return facts;
  }
  facts.answered = true;
  facts.state = response.Integer("job-state", IPP_TAG_ENUM, 0);
  facts.k_octets = response.Integer("job-k-octets", IPP_TAG_INTEGER, -1);
  facts.reasons = response.Strings("job-state-reasons", IPP_TAG_KEYWORD);
  const std::vector<std::string> message =
      response.Strings("job-printer-state-message", IPP_TAG_TEXT);
  if (!message.empty()) {
    facts.message = message.front();
  }
  return facts;
}

bool Has(const std::vector<std::string>& values, std::string_view value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

const char* const kNoAnswerText = "The print server does not answer.";

}  // namespace

CupsLibrary::CupsLibrary(std::string file) : file_(std::move(file)) {}

CupsLibrary::~CupsLibrary() {
  if (handle_ != nullptr) {
    ::dlclose(handle_);
  }
}

CupsLibrary::Loaded CupsLibrary::Load() {
  if (!LoadOnce()) {
    return Fail(ErrorMessage{load_error_});
  }
  return {};
}

bool CupsLibrary::LoadOnce() {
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
  auto fn = std::make_unique<CupsFunctions>();
  const char* missing = nullptr;
#define TORB_CUPS_RESOLVE(name)                                   \
  if (missing == nullptr && !Resolve(handle_, #name, fn->name)) { \
    missing = #name;                                              \
  }
  TORB_CUPS_FUNCTIONS(TORB_CUPS_RESOLVE)
#undef TORB_CUPS_RESOLVE
  if (missing != nullptr) {
    load_error_ = file_ + " has no " + missing + ": not a usable libcups";
    ::dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  fn_ = std::move(fn);
  return true;
}

CupsQueueState CupsLibrary::QueryQueue(const std::string& queue) {
  if (!LoadOnce()) {
    return CupsQueueState::kNoLibrary;
  }
  const Connection http(*fn_);
  if (!http) {
    return CupsQueueState::kNoServer;
  }
  return LookUp(*fn_, http, queue).state;
}

std::string CupsLibrary::StateText(CupsQueueState state, const std::string& queue) const {
  const std::string name = queue.empty() ? "The default queue" : "Queue " + queue;
  switch (state) {
    case CupsQueueState::kReady:
      return "";
    case CupsQueueState::kMissing:
      return queue.empty() ? "The print server has no default queue."
                           : "The print server has no queue " + queue + ".";
    case CupsQueueState::kStopped:
      return name +
             " is stopped.\nEsc sends the job: the server holds it until the queue is "
             "enabled.";
    case CupsQueueState::kRejecting:
      return name + " does not accept jobs.";
    case CupsQueueState::kNoServer:
      return "The print server cannot be reached.";
    case CupsQueueState::kNoAnswer:
      return kNoAnswerText;
    case CupsQueueState::kNoLibrary:
      return load_error_;
  }
  return "";
}

CupsLibrary::Submitted CupsLibrary::SubmitJob(const std::string& queue, std::string_view bytes,
                                              const CupsJobOptions& job_options) {
  // Why the job was not accepted, as a sentence.
  auto refused = [](std::string why) -> Submitted { return Fail(ErrorMessage{std::move(why)}); };
  if (!LoadOnce()) {
    return refused(load_error_);
  }
  const CupsFunctions& fn = *fn_;
  const Connection http(fn);
  if (!http) {
    return refused(StateText(CupsQueueState::kNoServer, queue));
  }
  // Jobs left half-made earlier, now that the server answers again.
  for (const auto& [stale_queue, stale_job] : std::exchange(stale_jobs_, {})) {
    fn.cupsCancelJob2(http.get(), stale_queue.c_str(), stale_job, 0);
  }
  const QueueFacts facts = LookUp(fn, http, queue);
  if (facts.state != CupsQueueState::kReady && facts.state != CupsQueueState::kStopped) {
    return refused(StateText(facts.state, queue));
  }
  const char* name = facts.name.c_str();
  if (const std::string* media = FindOption(job_options, "media")) {
    const bool offered = OffersMedia(fn, http, facts.name, *media);
    if (http.TimedOut()) {
      return refused(kNoAnswerText);
    }
    if (!offered) {
      return refused((queue.empty() ? "The default queue" : "Queue " + facts.name) +
                     " does not offer the paper " + *media + ".");
    }
  }
  const Options options(fn, job_options);
  const int job = fn.cupsCreateJob(http.get(), name, "torb", options.count(), options.get());
  if (job == 0) {
    if (http.TimedOut()) {
      return refused(kNoAnswerText);
    }
    return refused(std::string("The print server refused the job: ") + fn.cupsLastErrorString());
  }
  // From here on a job that fails is cancelled: at once, or, where the
  // server does not answer, at the next contact.
  auto refuse = [&](std::string why) {
    if (http.TimedOut()) {
      stale_jobs_.emplace_back(facts.name, job);
    } else {
      fn.cupsCancelJob2(http.get(), name, job, 0);
    }
    return refused(std::move(why));
  };
  auto server_error = [&] {
    if (http.TimedOut()) {
      return std::string(kNoAnswerText);
    }
    // libcups' own failures (a write to a closed connection) have no
    // status of the server's.
    if (fn.cupsLastError() == IPP_STATUS_ERROR_INTERNAL) {
      return std::string("The connection to the print server was lost.");
    }
    return std::string("The print server refused the job: ") + fn.cupsLastErrorString();
  };
  bool ok = fn.cupsStartDocument(http.get(), name, job, "torb", job_options.format.c_str(), 1) ==
            HTTP_STATUS_CONTINUE;
  // Written in pieces: cupsWriteRequestData takes a length of its own type.
  for (size_t at = 0; ok && at < bytes.size(); at += 65536) {
    const size_t n = std::min<size_t>(65536, bytes.size() - at);
    ok = fn.cupsWriteRequestData(http.get(), bytes.data() + at, n) == HTTP_STATUS_CONTINUE;
  }
  if (!ok) {
    const std::string why = server_error();
    if (!http.TimedOut()) {
      (void)fn.cupsFinishDocument(http.get(), name);
    }
    return refuse(why);
  }
  if (fn.cupsFinishDocument(http.get(), name) != IPP_STATUS_OK) {
    return refuse(server_error());
  }
  // Followed until the printer has it or refused it. The first answer
  // also tells whether the whole document arrived: a connection lost in
  // the middle of it can leave a job without its bytes.
  const int expected_k = static_cast<int>((bytes.size() + 1023) / 1024);
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kCupsFollowMs);
  std::chrono::milliseconds pause(50);
  for (bool first = true;; first = false) {
    const JobFacts j = AskJob(fn, http, facts.name, job);
    if (!j.answered) {
      // Once the whole job is known to be there, it is the server's.
      return first ? refuse(server_error()) : Submitted();
    }
    if (first && ((j.k_octets >= 0 && j.k_octets < expected_k) || Has(j.reasons, "job-incoming"))) {
      return refuse("The job reached the print server incomplete: " +
                    std::to_string(std::max(j.k_octets, 0)) + " of " + std::to_string(expected_k) +
                    " KB.");
    }
    if (j.state == kJobCompleted) {
      return {};
    }
    if (j.state == kJobCanceled || j.state == kJobAborted) {
      std::string why = j.message;
      if (why.empty()) {
        why = j.reasons.empty() ? "it was cancelled." : j.reasons.front();
      }
      return refused("The printer refused the job: " + why);
    }
    if (j.state == kJobHeld || (j.state == kJobPending &&
                                LookUp(fn, http, facts.name).state == CupsQueueState::kStopped)) {
      return {};  // the server keeps it for the queue
    }
    if (Clock::now() + pause >= end) {
      return {};  // the printer is at work on it
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(250));
  }
}

}  // namespace torb::platform
