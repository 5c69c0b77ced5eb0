/*
 * Turns the folders fixed by build macros into paths, so tests find them from whatever directory
 * they are started in.
 */
#include "tests/support/paths.hpp"

namespace testing_support {
std::filesystem::path binary_dir() { return LUMBORA_BINARY_DIR; }
std::filesystem::path source_dir() { return LUMBORA_SOURCE_DIR; }
std::filesystem::path resource_dir() { return LUMBORA_RESOURCE_DIR; }
std::filesystem::path app_binary() { return binary_dir() / "lumbora"; }
std::filesystem::path test_ca_dir() { return LUMBORA_TEST_CA_DIR; }
}  // namespace testing_support
