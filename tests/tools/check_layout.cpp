// Runs the layout check over dumps the app wrote (`dump FILE` in a driver script), for tests
// that drive the app from a shell (the window tests under Xvfb):
//   lumbora-check-layout [--edges] RESOURCE_DIR DUMP.json...
// prints every problem of every dump, and the screens whose views show balls of more than one
// size, and exits 1 when there is any (2 when a dump cannot be read). --edges also checks what
// stands on the screen's edges in each view (tests/support/screen_edges.hpp).
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/image_ink.hpp"
#include "tests/support/layout_check.hpp"
#include "tests/support/screen_edges.hpp"

int main(int argc, char** argv) {
  int first = 1;
  const bool edges = argc > 1 && std::string(argv[1]) == "--edges";
  if (edges) ++first;
  if (argc - first < 2) {
    std::cerr << "usage: lumbora-check-layout [--edges] RESOURCE_DIR DUMP.json...\n";
    return 2;
  }
  testing_support::LayoutRules rules;
  rules.image_ink = testing_support::image_ink(argv[first]);
  std::vector<nlohmann::json> dumps;
  std::vector<std::string> names;
  for (int i = first + 1; i < argc; ++i) {
    names.push_back(argv[i]);
    std::ifstream in(argv[i]);
    nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (!dump.is_object()) {
      std::cerr << argv[i] << ": not a dump\n";
      return 2;
    }
    dumps.push_back(std::move(dump));
  }
  size_t found = 0;
  std::vector<testing_support::NamedView> views;
  for (size_t i = 0; i < dumps.size(); ++i) {
    const std::string& name = names[i];
    views.push_back({name, &dumps[i]});
    std::vector<testing_support::LayoutProblem> problems =
        testing_support::layout_problems(dumps[i], rules);
    if (edges)
      for (auto& p : testing_support::screen_edge_problems(dumps[i])) problems.push_back(p);
    for (const auto& problem : problems) {
      std::cout << name << ": " << problem << "\n";
      ++found;
    }
  }
  for (const auto& problem : testing_support::ball_size_problems(views, rules)) {
    std::cout << problem << "\n";
    ++found;
  }
  std::cout << dumps.size() << " views, " << found << " layout problem(s)\n";
  return found == 0 ? 0 : 1;
}
