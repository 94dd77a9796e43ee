#include "setup/item_file.h"

#include <algorithm>
#include <utility>

#include "address/checks.h"
#include "dialogs/missing_file.h"
#include "entry/text.h"
#include "files/file_services.h"

namespace torb::dialogs {

using files::FileClose;
using files::FileExists;
using files::FileHandle;
using files::FileOpen;
using files::FileRead;
using files::FileSeek;
using files::FileSize;

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// Where ReadItemFile puts the missing-file dialog.
constexpr int kDialogTop = 5;
constexpr int kDialogLeft = 10;

}  // namespace

void ItemReader::Feed(std::string_view piece) {
  std::string chunk(piece);
  std::replace(chunk.begin(), chunk.end(), '"', ' ');
  if (skip_lf_ && !chunk.empty()) {
    if (chunk.front() == kLineFeed) {
      chunk.erase(0, 1);
    }
    skip_lf_ = false;
  }
  pending_ += chunk;
  size_t start = 0;
  for (;;) {
    size_t cr = pending_.find(kCarriageReturn, start);
    if (cr == std::string::npos) {
      break;
    }
    AddLine(std::string_view(pending_).substr(start, cr - start));
    start = cr + 1;
    if (start == pending_.size()) {
      skip_lf_ = true;  // the LF, if any, comes with the next piece
    } else if (pending_[start] == kLineFeed) {
      ++start;
    }
  }
  pending_.erase(0, start);
}

void ItemReader::AddLine(std::string_view line) {
  if (line.find(',') == std::string_view::npos) {
    items_.push_back(entry::TrimBoth(line));
    return;
  }
  std::string rest(line);
  while (!rest.empty()) {
    items_.push_back(entry::TrimBoth(TakeItem(rest)));
  }
}

namespace {

// Reads the whole open file through `reader`, a chunk at a time; the error
// is that of the failed operation.
platform::Result<void> ReadChunks(platform::FileSystem& fs, FileHandle handle, ItemReader& reader) {
  const platform::Result<uint32_t> size = FileSize(fs, handle);
  if (!size.ok()) {
    return platform::Fail(size.error());
  }
  if (const auto start = FileSeek(fs, handle, 0, platform::SeekFrom::kStart); !start.ok()) {
    return platform::Fail(start.error());
  }
  uint32_t left = *size;
  while (left > 0) {
    const platform::Result<std::string> chunk =
        FileRead(fs, handle, std::min<uint32_t>(left, kItemFileChunkBytes));
    if (!chunk.ok()) {
      return platform::Fail(chunk.error());
    }
    if (chunk->empty()) {
      break;  // the file became shorter while it was read
    }
    reader.Feed(*chunk);
    left -= static_cast<uint32_t>(chunk->size());
  }
  return {};
}

}  // namespace

ItemFile ReadItemFile(screen::Screen& screen, platform::FileSystem& fs, std::string_view name) {
  ItemFile file;
  file.name = std::string(name);
  if (name.empty()) {
    return file;  // nothing to read: not a missing file, not a failure
  }
  // Names typed or read from files may carry stray blanks and control
  // characters; a name that already names a file is taken as it is, since
  // directory names on this system may hold blanks.
  if (!FileExists(fs, file.name)) {
    file.name = entry::CleanText(file.name, entry::kCleanFileName);
  }
  while (!FileExists(fs, file.name)) {
    switch (MissingFileDialog(screen, fs, kDialogTop, kDialogLeft, file.name)) {
      case MissingFileChoice::kQuit:
        file.status = ItemFileStatus::kQuit;
        return file;
      case MissingFileChoice::kIgnore:
        file.status = ItemFileStatus::kIgnored;
        return file;
      case MissingFileChoice::kRetry:
      case MissingFileChoice::kNothing:
        break;  // look again, which shows the dialog again while the file is missing
    }
  }
  const platform::Result<FileHandle> opened = FileOpen(fs, file.name, platform::OpenMode::kRead);
  if (!opened.ok()) {
    file.status = ItemFileStatus::kReadError;
    file.error = opened.error();
    return file;
  }
  const FileHandle handle = *opened;
  ItemReader reader(file.items);
  if (const platform::Result<void> read = ReadChunks(fs, handle, reader); !read.ok()) {
    file.status = ItemFileStatus::kReadError;
    file.error = read.error();
  }
  (void)FileClose(fs, handle);
  return file;
}

std::string TakeItem(std::string& text) {
  size_t comma = text.find(',');
  if (comma == std::string::npos) {
    return std::exchange(text, std::string());
  }
  std::string item = text.substr(0, comma);
  text.erase(0, comma + 1);
  return item;
}

}  // namespace torb::dialogs
