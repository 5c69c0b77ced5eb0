// The app with one more game in its catalogue: app/main.cpp's run, after one more entry.
#include <vector>

#include "app/build_settings.hpp"
#include "app/startup.hpp"
#include "engine/driver/run_app.hpp"
#include "tests/app/eighth_game/eighth_game.hpp"

namespace eighth_game {

std::span<const data::GameEntry> catalogue() {
  static const std::vector<data::GameEntry> games = [] {
    std::vector<data::GameEntry> all(data::games().begin(), data::games().end());
    all.push_back(kEntry);
    return all;
  }();
  return games;
}

}  // namespace eighth_game

int main(int argc, char** argv) {
  data::use_catalogue(eighth_game::catalogue());
  // A test's binary: --version names no commit.
  return engine::run_app(
      argc, argv, {.name = app::build::kAppName, .version = app::build::kAppVersion, .commit = {}},
      app::setting_names(), app::start);
}
