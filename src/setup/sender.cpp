#include "setup/sender.h"

#include <array>

#include "entry/form_entry.h"
#include "entry/text.h"
#include "files/data_file.h"
#include "files/file_services.h"
#include "setup/settings_file.h"

namespace torb::setup {
namespace {

// A sender file is seven short lines; anything much longer is no sender.
constexpr size_t kLargestFile = 1024;

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

// The whole file, at most kLargestFile bytes; false when it cannot be read
// or is longer.
bool ReadSmallFile(platform::FileSystem& fs, const std::string& path, std::string& text) {
  const platform::Result<platform::FileHandle> opened = fs.Open(path, platform::OpenMode::kRead);
  if (!opened.ok()) {
    return false;
  }
  std::array<char, kLargestFile + 1> buffer{};
  bool ok = true;
  while (ok) {
    const platform::Result<size_t> count = fs.Read(*opened, buffer);
    ok = count.ok() && text.size() + *count <= kLargestFile;
    if (!ok || *count == 0) {
      break;
    }
    text.append(buffer.data(), *count);
  }
  (void)fs.Close(*opened);
  return ok;
}

// The seven fields of the file's text; false when it does not hold seven
// lines ended by CR LF (or LF) whose fields pass the checks. Lines after
// the seventh are ignored.
bool ParseSender(std::string_view text, entry::ReturnFields& fields) {
  for (int i = 1; i <= entry::kReturnFieldCount; ++i) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      return false;
    }
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    text.remove_prefix(end + 1);
    fields[i] = entry::TrimBoth(line);
    if (SenderFieldFaultOf(i, fields[i]) != SenderFieldFault::kNone) {
      return false;
    }
  }
  return true;
}

}  // namespace

SenderFieldFault SenderFieldFaultOf(int field, std::string_view value) {
  const entry::FieldSpec& spec = entry::ReturnAddressFields().at(static_cast<size_t>(field - 1));
  if (value.size() > static_cast<size_t>(spec.width)) {
    return SenderFieldFault::kTooLong;
  }
  for (char c : value) {
    if (IsControl(c)) {
      return SenderFieldFault::kControl;
    }
  }
  if (!entry::PassesFieldCheck(spec.type, value)) {
    return spec.type == entry::kFieldState ? SenderFieldFault::kNotAState
                                           : SenderFieldFault::kNotAZip;
  }
  return SenderFieldFault::kNone;
}

std::string SenderFileText(const entry::ReturnFields& fields) {
  std::string text;
  for (int i = 1; i <= entry::kReturnFieldCount; ++i) {
    text += entry::TrimBoth(fields[i]) + "\r\n";
  }
  return text;
}

LoadedSender LoadSender(platform::FileSystem& fs, std::string_view home_path) {
  LoadedSender loaded;
  loaded.path = FindSettingsFile(fs, home_path, kSenderFile);
  if (loaded.path.empty()) {
    return loaded;
  }
  std::string text;
  entry::ReturnFields fields;
  if (!ReadSmallFile(fs, loaded.path, text) || !ParseSender(text, fields)) {
    loaded.state = SenderState::kDamaged;
    return loaded;
  }
  loaded.state = SenderState::kKept;
  loaded.fields = std::move(fields);
  return loaded;
}

entry::ReturnFields SenderFields(platform::FileSystem& fs, std::string_view home_path) {
  return LoadSender(fs, home_path).fields;
}

platform::Result<void> SaveSender(platform::FileSystem& fs, std::string_view home_path,
                                  const entry::ReturnFields& fields) {
  return WriteSettingsFile(fs, home_path, {.name = kSenderFile, .error_location = {}},
                           SenderFileText(fields));
}

platform::Result<bool> ClearSender(platform::FileSystem& fs, std::string_view home_path) {
  const std::string full = FindSettingsFile(fs, home_path, kSenderFile);
  if (full.empty()) {
    return false;
  }
  // Not while another torb keeps a new sender.
  const auto lock = fs.LockFile(full, platform::LockMissing::kLockDirectory, files::kLockWaitMs);
  if (!lock.ok()) {
    return platform::Fail(lock.error());
  }
  if (const platform::Result<void> removed = files::DeleteFile(fs, full); !removed.ok()) {
    if (removed.error() == platform::DosError::kFileNotFound) {
      return false;  // another torb removed it meanwhile
    }
    return platform::Fail(removed.error());
  }
  return true;
}

}  // namespace torb::setup
