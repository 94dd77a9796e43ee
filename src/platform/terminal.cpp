// The real console: page 0 of video memory drawn on an ncursesw screen,
// keys read byte by byte and put together into key texts (key_assembly.h).
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/key_assembly.h"
#include "platform/key.h"
#include "platform/key_charset.h"
#include "platform/key_decode.h"
#include "platform/screen_writer.h"
#include "platform/terminal_draw.h"

namespace torb::platform {
namespace {

constexpr int kPage0Bytes = kRows * kColumns * 2;
// How long one blocking read waits before the wait loop looks again.
constexpr int kWaitSliceMs = 1000;
// Key codes of our own for the sequences defined with define_key; well
// clear of the codes curses hands out itself.
constexpr int kFirstOwnKeyCode = 0x7000;

// The one terminal session of the process. The signal handlers, the exit
// hook and the terminate handler reach it only through RestoreTerminal(),
// which these values serve. RestoreTerminal is a free function because a
// signal handler must reach it; nothing else in the program is global.
std::atomic<bool> g_session_active{false};
std::atomic<bool> g_cursor_style_set{false};  // Se is owed at the end
std::terminate_handler g_previous_terminate = nullptr;

// Writes bytes past curses; safe in a signal handler.
void WriteToTerminal(const char* bytes, size_t left) {
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, left);
    if (n <= 0) {
      return;
    }
    bytes += n;
    left -= static_cast<size_t>(n);
  }
}

void WriteToTerminal(const char* sequence) { WriteToTerminal(sequence, std::strlen(sequence)); }

// A terminfo string capability, or null when the terminal has none.
const char* StringCapability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// A capability as bytes to send: without its padding ("$<5>", a delay for
// slow terminals of old that a terminal emulator has no use for).
std::string Expanded(const char* capability) {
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

std::string Capability(const char* name) { return Expanded(StringCapability(name)); }

// A capability with one number, or an empty function when there is none.
std::function<std::string(int)> WithNumber(const char* name) {
  const char* capability = StringCapability(name);
  if (capability == nullptr) {
    return {};
  }
  return [capability](int n) { return Expanded(tiparm(capability, n)); };
}

// The control strings the screen writer draws with, from the description of
// the terminal in use.
TerminalStrings TerminalStringsOfDescription() {
  TerminalStrings t;
  const char* cup = StringCapability("cup");  // there is one: checked at start
  t.move = [cup](int row, int column) { return Expanded(tiparm(cup, row, column)); };
  t.foreground = WithNumber("setaf");
  t.background = WithNumber("setab");
  t.erase_blanks = WithNumber("ech");
  t.forward = WithNumber("cuf");
  t.clear = Capability("clear");
  t.clear_eol = Capability("el");
  t.plain = Capability("sgr0");
  t.bold = Capability("bold");
  t.blink = Capability("blink");
  t.reverse = Capability("rev");
  t.erase_keeps_background = tigetflag("bce") > 0;
  return t;
}

extern "C" void RestoreOnSignal(int sig) {
  RestoreTerminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered once the handler returns: the usual death
}

void RestoreAtExit() { RestoreTerminal(); }

[[noreturn]] void RestoreOnTerminate() {
  RestoreTerminal();
  if (g_previous_terminate != nullptr) {
    g_previous_terminate();
  }
  std::abort();
}

void InstallRestoreHooks() {
  static bool installed = false;  // hooks stay for the life of the process
  if (installed) {
    return;
  }
  installed = true;
  std::atexit(RestoreAtExit);
  g_previous_terminate = std::set_terminate(RestoreOnTerminate);
  // The ending signals, and those of a crash (a failed assert aborts), so
  // that even then the shell gets its terminal back before the default
  // action (a core dump, where enabled) runs.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction action {};
    action.sa_handler = RestoreOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

// The locale the user named: the first of LC_ALL, LC_CTYPE and LANG set.
std::string UserLocaleName() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') {
      return value;
    }
  }
  return {};
}

