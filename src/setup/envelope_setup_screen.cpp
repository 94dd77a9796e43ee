#include "setup/envelope_setup_screen.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "entry/text.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"
#include "screen/window_store.h"
#include "setup/envelope_size.h"
#include "setup/setup_list.h"

namespace torb::setup {
namespace {

constexpr int kWidth = 30;  // the window spans columns left..left+30

}  // namespace

int RunEnvelopeSetup(screen::Screen& screen, platform::FileSystem& fs, int size, int top, int left,
                     std::string_view home_path) {
  const auto& colors = screen.colors();
  screen.ShowCursor(false);
  // A size outside the table (none chosen yet, or a damaged TORB.CFG)
  // becomes the default on entry, even when the user then leaves with
  // Esc; the file is not touched then.
  if (!IsEnvelopeSize(size)) {
    size = kDefaultEnvelopeSize;
  }
  const screen::Rect window{top, left, top + 9, left + kWidth};
  screen::ScopedWindow shown(screen, window);
  screen.ClearWindow(window, colors.text);
  const int columns[] = {left, left + kWidth};
  const int rows[] = {top, top + 2, top + 7, top + 9};
  screen::DrawGrid(screen, "///", columns, rows, colors.frame);

  auto centred = [&](std::string_view text, int row, screen::Attr attr) {
    screen.PutText(text, row, entry::CenterColumn(left, left + kWidth, text), attr);
  };
  centred(platform::Cp437("│[↑][↓]=Change│[◄─┘]=Select│"), top + 8, colors.bar);
  centred("ENVELOPE SIZE SETUP", top + 1, colors.bright);

  std::vector<std::string> items;
  size_t w = 0;
  for (int code = 1; code <= kEnvelopeSizeCount; ++code) {
    items.emplace_back(models::EnvelopeSizeOf(code).list_text);
    w = std::max(w, items.back().size());
  }
  const int c = entry::CenterColumn(left, left + kWidth, std::string(w, ' '));
  const screen::Rect list{top + 2, c - 2, top + 7, c - 2 + static_cast<int>(w) + 4};
  if (const std::optional<int> chosen = RunSetupList(screen, list, 0, items, size, top, left)) {
    size = *chosen;
    (void)SaveEnvelopeSize(screen, fs, home_path, size);
  }
  return size;
}

}  // namespace torb::setup
