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
    stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add, ec);
  }
  stdfs::remove_all(root_, ec);
}

std::string FakeFileSystem::Path(std::string_view name) const { return Resolve(name); }

std::string FakeFileSystem::Resolve(std::string_view path) const {
  if (path.empty() || path.front() == '/') {
    return std::string(path);
  }
  return root_ + "/" + std::string(path);
}

std::string FakeFileSystem::Short(std::string_view path) const {
  std::string full = Resolve(path);
  if (full.starts_with(root_ + "/")) {
    return full.substr(root_.size() + 1);
  }
  return full;
}

void FakeFileSystem::Fail(FsOp op, int dos_error, int skip) {
  faults_.push_back({op, skip, dos_error});
}

int FakeFileSystem::Calls(FsOp op) const {
  auto it = calls_.find(op);
  return it == calls_.end() ? 0 : it->second;
}

int FakeFileSystem::Due(FsOp op) {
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
    int error = it->error;
    faults_.erase(it);
    return error;
  }
  return 0;
}

std::optional<std::string> FakeFileSystem::ReadWhole(std::string_view name) const {
  std::ifstream in(Resolve(name), std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void FakeFileSystem::WriteWhole(std::string_view name, std::string_view bytes) const {
  std::ofstream out(Resolve(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write test file " + std::string(name));
  }
}

void FakeFileSystem::MakeDirectory(std::string_view name) const {
  stdfs::create_directories(Resolve(name));
}

bool FakeFileSystem::Exists(std::string_view name) const {
  std::error_code ec;
  return stdfs::exists(Resolve(name), ec);
}

void FakeFileSystem::MakeLink(std::string_view name, std::string_view target) const {
  stdfs::create_symlink(stdfs::path(std::string(target)), Resolve(name));
}

bool FakeFileSystem::MakeDevice(std::string_view name, Device device) const {
  const unsigned minor = device == Device::kNull ? 3 : 7;
  return ::mknod(Resolve(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

bool FakeFileSystem::IsCharacterDevice(std::string_view name) const {
  std::error_code ec;
  return stdfs::is_character_file(Resolve(name), ec);
}

int FakeFileSystem::Open(std::string_view path, platform::OpenMode mode,
                         platform::FileHandle& handle) {
  if (int error = Due(FsOp::kOpen)) {
    handle = 0;
    return error;
  }
  int result = real_.Open(Resolve(path), mode, handle);
  if (result == 0) {
    names_[handle] = Short(path);
  }
  return result;
}

int FakeFileSystem::OpenStandardInput(platform::FileHandle& handle) {
  if (standard_input.empty()) {
    handle = 0;
    return platform::kDosInvalidHandle;
  }
  return Open(standard_input, platform::OpenMode::kRead, handle);
}

int FakeFileSystem::CreateReplacement(std::string_view path, std::string_view like,
                                      platform::FileHandle& handle) {
  log.push_back("create " + Short(path));
  if (int error = Due(FsOp::kCreate)) {
    handle = 0;
    return error;
  }
  int result = real_.CreateReplacement(Resolve(path), Resolve(like), handle);
  if (result == 0) {
    names_[handle] = Short(path);
  }
  return result;
}

int FakeFileSystem::CreateTemporary(std::string_view like, std::string& path,
                                    platform::FileHandle& handle) {
  log.push_back("create beside " + Short(like));
  if (int error = Due(FsOp::kCreate)) {
    handle = 0;
    path.clear();
    return error;
  }
  int result = real_.CreateTemporary(Resolve(like), path, handle);
  if (result == 0) {
    names_[handle] = Short(path);
  }
  return result;
}

int FakeFileSystem::StatOpen(platform::FileHandle handle, platform::FileInfo& info) {
  return real_.StatOpen(handle, info);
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

int FakeFileSystem::LockFile(std::string_view path, platform::LockMissing missing, int wait_ms,
                             std::unique_ptr<platform::FileLock>& lock) {
  lock.reset();
  if (int error = Due(FsOp::kLock)) {
    return error;
  }
  std::unique_ptr<platform::FileLock> real;
  int result = real_.LockFile(Resolve(path), missing, wait_ms, real);
  if (result == 0) {
    lock = std::make_unique<CountedLock>(std::move(real), locks_held);
  }
  return result;
}

int FakeFileSystem::Create(std::string_view path, platform::FileHandle& handle) {
  log.push_back("create " + Short(path));
  if (int error = Due(FsOp::kCreate)) {
    handle = 0;
    return error;
  }
  int result = real_.Create(Resolve(path), handle);
  if (result == 0) {
    names_[handle] = Short(path);
  }
  return result;
}

int FakeFileSystem::Close(platform::FileHandle handle) {
  const int fault = Due(FsOp::kClose);
  names_.erase(handle);
  const int result = real_.Close(handle);
  return fault != 0 ? fault : result;
}

int FakeFileSystem::Read(platform::FileHandle handle, std::span<char> buffer, size_t& count) {
  if (int error = Due(FsOp::kRead)) {
    count = 0;
    return error;
  }
  return real_.Read(handle, buffer, count);
}

int FakeFileSystem::Write(platform::FileHandle handle, std::string_view bytes, size_t& written) {
  log.push_back("write " + names_[handle] + " " + std::to_string(bytes.size()));
  written = 0;
  if (int error = Due(FsOp::kWrite)) {
    return error;
  }
  if (!disk_space_) {
    return real_.Write(handle, bytes, written);
  }
  // Only bytes that make the file longer take space, as on a real disk.
  int64_t position = 0;
  int64_t size = 0;
  if (int error = real_.Seek(handle, 0, platform::SeekFrom::kCurrent, position); error != 0) {
    return error;
  }
  if (int error = real_.Size(handle, size); error != 0) {
    return error;
  }
  const int64_t in_place = std::max<int64_t>(0, size - position);
  const int64_t room = in_place + std::max<int64_t>(0, *disk_space_);
  const bool fits = static_cast<int64_t>(bytes.size()) <= room;
  std::string_view part = fits ? bytes : bytes.substr(0, static_cast<size_t>(room));
  int result = real_.Write(handle, part, written);
  const int64_t grown = std::max<int64_t>(0, position + static_cast<int64_t>(written) - size);
  *disk_space_ -= grown;
  if (result == 0 && !fits) {
    result = platform::kDosDiskFull;
  }
  return result;
}

int FakeFileSystem::Seek(platform::FileHandle handle, int64_t offset, platform::SeekFrom from,
                         int64_t& position) {
  return real_.Seek(handle, offset, from, position);
}

int FakeFileSystem::Size(platform::FileHandle handle, int64_t& size) {
  return real_.Size(handle, size);
}

int FakeFileSystem::Truncate(platform::FileHandle handle, int64_t size) {
  log.push_back("truncate " + names_[handle] + " " + std::to_string(size));
  if (int error = Due(FsOp::kTruncate)) {
    return error;
  }
  return real_.Truncate(handle, size);
}

int FakeFileSystem::Sync(platform::FileHandle handle) {
  log.push_back("sync " + names_[handle]);
  if (int error = Due(FsOp::kSync)) {
    return error;
  }
  return real_.Sync(handle);
}

int FakeFileSystem::Remove(std::string_view path) {
  log.push_back("remove " + Short(path));
  if (int error = Due(FsOp::kRemove)) {
    return error;
  }
  return real_.Remove(Resolve(path));
}

int FakeFileSystem::Rename(std::string_view from, std::string_view to) {
  log.push_back("rename " + Short(from) + " " + Short(to));
  if (int error = Due(FsOp::kRename)) {
    return error;
  }
  return real_.Rename(Resolve(from), Resolve(to));
}

int FakeFileSystem::Stat(std::string_view path, platform::FileInfo& info) {
  return real_.Stat(Resolve(path), info);
}

int FakeFileSystem::SetModifiedTime(std::string_view path, int64_t mtime_seconds) {
  return real_.SetModifiedTime(Resolve(path), mtime_seconds);
}

int FakeFileSystem::SetReadOnly(std::string_view path, bool read_only) {
  return real_.SetReadOnly(Resolve(path), read_only);
}

platform::CurrentDir FakeFileSystem::CurrentDirectory() { return {.error = 0, .path = root_}; }

std::optional<std::string> FakeFileSystem::GetEnv(std::string_view name) {
  auto it = env.find(std::string(name));
  if (it == env.end()) {
    return std::nullopt;
  }
  return it->second;
}

}  // namespace torb::testing