// Wide glyphs need a UTF-8 character type; with none configured, take
// C.UTF-8. Only the character type comes from the environment: numbers,
// dates and sorting stay those of the C locale, so that a decimal comma
// never finds its way into a printer command. Returns the character set
// the keys come in, which is the user's even where the glyphs go out in
// UTF-8.
std::string SetUpLocale() {
  const bool loaded = std::setlocale(LC_CTYPE, "") != nullptr;
  const char* codeset = loaded ? nl_langinfo(CODESET) : nullptr;
  const std::string keys = KeyCharsetName(UserLocaleName(), codeset != nullptr ? codeset : "");
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  return keys;
}

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

ColorDepth SetUpColors() {
  if (NoColorRequested() || !has_colors() || start_color() != OK || COLORS < 8 ||
      COLOR_PAIRS < 64) {
    return ColorDepth::kNone;
  }
  // Black is the terminal's own background, as for the screen writer.
  use_default_colors();
  const ColorDepth depth =
      COLORS >= 16 && COLOR_PAIRS >= 128 ? ColorDepth::kSixteen : ColorDepth::kEight;
  const int fg_count = depth == ColorDepth::kSixteen ? 16 : 8;
  for (int fg = 0; fg < fg_count; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const int pair = ColorPairNumber(fg, bg);
      if (pair != 0) {
        init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
      }
    }
  }
  return depth;
}

class Terminal final : public Console {
 public:
  Terminal(SCREEN* screen, ColorDepth depth, const std::string& key_charset)
      : screen_(screen),
        depth_(depth),
        assembly_(
            [](int timeout_ms) {
              wtimeout(stdscr, timeout_ms);
              const int result = wgetch(stdscr);
              return result == ERR ? KeyAssembly::kNothing : result;
            },
            key_charset),
        writer_(TerminalStringsOfDescription(), depth) {
    BuildKeyMap();
    if (StringCapability("Se") != nullptr) {
      set_cursor_style_ = StringCapability("Ss");
    }
  }
  ~Terminal() override {
    RestoreTerminal();
    delscreen(screen_);
  }

  std::span<uint8_t, kVideoBytes> Video() override { return video_; }

  void SetCursor(int row, int column) override {
    cursor_row_ = row;
    cursor_column_ = column;
  }
  int CursorRow() const override { return cursor_row_; }
  int CursorColumn() const override { return cursor_column_; }
  void SetCursorShape(bool block) override { cursor_block_ = block; }
  void SetCursorVisible(bool visible) override { cursor_visible_ = visible; }
  bool HasColors() const override { return depth_ != ColorDepth::kNone; }

  std::string PollKey() override {
    Show();
    return ReadKey(false);
  }
  std::string WaitKey() override {
    Show();
    return ReadKey(true);
  }
  void ShowProgress() override {
    if (shown_valid_ && std::equal(shown_.begin(), shown_.end(), video_.begin())) {
      return;  // nothing to draw: not a byte goes out
    }
    Show();
  }

  // The terminal bell, which takes no time: the keys typed after a refused
  // one are read at once. A run of refused keys (a paste into a full field)
  // rings once; the next run once the keys typed so far are all read.
  void Tone(int ticks, int divisor) override {
    if (ticks < 1 || divisor < 1 || rang_since_keys_ran_out_) {
      return;
    }
    beep();
    rang_since_keys_ran_out_ = true;
  }

 private:
  void BuildKeyMap();
  void Show();
  void ShowTooSmall(int height, int width);
  void ShowCursor();
  void SetCursorStyle();
  std::string ReadKey(bool wait);

  SCREEN* screen_;
  ColorDepth depth_;
  KeyAssembly assembly_;  // the keys from the bytes curses reads
  ScreenWriter writer_;
  bool rang_since_keys_ran_out_ = false;
  std::array<uint8_t, kVideoBytes> video_{};
  std::array<uint8_t, kPage0Bytes> shown_{};  // page 0 as last drawn
  bool shown_valid_ = false;                  // false: draw every cell next time
  int message_height_ = -1;                   // size the too-small message is for
  int message_width_ = -1;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_block_ = false;
  bool cursor_visible_ = true;
  int cursor_mode_ = -1;  // the last curs_set value sent
  int cursor_style_ = -1;  // the last cursor style sent
  const char* set_cursor_style_ = nullptr;  // Ss, when Se can undo it
};

