/*
 * Edits the caller's own strings on the screen, one key at a time. EditText fits the layout to the
 * screen and hands over to LetterEditor::Run, which draws what is marked as changed, waits for a
 * key, passes it to CharacterKey or ScanCodeKey and settles the result in AfterKey. The text
 * functions work on one TextState, whose flags tell the editor what to redraw and when to sound
 * the error tone. A key that leaves a line over the length limit is undone from copies taken
 * before it.
 */
#include "letters/editor.h"

#include <algorithm>
#include <vector>

#include "entry/field_editor.h"
#include "letters/editor_texts.h"
#include "letters/letter_lines.h"
#include "letters/text_edits.h"
#include "letters/text_moves.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::letters {

namespace {

using screen::Screen;

constexpr screen::Rect kWholeScreen{1, 1, platform::kRows, platform::kColumns};
constexpr int kTextLeft = 3;

// One run of the editor: the screen side of the text state.
class LetterEditor {
 public:
  // With a frame, row 2 holds its top line and the ruler, so the text starts in row 3. Twenty
  // lines from there put the status row at 23, the frame's bottom line.
  LetterEditor(Screen& screen, std::span<std::string> lines, const TextView& view, int frame_style,
               int max_line_length)
      : screen_(screen),
        max_line_length_(max_line_length),
        colors_(screen.colors()),
        view_(view),
        frame_style_(frame_style),
        text_top_(frame_style > 0 ? 3 : 2),
        status_row_(text_top_ + view.height),
        ruler_(RulerText(view.wrap_column)) {
    state_.lines = lines;
  }

  screen::Key Run();

 private:
  void Start();
  void DrawFrame();
  void ShowMode();
  void ShowRuler();
  void DrawText();
  void RedisplayLine();
  void PlaceCursor();
  void CharacterKey(int code);
  void ScanCodeKey(int code);
  void ShowHelp(const std::vector<std::string>& help, int column, int width);
  void AfterKey(int top_before, int left_before);
  bool LineTooLong() const;

