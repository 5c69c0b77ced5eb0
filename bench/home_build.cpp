// How long building the Last Draw screen takes (every visit builds it anew), and opening a
// prize overlay, headless, from the seed data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/files/files.hpp"
#include "engine/runtime.hpp"
#include "screens/registry.hpp"

namespace {

namespace fs = std::filesystem;

class Blank : public engine::Scene {};

fs::path resource_dir() {
  // The build puts the resources beside the app, one folder above the benchmarks.
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "resources";
}

struct World {
  std::unique_ptr<engine::Runtime> runtime;

  World() {
    engine::set_log_echo(false);
    engine::Options options;
    options.headless = true;
    options.resources = resource_dir();
    options.documents = fs::temp_directory_path();
    runtime = std::make_unique<engine::Runtime>(options);
    runtime->display().set_content_size(320, 480);
    auto& app = app::myapp();
    app.W = 320;
    app.H = 480;
    for (const auto& game : data::games()) {
      auto bytes = engine::read_file(options.resources / game.results_cache);
      if (auto draws = bytes ? data::decode_draws(*bytes) : std::nullopt)
        app.*game.results_store = std::move(*draws);
      if (!game.has_prizes()) continue;
      bytes = engine::read_file(options.resources / game.prize_cache);
      if (auto prizes = bytes ? data::decode_prizes(*bytes) : std::nullopt)
        app.*game.prize_store = std::move(*prizes);
    }
    screens::register_home_screens(runtime->scenes());
    runtime->scenes().register_scene("blank", [] { return std::make_unique<Blank>(); });
  }
};

World& world() {
  static World w;
  return w;
}

void BM_BuildHome(benchmark::State& state) {
  auto& rt = *world().runtime;
  for (auto _ : state) {
    rt.scenes().go_to("scr_home");
    rt.run_turn();  // the replaced screen's view goes at the end of the turn
    state.PauseTiming();
    rt.scenes().go_to("blank");
    rt.run_turn();
    state.ResumeTiming();
  }
  state.SetLabel("go_to(scr_home): seven panels, balls, buttons, share text");
}
BENCHMARK(BM_BuildHome)->Unit(benchmark::kMicrosecond);

void BM_OpenPrizeOverlay(benchmark::State& state) {
  auto& rt = *world().runtime;
  rt.scenes().go_to("scr_home");
  rt.run_turn();
  const auto overlay = data::game(static_cast<int>(state.range(0)))->prize_overlay;
  for (auto _ : state) {
    rt.scenes().show_overlay(overlay, {.fade_ms = 0, .modal = true, .params = {}});
    rt.scenes().hide_overlay();
    rt.run_turn();
  }
  state.SetLabel(std::string(overlay) + " open and close");
}
BENCHMARK(BM_OpenPrizeOverlay)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::cout << "resources: " << resource_dir() << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world().runtime.reset();
  return 0;
}
