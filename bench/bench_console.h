// The console of the in-process benchmarks: cells that nobody looks
// at, a script of keys for WaitKey and no key ever waiting for PollKey, so
// that printing is never interrupted. When the script is used up WaitKey
// answers `fallback` (Enter), which is what every "Insert Envelope" and
// "Prepare Printer" window waits for.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/keyboard/key.h"
#include "platform/terminal/console.h"

namespace torb::bench {

class BenchConsole final : public platform::Console {
 public:
  platform::CellGrid& Cells() override { return cells_; }
  void SetCursor(int row, int column) override {
    row_ = row;
    column_ = column;
  }
  int CursorRow() const override { return row_; }
  int CursorColumn() const override { return column_; }
  void SetCursorShape(bool) override {}
  void SetCursorVisible(bool) override {}
  bool HasColors() const override { return true; }
  std::optional<platform::Key> PollKey() override { return std::nullopt; }
  platform::Key WaitKey() override {
    if (script_.empty()) {
      return fallback;
    }
    const platform::Key key = script_.front();
    script_.pop_front();
    return key;
  }
  void Tone(int, int) override {}
  void ShowProgress() override {}

  // Queues one ASCII key, an extended key (NUL and scan code), typed text.
  void Key(char ascii) { script_.push_back(platform::Key::Char(static_cast<uint8_t>(ascii))); }
  void Press(int scan_code) { script_.push_back(platform::Key::Extended(scan_code)); }
  void Type(std::string_view text) {
    for (char ch : text) {
      Key(ch);
    }
  }
  size_t KeysLeft() const { return script_.size(); }
  void ClearScript() { script_.clear(); }

  platform::Key fallback = platform::Key::Char(platform::keys::KeyEnter);

 private:
  platform::CellGrid cells_;
  std::deque<platform::Key> script_;
  int row_ = 1;
  int column_ = 1;
};

}  // namespace torb::bench
