#include "sync/dav_client.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "contacts/text_encoding.h"

namespace torb::sync {
namespace {

using platform::HttpHeader;
using platform::HttpRequest;
using platform::HttpResponse;

constexpr std::string_view kDav = "DAV:";
constexpr std::string_view kCardDav = "urn:ietf:params:xml:ns:carddav";
constexpr size_t kBatch = 100;

// ---- XML ----------------------------------------------------------------

// An element of a parsed answer: its namespace and local name, its text
// and the elements inside it.
struct Element {
  std::string ns;
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // local name, value
  std::string text;
  std::vector<Element> children;

  bool Is(std::string_view n, std::string_view local) const { return ns == n && name == local; }
  const Element* Child(std::string_view n, std::string_view local) const {
    for (const Element& c : children) {
      if (c.Is(n, local)) {
        return &c;
      }
    }
    return nullptr;
  }
  std::string Attribute(std::string_view local) const {
    for (const auto& [key, value] : attributes) {
      if (key == local) {
        return value;
      }
    }
    return {};
  }
};

// Deeper nesting than any WebDAV answer has is refused, so that a hostile
// answer cannot exhaust the stack.
constexpr size_t kMaxDepth = 64;

struct Parse {
  XML_Parser parser = nullptr;
  Element root;
  std::vector<Element*> open;
  bool failed = false;
};

// "DAV: href" (expat's namespace-qualified name) split in two.
void SplitName(const XML_Char* qualified, std::string& ns, std::string& local) {
  const std::string_view name = qualified;
  const size_t space = name.rfind(' ');
  if (space == std::string_view::npos) {
    ns.clear();
    local = std::string(name);
  } else {
    ns = std::string(name.substr(0, space));
    local = std::string(name.substr(space + 1));
  }
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& p = *static_cast<Parse*>(data);
  if (p.open.size() >= kMaxDepth) {
    p.failed = true;
    XML_StopParser(p.parser, XML_FALSE);
    return;
  }
  Element* element = nullptr;
  if (p.open.empty()) {
    element = &p.root;
  } else {
    element = &p.open.back()->children.emplace_back();
  }
  SplitName(name, element->ns, element->name);
  for (size_t i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
    std::string ns;
    std::string local;
    SplitName(attributes[i], ns, local);
    element->attributes.emplace_back(std::move(local), attributes[i + 1]);
  }
  p.open.push_back(element);
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
  auto& p = *static_cast<Parse*>(data);
  if (!p.open.empty()) {
    p.open.pop_back();
  }
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  auto& p = *static_cast<Parse*>(data);
  if (!p.open.empty()) {
    p.open.back()->text.append(text, static_cast<size_t>(length));
  }
}

// A document type declaration (and with it any entity) is refused.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto& p = *static_cast<Parse*>(data);
  p.failed = true;
  XML_StopParser(p.parser, XML_FALSE);
}

// The document, or nullopt when it is not well-formed XML.
std::optional<Element> ParseXml(const std::string& body) {
  Parse p;
  p.parser = XML_ParserCreateNS(nullptr, ' ');
  if (p.parser == nullptr) {
    return std::nullopt;
  }
  XML_SetUserData(p.parser, &p);
  XML_SetElementHandler(p.parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(p.parser, OnText);
  XML_SetStartDoctypeDeclHandler(p.parser, OnDoctype);
  const XML_Status status =
      XML_Parse(p.parser, body.data(), static_cast<int>(body.size()), XML_TRUE);
  XML_ParserFree(p.parser);
  if (status != XML_STATUS_OK || p.failed || p.root.name.empty()) {
    return std::nullopt;
  }
  return std::move(p.root);
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    return {};
  }
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// The code of a DAV:status line ("HTTP/1.1 404 Not Found"), 0 when none.
int StatusCode(const std::string& line) {
  const size_t space = line.find(' ');
  if (space == std::string::npos) {
    return 0;
  }
  int code = 0;
  for (size_t i = space + 1; i < line.size() && i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') {
      return 0;
    }
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

// ---- hrefs --------------------------------------------------------------

bool PlainPathByte(unsigned char c) {
  return std::isalnum(c) != 0 ||
         std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) !=
             std::string_view::npos;
}

void AppendEncoded(std::string& out, unsigned char c) {
  out += '%';
  cli::AppendHexByte(out, c);
}

// Where a URL's path begins ("" when it has no scheme and server).
size_t PathStart(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos ||
      url.substr(0, scheme).find('/') != std::string_view::npos) {
    return 0;
  }
  const size_t slash = url.find('/', scheme + 3);
  return slash == std::string_view::npos ? url.size() : slash;
}

// ---- answers --------------------------------------------------------------

// One DAV:response of a multistatus, as far as this client reads it; the
// properties only from its propstat of a 2xx status.
struct Member {
  std::string href;  // normalised
  int status = 0;    // the response's own status (a member removed), 0 none
  bool found_etag = false;
  std::string etag;
  std::string content_type;
  bool found_data = false;
  std::string address_data;
  bool collection = false;
  bool address_book = false;
  bool sync_collection = false;
  bool vcard4 = false;
};

struct Multistatus {
  std::vector<Member> members;
  std::string sync_token;
};

void ReadProp(const Element& prop, Member& m) {
  for (const Element& p : prop.children) {
    if (p.Is(kDav, "getetag")) {
      m.found_etag = true;
      m.etag = Trimmed(p.text);
    } else if (p.Is(kDav, "getcontenttype")) {
      m.content_type = Trimmed(p.text);
    } else if (p.Is(kCardDav, "address-data")) {
      m.found_data = true;
      m.address_data = p.text;
    } else if (p.Is(kDav, "resourcetype")) {
      m.collection = p.Child(kDav, "collection") != nullptr;
      m.address_book = p.Child(kCardDav, "addressbook") != nullptr;
    } else if (p.Is(kDav, "supported-report-set")) {
      for (const Element& supported : p.children) {
        const Element* report = supported.Child(kDav, "report");
        if (report != nullptr && report->Child(kDav, "sync-collection") != nullptr) {
          m.sync_collection = true;
        }
      }
    } else if (p.Is(kCardDav, "supported-address-data")) {
      for (const Element& type : p.children) {
        if (type.Is(kCardDav, "address-data-type") && Trimmed(type.Attribute("version")) == "4.0") {
          m.vcard4 = true;
        }
      }
    }
  }
}

std::optional<Multistatus> ReadMultistatus(const std::string& body) {
  const std::optional<Element> root = ParseXml(body);
  if (!root || !root->Is(kDav, "multistatus")) {
    return std::nullopt;
  }
  Multistatus result;
  for (const Element& r : root->children) {
    if (r.Is(kDav, "sync-token")) {
      result.sync_token = Trimmed(r.text);
    }
    if (!r.Is(kDav, "response")) {
      continue;
    }
    const Element* href = r.Child(kDav, "href");
    if (href == nullptr) {
      continue;
    }
    Member m;
    m.href = NormalHref(Trimmed(href->text));
    if (const Element* status = r.Child(kDav, "status")) {
      m.status = StatusCode(Trimmed(status->text));
    }
    for (const Element& propstat : r.children) {
      if (!propstat.Is(kDav, "propstat")) {
        continue;
      }
      const Element* status = propstat.Child(kDav, "status");
      const int code = status != nullptr ? StatusCode(Trimmed(status->text)) : 200;
      const Element* prop = propstat.Child(kDav, "prop");
      if (code >= 200 && code < 300 && prop != nullptr) {
        ReadProp(*prop, m);
      }
    }
    result.members.push_back(std::move(m));
  }
  return result;
}

bool IsVcard(const Member& m) {
  const std::string type = Lower(m.content_type);
  if (type.empty()) {
    return Lower(m.href).ends_with(".vcf");
  }
  return type.starts_with("text/vcard") || type.starts_with("text/x-vcard");
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  return path;
}

ServerError Error(ServerFault fault, std::string text) {
  return {.fault = fault, .text = std::move(text)};
}

// The error for an answer of a status that is not a success.
ServerError StatusError(const HttpResponse& r) {
  const std::string status = std::to_string(r.status) + (r.reason.empty() ? "" : " " + r.reason);
  switch (r.status) {
    case 412:
      return Error(ServerFault::kConflict, "the card was changed on the server (" + status + ")");
    case 404:
    case 410:
      return Error(ServerFault::kGone, "the card is no longer on the server (" + status + ")");
    case 401:
      return Error(ServerFault::kAuth, "the server refused the user name or password (401)");
    case 403:
      return Error(ServerFault::kAuth, "the server refused access (" + status + ")");
    default:
      return Error(ServerFault::kServer, "the server answered " + status);
  }
}

ServerError NotUnderstood() {
  return Error(ServerFault::kProtocol, "the server's answer is not a WebDAV multistatus");
}

// The members of a 207 answer; another status, or a body that is no
// multistatus, as the error it is.
ServerResult<Multistatus> MultistatusOf(const HttpResponse& answer) {
  if (answer.status != 207) {
    return platform::Fail(StatusError(answer));
  }
  std::optional<Multistatus> multistatus = ReadMultistatus(answer.body);
  if (!multistatus) {
    return platform::Fail(NotUnderstood());
  }
  return std::move(*multistatus);
}

class Dav final : public DavServer {
 public:
  Dav(platform::HttpClient& http, const std::string& url) : http_(http) {
    const size_t start = PathStart(url);
    origin_ = url.substr(0, start);
    const std::string path = url.substr(start);
    path_ = WithSlash(NormalHref(path.empty() ? "/" : path));
    if (path_.front() != '/') {
      path_.insert(path_.begin(), '/');
    }
    url_ = origin_ + path_;
  }

