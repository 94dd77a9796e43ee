// The HTTP client's parts that need no server: libcurl missing, an address
// that is not http or https, and the answer's headers. The requests
// themselves are tested against radicale (tests/sync/dav_radicale.cpp).
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

namespace torb::platform {
namespace {

// The address is well formed, so the error can only be about the library. The second round sends
// through the same client and must get the same error: a failed load is reported again on each
// send.
TEST(HttpClient, SaysWhenLibcurlIsMissing) {
  HttpOptions options;
  options.library = "libcurl-torb-missing.so.4";
  auto client = MakeCurlClient(options);
  for (int i = 0; i < 2; ++i) {
    auto answer =
        client->Send({.method = "GET", .url = "http://127.0.0.1:1/", .headers = {}, .body = ""});
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().text, "libcurl-torb-missing.so.4 is not installed");
  }
  EXPECT_EQ(HttpOptions().library, "libcurl.so.4");
}

TEST(HttpClient, SendsOnlyHttpAndHttps) {
  auto client = MakeCurlClient(HttpOptions());
  // One row each for another scheme, a scheme without slashes, no scheme at all and an empty
  // address, which leaves the message ending after its colon and space.
  for (const char* url : {"ftp://127.0.0.1/x", "file:relative.txt", "127.0.0.1/x", ""}) {
    auto answer = client->Send({.method = "GET", .url = url, .headers = {}, .body = ""});
    ASSERT_FALSE(answer.ok()) << url;
    EXPECT_EQ(answer.error().text, std::string("not an http:// or https:// address: ") + url);
  }
}

// Two headers match "ETag", and the lookup gives "a": the first in the list wins, even though the
// second is spelled exactly as asked. A header that is absent reads as an empty text.
TEST(HttpResponse, FindsAHeaderInAnyCase) {
  const HttpResponse r{.status = 201,
                       .reason = "Created",
                       .headers = {{"Content-Length", "0"}, {"etag", "\"a\""}, {"ETag", "\"b\""}},
                       .body = ""};
  EXPECT_EQ(r.Header("ETag"), "\"a\"");
  EXPECT_EQ(r.Header("CONTENT-length"), "0");
  EXPECT_EQ(r.Header("Location"), "");
}

TEST(HttpResponse, StandardReasons) {
  EXPECT_EQ(StandardReason(207), "Multi-Status");
  EXPECT_EQ(StandardReason(412), "Precondition Failed");
  EXPECT_EQ(StandardReason(500), "Internal Server Error");
  EXPECT_EQ(StandardReason(299), "");
}

}  // namespace
}  // namespace torb::platform