void Terminal::BuildKeyMap() {
  std::unordered_map<int, NamedKey>& keys = assembly_.keys();
  static constexpr std::array<NamedKey, 10> kFunctionKeys = {
      NamedKey::kF1, NamedKey::kF2, NamedKey::kF3, NamedKey::kF4, NamedKey::kF5,
      NamedKey::kF6, NamedKey::kF7, NamedKey::kF8, NamedKey::kF9, NamedKey::kF10,
  };
  for (int i = 0; i < 10; ++i) {
    keys[KEY_F(i + 1)] = kFunctionKeys[static_cast<size_t>(i)];
  }
  keys[KEY_HOME] = NamedKey::kHome;
  keys[KEY_A1] = NamedKey::kHome;
  keys[KEY_UP] = NamedKey::kUp;
  keys[KEY_PPAGE] = NamedKey::kPgUp;
  keys[KEY_A3] = NamedKey::kPgUp;
  keys[KEY_LEFT] = NamedKey::kLeft;
  keys[KEY_RIGHT] = NamedKey::kRight;
  keys[KEY_END] = NamedKey::kEnd;
  keys[KEY_C1] = NamedKey::kEnd;
  keys[KEY_DOWN] = NamedKey::kDown;
  keys[KEY_NPAGE] = NamedKey::kPgDn;
  keys[KEY_C3] = NamedKey::kPgDn;
  keys[KEY_IC] = NamedKey::kIns;
  keys[KEY_DC] = NamedKey::kDel;
  keys[KEY_BTAB] = NamedKey::kShiftTab;
  keys[KEY_BACKSPACE] = NamedKey::kBackspace;
  keys[KEY_ENTER] = NamedKey::kEnter;

  // The Ctrl keys have no fixed curses codes: each terminal description
  // numbers its extended keys as it loads.
  for (const KeyCapability& cap : CtrlKeyCapabilities()) {
    const char* sequence = StringCapability(cap.terminfo);
    if (sequence == nullptr) {
      continue;
    }
    const int code = key_defined(sequence);
    if (code > 0) {
      keys[code] = cap.key;
    }
  }
  // Sequences terminals send whatever their description says. The number
  // pad's win over the description's names for them.
  int own_code = kFirstOwnKeyCode;
  const auto define = [&](const KeySequence& extra, bool override_name) {
    const int code = key_defined(extra.sequence);
    if (code > 0) {
      if (override_name) {
        keys[code] = extra.key;
      } else {
        keys.try_emplace(code, extra.key);
      }
    } else if (code == 0 && define_key(extra.sequence, own_code) == OK) {
      keys[own_code++] = extra.key;
    }
  };
  for (const KeySequence& extra : ExtraKeySequences()) {
    define(extra, false);
  }
  for (const KeySequence& pad : KeypadSequences()) {
    define(pad, true);
  }
}

void Terminal::Show() {
  int height = 0;
  int width = 0;
  getmaxyx(stdscr, height, width);
  if (height < kRows || width < kColumns) {
    ShowTooSmall(height, width);
    return;
  }
  message_height_ = -1;
  std::span<const uint8_t> page0(video_.data(), kPage0Bytes);
  const std::string bytes =
      writer_.Frame(page0, shown_valid_ ? std::span<const uint8_t>(shown_) : std::span<const uint8_t>(),
                    cursor_visible_ ? std::clamp(cursor_row_, 1, kRows) : 0,
                    std::clamp(cursor_column_, 1, kColumns));
  WriteToTerminal(bytes.data(), bytes.size());
  std::copy(page0.begin(), page0.end(), shown_.begin());
  shown_valid_ = true;
  ShowCursor();
  SetCursorStyle();
}

void Terminal::SetCursorStyle() {
  // curs_set(2) is only "very visible" (on xterm: blinking); where the
  // terminal can set the cursor's shape and reset it, the shape is set too.
  // Curses has no call for it: the sequence goes straight to the terminal,
  // after the screen's own output has been flushed.
  const int style = cursor_block_ ? 2 : 4;  // steady block, steady underline
  if (!cursor_visible_ || style == cursor_style_ || set_cursor_style_ == nullptr) {
    return;
  }
  const char* sequence = tiparm(set_cursor_style_, style);
  if (sequence != nullptr) {
    WriteToTerminal(sequence);
    cursor_style_ = style;
    g_cursor_style_set.store(true);
  }
}

