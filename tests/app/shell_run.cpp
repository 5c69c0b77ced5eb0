/*
 * Starts the app offline for the shell's tests and searches the JSON it dumps, handing the tree
 * queries the dump's "root" and counting lines in its "log".
 */
#include "tests/app/shell_run.hpp"

#include "tests/support/dump_query.hpp"

namespace shell_test {

testing_support::AppRun run_offline(std::string_view script, std::vector<std::string> args,
                                    std::filesystem::path documents) {
  // Port 9 (discard) on the loopback refuses at once: every request fails without waiting.
  args.insert(args.end(), {"--feed-base", "https://127.0.0.1:9"});
  // Both by-value parameters are moved on, so the caller's copies stay as they were.
  return testing_support::run_lumbora(script,
                                      {.args = std::move(args), .documents = std::move(documents)});
}

std::vector<const nlohmann::json*> named(const nlohmann::json& dump, std::string_view name) {
  return testing_support::dump_named(dump.at("root"), name);
}

std::vector<const nlohmann::json*> with_text(const nlohmann::json& dump, std::string_view text) {
  return testing_support::dump_with_text(dump.at("root"), text);
}

std::vector<std::string> texts_under(const nlohmann::json& node) {
  return testing_support::dump_texts_under(node);
}

// Prefix mode suits messages ending in a varying file name. An empty `line` with `prefix` set
// would count each entry.
size_t count_log(const nlohmann::json& dump, std::string_view line, bool prefix) {
  size_t count = 0;
  for (const auto& entry : dump.at("log")) {
    const auto& s = entry.get_ref<const std::string&>();
    if (prefix ? std::string_view(s).starts_with(line) : s == line) ++count;
  }
  return count;
}

}  // namespace shell_test
