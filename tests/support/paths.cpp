/*
 * Turns paths fixed at build time into path objects, and builds the command that starts a program,
 * as a word list or as one shell line made from that list.
 */
#include "tests/support/paths.hpp"

#include <sstream>

#include "tests/support/command.hpp"

namespace testing_support {
std::filesystem::path binary_dir() { return LUMBORA_BINARY_DIR; }
std::filesystem::path source_dir() { return LUMBORA_SOURCE_DIR; }
std::filesystem::path resource_dir() { return LUMBORA_RESOURCE_DIR; }
std::filesystem::path app_binary() { return binary_dir() / "lumbora"; }
std::filesystem::path test_ca_dir() { return LUMBORA_TEST_CA_DIR; }

std::vector<std::string> program_command(const std::filesystem::path& program) {
  // The emulator's words, separated by spaces; none in a native build.
  std::vector<std::string> words;
  std::istringstream emulator(LUMBORA_TEST_EMULATOR);
  for (std::string word; emulator >> word;) words.push_back(word);
  // Added whole after the split, so a space in the program's path does not break it up.
  words.push_back(program.string());
  return words;
}

std::string shell_command(const std::filesystem::path& program) {
  std::string command;
  // Quoted word by word, since quoting the joined line would make it one word.
  for (const std::string& word : program_command(program))
    command += (command.empty() ? "" : " ") + shell_quote(word);
  return command;
}
}  // namespace testing_support