void Terminal::ShowTooSmall(int height, int width) {
  shown_valid_ = false;  // once big enough again, everything is drawn anew
  if (height == message_height_ && width == message_width_) {
    return;
  }
  message_height_ = height;
  message_width_ = width;
  // Curses draws the message from a cleared screen, in the plain colours.
  const std::string plain = writer_.Release();
  WriteToTerminal(plain.data(), plain.size());
  clearok(stdscr, TRUE);
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  const std::vector<std::string> lines = TooSmallMessage(width, height);
  for (size_t i = 0; i < lines.size(); ++i) {
    mvwaddstr(stdscr, static_cast<int>(i), 0, lines[i].c_str());
  }
  wmove(stdscr, 0, 0);
  wrefresh(stdscr);
}

void Terminal::ShowCursor() {
  const int mode = cursor_visible_ ? (cursor_block_ ? 2 : 1) : 0;
  if (mode != cursor_mode_) {
    curs_set(mode);
    cursor_mode_ = mode;
  }
}

std::string Terminal::ReadKey(bool wait) {
  for (;;) {
    std::optional<KeyInput> input = assembly_.Read(0);
    if (!input) {
      rang_since_keys_ran_out_ = false;  // every key typed so far is read
      if (!wait) {
        return {};
      }
      input = assembly_.Read(kWaitSliceMs);
      if (!input) {
        continue;  // the slice ran out; keep sleeping
      }
    }
    if (input->is_key && input->value == static_cast<uint32_t>(KEY_RESIZE)) {
      // Curses has resized its own copy of the screen; it must not paint
      // that over ours at the next read.
      wnoutrefresh(stdscr);
      writer_.Forget();
      shown_valid_ = false;
      Show();
      continue;
    }
    if (message_height_ >= 0) {
      continue;  // keys typed while the screen cannot be seen are dropped
    }
    std::string text = assembly_.Decode(*input);
    if (!text.empty()) {
      return text;
    }
  }
}

}  // namespace

std::unique_ptr<Console> OpenTerminal() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "torb: standard input and output must be a terminal\n");
    return nullptr;
  }
  if (g_session_active.load()) {
    std::fprintf(stderr, "torb: the terminal is open already\n");
    return nullptr;
  }
  const std::string key_charset = SetUpLocale();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "torb: cannot use the terminal type \"%s\"\n",
                 term != nullptr ? term : "");
    return nullptr;
  }
  set_term(screen);
  // Every screen is drawn cell by cell at its place: a terminal that cannot
  // move its cursor (TERM=dumb, a printing terminal) would show one long line.
  if (StringCapability("cup") == nullptr) {
    endwin();
    delscreen(screen);
    const char* term = std::getenv("TERM");
    std::fprintf(stderr,
                 "torb: the terminal type \"%s\" cannot place the cursor; "
                 "torb needs a full-screen terminal\n",
                 term != nullptr ? term : "");
    return nullptr;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(25);
  const ColorDepth depth = SetUpColors();
  // Curses sets the terminal up and clears it once; from then on the screen
  // writer draws, and reading keys must never make curses repaint its own
  // (empty) copy of the screen or move the cursor.
  leaveok(stdscr, TRUE);
  wrefresh(stdscr);
  g_session_active.store(true);
  InstallRestoreHooks();
  return std::make_unique<Terminal>(screen, depth, key_charset);
}

void RestoreTerminal() {
  if (!g_session_active.exchange(false)) {
    return;
  }
  if (g_cursor_style_set.exchange(false)) {
    if (const char* reset = StringCapability("Se")) {
      WriteToTerminal(reset);
    }
  }
  // The screen writer leaves its colours on between frames.
  if (const char* plain = StringCapability("sgr0")) {
    WriteToTerminal(plain);
  }
  curs_set(1);
  endwin();
}

}  // namespace torb::platform
