// How long building the Checking screen takes (every visit builds it anew), and what one frame
// costs with a live star burst (the frame's tick and drawing it at the device's pixel size,
// headless: SDL's software renderer) against the same frame with no stars, each frame with
// stars against its goal: within one frame of a 30 fps window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/myapp.hpp"
#include "bench/goals.hpp"
#include "data/catalogue.hpp"
#include "engine/backend/backend.hpp"
#include "engine/core/log.hpp"
#include "engine/display/query.hpp"
#include "engine/runtime.hpp"
#include "screens/registry.hpp"
#include "screens/scr_checking_draw/scr_checking_draw.hpp"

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
    options.seed = 1;
    options.device = *engine::device_preset("iphone5");
    options.resources = resource_dir();
    options.documents = fs::temp_directory_path();
    runtime = std::make_unique<engine::Runtime>(options);
    runtime->display().set_content_size(320, 568);
    runtime->scenes().set_recycle_on_change(true);
    auto& app = app::myapp();
    app.W = 320;
    app.H = 568;
    screens::register_checking_screens(runtime->scenes());
    runtime->scenes().register_scene("blank", [] { return std::make_unique<Blank>(); });
  }

  void tap(std::string_view name) {
    const engine::Node* node = engine::find_node(runtime->stage(), {.name = name});
    const engine::Rect b = node->stage_bounds();
    const engine::Point at{b.x + b.w / 2, b.y + b.h / 2};
    runtime->input().touch(engine::TouchPhase::Began, at);
    runtime->input().touch(engine::TouchPhase::Ended, at);
    runtime->run_turn();
  }
  screens::checking::CheckingScene& screen() {
    return dynamic_cast<screens::checking::CheckingScene&>(
        *runtime->scenes().find("scr_checking_draw"));
  }
};

World& world() {
  static World w;
  return w;
}

void BM_BuildChecking(benchmark::State& state) {
  auto& rt = *world().runtime;
  for (auto _ : state) {
    rt.scenes().go_to("scr_checking_draw");
    rt.run_turn();
    state.PauseTiming();
    rt.scenes().go_to("blank");
    rt.run_turn();
    state.ResumeTiming();
  }
  state.SetLabel("go_to(scr_checking_draw): 80 pad balls, 60 digit balls, selector, buttons");
}
BENCHMARK(BM_BuildChecking)->Unit(benchmark::kMicrosecond);

// Arg: the game whose whole lucky pick (six passes) has just run, 0 for no pick at all.
void BM_FrameWithStarBurst(benchmark::State& state) {
  World& w = world();
  auto& rt = *w.runtime;
  rt.scenes().go_to("scr_checking_draw");
  rt.run_turn();
  const auto code = static_cast<int>(state.range(0));
  if (code) w.tap(data::game(code)->selector_button);
  auto& emitter = *w.screen().star_burst();

  // The stars of a fresh pick, 400 to 1000 ms old: all passes fired, none faded out yet.
  double since_pick = 0;
  auto pick = [&] {
    emitter.clear();
    w.tap("btn_lucky");
    rt.advance(1000);
    since_pick = 0;
  };
  if (code) pick();
  double stars = 0;
  const double frame_ms = 1000.0 / 60;
  for (auto _ : state) {
    if (code && since_pick > 600) {
      state.PauseTiming();
      pick();
      state.ResumeTiming();
    }
    rt.advance(frame_ms);  // one frame tick: the pulse, the particles
    rt.backend().present(rt.stage(), rt.display(), rt.background());
    since_pick += frame_ms;
    stars += static_cast<double>(emitter.particles().size());
  }
  state.counters["stars"] = stars / static_cast<double>(state.iterations());
  state.SetLabel(code ? std::string(data::game(code)->game) + " pick, 320x568 at 640x1136 px"
                      : "no stars, 320x568 at 640x1136 px");
  rt.scenes().go_to("blank");
  rt.run_turn();
}
BENCHMARK(BM_FrameWithStarBurst)
    ->Arg(0)
    ->Arg(1)
    ->Arg(7)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::fastest);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::cout << "resources: " << resource_dir() << "\n";
  bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A Powerball pick leaves about 1,080 stars in the air, Keno's 1,800.
  if (const double t = reporter.time("BM_FrameWithStarBurst/1"); t >= 0)
    bench::print_count("star-burst frame, Powerball pick, 640x1136 px (ms)", t, 33);
  if (const double t = reporter.time("BM_FrameWithStarBurst/7"); t >= 0)
    bench::print_count("star-burst frame, Keno pick, 640x1136 px (ms)", t, 50);
  benchmark::Shutdown();
  world().runtime.reset();
  return 0;
}
