#include "files/data_file.h"

#include "files/file_services.h"

namespace torb::files {

std::string DataDirectory(platform::FileSystem& fs) {
  return fs.GetEnv(kDataDirVariable).value_or(std::string());
}

int FindDataFile(platform::FileSystem& fs, std::string_view name, std::string& directory) {
  const std::string fixed = DataDirectory(fs);
  if (fixed.empty()) {
    return FindOnPath(fs, name, kAttrFiles, directory);
  }
  if (name.empty() || FileExists(fs, JoinPath(fixed, name)) != 0) {
    return kFindNotFound;
  }
  directory = fixed;
  return 0;
}

std::string LocateDataFile(platform::FileSystem& fs, std::string_view home_path,
                           std::string_view name) {
  std::string directory;
  if (FindDataFile(fs, name, directory) == 0 && !directory.empty()) {
    return JoinPath(directory, name);
  }
  // In the current directory or nowhere: the start-up directory, where a
  // missing file is created.
  return JoinPath(home_path, name);
}

}  // namespace torb::files
