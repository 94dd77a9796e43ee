/*
 * Answers questions about characters through ICU functions looked up at run time, so that the
 * program starts without mapping ICU. The public functions at the end go through Loaded(), which
 * opens both libraries once and keeps the function pointers for the life of the program. Text
 * crosses to ICU as UTF-16 and comes back as UTF-32, by way of Utf16 and Utf32. A failed load,
 * lookup or conversion is never reported: the caller gets its text back unchanged, or a fallback
 * category or script.
 */
#include "platform/codepage/unicode_rules.h"

// Has to stand before the ICU headers. It leaves only their C interface, whose functions can be
// found by name in a library.
#define U_SHOW_CPLUSPLUS_API 0
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/utrans.h>
#include <unicode/uvernum.h>

#include <memory>
#include <vector>

#include "platform/system/shared_module.h"

// The name an ICU function is exported by ("unorm2_normalize_72"): the
// headers rename every function after the version they belong to.
#define TORB_ICU_NAME_OF(f) #f
// The extra step is needed because # does not expand its argument: this macro first lets the
// header's renaming turn u_charType into the versioned name, then passes that on to be quoted.
// Used directly, TORB_ICU_NAME_OF would give the bare name.
#define TORB_ICU_NAME(f) TORB_ICU_NAME_OF(f)

namespace torb::platform::unicode {
namespace {

// The ICU functions used, found in the libraries of the version whose
// headers the program was built with.
struct Icu {
  // The pointers below lead into these two libraries, so the modules must live as long as the
  // struct.
  std::unique_ptr<SharedModule> common;  // libicuuc: properties, normalization
  std::unique_ptr<SharedModule> i18n;    // libicui18n: transforms
  // decltype only reads the type from the header and calls nothing, so no reference to ICU is left
  // for the linker.
  decltype(&u_charType) char_type = nullptr;
  decltype(&uscript_getScript) script = nullptr;
  decltype(&unorm2_getNFCInstance) nfc_instance = nullptr;
  decltype(&unorm2_getNFKDInstance) nfkd_instance = nullptr;
  decltype(&unorm2_normalize) normalize = nullptr;
  decltype(&utrans_openU) open_transform = nullptr;
  decltype(&utrans_transUChars) transform = nullptr;
  // Both normalizers are singletons owned by ICU and must not be closed.
  const UNormalizer2* nfc = nullptr;
  const UNormalizer2* nfkd = nullptr;
};

// F is deduced from the field, so the symbol is cast to exactly the type the header declares.
template <typename F>
bool Find(const SharedModule& module, const char* name, F& f) {
  f = reinterpret_cast<F>(module.Symbol(name));
  return f != nullptr;
}

// ICU, loaded on first use; nullptr when it cannot be.
const Icu* Loaded() {
  // The initializer of a static runs once, even with several threads. A failure is kept too: after
  // a nullptr no later call tries again.
  static const std::unique_ptr<Icu> icu = []() -> std::unique_ptr<Icu> {
    const std::string version = std::to_string(U_ICU_VERSION_MAJOR_NUM);
    auto common = SharedModule::Open({"libicuuc.so." + version});
    auto i18n = SharedModule::Open({"libicui18n.so." + version});
    if (common.module == nullptr || i18n.module == nullptr) {
      return nullptr;
    }
    auto loaded = std::make_unique<Icu>();
    const SharedModule& uc = *common.module;
    const SharedModule& in = *i18n.module;
    const bool found = Find(uc, TORB_ICU_NAME(u_charType), loaded->char_type) &&
                       Find(uc, TORB_ICU_NAME(uscript_getScript), loaded->script) &&
                       Find(uc, TORB_ICU_NAME(unorm2_getNFCInstance), loaded->nfc_instance) &&
                       Find(uc, TORB_ICU_NAME(unorm2_getNFKDInstance), loaded->nfkd_instance) &&
                       Find(uc, TORB_ICU_NAME(unorm2_normalize), loaded->normalize) &&
                       Find(in, TORB_ICU_NAME(utrans_openU), loaded->open_transform) &&
                       Find(in, TORB_ICU_NAME(utrans_transUChars), loaded->transform);
    if (!found) {
      return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    // An ICU function does nothing when status already holds a failure, so one check after both
    // calls is enough.
    loaded->nfc = loaded->nfc_instance(&status);
    loaded->nfkd = loaded->nfkd_instance(&status);
    if (U_FAILURE(status)) {
      return nullptr;
    }
    // Handing the modules over keeps them loaded after the local variables are gone; on the early
    // returns above nothing is kept.
    loaded->common = std::move(common.module);
    loaded->i18n = std::move(i18n.module);
    return loaded;
  }();
  return icu.get();
}

// Leaves out the surrogates D800 to DFFF and everything above 10FFFF, and with that kNoCodePoint.
bool IsScalar(char32_t cp) { return cp < 0xD800 || (cp >= 0xE000 && cp <= 0x10FFFF); }

// Code points from 0x10000 become a surrogate pair: 1F600 less 10000 is F600, whose upper bits 3D
// give D83D and whose low ten bits 200 give DE00. A value that is no scalar becomes U+FFFD, so
// callers who want it back unchanged must test it first.
std::u16string Utf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (!IsScalar(cp)) {
      cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// The reverse of Utf16: D83D DE00 gives 1F600 again. A surrogate without its partner passes
// through as it is.
std::u32string Utf32(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out += cp;
  }
  return out;
}

// The text in the form `form` gives; the text itself when ICU fails.
std::u32string Normalized(const Icu& icu, const UNormalizer2* form, std::u32string_view text) {
  const std::u16string in = Utf16(text);
  std::u16string out(in.size() * 4 + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = icu.normalize(form, in.data(), static_cast<int32_t>(in.size()),
                                         out.data(), static_cast<int32_t>(out.size()), &status);
    // On overflow ICU returns the length it needs, so the second attempt has room. A second
    // overflow counts as a failure and ends the loop.
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.assign(static_cast<size_t>(length) + 1, u'\0');
      continue;
    }
    if (U_FAILURE(status)) {
      break;
    }
    out.resize(static_cast<size_t>(length));
    return Utf32(out);
  }
  return std::u32string(text);
}

// A transform by its ICU id, opened once; nullptr when ICU has none.
class Transform {
 public:
  // When opening fails, transform_ stays null and Apply returns its text unchanged.
  explicit Transform(std::u16string_view id) {
    if (const Icu* icu = Loaded()) {
      UErrorCode status = U_ZERO_ERROR;
      UTransliterator* opened = icu->open_transform(id.data(), static_cast<int32_t>(id.size()),
                                                    UTRANS_FORWARD, nullptr, 0, nullptr, &status);
      if (U_SUCCESS(status)) {
        transform_ = opened;
      }
    }
  }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  // Kept open for the life of the program, as ICU's own caches are.
  ~Transform() = default;

