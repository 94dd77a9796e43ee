#include "cli/output_file.h"

#include <string>

#include "addressbook/address_book.h"
#include "files/data_file.h"
#include "files/file_services.h"
#include "letters/letter_file.h"
#include "setup/calibration.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"
#include "setup/settings_file.h"

namespace torb::cli {
namespace {

// A device or a pipe takes the text as it comes: there is nothing to write
// beside it and no disk to force the text to.
platform::Result<void> WriteInPlace(platform::FileSystem& fs, const std::string& path,
                                    std::string_view text) {
  // For writing only: a pipe opened for reading too would take the text
  // whether or not anyone reads it, and lose it when closed before its
  // reader came.
  const platform::Result<platform::FileHandle> handle = fs.Open(path, platform::OpenMode::kWrite);
  if (!handle.ok()) {
    return platform::Fail(handle.error());
  }
  const platform::Result<void> written = fs.Write(*handle, text);
  const platform::Result<void> closed = fs.Close(*handle);
  return written.ok() ? closed : written;
}

// A file is replaced whole: the text goes into a new file beside the one
// the name (through links) stands for, with its mode, and that is renamed
// over it once complete, so that a failure leaves the old export as it
// was.
platform::Result<void> ReplaceWhole(platform::FileSystem& fs, const std::string& path,
                                    std::string_view text) {
  const std::string target = fs.ResolveLinks(path);
  const platform::Result<platform::TemporaryFile> temp = fs.CreateTemporary(target);
  if (!temp.ok()) {
    return platform::Fail(temp.error());
  }
  platform::Result<void> done = fs.Write(temp->handle, text);
  if (done.ok()) {
    done = fs.Sync(temp->handle);
  }
  if (const platform::Result<void> closed = fs.Close(temp->handle); done.ok()) {
    done = closed;
  }
  if (done.ok()) {
    done = fs.Rename(temp->path, target);
  }
  if (!done.ok()) {
    (void)fs.Remove(temp->path);
  }
  return done;
}

}  // namespace

bool IsStandardOutputName(std::string_view output) {
  return output.empty() || output == "-" || output == "/dev/stdout";
}

platform::Result<void> WriteOutputFile(platform::FileSystem& fs, const std::string& path,
                                       std::string_view text) {
  const platform::Result<platform::FileInfo> info = fs.Stat(path);
  if (!info.ok()) {
    return platform::Fail(info.error());
  }
  return info->exists && !info->plain ? WriteInPlace(fs, path, text) : ReplaceWhole(fs, path, text);
}

std::string OwnFileAt(const Context& context, const std::string& path) {
  struct Own {
    std::string_view name;
    std::string temp;
  };
  const Own own[] = {
      {addressbook::kAddressFileName, addressbook::kCompactFileName},
      {letters::kLetterFileName, letters::kLetterCleanFileName},
      {setup::kPrinterSetupFile, setup::ReplacementName(setup::kPrinterSetupFile)},
      {setup::kEnvelopeSettingsFile, setup::ReplacementName(setup::kEnvelopeSettingsFile)},
      {setup::kCalibrationFile, setup::ReplacementName(setup::kCalibrationFile)},
  };
  for (const Own& file : own) {
    const std::string at = files::LocateDataFile(context.fs, context.home, file.name);
    if (files::SameFile(context.fs, path, at)) {
      return std::string(file.name);
    }
    if (files::SameFile(context.fs, path, files::ReplacementFor(context.fs, at, file.temp).temp)) {
      return file.temp;
    }
  }
  return {};
}

}  // namespace torb::cli
