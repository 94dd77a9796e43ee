/*
 * Reads a PDF's structure in layers: Lexer cuts the text into tokens, ReadValue and ReadDict
 * gather tokens into values, and Reader turns values into integers and object numbers.
 * ReadWholePdf goes from the last "startxref" to the table, the trailer and the objects, then
 * checks the page tree. RenumberedRefs later uses the recorded positions to copy an object with
 * its references changed. Tokens and objects hold byte positions instead of text, so they have
 * meaning only together with the same `pdf`. A failure in any layer rejects the whole file.
 */
#include "preview/pdf_objects.h"

#include <algorithm>
#include <charconv>
#include <span>

namespace torb::preview {
namespace {

bool IsWhite(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

// Kinds go by spelling alone: "12" is kInteger, while "-12" and "1.5" are kOther. Whether an
// integer starts a reference is decided later, in ReadValue and RenumberedRefs.
enum class TokenKind {
  kInteger,  // digits alone: an object number, a count, an offset
  kName,
  kKeyword,  // letters alone: obj, R, stream, trailer, ...
  kString,
  kDictOpen,
  kDictClose,
  kArrayOpen,
  kArrayClose,
  kOther,  // any other number or word
};

// Positions count from the start of the lexer's text, not from where it began reading. A default
// token is empty, which ReadXref uses to stand for a missing one.
struct Token {
  TokenKind kind = TokenKind::kOther;
  size_t begin = 0;
  size_t end = 0;
};

// The tokens of a PDF from a place on; white space and comments between
// them are skipped. No token where the text ends or breaks off.
class Lexer {
 public:
  Lexer(std::string_view text, size_t at) : text_(text), at_(at) {}

  std::optional<Token> Next() {
    SkipBlanks();
    if (at_ >= text_.size()) {
      return std::nullopt;
    }
    const size_t begin = at_;
    const char c = text_[at_];
    // Takes the end from at_ at the moment of the call, so at_ has to be moved past the token
    // first.
    auto token = [&](TokenKind kind) { return Token{kind, begin, at_}; };
    switch (c) {
      case '(':
        return String() ? std::optional(token(TokenKind::kString)) : std::nullopt;
      case '<':
        if (Ahead(1) == '<') {
          at_ += 2;
          return token(TokenKind::kDictOpen);
        }
        // A single "<" opens a hexadecimal string, which runs to the next ">" and cannot nest.
        at_ = text_.find('>', at_);
        if (at_ == std::string_view::npos) {
          return std::nullopt;
        }
        ++at_;
        return token(TokenKind::kString);
      case '>':
        if (Ahead(1) != '>') {
          return std::nullopt;
        }
        at_ += 2;
        return token(TokenKind::kDictClose);
      case '[':
        ++at_;
        return token(TokenKind::kArrayOpen);
      case ']':
        ++at_;
        return token(TokenKind::kArrayClose);
      case '/':
        ++at_;
        SkipRegular();
        return token(TokenKind::kName);
      // These are stepped over by hand: SkipRegular stops at a delimiter without moving, and the
      // lexer would return the same place forever.
      case ')':
      case '{':
      case '}':
        ++at_;
        return token(TokenKind::kOther);
      default:
        break;
    }
    // Blanks, comments and delimiters are dealt with by now, so the word has at least one
    // character. An empty one would pass the all-digits test below.
    SkipRegular();
    const std::string_view word = text_.substr(begin, at_ - begin);
    if (std::all_of(word.begin(), word.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      return token(TokenKind::kInteger);
    }
    const bool letters = std::all_of(word.begin(), word.end(), [](char ch) {
      return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    });
    return token(letters ? TokenKind::kKeyword : TokenKind::kOther);
  }

  size_t at() const { return at_; }
  std::string_view Text(const Token& t) const { return text_.substr(t.begin, t.end - t.begin); }

 private:
  // Gives NUL past the end, which matches neither bracket it is compared with.
  char Ahead(size_t n) const { return at_ + n < text_.size() ? text_[at_ + n] : '\0'; }
  void SkipBlanks() {
    while (at_ < text_.size()) {
      if (IsWhite(text_[at_])) {
        ++at_;
      } else if (text_[at_] == '%') {
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') {
          ++at_;
        }
      } else {
        return;
      }
    }
  }
  void SkipRegular() {
    while (at_ < text_.size() && !IsWhite(text_[at_]) && !IsDelimiter(text_[at_])) {
      ++at_;
    }
  }
  // A literal string: brackets inside balanced, a backslash escaping the
  // character after it.
  bool String() {
    // The opening bracket is still unread and brings the depth to 1. For "(a(b)c)" the depth goes
    // 1, 2, 1, 0, and the string ends at the last bracket.
    int depth = 0;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      // Skipping the escaped character keeps "\)" from closing the string. A backslash at the very
      // end moves at_ beyond the text, which ends the loop and counts as a broken string.
      if (c == '\\') {
        ++at_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return true;
      }
    }
    return false;
  }

  std::string_view text_;
  size_t at_;
};

// The number has to fill the whole text: empty text, "12a" and values too large for 64 bits give
// nullopt. A minus sign is accepted, so the result can be negative.
std::optional<int64_t> IntegerOf(std::string_view text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// A value in a dictionary: its tokens, brackets and all.
struct Value {
  std::vector<Token> tokens;
};

// Reads one value: a reference (N G R), a dictionary or array whole, or one
// token.
std::optional<Value> ReadValue(Lexer& lexer) {
  Value value;
  const std::optional<Token> first = lexer.Next();
  if (!first) {
    return std::nullopt;
  }
  value.tokens.push_back(*first);
  if (first->kind == TokenKind::kDictOpen || first->kind == TokenKind::kArrayOpen) {
    // One depth serves both bracket kinds, without checking that they pair up: "<< /A [ 1 ] >>"
    // goes 1, 2, 1, 0.
    int depth = 1;
    while (depth > 0) {
      const std::optional<Token> t = lexer.Next();
      if (!t) {
        return std::nullopt;
      }
      value.tokens.push_back(*t);
      if (t->kind == TokenKind::kDictOpen || t->kind == TokenKind::kArrayOpen) {
        ++depth;
      } else if (t->kind == TokenKind::kDictClose || t->kind == TokenKind::kArrayClose) {
        --depth;
      }
    }
  } else if (first->kind == TokenKind::kInteger) {
    // Looks ahead with a copy, so the lexer moves on only when the "R" is there. In "/Size 12
    // /Root 1 0 R" the 12 is followed by a name and stays a single token, while "1 0 R" is taken
    // as three.
    Lexer ahead = lexer;
    const std::optional<Token> generation = ahead.Next();
    const std::optional<Token> r = ahead.Next();
    if (generation && r && generation->kind == TokenKind::kInteger &&
        r->kind == TokenKind::kKeyword && ahead.Text(*r) == "R") {
      value.tokens.push_back(*generation);
      value.tokens.push_back(*r);
      lexer = ahead;
    }
  }
  return value;
}

// The entries of the dictionary that begins at `at`.
using Dict = std::map<std::string, Value, std::less<>>;
// Blanks before "<<" are allowed, so a position just after "obj" or "trailer" will do. A value
// that is not a dictionary gives nullopt.
std::optional<Dict> ReadDict(std::string_view pdf, size_t at) {
  Lexer lexer(pdf, at);
  const std::optional<Token> open = lexer.Next();
  if (!open || open->kind != TokenKind::kDictOpen) {
    return std::nullopt;
  }
  Dict dict;
  for (;;) {
    const std::optional<Token> key = lexer.Next();
    if (!key) {
      return std::nullopt;
    }
    if (key->kind == TokenKind::kDictClose) {
      return dict;
    }
    if (key->kind != TokenKind::kName) {
      return std::nullopt;
    }
    std::optional<Value> value = ReadValue(lexer);
    if (!value) {
      return std::nullopt;
    }
    // Keys keep their slash, as in "/Size", and a repeated key takes its last value.
    dict[std::string(lexer.Text(*key))] = std::move(*value);
  }
}

// Interprets tokens by looking their text up in `pdf`, which has to be the text the lexer read
// them from.
class Reader {
 public:
  explicit Reader(std::string_view pdf) : pdf_(pdf) {}
  std::string_view Text(const Token& t) const { return pdf_.substr(t.begin, t.end - t.begin); }

  // A reference has three tokens and is refused here, so callers that allow one try Ref as well.
  std::optional<int64_t> Integer(const Value& v) const {
    if (v.tokens.size() != 1 || v.tokens[0].kind != TokenKind::kInteger) {
      return std::nullopt;
    }
    return IntegerOf(Text(v.tokens[0]));
  }
  // The object a reference value names (generation 0 only).
  std::optional<int> Ref(std::span<const Token> t) const {
    if (t.size() != 3 || t[0].kind != TokenKind::kInteger || Text(t[1]) != "0" ||
        Text(t[2]) != "R") {
      return std::nullopt;
    }
    const auto n = IntegerOf(Text(t[0]));
    // Zero is refused because it names no usable object and stands for "none" in WholePdf; the
    // upper limit keeps the number well within an int.
    if (!n || *n <= 0 || *n > 10'000'000) {
      return std::nullopt;
    }
    return static_cast<int>(*n);
  }
  std::optional<int> Ref(const Value& v) const { return Ref(std::span<const Token>(v.tokens)); }
  // The objects an array of references names.
  std::optional<std::vector<int>> Refs(const Value& v) const {
    const std::vector<Token>& t = v.tokens;
    // Without its brackets the array has to divide into threes. "[ 4 0 R 7 0 R ]" has eight
    // tokens, so references start at indexes 1 and 4; "[ ]" gives an empty list.
    if (t.size() < 2 || t.front().kind != TokenKind::kArrayOpen ||
        t.back().kind != TokenKind::kArrayClose || (t.size() - 2) % 3 != 0) {
      return std::nullopt;
    }
    std::vector<int> refs;
    for (size_t i = 1; i + 1 < t.size(); i += 3) {
      const auto ref = Ref(std::span<const Token>(t).subspan(i, 3));
      if (!ref) {
        return std::nullopt;
      }
      refs.push_back(*ref);
    }
    return refs;
  }

 private:
  std::string_view pdf_;
};

// Reads the table at `at` up to "trailer" and returns the offsets of the objects in use.
std::optional<std::map<int, int64_t>> ReadXref(std::string_view pdf, size_t at) {
  Lexer lexer(pdf, at);
  // At the end of the text this gives an empty token, which is neither an expected word nor a
  // number, so a table cut short fails the same tests as a malformed one.
  auto next = [&lexer]() { return lexer.Next().value_or(Token{}); };
  if (lexer.Text(next()) != "xref") {
    return std::nullopt;
  }
  std::map<int, int64_t> offsets;
  for (;;) {
    const Token t = next();
    if (lexer.Text(t) == "trailer") {
      return offsets;
    }
    // A subsection starts with its first object number and its count: after "3 2" come the entries
    // of objects 3 and 4.
    const auto first = IntegerOf(lexer.Text(t));
    const auto count = IntegerOf(lexer.Text(next()));
    if (!first || !count || *first < 0 || *count < 0 || *first + *count > 10'000'000) {
      return std::nullopt;
    }
    for (int64_t i = 0; i < *count; ++i) {
      const auto offset = IntegerOf(lexer.Text(next()));
      const auto generation = IntegerOf(lexer.Text(next()));
      const std::string_view use = lexer.Text(next());
      if (!offset || !generation || (use != "n" && use != "f")) {
        return std::nullopt;
      }
      // Free entries are read to keep in step but not recorded, so a reference to one later finds
      // no object. An object in use with a generation other than 0 rejects the file, since
      // references are read as "N 0 R".
      if (use == "n") {
        if (*generation != 0 || *offset < 0 || static_cast<size_t>(*offset) >= pdf.size()) {
          return std::nullopt;
        }
        offsets[static_cast<int>(*first + i)] = *offset;
      }
    }
  }
}

// The object `number` at `offset`, up to its stream or its end.
std::optional<PdfObject> ReadObjectStart(std::string_view pdf, int number, int64_t offset) {
  Lexer lexer(pdf, static_cast<size_t>(offset));
  const std::optional<Token> n = lexer.Next();
  const std::optional<Token> generation = lexer.Next();
  const std::optional<Token> obj = lexer.Next();
  // The header has to repeat the number the table gave, which catches an offset that points
  // elsewhere.
  if (!n || !generation || !obj || IntegerOf(lexer.Text(*n)) != number ||
      lexer.Text(*generation) != "0" || lexer.Text(*obj) != "obj") {
    return std::nullopt;
  }
  PdfObject object;
  object.value_begin = lexer.at();
  for (;;) {
    const std::optional<Token> t = lexer.Next();
    if (!t) {
      return std::nullopt;
    }
    // Going token by token keeps an "endobj" inside a string or comment from ending the object.
    if (t->kind == TokenKind::kKeyword &&
        (lexer.Text(*t) == "endobj" || lexer.Text(*t) == "stream")) {
      object.value_end = t->begin;
      object.stream = lexer.Text(*t) == "stream";
      // For a stream this is a provisional value, just after "stream"; FinishStream starts from it
      // and moves it to the real end.
      object.body_end = lexer.at();
      return object;
    }
  }
}

// Finds where a stream object ends: after its /Length bytes, "endstream".
bool FinishStream(std::string_view pdf, const WholePdf& parsed, PdfObject& object) {
  const Reader reader(pdf);
  const std::optional<Dict> dict = ReadDict(pdf, object.value_begin);
  if (!dict || !dict->contains("/Length")) {
    return false;
  }
  const Value& length_value = dict->at("/Length");
  std::optional<int64_t> length = reader.Integer(length_value);
  // The length may be an object of its own, which is looked up in parsed.objects; that map has to
  // be filled before this runs.
  if (const auto ref = reader.Ref(length_value)) {
    const auto it = parsed.objects.find(*ref);
    if (it == parsed.objects.end()) {
      return false;
    }
    Lexer lexer(pdf, it->second.value_begin);
    const std::optional<Token> t = lexer.Next();
    length = t ? IntegerOf(lexer.Text(*t)) : std::nullopt;
  }
  size_t data = object.body_end;  // just after "stream"
  // The data begins after a line feed, with or without a carriage return before it. A carriage
  // return alone is refused.
  if (data < pdf.size() && pdf[data] == '\r') {
    ++data;
  }
  // The place is tested before the subtraction, which would otherwise wrap around. With the line
  // feed at 200 in a file of 1000 bytes, a length up to 799 passes.
  if (data >= pdf.size() || pdf[data] != '\n' || !length || *length < 0 ||
      static_cast<uint64_t>(*length) > pdf.size() - data - 1) {
    return false;
  }
  // Jumps over the data by its length, so bytes in it that happen to spell "endstream" do no harm.
  Lexer lexer(pdf, data + 1 + static_cast<size_t>(*length));
  const std::optional<Token> endstream = lexer.Next();
  const std::optional<Token> endobj = lexer.Next();
  if (!endstream || !endobj || lexer.Text(*endstream) != "endstream" ||
      lexer.Text(*endobj) != "endobj") {
    return false;
  }
  object.body_end = endobj->begin;
  return true;
}

std::optional<WholePdf> Parse(std::string_view pdf) {
  // Searches from the back, because the last "startxref" is the one that counts.
  const size_t startxref = pdf.rfind("startxref");
  if (startxref == std::string_view::npos) {
    return std::nullopt;
  }
  Lexer tail(pdf, startxref + 9);
  const std::optional<Token> at = tail.Next();
  const auto xref = at ? IntegerOf(tail.Text(*at)) : std::nullopt;
  if (!xref || *xref < 0 || static_cast<size_t>(*xref) >= pdf.size()) {
    return std::nullopt;
  }
  WholePdf parsed;
  parsed.xref = *xref;
  const auto offsets = ReadXref(pdf, static_cast<size_t>(*xref));
  if (!offsets) {
    return std::nullopt;
  }
  // The trailer follows the table.
  const size_t trailer = pdf.find("trailer", static_cast<size_t>(*xref));
  // The 7 steps over the word "trailer" itself, as the 9 above does for "startxref".
  const std::optional<Dict> dict =
      trailer == std::string_view::npos ? std::nullopt : ReadDict(pdf, trailer + 7);
  const Reader reader(pdf);
  // /Prev and /XRefStm point to further tables, whose objects would be missed here. A file that
  // PdfPagesAppended has extended carries /Prev and is therefore refused.
  if (!dict || dict->contains("/Prev") || dict->contains("/XRefStm") || !dict->contains("/Size") ||
      !dict->contains("/Root")) {
    return std::nullopt;
  }
  const auto size = reader.Integer(dict->at("/Size"));
  const auto catalog = reader.Ref(dict->at("/Root"));
  if (!size || *size <= 0 || *size > 10'000'000 || !catalog) {
    return std::nullopt;
  }
  parsed.size = static_cast<int>(*size);
  parsed.catalog = *catalog;
  if (dict->contains("/Info")) {
    const auto info = reader.Ref(dict->at("/Info"));
    if (!info) {
      return std::nullopt;
    }
    parsed.info = *info;
  }
  for (const auto& [number, offset] : *offsets) {
    std::optional<PdfObject> object = ReadObjectStart(pdf, number, offset);
    // Numbers have to stay below /Size, which lets PdfTail take /Size as the first number free for
    // new objects.
    if (!object || number >= parsed.size) {
      return std::nullopt;
    }
    parsed.objects[number] = *object;
  }
  // Streams are finished in a second pass, since a /Length may refer to an object with a higher
  // number than the stream.
  for (auto& [number, object] : parsed.objects) {
    if (object.stream && !FinishStream(pdf, parsed, object)) {
      return std::nullopt;
    }
  }
  if (!parsed.objects.contains(parsed.catalog)) {
    return std::nullopt;
  }
  return parsed;
}

// Gives nullopt both for a number without an object and for an object whose value is not a
// dictionary.
std::optional<Dict> DictOf(std::string_view pdf, const WholePdf& parsed, int number) {
  const auto it = parsed.objects.find(number);
  if (it == parsed.objects.end()) {
    return std::nullopt;
  }
  return ReadDict(pdf, it->second.value_begin);
}

// `key` and `name` include the slash, and the whole name is compared, so "/Page" does not match
// "/Pages".
bool IsName(const Reader& reader, const Dict& dict, std::string_view key, std::string_view name) {
  const auto it = dict.find(key);
  return it != dict.end() && it->second.tokens.size() == 1 &&
         reader.Text(it->second.tokens[0]) == name;
}

// Finds the page tree: its root, with pages alone under it.
bool ReadPageTree(std::string_view pdf, WholePdf& parsed) {
  const Reader reader(pdf);
  const std::optional<Dict> catalog = DictOf(pdf, parsed, parsed.catalog);
  if (!catalog || !catalog->contains("/Pages")) {
    return false;
  }
  const auto root_ref = reader.Ref(catalog->at("/Pages"));
  const std::optional<Dict> root = root_ref ? DictOf(pdf, parsed, *root_ref) : std::nullopt;
  if (!root || !IsName(reader, *root, "/Type", "/Pages") || !root->contains("/Kids") ||
      !root->contains("/Count")) {
    return false;
  }
  parsed.page_root = *root_ref;
  const auto kids = reader.Refs(root->at("/Kids"));
  // /Count counts pages and /Kids holds direct children, so the two agree when the children are
  // the pages themselves. An empty tree is refused.
  if (!kids || kids->empty() ||
      reader.Integer(root->at("/Count")) != static_cast<int64_t>(kids->size())) {
    return false;
  }
  // Each child has to exist, be a page and name this root as its parent, so the numbers in
  // parsed.pages can be looked up in parsed.objects.
  for (int kid : *kids) {
    const std::optional<Dict> page = DictOf(pdf, parsed, kid);
    if (!page || !IsName(reader, *page, "/Type", "/Page") || !page->contains("/Parent") ||
        reader.Ref(page->at("/Parent")) != parsed.page_root) {
      return false;
    }
  }
  parsed.pages = *kids;
  return true;
}

}  // namespace

std::optional<WholePdf> ReadWholePdf(std::string_view pdf) {
  std::optional<WholePdf> parsed = Parse(pdf);
  if (!parsed || !ReadPageTree(pdf, *parsed)) {
    return std::nullopt;
  }
  return parsed;
}

std::optional<std::string> RenumberedRefs(std::string_view pdf, size_t begin, size_t end,
                                          const std::map<int, int>& renumber) {
  const Reader reader(pdf);
  std::string out;
  // Cuts the text at `end` but not at `begin`, so that token positions remain positions in `pdf`.
  Lexer lexer(pdf.substr(0, end), begin);
  size_t copied = begin;
  std::vector<Token> last;  // the last three tokens
  while (const std::optional<Token> t = lexer.Next()) {
    last.push_back(*t);
    // Keeps a window of three tokens, so a plain number before a reference does no harm: in "[ 1 5
    // 0 R ]" the window moves from "1 5 0" to "5 0 R".
    if (last.size() > 3) {
      last.erase(last.begin());
    }
    if (last.size() == 3 && last[2].kind == TokenKind::kKeyword && reader.Text(last[2]) == "R" &&
        last[0].kind == TokenKind::kInteger && last[1].kind == TokenKind::kInteger) {
      // A reference with a generation other than 0 gives no number here and fails like one that is
      // missing from the map.
      const auto ref = reader.Ref(last);
      const auto it = ref ? renumber.find(*ref) : renumber.end();
      if (it == renumber.end()) {
        return std::nullopt;
      }
      // Copies what lies between two references byte for byte. With 3 renumbered to 21, "/Parent 3
      // 0 R" becomes "/Parent 21 0 R", and `copied` moves past the old "R".
      out.append(pdf.substr(copied, last[0].begin - copied));
      out += std::to_string(it->second) + " 0 R";
      copied = last[2].end;
      last.clear();
    }
  }
  // The rest after the last reference, or the whole range when there was none.
  out.append(pdf.substr(copied, end - copied));
  return out;
}

}  // namespace torb::preview