  // The text transformed; the text itself when the transform cannot be had.
  std::u32string Apply(std::u32string_view text) const {
    const Icu* icu = Loaded();
    if (transform_ == nullptr || icu == nullptr) {
      return std::u32string(text);
    }
    const std::u16string in = Utf16(text);
    std::u16string buffer(in.size() * 8 + 16, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
      // ICU transforms in place, so each attempt must start from a fresh copy of the input.
      std::copy(in.begin(), in.end(), buffer.begin());
      auto length = static_cast<int32_t>(in.size());
      int32_t limit = length;
      UErrorCode status = U_ZERO_ERROR;
      icu->transform(transform_, buffer.data(), &length, static_cast<int32_t>(buffer.size()), 0,
                     &limit, &status);
      if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
        // Adding in.size() makes sure that the input fits again at the next copy, even if the
        // result is shorter than it.
        buffer.assign(static_cast<size_t>(length) + in.size() + 1, u'\0');
        continue;
      }
      if (U_FAILURE(status) || length < 0 || static_cast<size_t>(length) > buffer.size()) {
        break;
      }
      buffer.resize(static_cast<size_t>(length));
      return Utf32(buffer);
    }
    return std::u32string(text);
  }

 private:
  UTransliterator* transform_ = nullptr;
};

}  // namespace

