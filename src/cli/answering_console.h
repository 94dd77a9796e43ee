// The console the envelopes command prints through: the same envelope code
// as the full-screen program draws its windows into these cells,
// which no one sees, and asks it for keys. The "Insert ... Envelope" window
// is answered with Enter; any other question (the printer-error dialog) is
// answered with "3" (skip printing) and then Esc, and remembered, so that
// the command can say the printer was not ready. For letters, each
// "Prepare Printer" prompt (before a letter on a sheet-fed printer and
// before each further sheet) is answered as the command says.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/keyboard/key.h"
#include "platform/terminal/console.h"

namespace torb::cli {

class AnsweringConsole final : public platform::Console {
 public:
  // The next envelope: its window gets one Enter; no other question yet.
  void ExpectEnvelope() {
    answers_ = {platform::Key::Char(platform::keys::KeyEnter)};
    other_questions_ = 0;
  }
  // The next letter: each "Prepare Printer" prompt gets Enter when
  // `sheet()` is true and Esc when not; no other question yet.
  void ExpectLetter(std::function<bool()> sheet) {
    answers_.clear();
    other_questions_ = 0;
    sheet_ = std::move(sheet);
  }
  // The hand-over of the print job: no question is expected.
  void ExpectHandOver() {
    answers_.clear();
    other_questions_ = 0;
  }
  // Whether anything but the envelope window asked for a key.
  bool AskedOtherQuestions() const { return other_questions_ > 0; }

  platform::CellGrid& Cells() override { return cells_; }
  void SetCursor(int row, int column) override {
    row_ = row;
    column_ = column;
  }
  int CursorRow() const override { return row_; }
  int CursorColumn() const override { return column_; }
  void SetCursorShape(bool) override {}
  void SetCursorVisible(bool) override {}
  bool HasColors() const override { return false; }
  // Nobody presses Esc here.
  std::optional<platform::Key> PollKey() override { return std::nullopt; }
  platform::Key WaitKey() override {
    if (!answers_.empty()) {
      const platform::Key key = answers_.front();
      answers_.pop_front();
      return key;
    }
    if (sheet_ && Shows("Prepare Printer") && !Shows("PRINTER ERROR")) {
      return platform::Key::Char(sheet_() ? platform::keys::KeyEnter : platform::keys::KeyEsc);
    }
    return platform::Key::Char(++other_questions_ == 1 ? '3' : platform::keys::KeyEsc);
  }
  void Tone(int, int) override {}
  void ShowProgress() override {}  // nothing is shown

 private:
  // Whether a row of the cells holds `text`.
  bool Shows(std::string_view text) const {
    for (int row = 1; row <= platform::kRows; ++row) {
      std::string line;
      for (int column = 1; column <= platform::kColumns; ++column) {
        line += static_cast<char>(cells_.At(row, column).glyph);
      }
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  platform::CellGrid cells_;
  std::function<bool()> sheet_;
  std::deque<platform::Key> answers_;
  int other_questions_ = 0;
  int row_ = 1;
  int column_ = 1;
};

}  // namespace torb::cli
