#include "files/data_file.h"

#include "files/file_services.h"

namespace torb::files {

std::string LocateDataFile(platform::FileSystem& fs, std::string_view home_path,
                           std::string_view name) {
  std::string directory;
  if (FindOnPath(fs, name, kAttrFiles, directory) == 0 && !directory.empty()) {
    return JoinPath(directory, name);
  }
  // In the current directory or nowhere: the start-up directory, where a
  // missing file is created.
  return JoinPath(home_path, name);
}

}  // namespace torb::files
