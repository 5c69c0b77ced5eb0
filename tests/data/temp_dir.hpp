/*
 * Gives a data test a scratch directory of its own and moves whole files in and out as raw bytes.
 * Files in it last as long as the TempDir object, so keep it alive while paths from it are in use.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/paths.hpp"

// A fresh folder for one test, removed afterwards, and small file helpers.
namespace data_tests {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumbora-data-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards.
    path_ = ::mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("mkdtemp failed");
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder twice.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::optional<std::string> slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  // An empty file yields an empty string, not nullopt.
  s << in.rdbuf();
  return s.str();
}

inline void write_text(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The committed seed cache files (what the build copies into the resources).
inline std::filesystem::path seed_dir() {
  return testing_support::source_dir() / "resources" / "seed";
}

}  // namespace data_tests
