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
  // What Open gives. When no path loads, `module` is nullptr and `error`
  // says why: dlerror's text for the last path tried, "no module to load"
  // when there was none to try.
  struct Opened {
    std::unique_ptr<SharedModule> module;
    std::string error;  // "" when a module was opened
  };

  // Opens the first of `paths` that loads.
  [[nodiscard]] static Opened Open(const std::vector<std::string>& paths);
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
