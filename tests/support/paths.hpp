#pragma once
#include <filesystem>

// Where the build put things, for tests that run the app or read its resources.
namespace testing_support {
std::filesystem::path binary_dir();    // the CMake build folder
std::filesystem::path source_dir();    // the repository
std::filesystem::path resource_dir();  // build/resources
std::filesystem::path app_binary();    // build/lumbora
}  // namespace testing_support
