#pragma once
// Black-box runs of the app for the shell's tests: offline (the results server's address
// refuses connections at once), and queries over the driver's dump.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/app_runner.hpp"

namespace shell_test {

// Runs the app headless with the flags given, offline.
testing_support::AppRun run_offline(std::string_view script, std::vector<std::string> args = {},
                                    std::filesystem::path documents = {});

std::vector<const nlohmann::json*> named(const nlohmann::json& dump, std::string_view name);
std::vector<const nlohmann::json*> with_text(const nlohmann::json& dump, std::string_view text);
// The texts of the text nodes under a node, in tree order.
std::vector<std::string> texts_under(const nlohmann::json& node);
// How many log lines of a dump are exactly `line`, or begin with it when `prefix`.
size_t count_log(const nlohmann::json& dump, std::string_view line, bool prefix = false);

}  // namespace shell_test
