/*
 * Tries candidate paths in order, hands the first loaded module to an owning object for symbol
 * lookup, and finds the program's directory through /proc.
 */
#include "platform/system/shared_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <utility>

namespace torb::platform {

SharedModule::Opened SharedModule::Open(const std::vector<std::string>& paths) {
  std::string error = "no module to load";
  for (const std::string& path : paths) {
    // NODELETE: what the module's libraries register at load (fontconfig's
    // caches) must not outlive their code.
    if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
      return {.module = std::unique_ptr<SharedModule>(new SharedModule(handle)), .error = ""};
    }
    // Reading dlerror clears it, so the text is fetched once and kept.
    const char* why = ::dlerror();
    error = why != nullptr ? why : path + ": cannot be loaded";
  }
  return {.module = nullptr, .error = std::move(error)};
}

// Because of RTLD_NODELETE the code stays mapped after this close.
SharedModule::~SharedModule() { ::dlclose(handle_); }

void* SharedModule::Symbol(const char* name) const { return ::dlsym(handle_, name); }

std::string ProgramDirectory() {
  std::string path(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) {
    return {};
  }
  // readlink adds no terminator; its count sets the length.
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  // Keeps the root's slash: "/torb" gives "/", "/usr/torb" gives "/usr".
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace torb::platform
