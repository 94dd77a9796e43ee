// Raw print jobs on a CUPS queue, for the printer ports. Used only inside
// the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace torb::platform {

enum class CupsQueueState {
  kReady,      // exists, accepts jobs, not stopped
  kMissing,    // no such queue (or no default destination)
  kStopped,    // the queue is stopped: a job would be held
  kRejecting,  // the queue refuses new jobs
  kNoServer,   // the scheduler cannot be reached
};

// The state of `queue`; an empty name means the default destination.
CupsQueueState QueryCupsQueue(const std::string& queue);

// Submits `bytes` as one raw job. False, with a reason in `error`, when the
// job was not accepted whole (a job begun is cancelled again).
bool SubmitCupsJob(const std::string& queue, std::string_view bytes, std::string& error);

}  // namespace torb::platform
