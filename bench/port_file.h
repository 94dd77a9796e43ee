// A file the benchmarks print to through the real printer ports: LPT1 is
// file:<a fresh temporary path>, removed afterwards. Bytes() is what the
// printing has handed over to the file so far.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/ports/printer_ports.h"

namespace torb::bench {

class PortFile {
 public:
  PortFile() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("torb-bench-" + std::to_string(random()) + ".prn");
    platform::PortConfig config;
    config.lpt[1] = "file:" + path_.string();
    ports_ = platform::OpenPrinterPorts(config, path_.parent_path().string());
  }
  ~PortFile() {
    ports_.reset();  // a job still held is written before the file goes
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  PortFile(const PortFile&) = delete;
  PortFile& operator=(const PortFile&) = delete;

  platform::PrinterPorts& ports() { return *ports_; }

  uintmax_t Bytes() const {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path_, error);
    return error ? 0 : size;
  }

 private:
  std::filesystem::path path_;
  std::unique_ptr<platform::PrinterPorts> ports_;
};

}  // namespace torb::bench