  ServerResult<void> Connect() override {
    if (connected_) {
      return {};
    }
    auto answer = Send({.method = "PROPFIND",
                        .url = url_,
                        .headers = {{"Depth", "0"}},
                        .body = R"(<?xml version="1.0" encoding="utf-8"?>
<d:propfind xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav">
 <d:prop><d:resourcetype/><d:supported-report-set/><card:supported-address-data/></d:prop>
</d:propfind>
)"});
    if (!answer.ok()) {
      return platform::Fail(answer.error());
    }
    if (answer->status == 404 || answer->status == 410) {
      return platform::Fail(Error(
          ServerFault::kServer,
          "the server has no collection at " + url_ + " (" + std::to_string(answer->status) + ")"));
    }
    const auto multistatus = MultistatusOf(*answer);
    if (!multistatus.ok()) {
      return platform::Fail(multistatus.error());
    }
    const Member* self = nullptr;
    for (const Member& m : multistatus->members) {
      if (WithSlash(m.href) == path_) {
        self = &m;
      }
    }
    if (self == nullptr && multistatus->members.size() == 1) {
      self = &multistatus->members.front();
    }
    if (self == nullptr || !self->address_book) {
      return platform::Fail(
          Error(ServerFault::kProtocol,
                url_ + " is not an address book (no CardDAV addressbook resource type)"));
    }
    sync_collection_ = self->sync_collection;
    vcard4_ = self->vcard4;
    connected_ = true;
    return {};
  }

  ServerResult<Listing> List(const std::string& since) override {
    if (auto c = Connect(); !c.ok()) {
      return platform::Fail(c.error());
    }
    if (!sync_collection_) {
      return ListByPropfind();
    }
    auto listing = SyncCollection(since);
    if (!listing.ok() && listing.error().fault == ServerFault::kProtocol && !since.empty() &&
        listing.error().text == kInvalidToken) {
      return SyncCollection("");
    }
    return listing;
  }

  ServerResult<std::vector<Card>> Fetch(const std::vector<std::string>& hrefs) override {
    if (auto c = Connect(); !c.ok()) {
      return platform::Fail(c.error());
    }
    std::vector<Card> cards;
    for (size_t first = 0; first < hrefs.size(); first += kBatch) {
      std::string body = R"(<?xml version="1.0" encoding="utf-8"?>
<card:addressbook-multiget xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav">
 <d:prop><d:getetag/><card:address-data/></d:prop>
)";
      for (size_t i = first; i < hrefs.size() && i < first + kBatch; ++i) {
        body += " <d:href>" + Escaped(NormalHref(hrefs[i])) + "</d:href>\n";
      }
      body += "</card:addressbook-multiget>\n";
      auto answer = Send(
          {.method = "REPORT", .url = url_, .headers = {{"Depth", "1"}}, .body = std::move(body)});
      if (!answer.ok()) {
        return platform::Fail(answer.error());
      }
      auto multistatus = MultistatusOf(*answer);
      if (!multistatus.ok()) {
        return platform::Fail(multistatus.error());
      }
      for (Member& m : multistatus->members) {
        if (m.found_data && (m.status == 0 || m.status / 100 == 2)) {
          cards.push_back({.href = std::move(m.href),
                           .etag = std::move(m.etag),
                           .body = std::move(m.address_data)});
        }
      }
    }
    return cards;
  }

