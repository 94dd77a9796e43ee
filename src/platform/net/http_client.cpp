/*
 * Sends HTTP requests through a libcurl that is loaded at run time, at the first request.
 * CurlClient::Send prepares the handle through Ready, then calls SendOnce for each hop and decides
 * itself whether a redirect is followed. During a transfer curl calls OnHeader and OnBody, which
 * fill the Answer that SendOnce set up on its stack; a failed transfer is put into words by
 * Explain. One curl handle serves all requests of a client, so options set for one request stay in
 * force until the next one replaces them. For that reason a client must not be used by two threads
 * at once.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/system/shared_module.h"

namespace torb::platform {

// Every libcurl function this file calls. The headers are used for the
// types only; nothing here refers to a libcurl symbol at link time.
#define TORB_CURL_FUNCTIONS(X) \
  X(curl_global_init)          \
  X(curl_easy_init)            \
  X(curl_easy_setopt)          \
  X(curl_easy_perform)         \
  X(curl_easy_getinfo)         \
  X(curl_easy_cleanup)         \
  X(curl_easy_strerror)        \
  X(curl_slist_append)         \
  X(curl_slist_free_all)

namespace {

// The function pointers keep the names of the libcurl functions, so a call reads as usual with the
// table in front.
struct Curl {
  // Kept beside the pointers so that the library is held for as long as they may be called.
  std::unique_ptr<SharedModule> module;
// NOLINTNEXTLINE(bugprone-macro-parentheses): `name` is a declarator
#define TORB_CURL_POINTER(name) decltype(&::name) name = nullptr;
  // Each pointer takes its exact type from the curl header, so the compiler still checks the
  // arguments. A function newly used here has to be added to the list first.
  TORB_CURL_FUNCTIONS(TORB_CURL_POINTER)
#undef TORB_CURL_POINTER
};

// libcurl, loaded from `library`; nullptr when it cannot be.
std::unique_ptr<Curl> LoadCurl(const std::string& library) {
  auto opened = SharedModule::Open({library});
  if (opened.module == nullptr) {
    return nullptr;
  }
  auto curl = std::make_unique<Curl>();
  bool found = true;
#define TORB_CURL_RESOLVE(name)                                                   \
  curl->name = reinterpret_cast<decltype(&::name)>(opened.module->Symbol(#name)); \
  found = found && curl->name != nullptr;
  // Each name is looked up in turn, and one missing symbol is enough to clear `found`. Global
  // initialisation is then skipped, because its own pointer could be the null one.
  TORB_CURL_FUNCTIONS(TORB_CURL_RESOLVE)
#undef TORB_CURL_RESOLVE
  if (!found || curl->curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return nullptr;
  }
  // The module changes owner just on success; on the earlier returns `opened` still holds it and
  // releases it.
  curl->module = std::move(opened.module);
  return curl;
}

// An answer above this size is refused rather than held in memory.
constexpr size_t kMaxBody = size_t{64} << 20;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // tolower is defined for unsigned char values and EOF, so a byte above 0x7F must not reach it
    // as a negative char.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// The end also loses CR and LF, because curl hands over header lines with their line ending. The
// result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// What the callbacks collect of one answer. A new status line (after a
// redirect, an authentication round or a 100 Continue) starts it afresh.
struct Answer {
  HttpResponse response;
  // Set by OnBody so that Explain can tell an oversized answer from other write errors.
  bool too_large = false;
};

// Curl calls this once for each complete header line. Returning anything but the number of bytes
// given would abort the transfer, so lines that are not understood are still counted as handled.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& answer = *static_cast<Answer*>(user);
  const std::string_view line(data, size * count);
  HttpResponse& r = answer.response;
  // A line of no bytes has no front() to look at, and 0 is its full length.
  if (line.empty()) {
    return 0;
  }
  if (line.starts_with("HTTP/")) {
    r = HttpResponse{};
    const size_t space = line.find(' ');
    if (space != std::string_view::npos) {
      std::string_view rest = line.substr(space + 1);
      // Without a second space find gives npos, and min turns that into the whole rest. For
      // "HTTP/1.1 404 Not Found" the rest is "404 Not Found", end is 3, the status becomes 404 and
      // the reason "Not Found". "HTTP/2 200" leaves the reason empty, and SendOnce fills it in.
      const size_t end = std::min(rest.find(' '), rest.size());
      int status = 0;
      for (char c : rest.substr(0, end)) {
        // The limit stops the number after four digits at most, so a long run of digits cannot
        // overflow the int. The CR of a line without a reason ends the loop too.
        if (c < '0' || c > '9' || status > 999) {
          break;
        }
        status = status * 10 + (c - '0');
      }
      r.status = status;
      r.reason = std::string(Trim(end < rest.size() ? rest.substr(end + 1) : std::string_view()));
    }
    return line.size();
  }
  // A line that starts with a blank continues the header before it; the pieces are joined by one
  // space.
  if ((line.front() == ' ' || line.front() == '\t') && !r.headers.empty()) {
    r.headers.back().value += " ";
    r.headers.back().value += Trim(line);
    return line.size();
  }
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    r.headers.push_back(
        {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
  }
  return line.size();
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& answer = *static_cast<Answer*>(user);
  const size_t n = size * count;
  // The check comes before the append, so the body never grows past kMaxBody: exactly 67,108,864
  // bytes are accepted, one more is refused.
  if (answer.response.body.size() + n > kMaxBody) {
    answer.too_large = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  answer.response.body.append(data, n);
  return n;
}

// The text curl put in its error buffer, without its usual lead-ins, or
// its text for the code.
std::string Detail(const Curl& curl, CURLcode code, const char* buffer) {
  std::string_view text = buffer;
  // Curl does not write a message for every error; the general text for the code stands in.
  if (text.empty()) {
    text = curl.curl_easy_strerror(code);
  }
  for (std::string_view lead : {"SSL certificate problem: ", "SSL: "}) {
    if (text.starts_with(lead)) {
      text.remove_prefix(lead.size());
    }
  }
  // The first line is enough for a one-line message: "SSL certificate problem: certificate has
  // expired" becomes "certificate has expired". The copy is needed because the view points into
  // the caller's buffer.
  return std::string(Trim(text.substr(0, text.find('\n'))));
}

// Not copyable, because it owns the handle and because the handle keeps the address of error_
// inside this object.
class CurlClient final : public HttpClient {
 public:
  explicit CurlClient(HttpOptions options) : options_(std::move(options)) {}
  ~CurlClient() override {
    // This runs before the members are destroyed, so curl_ and its function pointers are still
    // there for the cleanup. A handle exists only after curl_ was loaded.
    if (handle_ != nullptr) {
      curl_->curl_easy_cleanup(handle_);
    }
  }
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  Result<HttpResponse, ErrorMessage> Send(const HttpRequest& request) override {
    if (!Ready()) {
      return Fail(ErrorMessage{options_.library + " is not installed"});
    }
    const Origin origin = OriginOf(request.url);
    if (origin.scheme != "http" && origin.scheme != "https") {
      return Fail(ErrorMessage{"not an http:// or https:// address: " + request.url});
    }
    // A copy, since a redirect changes the address and perhaps the method and body, while the
    // error texts keep the original origin.
    HttpRequest current = request;
    // A few hops, to the same server only.
    for (int hop = 0;; ++hop) {
      auto sent = SendOnce(current);
      if (!sent.ok()) {
        return Fail(sent.error());
      }
      const int status = sent->response.status;
      const bool redirect =
          status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
      // A redirect status without a target cannot be followed, so the caller gets it as an
      // ordinary answer.
      if (!redirect || sent->location.empty()) {
        return std::move(sent->response);
      }
      if (OriginOf(sent->location) != origin) {
        return Fail(ErrorMessage{origin.Text() + " sent the request on to another server (" +
                                 sent->location + "), which is not followed"});
      }
      // hop counts from 0, so four redirects are followed and the fifth answer that asks for
      // another is an error: at most five requests go out for one Send.
      if (hop == 4) {
        return Fail(ErrorMessage{origin.Text() + " redirected the request too often"});
      }
      current.url = sent->location;
      // 303 asks for the result to be fetched with GET. The other redirect codes repeat the method
      // and the body unchanged.
      if (status == 303) {
        current.method = "GET";
        current.body.clear();
      }
    }
  }

 private:
  struct Sent {
    HttpResponse response;
    std::string location;  // a redirect's target, absolute; "" when none
  };

  bool Ready() {
    if (!loaded_) {
      // Set before the attempt, so a failed load is remembered and later requests fail at once
      // instead of searching for the library again.
      loaded_ = true;
      curl_ = LoadCurl(options_.library);
      if (curl_ != nullptr) {
        handle_ = curl_->curl_easy_init();
      }
      if (handle_ != nullptr) {
        SetUp();
      }
    }
    return handle_ != nullptr;
  }

  // The options every request shares, set once: the handle keeps its
  // connection open from one request to the next.
  void SetUp() {
    const Curl& c = *curl_;
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads. curl_easy_setopt is variadic, so numbers have to be passed as long, hence the L.
    c.curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    c.curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are left to Send, which compares the origins first. Curl still reports the target
    // through CURLINFO_REDIRECT_URL.
    c.curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 0L);
    c.curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L);
    // VERIFYPEER checks the certificate's chain, and the value 2 here also requires that it names
    // the host being called.
    c.curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.ca_file.empty()) {
      c.curl_easy_setopt(handle_, CURLOPT_CAINFO, options_.ca_file.c_str());
    }
    if (!options_.user.empty()) {
      c.curl_easy_setopt(handle_, CURLOPT_USERNAME, options_.user.c_str());
      c.curl_easy_setopt(handle_, CURLOPT_PASSWORD, options_.password.c_str());
      // With two methods allowed, curl first learns from the server which it accepts. That can
      // take an extra round, and OnHeader drops the refused answer when the next status line
      // arrives.
      c.curl_easy_setopt(handle_, CURLOPT_HTTPAUTH,
                         static_cast<unsigned long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }
    c.curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, options_.connect_timeout_s);
    c.curl_easy_setopt(handle_, CURLOPT_TIMEOUT, options_.timeout_s);
    c.curl_easy_setopt(handle_, CURLOPT_ACCEPT_ENCODING, "");
    c.curl_easy_setopt(handle_, CURLOPT_USERAGENT, "torb");
    c.curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &OnHeader);
    c.curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &OnBody);
    // Curl keeps this address and writes up to CURL_ERROR_SIZE bytes there, so the buffer must
    // live as long as the handle does.
    c.curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, error_.data());
  }

  Result<Sent, ErrorMessage> SendOnce(const HttpRequest& request) {
    const Curl& c = *curl_;
    curl_slist* headers = nullptr;
    bool has_type = false;
    for (const HttpHeader& h : request.headers) {
      const std::string line = h.name + ": " + h.value;
      // Curl copies the line, so the local string may go. The list belongs to this function and is
      // freed after the transfer.
      headers = c.curl_slist_append(headers, line.c_str());
      has_type = has_type || Lower(h.name) == "content-type";
    }
    // No waiting for a 100 Continue before a body.
    headers = c.curl_slist_append(headers, "Expect:");
    // PUT and POST count as having a body even when it is empty, so they are sent with a length of
    // 0. Other methods do so only when there are bytes to send.
    const bool with_body =
        !request.body.empty() || request.method == "PUT" || request.method == "POST";
    // Without a type of our own curl would label the body as form data.
    if (with_body && !has_type) {
      headers = c.curl_slist_append(headers, "Content-Type: application/octet-stream");
    }

    Answer answer;
    // Clears the message of an earlier request, which Detail would otherwise report for this one.
    error_[0] = '\0';
    c.curl_easy_setopt(handle_, CURLOPT_URL, request.url.c_str());
    c.curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers);
    c.curl_easy_setopt(handle_, CURLOPT_HEADERDATA, &answer);
    c.curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &answer);
    // Undoes a HEAD sent earlier on the same handle. It must come before the method is chosen
    // below, since it changes curl's request type as well.
    c.curl_easy_setopt(handle_, CURLOPT_NOBODY, 0L);
    if (request.method == "HEAD") {
      c.curl_easy_setopt(handle_, CURLOPT_NOBODY, 1L);
      // Null drops a method name left by an earlier request, so that curl uses its own HEAD.
      c.curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, nullptr);
    } else if (with_body) {
      // The length is given explicitly because the body may contain NUL bytes, at which curl would
      // otherwise stop counting.
      c.curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
      // Curl does not copy this data, so request.body must stay unchanged until the transfer is
      // over. The option also selects POST; the next one puts the real method name, such as PUT,
      // in its place.
      c.curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, request.body.data());
      c.curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else {
      // Takes the handle back from an earlier body request. Methods such as DELETE then travel as
      // a GET under another name.
      c.curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
      c.curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST,
                         request.method == "GET" ? nullptr : request.method.c_str());
    }
    const CURLcode code = c.curl_easy_perform(handle_);
    // The handle outlives the list, so it must let go of it before the list is freed.
    c.curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);
    c.curl_slist_free_all(headers);
    // Only a failed transfer is an error here. A 404 or 500 is a complete answer and reaches the
    // caller with its status.
    if (code != CURLE_OK) {
      return Fail(ErrorMessage{Explain(request.url, code, answer.too_large)});
    }
    Sent sent{.response = std::move(answer.response), .location = ""};
    if (sent.response.reason.empty()) {
      sent.response.reason = std::string(StandardReason(sent.response.status));
    }
    char* location = nullptr;
    // Curl has already resolved a relative target against the request's address. The string
    // belongs to the handle, so it is copied before the next request.
    if (c.curl_easy_getinfo(handle_, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location != nullptr) {
      sent.location = location;
    }
    return sent;
  }

  // One line saying why a request got no answer.
  std::string Explain(const std::string& url, CURLcode code, bool too_large) const {
    const Curl& c = *curl_;
    const Origin origin = OriginOf(url);
    const std::string where = origin.Text();
    const std::string detail = Detail(c, code, error_.data());
    long os_error = 0;
    c.curl_easy_getinfo(handle_, CURLINFO_OS_ERRNO, &os_error);
    // The system's own words, such as "Connection refused", say more than curl's text when an
    // error number is known.
    const std::string why =
        os_error != 0 ? std::generic_category().message(static_cast<int>(os_error)) : detail;
    switch (code) {
      case CURLE_COULDNT_RESOLVE_HOST:
        return "cannot find the server " + origin.host + " (its name is not known)";
      case CURLE_COULDNT_CONNECT:
        return "cannot reach " + where + " - " + why;
      case CURLE_OPERATION_TIMEDOUT:
        return "no answer from " + where + " in time (timed out)";
      case CURLE_PEER_FAILED_VERIFICATION:
        return "the certificate of " + origin.host + " is not trusted - " + detail;
      case CURLE_SSL_CACERT_BADFILE:
        return "cannot read the CA certificates of " + options_.ca_file;
      case CURLE_SSL_CONNECT_ERROR:
        return "no secure connection to " + where + " - " + detail;
      case CURLE_GOT_NOTHING:
        return where + " closed the connection without an answer";
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
        return "the connection to " + where + " broke - " + why;
      case CURLE_URL_MALFORMAT:
        return "not a valid address: " + url;
      case CURLE_WRITE_ERROR:
        if (too_large) {
          return "the answer of " + where + " is too large (over 64 MB)";
        }
        // A write error without the size mark gets the general message below.
        break;
      default:
        break;
    }
    return "the request to " + where + " failed - " + detail;
  }

  HttpOptions options_;
  // Says that loading was tried, not that it worked; handle_ tells that.
  bool loaded_ = false;
  std::unique_ptr<Curl> curl_;
  CURL* handle_ = nullptr;
  std::array<char, CURL_ERROR_SIZE> error_{};
};

}  // namespace

Origin OriginOf(std::string_view url) {
  Origin origin;
  // Without "://" the result goes back before any port is filled in.
  const size_t colon = url.find("://");
  if (colon == std::string_view::npos) {
    return origin;
  }
  origin.scheme = Lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // The last @ counts, so one inside the user part does not end up in the host.
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
    rest.remove_prefix(at + 1);
  }
  size_t port_colon = std::string_view::npos;
  // An IPv6 address has colons of its own, so only one right after the bracket starts a port:
  // "[::1]:8080" gives host "[::1]", brackets kept, and port "8080".
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close != std::string_view::npos && close + 1 < rest.size() && rest[close + 1] == ':') {
      port_colon = close + 1;
    }
  } else {
    port_colon = rest.rfind(':');
  }
  if (port_colon != std::string_view::npos) {
    origin.port = std::string(rest.substr(port_colon + 1));
    rest = rest.substr(0, port_colon);
  }
  origin.host = Lower(rest);
  if (origin.port.empty()) {
    origin.port = origin.scheme == "https" ? "443" : "80";
  }
  return origin;
}

// Names are compared without regard to case. Of a repeated header the first value is returned, and
// a missing header looks the same as one with an empty value.
std::string HttpResponse::Header(std::string_view name) const {
  const std::string wanted = Lower(name);
  for (const HttpHeader& h : headers) {
    if (Lower(h.name) == wanted) {
      return h.value;
    }
  }
  return {};
}

// Does not touch the library yet, so a missing libcurl shows up as the error of the first Send.
std::unique_ptr<HttpClient> MakeCurlClient(HttpOptions options) {
  return std::make_unique<CurlClient>(std::move(options));
}

// Stands in where the status line carried no reason, as in HTTP/2. The views refer to string
// literals and stay valid for good.
std::string_view StandardReason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 207:
      return "Multi-Status";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Content Too Large";
    case 415:
      return "Unsupported Media Type";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 507:
      return "Insufficient Storage";
    default:
      return "";
  }
}

}  // namespace torb::platform
