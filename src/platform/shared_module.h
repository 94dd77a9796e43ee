// Code loaded at run time: a shared module opened with dlopen the first time
// it is needed, so that the libraries it links are not mapped into every
// start of the program.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torb::platform {

class SharedModule {
 public:
  // Opens the first of `paths` that loads; nullptr when none does, with
  // `error` saying why (dlerror's text for the last one tried).
  static std::unique_ptr<SharedModule> Open(const std::vector<std::string>& paths,
                                            std::string& error);
  ~SharedModule();
  SharedModule(const SharedModule&) = delete;
  SharedModule& operator=(const SharedModule&) = delete;

  // The address of the exported symbol `name`, or nullptr.
  void* Symbol(const char* name) const;

 private:
  explicit SharedModule(void* handle) : handle_(handle) {}
  void* handle_;
};

// The directory that holds the running program ("" when it cannot be told).
std::string ProgramDirectory();

}  // namespace torb::platform
