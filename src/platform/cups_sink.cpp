#include "platform/cups_sink.h"

#include <cups/cups.h>

#include <cstring>
#include <memory>

namespace torb::platform {
namespace {

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

DestPtr FindDest(const std::string& queue) {
  return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(),
                                  nullptr));
}

bool ServerReachable() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              5000, nullptr);
  if (http == nullptr) {
    return false;
  }
  httpClose(http);
  return true;
}

const char* Option(const cups_dest_t& dest, const char* name) {
  return cupsGetOption(name, dest.num_options, dest.options);
}

}  // namespace

CupsQueueState QueryCupsQueue(const std::string& queue) {
  DestPtr dest = FindDest(queue);
  if (!dest) {
    return ServerReachable() ? CupsQueueState::kMissing : CupsQueueState::kNoServer;
  }
  const char* state = Option(*dest, "printer-state");
  if (state != nullptr && std::strcmp(state, "5") == 0) {
    return CupsQueueState::kStopped;
  }
  const char* accepting = Option(*dest, "printer-is-accepting-jobs");
  if (accepting != nullptr && std::strcmp(accepting, "true") != 0 &&
      std::strcmp(accepting, "1") != 0) {
    return CupsQueueState::kRejecting;
  }
  return CupsQueueState::kReady;
}

bool SubmitCupsJob(const std::string& queue, std::string_view bytes, std::string& error) {
  DestPtr dest = FindDest(queue);
  if (!dest) {
    error = "no such queue";
    return false;
  }
  const char* name = dest->name;
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name, "torb", 0, nullptr);
  if (job == 0) {
    error = cupsLastErrorString();
    return false;
  }
  bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, name, job, "torb", CUPS_FORMAT_RAW, 1) ==
            HTTP_STATUS_CONTINUE;
  // Written in pieces: cupsWriteRequestData takes a length of its own type.
  for (size_t at = 0; ok && at < bytes.size(); at += 65536) {
    const size_t n = std::min<size_t>(65536, bytes.size() - at);
    ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data() + at, n) == HTTP_STATUS_CONTINUE;
  }
  if (ok) {
    ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, name) == IPP_STATUS_OK;
  } else {
    (void)cupsFinishDocument(CUPS_HTTP_DEFAULT, name);
  }
  if (!ok) {
    error = cupsLastErrorString();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name, job, 0);
  }
  return ok;
}

}  // namespace torb::platform
