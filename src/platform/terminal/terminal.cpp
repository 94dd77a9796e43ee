// The real console: its cells (console.h) drawn by the screen writer with
// the control strings of the terminal's description (terminfo.h); keys
// read byte by byte, put together into key sequences (key_sequences.h) and
// key texts (key_assembly.h); the terminal's modes and the signals held by
// the session (terminal_session.h).
#include "platform/terminal/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard/key.h"
#include "platform/keyboard/key_assembly.h"
#include "platform/keyboard/key_charset.h"
#include "platform/keyboard/key_decode.h"
#include "platform/keyboard/key_sequences.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_draw.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/terminfo.h"

namespace torb::platform {
namespace {

// How long one blocking read waits before the wait loop looks again.
constexpr int kWaitSliceMs = 1000;
// What the reads give when the screen must be drawn anew; clear of the key
// codes of the key sequences.
constexpr int kRedrawCode = 0x7000;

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
  std::string keys = KeyCharsetName(UserLocaleName(), codeset != nullptr ? codeset : "");
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  return keys;
}

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

ColorDepth DepthOfDescription() {
  if (NoColorRequested() || !DescriptionSetsColors()) {
    return ColorDepth::kNone;
  }
  return ColorDepthOf(DescriptionNumber("colors"), DescriptionNumber("pairs"));
}

struct WindowSize {
  int rows;
  int columns;
  bool operator==(const WindowSize&) const = default;
};

// The size of the window, as the terminal reports it, else as its
// description says.
WindowSize CurrentWindowSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  return {DescriptionNumber("lines"), DescriptionNumber("cols")};
}

// What takes the terminal over: the alternate screen, no insert mode that
// some program before may have left on (it would shift cells instead of
// overwriting them), and the cursor keys and the number pad in
// application mode, where they send the sequences the key table knows.
std::string EnterBytes() {
  return ControlString("smcup") + ControlString("rmir") + ControlString("smkx");
}

// The control strings of the terminal that the program sends itself.
struct Controls {
  std::string hide_cursor = ControlString("civis");
  std::string normal_cursor = ControlString("cnorm");
  std::string very_visible_cursor = ControlString("cvvis");
  std::string bell = ControlString("bel");
  std::string flash = ControlString("flash");
  // The cursor's shape can be set where it can be reset at the end too.
  std::string reset_cursor_style = ControlString("Se");
  std::string plain = ControlString("sgr0");
  std::string leave_alternate_screen = ControlString("rmcup");
  std::string carriage_return = ControlString("cr");
  std::string keypad_local = ControlString("rmkx");
};

class Terminal final : public Console {
 public:
  Terminal(ColorDepth depth, const std::string& key_charset)
      : Terminal(depth, key_charset, DescriptionKeySequences()) {}
  Terminal(ColorDepth depth, const std::string& key_charset,
           const std::map<std::string, NamedKey, std::less<>>& keys)
      : depth_(depth),
        strings_(DrawingStrings()),
        sequences_([this](int timeout_ms) { return ReadByte(timeout_ms); }, CodesOf(keys)),
        assembly_([this](int timeout_ms) { return sequences_.Read(timeout_ms); }, key_charset),
        writer_(strings_, depth),
        size_(CurrentWindowSize()) {
    for (const auto& [sequence, key] : keys) {
      assembly_.keys()[KeyCodeOf(key)] = key;
    }
  }
  ~Terminal() override { RestoreTerminal(); }

  // What gives the terminal back: the terminal's own colours and cursor,
  // the cursor on the bottom row (where a terminal without an alternate
  // screen goes on with the shell), the shell's screen, the keypad as it
  // was.
  std::string LeaveBytes() const {
    std::string out = cursor_style_owed_ ? controls_.reset_cursor_style : std::string();
    out += controls_.plain;
    out += ControlString("cup", std::max(size_.rows - 1, 0), 0);
    out += controls_.normal_cursor;
    out += controls_.leave_alternate_screen;
    out += controls_.carriage_return;
    out += controls_.keypad_local;
    return out;
  }

  CellGrid& Cells() override { return cells_; }

