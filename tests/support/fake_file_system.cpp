/*
 * Runs file calls on the real disk below a private temporary directory, while a test scripts
 * errors, caps disk growth and inspects what was done. Paths are made absolute by Resolve before
 * they go to real_. Calls that can be made to fail ask Due first, which runs the hook, counts the
 * call and hands back a scripted error once one is due. Opening or creating a file keeps its short
 * name in names_, so that calls holding just a handle can still log a readable name. The
 * whole-file helpers go straight to the disk, past faults, budget and log.
 */
#include "fake_file_system.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace torb::testing {

namespace stdfs = std::filesystem;

namespace {

// create_directory gives true only when it made the directory itself, so a name already taken just
// leads to another number. The result is canonical because Short compares text: if the temporary
// directory is reached through a link, paths with their links resolved would otherwise not begin
// with root_.
std::string FreshDirectory() {
  std::random_device random;
  stdfs::path base = stdfs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    stdfs::path dir = base / ("torb-fs-" + std::to_string(random()));
    std::error_code ec;
    if (stdfs::create_directory(dir, ec)) {
      return stdfs::canonical(dir).string();
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

}  // namespace

FakeFileSystem::FakeFileSystem() : root_(FreshDirectory()) {}

FakeFileSystem::~FakeFileSystem() {
  std::error_code ec;
  // Read-only files and directories must be writable again to be removed.
  for (auto it = stdfs::recursive_directory_iterator(root_, ec);
       !ec && it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator gives a directory before going into it, so the rights added here let the next
    // increment read that directory.
    stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add, ec);
  }
  // The error code form keeps a failed removal from throwing out of the destructor.
  stdfs::remove_all(root_, ec);
}

std::string FakeFileSystem::Path(std::string_view name) const { return Resolve(name); }

// "ENV.DAT" becomes root_ + "/ENV.DAT". Absolute paths pass unchanged, so resolving a path twice
// does no harm, and an empty path stays empty instead of becoming the root directory.
std::string FakeFileSystem::Resolve(std::string_view path) const {
  if (path.empty() || path.front() == '/') {
    return std::string(path);
  }
  return root_ + "/" + std::string(path);
}

std::string FakeFileSystem::Short(std::string_view path) const {
  std::string full = Resolve(path);
  // The slash is part of the prefix, so with a root ending in "fs-1" a neighbour ending in "fs-12"
  // is not taken for a path inside it. The root itself and paths outside it keep their full form.
  if (full.starts_with(root_ + "/")) {
    return full.substr(root_.size() + 1);
  }
  return full;
}

void FakeFileSystem::Fail(FsOp op, platform::DosError dos_error, int skip) {
  faults_.push_back({op, skip, dos_error});
}

int FakeFileSystem::Calls(FsOp op) const {
  auto it = calls_.find(op);
  return it == calls_.end() ? 0 : it->second;
}

// Faults are looked through in the order they were added, and the first one for `op` with no skips
// left is used up. With skip 2, two calls lower it to 1 and then 0 and pass, and the third gets
// the error.
std::optional<platform::DosError> FakeFileSystem::Due(FsOp op) {
  // The hook runs before the faults are searched, so a fault it adds with Fail can already hit
  // this same call.
  if (before) {
    before(op);
  }
  ++calls_[op];
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op) {
      continue;
    }
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // Copied out first, as erase ends the life of the entry that `it` points to.
    platform::DosError error = it->error;
    faults_.erase(it);
    return error;
  }
  return std::nullopt;
}

