// What the setup tests share: a fake console with an initialised window
// store, a fake file system whose root is the start-up directory, and a way
// to look at a screen that waits for a key.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fake_console.h"
#include "fake_file_system.h"
#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::setup {

class SetupTest : public ::testing::Test {
 protected:
  SetupTest() : screen(console) {
    screen::ResetWindows(screen);
    testing::FillPattern(console);
    before = console.cells;
    home = fs.root();
  }

  std::string Row(int row, int from = 1, int count = 80) const {
    return testing::RowText(console, row, from, count);
  }
  int Attr(int row, int column) const { return testing::AttrAt(console, row, column); }
  const screen::ColorScheme& colors() const { return screen.colors(); }

  testing::FakeConsole console;
  screen::Screen screen;
  testing::FakeFileSystem fs;
  platform::CellGrid before{};
  std::string home;
};

}  // namespace torb::setup
