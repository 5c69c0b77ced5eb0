#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Where the build put things, for tests that run the app or read its resources.
namespace testing_support {
std::filesystem::path binary_dir();    // the CMake build folder
std::filesystem::path source_dir();    // the repository
std::filesystem::path resource_dir();  // build/resources
std::filesystem::path app_binary();    // build/lumbora
// The test CA and certificates made by tools/make-test-ca.sh: ca.pem, server.pem/.key
// (127.0.0.1, localhost), otherhost.pem/.key, unknown-ca.pem, untrusted.pem/.key.
std::filesystem::path test_ca_dir();
// The command that starts a program the build made: the program itself, or in a build for
// another processor the emulator that runs it (CMAKE_CROSSCOMPILING_EMULATOR) and then the
// program. shell_command gives the same words quoted for a shell (std::system).
std::vector<std::string> program_command(const std::filesystem::path& program);
std::string shell_command(const std::filesystem::path& program);
}  // namespace testing_support