  Screen& screen_;
  const int max_line_length_;  // 0: lines may grow without end
  const screen::ColorScheme& colors_;
  const TextView view_;
  const int frame_style_;
  // Members are initialized in the order they are declared: status_row_ is computed from text_top_
  // and must stay below it.
  const int text_top_;
  const int status_row_;
  const std::string ruler_;
  TextState state_;
  // Columns count from 1, so 0 matches none and the first pass of Run draws the ruler.
  int ruler_shown_at_ = 0;
  bool leave_ = false;
};

void LetterEditor::Start() {
  // Every line up to the last one in use is blank-filled to the view width,
  // so that the cursor can be put anywhere on it.
  state_.last_line = LastUsedLine(state_.lines, state_.ub());
  // A line longer than the view keeps its length; at width 70 a line of 12 characters gains 58
  // blanks.
  for (int k = 1; k <= state_.last_line; ++k) {
    if (state_.length(k) < view_.width) {
      state_.line(k).resize(static_cast<size_t>(view_.width), ' ');
    }
  }
  if (frame_style_ > 0) {
    DrawFrame();
  }
  ShowMode();
  if (frame_style_ > 0) {
    screen_.ClearWindow({status_row_, 2, status_row_, 2 + view_.width - 5}, colors_.bar);
    screen_.PutText(StatusText(), status_row_, 2, colors_.bar);
    // Shown again because clearing the bar wipes part of it: at width 70 the bar is cleared up to
    // column 67, and the mode text starts in column 57.
    ShowMode();
  }
  state_.needs_redraw = true;
}

void LetterEditor::DrawFrame() {
  screen_.ShowCursor(false);
  screen::DrawBox(screen_,
                  {text_top_ - 1, kTextLeft - 1, text_top_ + view_.height, kTextLeft + view_.width},
                  {.style = frame_style_, .frame = colors_.frame, .fill = colors_.text});
  // The ruler is written over the frame's top line, so it must follow the box.
  screen_.PutText(RulerShown(ruler_, 1, view_.width), text_top_ - 1, kTextLeft, colors_.bar);
}

void LetterEditor::ShowMode() {
  screen_.ShowCursor(false);
  // The offset ends the 17 characters of the mode text in the right frame column: at width 70 they
  // fill columns 57 to 73, right after the key text, which ends in column 56.
  screen_.PutText(ModeText(state_.insert_mode), status_row_, view_.width - 17 + 4, colors_.bar);
  screen_.SetCursorShape(state_.insert_mode);
}

void LetterEditor::ShowRuler() {
  screen_.PutText(RulerShown(ruler_, state_.left_column, view_.width), text_top_ - 1, kTextLeft,
                  colors_.bar);
  ruler_shown_at_ = state_.left_column;
}

void LetterEditor::DrawText() {
  screen_.SetCursorPos(text_top_, kTextLeft);
  screen_.ShowCursor(false);
  ShowLines(screen_, state_.lines, {state_.top_line, view_.height, state_.left_column, view_.width},
            colors_.text);
}

void LetterEditor::RedisplayLine() {
  screen_.SetCursorPos(text_top_ - state_.top_line + state_.cursor_line, kTextLeft);
  ShowLines(screen_, state_.lines, {state_.cursor_line, 1, state_.left_column, view_.width},
            colors_.text);
}

void LetterEditor::PlaceCursor() {
  screen_.SetCursorPos(text_top_ - state_.top_line + state_.cursor_line,
                       kTextLeft - state_.left_column + state_.cursor_column);
  screen_.ShowCursor(true);
  screen_.SetCursorShape(state_.insert_mode);
}

screen::Key LetterEditor::Run() {
  screen::ScopedWindow window(screen_, kWholeScreen);
  Start();
  screen::Key exit_key = screen::Key::Char(screen::KeyEsc);
  while (!leave_) {
    if (ruler_shown_at_ != state_.left_column) {
      ShowRuler();
    }
    if (state_.needs_redraw) {
      DrawText();
      state_.needs_redraw = false;
    }
    PlaceCursor();
    const screen::Key key = screen_.WaitKey();
    // F10 ends the loop before any text function sees it. Esc goes through CharacterKey, which
    // sets leave_, and exit_key keeps its first value.
    if (key == screen::Key::Extended(screen::KeyF10)) {
      exit_key = screen::Key::Extended(screen::KeyF10);
      break;
    }
    screen_.ShowCursor(false);
    const int top = state_.top_line;
    const int left = state_.left_column;
    // A key that would make a line longer than the file keeps is undone:
    // what it pushed past the end would be lost when the letter is saved.
    const std::vector<std::string> lines_before(state_.lines.begin(), state_.lines.end());
    // The state refers to the lines through a span and holds no text of its own, so undoing a key
    // needs the copy above as well.
    const TextState state_before = state_;
    if (key.extended) {
      ScanCodeKey(key.code);
    } else {
      CharacterKey(key.code);
    }
    if (LineTooLong()) {
      // The copy fits because the number of lines stays the same while editing. The two flags are
      // set after the state is put back, which would otherwise overwrite them.
      std::copy(lines_before.begin(), lines_before.end(), state_.lines.begin());
      state_ = state_before;
      state_.refused = true;
      state_.needs_redraw = true;
    }
    AfterKey(top, left);
  }
  screen_.ShowCursor(false);
  return exit_key;
}

bool LetterEditor::LineTooLong() const {
  if (max_line_length_ <= 0) {
    return false;
  }
  // Trailing blanks do not count, since Start fills lines with them: "Dear" in a line of 70
  // characters counts as 4. A text of exactly the limit passes. Every line is checked, as wrapping
  // can lengthen one below the cursor.
  for (const std::string& line : state_.lines) {
    size_t end = line.find_last_not_of(' ');
    if (end != std::string::npos && static_cast<int>(end) + 1 > max_line_length_) {
      return true;
    }
  }
  return false;
}

// What a key changed reaches the screen: a scroll or a change of several
// lines redraws the text area, a change of one line redisplays it. Any
// scroll redraws, so that no line stands scrolled apart from the rest.
void LetterEditor::AfterKey(int top_before, int left_before) {
  // This comes first because it may scroll: the comparison below must see the final top line and
  // left column.
  KeepCursorVisible(state_, view_);
  if (top_before != state_.top_line || left_before != state_.left_column) {
    state_.needs_redraw = true;
  }
  if (state_.refused) {
    entry::ErrorTone(screen_);
    state_.refused = false;
  }
  if (state_.mode_changed) {
    ShowMode();
    state_.mode_changed = false;
  }
  // When a full redraw is pending, DrawText covers this line too. The flag is cleared in both
  // cases, so it does not carry over to the next key.
  if (state_.line_changed && !state_.needs_redraw) {
    RedisplayLine();
  }
  state_.line_changed = false;
}

void LetterEditor::CharacterKey(int code) {
  switch (code) {
    case screen::KeyBackspace:
      Backspace(state_, view_);
      break;
    case screen::KeyTab:
      Tab(state_, view_);
      break;
    case screen::KeyEnter:
      Enter(state_, view_);
      break;
    case screen::KeyCtrlN:
      InsertEmptyLine(state_, view_);
      break;
    case screen::KeyCtrlY:
      DeleteLine(state_, view_);
      break;
    case screen::KeyEsc:
      leave_ = true;
      break;
    default:
      // Codes below 32 are control codes; those without a case above are dropped.
      if (code >= 32) {
        TypeCharacter(state_, view_, static_cast<char>(code));
      }
      break;
  }
}

void LetterEditor::ScanCodeKey(int code) {
  switch (code) {
    case screen::KeyF1:
      ShowHelp(KeyHelpLines(), 22, 57);
      break;
    case screen::KeyF2:
      ShowHelp(VariableHelpLines(), 25, 45);
      break;
    case screen::KeyUp:
      MoveUp(state_, view_);
      break;
    case screen::KeyDown:
      MoveDown(state_, view_);
      break;
    case screen::KeyLeft:
      MoveLeft(state_, view_);
      break;
    case screen::KeyRight:
      MoveRight(state_, view_);
      break;
    case screen::KeyCtrlLeft:
      WordLeft(state_, view_);
      break;
    case screen::KeyCtrlRight:
      WordRight(state_, view_);
      break;
    case screen::KeyHome:
      LineHome(state_, view_);
      break;
    case screen::KeyEnd:
      LineEnd(state_, view_);
      break;
    case screen::KeyCtrlHome:
      ScreenTop(state_, view_);
      break;
    case screen::KeyCtrlEnd:
      ScreenBottom(state_, view_);
      break;
    case screen::KeyPgUp:
      PageUp(state_, view_);
      break;
    case screen::KeyPgDn:
      PageDown(state_, view_);
      break;
    case screen::KeyCtrlPgUp:
      FirstPage(state_, view_);
      break;
    case screen::KeyCtrlPgDn:
      LastPage(state_, view_);
      break;
    case screen::KeyIns:
      ToggleInsert(state_);
      break;
    case screen::KeyDel:
      DeleteAtCursor(state_, view_);
      break;
    default:
      break;  // F5, Shift-Tab and the rest do nothing
  }
}

// A help box over the whole screen until Esc; closing it brings the editor's
// screen back as it was.
void LetterEditor::ShowHelp(const std::vector<std::string>& help, int column, int width) {
  screen::ScopedWindow window(screen_, kWholeScreen);
  screen_.SetCursorPos(2, column);
  // The box starts in row 2, so the 24 lines of the variable help reach down to row 25.
  ShowLines(screen_, help, {1, static_cast<int>(help.size()), 1, width}, screen::AttrHelp);
  screen_.WaitForEsc();
}

}  // namespace

screen::Key EditText(screen::Screen& screen, std::span<std::string> lines,
                     const EditorLayout& layout) {
  // The names are bound by position and must follow the order of EditorLayout's fields. On a
  // screen of 80 by 25 the limits below come to 77 columns, with the right frame line in column
  // 80, and 22 lines, with the status row of a framed view in row 25.
  const auto [view_width, view_height, wrap_column, frame_style, max_line_length] = layout;
  if (lines.empty()) {
    return screen::Key::Char(screen::KeyEsc);  // nothing to edit
  }
  // The view must fit between the frame columns and rows of the screen.
  const TextView view{std::clamp(view_width, 1, platform::kColumns - kTextLeft),
                      std::clamp(view_height, 1, platform::kRows - 3), std::max(wrap_column, 0)};
  LetterEditor editor(screen, lines, view, frame_style, max_line_length);
  return editor.Run();
}

}  // namespace torb::letters