  void SetCursor(int row, int column) override {
    cursor_row_ = row;
    cursor_column_ = column;
  }
  int CursorRow() const override { return cursor_row_; }
  int CursorColumn() const override { return cursor_column_; }
  void SetCursorShape(bool block) override { cursor_block_ = block; }
  void SetCursorVisible(bool visible) override { cursor_visible_ = visible; }
  bool HasColors() const override { return depth_ != ColorDepth::kNone; }

  std::optional<Key> PollKey() override {
    Show();
    return ReadKey(false);
  }
  Key WaitKey() override {
    Show();
    return ReadKey(true).value_or(Key{});  // a wait always ends with a key
  }
  void ShowProgress() override {
    if (shown_valid_ && PackedCells(cells_) == shown_) {
      return;  // nothing to draw: not a byte goes out
    }
    Show();
  }

  // The terminal bell (or, without one, a flash of the screen), which takes
  // no time: the keys typed after a refused one are read at once. A run of
  // refused keys (a paste into a full field) rings once; the next run once
  // the keys typed so far are all read.
  void Tone(int ticks, int divisor) override {
    if (ticks < 1 || divisor < 1 || rang_since_keys_ran_out_) {
      return;
    }
    WriteToTerminal(controls_.bell.empty() ? controls_.flash : controls_.bell);
    rang_since_keys_ran_out_ = true;
  }

 private:
  static std::map<std::string, int, std::less<>> CodesOf(
      const std::map<std::string, NamedKey, std::less<>>& keys);
  int ReadByte(int timeout_ms);
  void Show();
  void ShowTooSmall();
  void ShowCursor();
  void SetCursorStyle();
  void Redraw();
  std::optional<Key> ReadKey(bool wait);

  ColorDepth depth_;
  Controls controls_;
  TerminalStrings strings_;
  std::array<char, 256> input_{};  // bytes read from the terminal
  size_t input_next_ = 0;          // the first of them not yet taken
  size_t input_end_ = 0;
  KeySequenceReader sequences_;
  KeyAssembly assembly_;
  ScreenWriter writer_;
  WindowSize size_;
  bool rang_since_keys_ran_out_ = false;
  CellGrid cells_;
  std::array<uint8_t, kScreenBytes> shown_{};  // the cells as last drawn, packed
  bool shown_valid_ = false;                   // false: draw every cell next time
  std::optional<WindowSize> message_for_;      // the size the too-small message shows
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_block_ = false;
  bool cursor_visible_ = true;
  int cursor_mode_ = -1;            // the last visibility sent: 0 hidden, 1 normal, 2 very visible
  int cursor_style_ = -1;           // the last cursor style sent
  bool cursor_style_owed_ = false;  // a style was set: the end resets it
};

std::map<std::string, int, std::less<>> Terminal::CodesOf(
    const std::map<std::string, NamedKey, std::less<>>& keys) {
  std::map<std::string, int, std::less<>> codes;
  for (const auto& [sequence, key] : keys) {
    codes.emplace(sequence, KeyCodeOf(key));
  }
  return codes;
}

int Terminal::ReadByte(int timeout_ms) {
  if (input_next_ == input_end_) {
    input_end_ = ReadTerminal(input_, timeout_ms);
    input_next_ = 0;
  }
  if (TakeRedraw()) {
    return kRedrawCode;
  }
  if (input_next_ == input_end_) {
    return KeySequenceReader::kNothing;
  }
  return static_cast<unsigned char>(input_[input_next_++]);
}

void Terminal::Show() {
  if (size_.rows < kRows || size_.columns < kColumns) {
    ShowTooSmall();
    return;
  }
  message_for_.reset();
  const std::array<uint8_t, kScreenBytes> now = PackedCells(cells_);
  const std::string bytes = writer_.Frame(
      now, shown_valid_ ? std::span<const uint8_t>(shown_) : std::span<const uint8_t>(),
      cursor_visible_ ? std::clamp(cursor_row_, 1, kRows) : 0,
      std::clamp(cursor_column_, 1, kColumns));
  WriteToTerminal(bytes);
  shown_ = now;
  shown_valid_ = true;
  ShowCursor();
  SetCursorStyle();
}

void Terminal::SetCursorStyle() {
  // The very visible cursor is only that (on xterm: blinking); where the
  // terminal can set the cursor's shape and reset it, the shape is set too.
  const int style = cursor_block_ ? 2 : 4;  // steady block, steady underline
  if (!cursor_visible_ || style == cursor_style_ || controls_.reset_cursor_style.empty()) {
    return;
  }
  const std::string sequence = ControlString("Ss", style);
  if (sequence.empty()) {
    return;
  }
  WriteToTerminal(sequence);
  cursor_style_ = style;
  if (!cursor_style_owed_) {
    cursor_style_owed_ = true;
    SetLeaveBytes(LeaveBytes());
  }
}