std::u32string Composed(std::u32string_view text) {
  const Icu* icu = Loaded();
  return icu == nullptr ? std::u32string(text) : Normalized(*icu, icu->nfc, text);
}

std::u32string Decomposed(char32_t code_point) {
  const Icu* icu = Loaded();
  const std::u32string one(1, code_point);
  // A value that is no scalar is returned before Utf16 could turn it into U+FFFD.
  return icu == nullptr || !IsScalar(code_point) ? one : Normalized(*icu, icu->nfkd, one);
}

// CloseText compares the result with its input to learn that the transform has nothing, so
// failures must give the character itself.
std::u32string LatinAscii(char32_t code_point) {
  static const Transform latin_ascii(u"Latin-ASCII");
  const std::u32string one(1, code_point);
  return IsScalar(code_point) ? latin_ascii.Apply(one) : one;
}

// The language is judged by `text`, since a single word often lacks the telling letters: one ї
// anywhere makes every Cyrillic word Ukrainian. Each transform is opened only when its branch is
// first reached.
std::u32string LatinOfGreekOrCyrillic(std::u32string_view word, std::u32string_view text) {
  auto holds = [&](std::u32string_view letters) {
    return text.find_first_of(letters) != std::u32string_view::npos;
  };
  bool greek = false;
  for (char32_t cp : word) {
    greek = greek || ScriptOf(cp) == Script::kGreek;
  }
  if (greek) {
    static const Transform ungegn(u"Greek-Latin/UNGEGN");
    return ungegn.Apply(word);
  }
  // Tested before Ukrainian because Belarusian also writes і, which would otherwise decide for
  // Ukrainian.
  if (holds(U"Ўў")) {
    static const Transform belarusian(u"Belarusian-Latin/BGN; Cyrillic-Latin");
    return belarusian.Apply(word);
  }
  if (holds(U"ЄєІіЇїҐґ")) {
    static const Transform ukrainian(u"Ukrainian-Latin/BGN; Cyrillic-Latin");
    return ukrainian.Apply(word);
  }
  // Tested before Serbian because Macedonian shares ј, љ, њ and џ with it.
  if (holds(U"ЃѓЌќЅѕ")) {
    static const Transform macedonian(u"Macedonian-Latin/BGN; Cyrillic-Latin");
    return macedonian.Apply(word);
  }
  if (holds(U"ЂђЋћЈјЉљЊњЏџ")) {
    static const Transform serbian(u"Serbian-Latin/BGN; Cyrillic-Latin");
    return serbian.Apply(word);
  }
  static const Transform russian(u"Russian-Latin/BGN; Cyrillic-Latin");
  return russian.Apply(word);
}

Category CategoryOf(char32_t code_point) {
  const Icu* icu = Loaded();
  if (icu == nullptr) {
    return code_point < 0x80 ? Category::kOther : Category::kLetter;
  }
  // Mapping::Character can ask about kNoCodePoint, which the cast to the signed UChar32 below
  // would make negative.
  if (!IsScalar(code_point)) {
    return Category::kOther;
  }
  switch (icu->char_type(static_cast<UChar32>(code_point))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
      return Category::kLetter;
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
      return Category::kMark;
    case U_FORMAT_CHAR:
      return Category::kFormat;
    case U_SPACE_SEPARATOR:
      return Category::kSpace;
    default:
      return Category::kOther;
  }
}

// With kOther for every character when ICU is absent, Cp437Closest forms no words and maps
// character by character. kNoCodePoint gives kOther as well, and so ends a word.
Script ScriptOf(char32_t code_point) {
  const Icu* icu = Loaded();
  if (icu == nullptr || !IsScalar(code_point)) {
    return Script::kOther;
  }
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = icu->script(static_cast<UChar32>(code_point), &status);
  if (U_FAILURE(status)) {
    return Script::kOther;
  }
  switch (script) {
    case USCRIPT_GREEK:
      return Script::kGreek;
    case USCRIPT_CYRILLIC:
      return Script::kCyrillic;
    case USCRIPT_INHERITED:
      return Script::kInherited;
    default:
      return Script::kOther;
  }
}

}  // namespace torb::platform::unicode
