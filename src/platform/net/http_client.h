// HTTP and HTTPS requests, for talking to a CardDAV server. The client
// behind MakeCurlClient is libcurl, opened with dlopen on the first request
// so that a start of the program that never syncs maps none of it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/result.h"

namespace torb::platform {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  std::string method;  // "GET", "PROPFIND", "REPORT", "PUT", ...
  std::string url;     // http://... or https://...
  std::vector<HttpHeader> headers;
  std::string body;  // sent when not empty (and always for PUT and POST)
};

struct HttpResponse {
  int status = 0;
  std::string reason;  // "Multi-Status", "Precondition Failed", ...
  std::vector<HttpHeader> headers;
  std::string body;

  // The value of the first header of that name, in any case; "" when none.
  std::string Header(std::string_view name) const;
};

struct HttpOptions {
  std::string user;      // "" sends no credentials
  std::string password;  // basic or digest, as the server asks
  std::string ca_file;   // a CA certificate file to trust besides the system's; "" none
  long connect_timeout_s = 10;
  long timeout_s = 60;                   // for a whole request
  std::string library = "libcurl.so.4";  // the libcurl to load (a test names a missing one)
};

// The parts of a URL that say which server it names.
struct Origin {
  std::string scheme;  // lower case
  std::string host;    // lower case, an IPv6 address in its brackets
  std::string port;    // as given, else the scheme's
  bool operator==(const Origin&) const = default;
  // "127.0.0.1:5999", for messages.
  std::string Text() const { return host + ":" + port; }
};

// The origin of `url` (a user name in it is passed over); empty parts when
// it has no scheme.
Origin OriginOf(std::string_view url);

// Sends requests, one at a time, over a connection kept open between them.
// A transport failure (no connection, a certificate not trusted, a time-out,
// a redirect to another server) is an error of one short line naming the
// server: "cannot reach 127.0.0.1:5999 - Connection refused". Any answer
// the server gives, 4xx and 5xx included, is a response.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual Result<HttpResponse, ErrorMessage> Send(const HttpRequest& request) = 0;
};

// The client over libcurl ("libcurl.so.4", loaded on the first Send; when
// it cannot be, every Send fails with "libcurl.so.4 is not installed").
// Certificates are checked against the system's CA certificates (and
// options.ca_file), peer and host name, always. Redirects are followed
// only to the same scheme, host and port. Proxies come from the usual
// environment variables, as curl takes them.
std::unique_ptr<HttpClient> MakeCurlClient(HttpOptions options);

// The reason phrase HTTP/1.1 gives a status ("Not Found"), or "" for one
// it has none for; for answers that carry none (HTTP/2).
std::string_view StandardReason(int status);

}  // namespace torb::platform
