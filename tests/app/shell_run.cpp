#include "tests/app/shell_run.hpp"

namespace shell_test {

testing_support::AppRun run_offline(std::string_view script, std::vector<std::string> args,
                                    std::filesystem::path documents) {
  // Port 9 (discard) on the loopback refuses at once: every request fails without waiting.
  args.insert(args.end(), {"--feed-base", "https://127.0.0.1:9"});
  return testing_support::run_lumbora(script,
                                      {.args = std::move(args), .documents = std::move(documents)});
}

std::vector<const nlohmann::json*> named(const nlohmann::json& dump, std::string_view name) {
  std::vector<const nlohmann::json*> out;
  collect(
      dump.at("root"), [&](const nlohmann::json& n) { return n.value("name", "") == name; }, out);
  return out;
}

std::vector<const nlohmann::json*> with_text(const nlohmann::json& dump, std::string_view text) {
  std::vector<const nlohmann::json*> out;
  collect(
      dump.at("root"),
      [&](const nlohmann::json& n) {
        return n.contains("text") && n["text"].is_string() && n["text"] == text;
      },
      out);
  return out;
}

std::vector<std::string> texts_under(const nlohmann::json& node) {
  std::vector<const nlohmann::json*> found;
  collect(
      node, [](const nlohmann::json& n) { return n.value("type", "") == "text"; }, found);
  std::vector<std::string> out;
  for (const auto* n : found) out.push_back(n->at("text").get<std::string>());
  return out;
}

size_t count_log(const nlohmann::json& dump, std::string_view line, bool prefix) {
  size_t count = 0;
  for (const auto& entry : dump.at("log")) {
    const auto& s = entry.get_ref<const std::string&>();
    if (prefix ? std::string_view(s).starts_with(line) : s == line) ++count;
  }
  return count;
}

}  // namespace shell_test