std::optional<std::string> FakeFileSystem::ReadWhole(std::string_view name) const {
  std::ifstream in(Resolve(name), std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  // For an empty file this inserts nothing and marks `bytes` as failed, but str() still gives "",
  // so an empty file stays distinct from a missing one.
  bytes << in.rdbuf();
  return bytes.str();
}

void FakeFileSystem::WriteWhole(std::string_view name, std::string_view bytes) const {
  std::ofstream out(Resolve(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends up here, since it leaves the stream in a failed state.
  if (!out) {
    throw std::runtime_error("cannot write test file " + std::string(name));
  }
}

void FakeFileSystem::MakeDirectory(std::string_view name) const {
  stdfs::create_directories(Resolve(name));
}

bool FakeFileSystem::Exists(std::string_view name) const {
  std::error_code ec;
  // Follows links, so a link whose target is missing counts as not there; errors give false as
  // well.
  return stdfs::exists(Resolve(name), ec);
}

void FakeFileSystem::MakeLink(std::string_view name, std::string_view target) const {
  stdfs::create_symlink(stdfs::path(std::string(target)), Resolve(name));
}

void FakeFileSystem::SetMode(std::string_view name, uint32_t mode) const {
  if (::chmod(Resolve(name).c_str(), static_cast<mode_t>(mode)) != 0) {
    throw std::runtime_error("cannot set the mode of " + std::string(name));
  }
}

bool FakeFileSystem::MakeDevice(std::string_view name, Device device) const {
  // Linux numbers its memory devices under major 1, with minor 3 for null and 7 for full. The
  // process's umask still takes bits away from the 0666 below.
  const unsigned minor = device == Device::kNull ? 3 : 7;
  return ::mknod(Resolve(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

bool FakeFileSystem::IsCharacterDevice(std::string_view name) const {
  std::error_code ec;
  return stdfs::is_character_file(Resolve(name), ec);
}

platform::Result<platform::FileHandle> FakeFileSystem::Open(std::string_view path,
                                                            platform::OpenMode mode) {
  if (auto error = Due(FsOp::kOpen)) {
    return platform::Fail(*error);
  }
  auto handle = real_.Open(Resolve(path), mode);
  if (handle.ok()) {
    names_[*handle] = Short(path);
  }
  return handle;
}

platform::Result<platform::FileHandle> FakeFileSystem::OpenStandardInput() {
  // A closed standard input is answered before Open is reached, so it neither counts as an open
  // nor uses up an open fault.
  if (standard_input.empty()) {
    return platform::Fail(platform::DosError::kInvalidHandle);
  }
  return Open(standard_input, platform::OpenMode::kRead);
}

platform::Result<platform::FileHandle> FakeFileSystem::CreateReplacement(std::string_view path,
                                                                         std::string_view like) {
  // Logged before the fault is looked up, so the log also holds attempts that were made to fail.
  // The three ways of creating a file share kCreate, and thus one count and one queue of faults.
  log.push_back("create " + Short(path));
  if (auto error = Due(FsOp::kCreate)) {
    return platform::Fail(*error);
  }
  auto handle = real_.CreateReplacement(Resolve(path), Resolve(like));
  if (handle.ok()) {
    names_[*handle] = Short(path);
  }
  return handle;
}

platform::Result<platform::TemporaryFile> FakeFileSystem::CreateTemporary(std::string_view like) {
  // The new file's name is not known until it has been made, so the log names the file it is
  // modelled on; later entries for the handle use the real name.
  log.push_back("create beside " + Short(like));
  if (auto error = Due(FsOp::kCreate)) {
    return platform::Fail(*error);
  }
  auto made = real_.CreateTemporary(Resolve(like));
  if (made.ok()) {
    names_[made->handle] = Short(made->path);
  }
  return made;
}

platform::Result<platform::FileInfo> FakeFileSystem::StatOpen(platform::FileHandle handle) {
  return real_.StatOpen(handle);
}

std::string FakeFileSystem::ResolveLinks(std::string_view path) {
  return real_.ResolveLinks(Resolve(path));
}

namespace {

// The real lock, counted while it is held.
class CountedLock final : public platform::FileLock {
 public:
  CountedLock(std::unique_ptr<platform::FileLock> lock, int& held)
      : lock_(std::move(lock)), held_(held) {
    ++held_;
  }
  ~CountedLock() override { --held_; }

 private:
  std::unique_ptr<platform::FileLock> lock_;
  int& held_;
};

}  // namespace

platform::Result<std::unique_ptr<platform::FileLock>> FakeFileSystem::LockFile(
    std::string_view path, platform::LockMissing missing, int wait_ms) {
  if (auto error = Due(FsOp::kLock)) {
    return platform::Fail(*error);
  }
  // The count goes up only after the real lock was obtained; a scripted or real failure leaves
  // locks_held as it was.
  auto real = real_.LockFile(Resolve(path), missing, wait_ms);
  if (!real.ok()) {
    return platform::Fail(real.error());
  }
  return std::unique_ptr<platform::FileLock>(
      std::make_unique<CountedLock>(std::move(real).value(), locks_held));
}

platform::Result<platform::FileHandle> FakeFileSystem::Create(std::string_view path) {
  log.push_back("create " + Short(path));
  if (auto error = Due(FsOp::kCreate)) {
    return platform::Fail(*error);
  }
  auto handle = real_.Create(Resolve(path));
  if (handle.ok()) {
    names_[*handle] = Short(path);
  }
  return handle;
}

platform::Result<void> FakeFileSystem::Close(platform::FileHandle handle) {
  // The fault is drawn first but returned last: the real handle is closed either way. Its name is
  // dropped too, so that a handle value used again does not keep an old name.
  const auto fault = Due(FsOp::kClose);
  names_.erase(handle);
  auto result = real_.Close(handle);
  if (fault) {
    return platform::Fail(*fault);
  }
  return result;
}

platform::Result<size_t> FakeFileSystem::Read(platform::FileHandle handle, std::span<char> buffer) {
  if (auto error = Due(FsOp::kRead)) {
    return platform::Fail(*error);
  }
  return real_.Read(handle, buffer);
}

platform::Result<void> FakeFileSystem::Write(platform::FileHandle handle, std::string_view bytes) {
  // Logs the size asked for, even if the budget lets only part of it through.
  log.push_back("write " + names_[handle] + " " + std::to_string(bytes.size()));
  if (auto error = Due(FsOp::kWrite)) {
    return platform::Fail(*error);
  }
  if (!disk_space_) {
    return real_.Write(handle, bytes);
  }
  // Only bytes that make the file longer take space, as on a real disk.
  auto position = real_.Seek(handle, 0, platform::SeekFrom::kCurrent);
  if (!position.ok()) {
    return platform::Fail(position.error());
  }
  auto size = real_.Size(handle);
  if (!size.ok()) {
    return platform::Fail(size.error());
  }
  // Bytes from the position up to the end of the file are overwritten for free. With size 100,
  // position 80 and budget 10, a write of 50 has 20 in place and room for 30; it stores 30, ends
  // at 110, grows the file by 10 and leaves a budget of 0.
  const int64_t in_place = std::max<int64_t>(0, *size - *position);
  // The budget can fall below zero, because a write that starts past the end is also charged for
  // the gap; it then counts as no space.
  const int64_t room = in_place + std::max<int64_t>(0, *disk_space_);
  const bool fits = static_cast<int64_t>(bytes.size()) <= room;
  std::string_view part = fits ? bytes : bytes.substr(0, static_cast<size_t>(room));
  auto result = real_.Write(handle, part);
  // What reached the file, from where the position went.
  auto after = real_.Seek(handle, 0, platform::SeekFrom::kCurrent);
  // If the position cannot be read back, the old one stands in and nothing is charged.
  const int64_t end = after.ok() ? *after : *position;
  const int64_t grown = std::max<int64_t>(0, end - *size);
  *disk_space_ -= grown;
  // An error of the real write goes first; kDiskFull is reported only when the shortened write
  // itself worked.
  if (result.ok() && !fits) {
    return platform::Fail(platform::DosError::kDiskFull);
  }
  return result;
}

platform::Result<int64_t> FakeFileSystem::Seek(platform::FileHandle handle, int64_t offset,
                                               platform::SeekFrom from) {
  return real_.Seek(handle, offset, from);
}

platform::Result<int64_t> FakeFileSystem::Size(platform::FileHandle handle) {
  return real_.Size(handle);
}

// The disk budget is left alone here, whether the file grows or shrinks.
platform::Result<void> FakeFileSystem::Truncate(platform::FileHandle handle, int64_t size) {
  log.push_back("truncate " + names_[handle] + " " + std::to_string(size));
  if (auto error = Due(FsOp::kTruncate)) {
    return platform::Fail(*error);
  }
  return real_.Truncate(handle, size);
}

platform::Result<void> FakeFileSystem::Sync(platform::FileHandle handle) {
  log.push_back("sync " + names_[handle]);
  if (auto error = Due(FsOp::kSync)) {
    return platform::Fail(*error);
  }
  return real_.Sync(handle);
}

platform::Result<void> FakeFileSystem::Remove(std::string_view path) {
  log.push_back("remove " + Short(path));
  if (auto error = Due(FsOp::kRemove)) {
    return platform::Fail(*error);
  }
  return real_.Remove(Resolve(path));
}

// Handles already open go on being logged under the name they were opened with, since names_ does
// not change here.
platform::Result<void> FakeFileSystem::Rename(std::string_view from, std::string_view to) {
  log.push_back("rename " + Short(from) + " " + Short(to));
  if (auto error = Due(FsOp::kRename)) {
    return platform::Fail(*error);
  }
  return real_.Rename(Resolve(from), Resolve(to));
}

platform::Result<platform::FileInfo> FakeFileSystem::Stat(std::string_view path) {
  return real_.Stat(Resolve(path));
}

platform::Result<void> FakeFileSystem::SetModifiedTime(std::string_view path,
                                                       int64_t mtime_seconds) {
  return real_.SetModifiedTime(Resolve(path), mtime_seconds);
}

platform::Result<void> FakeFileSystem::SetReadOnly(std::string_view path, bool read_only) {
  return real_.SetReadOnly(Resolve(path), read_only);
}

platform::Result<std::string> FakeFileSystem::CurrentDirectory() { return root_; }

// A variable set to "" is returned as an empty string, not as unset.
std::optional<std::string> FakeFileSystem::GetEnv(std::string_view name) {
  auto it = env.find(std::string(name));
  if (it == env.end()) {
    return std::nullopt;
  }
  return it->second;
}

platform::Result<std::vector<std::string>> FakeFileSystem::ListDirectory(std::string_view path) {
  return real_.ListDirectory(Resolve(path));
}

}  // namespace torb::testing
