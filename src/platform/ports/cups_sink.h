// Print jobs on a CUPS queue, for the printer ports: raw jobs (cups:) and
// drawn documents handed over whole. Used only inside the platform layer.
//
// libcups is not linked: it and the thirty-odd libraries it pulls in
// (TLS, Kerberos, service discovery) would cost every start-up several
// milliseconds, and most set-ups have no cups: port at all. A CupsLibrary
// opens it the first time a queue is asked about; where it cannot be
// loaded, every queue reports kNoLibrary and LoadError() says why.
//
// Every call waits a bounded time for the server: each connection, and
// each answer or piece of a document it writes, at most kCupsWaitMs (a
// stopped or hung scheduler costs that much, once, and is then reported);
// a job sent is followed for at most kCupsFollowMs, for the printer to
// take or refuse it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/result.h"

namespace torb::platform {

struct CupsFunctions;  // the library's functions, as resolved

// How long one wait for the print server may last: to connect, for an
// answer, for a piece of a document to be taken.
inline constexpr int kCupsWaitMs = 9000;
// How long a job is followed after it was sent: until the printer has
// printed it or refused it, or this time has passed with neither (a
// printer at work on it).
inline constexpr int kCupsFollowMs = 5000;

enum class CupsQueueState {
  kReady,      // exists, accepts jobs, not stopped
  kMissing,    // no such queue (or no default destination)
  kStopped,    // the queue is stopped: a job would be held
  kRejecting,  // the queue refuses new jobs
  kNoServer,   // the scheduler cannot be reached
  kNoAnswer,   // the scheduler took the connection but did not answer in time
  kNoLibrary,  // libcups cannot be loaded (see LoadError)
};

// What a job's document is and the job options it goes with.
struct CupsJobOptions {
  std::string format = "application/vnd.cups-raw";           // a MIME type
  std::vector<std::pair<std::string, std::string>> options;  // name, value
};

// The file name libcups is opened by.
inline constexpr const char* kCupsLibraryFile = "libcups.so.2";

class CupsLibrary {
 public:
  // Nothing is loaded yet; `file` is what dlopen is given.
  explicit CupsLibrary(std::string file = kCupsLibraryFile);
  ~CupsLibrary();
  CupsLibrary(const CupsLibrary&) = delete;
  CupsLibrary& operator=(const CupsLibrary&) = delete;

  // Opens the library and resolves every function used, on the first call
  // only: a library that could not be loaded is not tried again. Done when
  // all of them were found, else why not (as LoadError says).
  using Loaded = Result<void, ErrorMessage>;
  Loaded Load();
  // Why Load failed ("libcups is not installed ..."); empty before the
  // first Load and after one that succeeded.
  const std::string& LoadError() const { return load_error_; }

  // The state of `queue`; an empty name means the default destination.
  CupsQueueState QueryQueue(const std::string& queue);
  // What a state means for the user, as a sentence ("Queue office does not
  // accept jobs."); empty for kReady. For kStopped a line after a '\n'
  // says what Esc in the printer-error dialog does (PrinterPorts::FaultText).
  std::string StateText(CupsQueueState state, const std::string& queue) const;

  // Whether a job was accepted whole and, when not, why: a sentence as
  // StateText's.
  using Submitted = Result<void, ErrorMessage>;
  // Submits `bytes` as one job, raw unless `job` says otherwise. A job
  // with a media option is refused before anything is sent when the queue
  // lists media and that one is not among them. Once sent, the job is
  // followed: a job that reached the server incomplete, or that the
  // printer refused, is not accepted. A stopped queue takes the job, which
  // its server holds until the queue is enabled. A job begun and then
  // refused is cancelled again (where the server did not answer, at the
  // next contact with it).
  [[nodiscard]] Submitted SubmitJob(const std::string& queue, std::string_view bytes,
                                    const CupsJobOptions& job = {});

 private:
  bool LoadOnce();  // Load, true when done

  std::string file_;
  bool tried_ = false;
  void* handle_ = nullptr;
  std::unique_ptr<CupsFunctions> fn_;  // set only when every function was found
  std::string load_error_;
  // Jobs begun and not finished whose cancellation the server did not
  // answer: queue and job number, cancelled at the next contact.
  std::vector<std::pair<std::string, int>> stale_jobs_;
};

}  // namespace torb::platform
