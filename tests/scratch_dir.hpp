// Test helper: a scratch folder of its own, on every platform.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace testing_support {

// A new folder under the temporary folder, named by tag and a random
// number, removed with all it holds by the destructor.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view tag) {
    std::random_device random;
    do {
      dir_ = std::filesystem::temp_directory_path() /
             ("pnt_" + std::string(tag) + "_" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir_));
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  [[nodiscard]] std::string Path(std::string_view name) const {
    return (dir_ / name).string();
  }
  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  [[nodiscard]] std::string Read(std::string_view name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  [[nodiscard]] const std::filesystem::path& Folder() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace testing_support
