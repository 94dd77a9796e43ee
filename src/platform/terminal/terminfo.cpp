#include "platform/terminal/terminfo.h"

#include <term.h>
#include <unistd.h>

#include <cstring>

#include "platform/keyboard/key_sequences.h"

namespace torb::platform {
namespace {

// A string capability of the description, or null when it has none (or
// when the name is no string capability).
const char* StringCapability(const char* name) {
  const char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): tigetstr's "no such capability"
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

std::string WithoutPadding(const char* capability) {
  std::string out;
  for (const char* p = capability; p != nullptr && *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      if (const char* end = std::strchr(p, '>')) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

// A capability with one number, or an empty function when there is none.
// The screen writer calls these for every cell it weighs: the capability
// is looked up once.
std::function<std::string(int)> WithNumber(const char* name) {
  const char* capability = StringCapability(name);
  if (capability == nullptr) {
    return {};
  }
  return [capability](int n) { return WithoutPadding(tiparm(capability, n)); };
}

}  // namespace

DescriptionLoad LoadDescription() {
  int error = 0;
  // With somewhere to report an error, setupterm prints nothing itself.
  if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) {  // 0: OK
    return DescriptionLoad::kUnknown;
  }
  return StringCapability("cup") == nullptr ? DescriptionLoad::kCannotPlaceCursor
                                            : DescriptionLoad::kLoaded;
}

std::string ControlString(const char* name) { return WithoutPadding(StringCapability(name)); }

std::string ControlString(const char* name, int p1) {
  const char* capability = StringCapability(name);
  return capability == nullptr ? std::string() : WithoutPadding(tiparm(capability, p1));
}

std::string ControlString(const char* name, int p1, int p2) {
  const char* capability = StringCapability(name);
  return capability == nullptr ? std::string() : WithoutPadding(tiparm(capability, p1, p2));
}

int DescriptionNumber(const char* name) {
  const int value = tigetnum(name);
  return value < 0 ? -1 : value;  // -1 absent, -2 no number capability
}

TerminalStrings DrawingStrings() {
  TerminalStrings t;
  const char* cup = StringCapability("cup");  // there is one: checked on loading
  t.move = [cup](int row, int column) { return WithoutPadding(tiparm(cup, row, column)); };
  t.foreground = WithNumber("setaf");
  t.background = WithNumber("setab");
  t.erase_blanks = WithNumber("ech");
  t.forward = WithNumber("cuf");
  t.clear = ControlString("clear");
  t.clear_eol = ControlString("el");
  t.plain = ControlString("sgr0");
  t.bold = ControlString("bold");
  t.blink = ControlString("blink");
  t.reverse = ControlString("rev");
  t.erase_keeps_background = tigetflag("bce") > 0;
  return t;
}

std::map<std::string, NamedKey, std::less<>> DescriptionKeySequences() {
  return TerminalKeySequences(StringCapability);
}

bool WithDescription(const std::string& name, const std::function<void()>& use) {
  TERMINAL* const own = cur_term;
  int error = 0;
  const bool loaded = setupterm(name.c_str(), STDOUT_FILENO, &error) == 0;  // 0: OK
  if (loaded) {
    use();
  }
  if (cur_term != own) {
    del_curterm(set_curterm(own));
  }
  return loaded;
}

bool DescriptionSetsColors() {
  return StringCapability("setaf") != nullptr && StringCapability("setab") != nullptr;
}

}  // namespace torb::platform