  ServerResult<std::string> Put(const std::string& href, const std::string& body,
                                const std::optional<std::string>& if_match) override {
    if (auto c = Connect(); !c.ok()) {
      return platform::Fail(c.error());
    }
    const std::string path = NormalHref(href);
    HttpRequest request{.method = "PUT",
                        .url = origin_ + path,
                        .headers = {{"Content-Type", "text/vcard; charset=utf-8"}},
                        .body = body};
    if (if_match) {
      request.headers.push_back({"If-Match", *if_match});
    } else {
      request.headers.push_back({"If-None-Match", "*"});
    }
    auto answer = Send(request);
    if (!answer.ok()) {
      return platform::Fail(answer.error());
    }
    if (answer->status / 100 != 2) {
      return platform::Fail(StatusError(*answer));
    }
    if (std::string etag = answer->Header("ETag"); !etag.empty()) {
      return etag;
    }
    // No ETag in the answer (the server changed the card as it stored
    // it): ask for the one it has now.
    auto props = Send({.method = "PROPFIND",
                       .url = origin_ + path,
                       .headers = {{"Depth", "0"}},
                       .body = R"(<?xml version="1.0" encoding="utf-8"?>
<d:propfind xmlns:d="DAV:"><d:prop><d:getetag/></d:prop></d:propfind>
)"});
    if (props.ok() && props->status == 207) {
      if (const auto multistatus = ReadMultistatus(props->body)) {
        for (const Member& m : multistatus->members) {
          if (m.found_etag) {
            return m.etag;
          }
        }
      }
    }
    return std::string();
  }

  ServerResult<void> Delete(const std::string& href, const std::string& etag) override {
    if (auto c = Connect(); !c.ok()) {
      return platform::Fail(c.error());
    }
    auto answer = Send({.method = "DELETE",
                        .url = origin_ + NormalHref(href),
                        .headers = {{"If-Match", etag}},
                        .body = ""});
    if (!answer.ok()) {
      return platform::Fail(answer.error());
    }
    if (answer->status / 100 != 2) {
      return platform::Fail(StatusError(*answer));
    }
    return {};
  }

  std::string NewHref(const std::string& uid) const override {
    std::string name;
    for (char c : uid) {
      const auto b = static_cast<unsigned char>(c);
      if (std::isalnum(b) != 0 || c == '-' || c == '_' || c == '.') {
        name += c;
      } else {
        AppendEncoded(name, b);
      }
    }
    return NormalHref(path_ + name + ".vcf");
  }

  VcardVersion PreferredVersion() const override {
    return vcard4_ ? VcardVersion::k4 : VcardVersion::k3;
  }

 private:
  static constexpr std::string_view kInvalidToken = "the server no longer takes the sync token";

  ServerResult<HttpResponse> Send(const HttpRequest& request) {
    auto answer = http_.Send(request);
    if (!answer.ok()) {
      return platform::Fail(Error(ServerFault::kNetwork, answer.error().text));
    }
    return std::move(answer.value());
  }

  // Every vCard of the collection, from a PROPFIND of depth 1.
  ServerResult<Listing> ListByPropfind() {
    auto answer = Send({.method = "PROPFIND",
                        .url = url_,
                        .headers = {{"Depth", "1"}},
                        .body = R"(<?xml version="1.0" encoding="utf-8"?>
<d:propfind xmlns:d="DAV:">
 <d:prop><d:resourcetype/><d:getetag/><d:getcontenttype/></d:prop>
</d:propfind>
)"});
    if (!answer.ok()) {
      return platform::Fail(answer.error());
    }
    auto multistatus = MultistatusOf(*answer);
    if (!multistatus.ok()) {
      return platform::Fail(multistatus.error());
    }
    Listing listing;
    for (Member& m : multistatus->members) {
      if (WithSlash(m.href) == path_ || m.collection || !m.found_etag || !IsVcard(m) ||
          !m.href.starts_with(path_)) {
        continue;
      }
      listing.present.push_back({.href = std::move(m.href), .etag = std::move(m.etag)});
    }
    return listing;
  }

  ServerResult<Listing> SyncCollection(const std::string& since) {
    auto answer = Send({.method = "REPORT",
                        .url = url_,
                        .headers = {{"Depth", "0"}},
                        .body = R"(<?xml version="1.0" encoding="utf-8"?>
<d:sync-collection xmlns:d="DAV:">
 <d:sync-token>)" + Escaped(since) +
                                R"(</d:sync-token>
 <d:sync-level>1</d:sync-level>
 <d:prop><d:getetag/><d:getcontenttype/></d:prop>
</d:sync-collection>
)"});
    if (!answer.ok()) {
      return platform::Fail(answer.error());
    }
    if ((answer->status == 403 || answer->status == 409) &&
        answer->body.find("valid-sync-token") != std::string::npos) {
      return platform::Fail(Error(ServerFault::kProtocol, std::string(kInvalidToken)));
    }
    auto multistatus = MultistatusOf(*answer);
    if (!multistatus.ok()) {
      return platform::Fail(multistatus.error());
    }
    Listing listing;
    listing.complete = since.empty();
    listing.sync_token = multistatus->sync_token;
    for (Member& m : multistatus->members) {
      if (WithSlash(m.href) == path_ || !m.href.starts_with(path_)) {
        continue;
      }
      if (m.status == 404 || m.status == 410) {
        if (!listing.complete) {
          listing.removed.push_back(std::move(m.href));
        }
      } else if (!m.collection && m.found_etag && IsVcard(m)) {
        listing.present.push_back({.href = std::move(m.href), .etag = std::move(m.etag)});
      }
    }
    return listing;
  }

  platform::HttpClient& http_;
  std::string origin_;  // "https://host:port", "" when the URL had none
  std::string path_;    // the collection's path, normalised, with its final "/"
  std::string url_;
  bool connected_ = false;
  bool sync_collection_ = false;
  bool vcard4_ = false;
};

}  // namespace

std::string NormalHref(const std::string& href) {
  const std::string_view path = std::string_view(href).substr(PathStart(href));
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if (c == '%' && i + 2 < path.size() && cli::HexDigitValue(path[i + 1]) >= 0 &&
        cli::HexDigitValue(path[i + 2]) >= 0) {
      const auto decoded = static_cast<unsigned char>(cli::HexDigitValue(path[i + 1]) * 16 +
                                                      cli::HexDigitValue(path[i + 2]));
      i += 2;
      if (decoded == '/' || !PlainPathByte(decoded)) {
        AppendEncoded(out, decoded);
      } else {
        out += static_cast<char>(decoded);
      }
    } else if (PlainPathByte(c)) {
      out += static_cast<char>(c);
    } else {
      AppendEncoded(out, c);
    }
  }
  return out;
}

std::unique_ptr<DavServer> MakeDavServer(platform::HttpClient& http,
                                         const std::string& collection_url) {
  return std::make_unique<Dav>(http, collection_url);
}

}  // namespace torb::sync