void Terminal::ShowTooSmall() {
  shown_valid_ = false;  // once big enough again, everything is drawn anew
  if (message_for_ == size_) {
    return;
  }
  message_for_ = size_;
  // The message stands on a cleared screen, in the terminal's own colours.
  std::string out = writer_.Release();
  out += strings_.clear;
  const std::vector<std::string> lines = TooSmallMessage(size_.columns, size_.rows);
  for (size_t i = 0; i < lines.size(); ++i) {
    out += strings_.move(static_cast<int>(i), 0);
    out += lines[i];
  }
  WriteToTerminal(out);
}

void Terminal::ShowCursor() {
  const int mode = cursor_visible_ ? (cursor_block_ ? 2 : 1) : 0;
  if (mode == cursor_mode_) {
    return;
  }
  std::string sequence;
  if (mode == 0) {
    sequence = controls_.hide_cursor;
  } else if (mode == 1 || cursor_mode_ != 1 || controls_.very_visible_cursor.empty()) {
    // The normal cursor undoes hidden and very visible alike; very visible
    // is made from it (under tmux it does not show a hidden cursor).
    sequence = controls_.normal_cursor;
  }
  if (mode == 2) {
    sequence += controls_.very_visible_cursor;
  }
  WriteToTerminal(sequence);
  cursor_mode_ = mode;
}

void Terminal::Redraw() {
  size_ = CurrentWindowSize();
  SetLeaveBytes(LeaveBytes());
  // After a stop the terminal has been given back and taken over again:
  // what it shows and how its cursor looks are known no more.
  writer_.Forget();
  shown_valid_ = false;
  message_for_.reset();
  cursor_mode_ = -1;
  cursor_style_ = -1;
  Show();
}

// The next key; nothing when none waits and `wait` is false. The key
// assembly's key texts become keys here.
std::optional<Key> Terminal::ReadKey(bool wait) {
  for (;;) {
    std::optional<KeyInput> input = assembly_.Read(0);
    if (!input) {
      rang_since_keys_ran_out_ = false;  // every key typed so far is read
      if (!wait) {
        return std::nullopt;
      }
      input = assembly_.Read(kWaitSliceMs);
      if (!input) {
        continue;  // the slice ran out; keep sleeping
      }
    }
    if (input->is_key && input->value == static_cast<uint32_t>(kRedrawCode)) {
      Redraw();
      continue;
    }
    if (message_for_) {
      continue;  // keys typed while the screen cannot be seen are dropped
    }
    const std::string text = assembly_.Decode(*input);
    if (!text.empty()) {
      return KeyOfText(text);
    }
  }
}

const char* TerminalType() {
  const char* term = std::getenv("TERM");
  return term != nullptr ? term : "";
}

}  // namespace

std::unique_ptr<Console> OpenTerminal() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "torb: standard input and output must be a terminal\n");
    return nullptr;
  }
  if (SessionOpen()) {
    std::fprintf(stderr, "torb: the terminal is open already\n");
    return nullptr;
  }
  const std::string key_charset = SetUpLocale();
  switch (LoadDescription()) {
    case DescriptionLoad::kUnknown:
      std::fprintf(stderr, "torb: cannot use the terminal type \"%s\"\n", TerminalType());
      return nullptr;
    case DescriptionLoad::kCannotPlaceCursor:
      std::fprintf(stderr,
                   "torb: the terminal type \"%s\" cannot place the cursor; "
                   "torb needs a full-screen terminal\n",
                   TerminalType());
      return nullptr;
    case DescriptionLoad::kLoaded:
      break;
  }
  auto terminal = std::make_unique<Terminal>(DepthOfDescription(), key_charset);
  if (!StartSession(EnterBytes(), terminal->LeaveBytes())) {
    std::fprintf(stderr, "torb: cannot set the terminal's modes: %s\n", std::strerror(errno));
    return nullptr;
  }
  return terminal;
}

void RestoreTerminal() { EndSession(); }

}  // namespace torb::platform
