// How long the Result, Analysis and Hot Num. screens take to build (every visit builds anew),
// and one scrolled frame of the Result tab's list, headless: with the seed stores and with
// 10,000 draws in every results store. Rows are built only when they come into view, so the
// two sizes should cost about the same; each ratio is printed against its goal at the end
// (the fastest of the repetitions). Asserts nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "bench/goals.hpp"

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/display/query.hpp"
#include "engine/files/files.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/table_view.hpp"
#include "screens/kit/list_names.hpp"
#include "screens/registry.hpp"

namespace {

namespace fs = std::filesystem;

class Blank : public engine::Scene {};

constexpr size_t kManyDraws = 10000;
enum Stores : int64_t { kSeed = 0, kMany = 1 };

fs::path resource_dir() {
  // The build puts the resources beside the app, one folder above the benchmarks.
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "resources";
}

struct World {
  std::unique_ptr<engine::Runtime> runtime;
  data::Stores seed, many;
  int64_t loaded = -1;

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
      auto bytes = engine::read_file(options.resources / game.results.cache);
      if (auto draws = bytes ? data::decode_draws(*bytes) : std::nullopt)
        seed.results(game) = std::move(*draws);
      if (game.has_hot_numbers()) {
        bytes = engine::read_file(options.resources / game.hot.cache);
        if (auto hot = bytes ? data::decode_hot_numbers(*bytes) : std::nullopt)
          seed.hot(game) = std::move(*hot);
      }
    }
    // Ten thousand draws per game: the seed's draws over and over.
    many = seed;
    for (const auto& game : data::games()) {
      const data::DrawList& from = seed.results(game);
      data::DrawList& to = many.results(game);
      to.clear();
      for (size_t i = 0; i < kManyDraws && !from.empty(); ++i) to.push_back(from[i % from.size()]);
    }
    screens::register_history_screens(runtime->scenes());
    screens::register_hot_number_screen(runtime->scenes());
    runtime->scenes().register_scene("blank", [] { return std::make_unique<Blank>(); });
  }

  void use(int64_t stores) {
    if (loaded == stores) return;
    static_cast<data::Stores&>(app::myapp()) = stores == kMany ? many : seed;
    loaded = stores;
  }
};

World& world() {
  static World w;
  return w;
}

const char* const kScreens[] = {"scr_drawhistory", "scr_result_analyst", "scr_hot_number"};

void BM_BuildScreen(benchmark::State& state) {
  auto& w = world();
  auto& rt = *w.runtime;
  w.use(state.range(1));
  const char* scene = kScreens[state.range(0)];
  for (auto _ : state) {
    rt.scenes().go_to(scene);
    rt.update_layout();  // the shown list builds the rows in view
    rt.run_turn();
    state.PauseTiming();
    rt.scenes().go_to("blank");
    rt.run_turn();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(scene) + (state.range(1) == kMany ? ", 10,000 draws" : ", seeds"));
}
BENCHMARK(BM_BuildScreen)
    ->ArgsProduct({{0, 1, 2}, {kSeed, kMany}})
    ->ComputeStatistics("min", bench::fastest)
    ->Unit(benchmark::kMicrosecond);

// One frame of the Result tab while its Powerball list scrolls 7 units a frame, back and
// forth over the same stretch for both sizes: the rows that come into view are built.
void BM_ScrollHistoryFrame(benchmark::State& state) {
  auto& w = world();
  auto& rt = *w.runtime;
  w.use(state.range(0));
  rt.scenes().go_to("blank");
  rt.run_turn();
  rt.scenes().go_to("scr_drawhistory");
  rt.run_turn();
  auto* list = engine::find_as<engine::TableView>(
      rt.scenes().current()->view(), {.name = screens::kit::results_list_name(*data::game(1))});
  if (!list) {
    state.SkipWithError("no Powerball list");
    return;
  }
  const float travel = std::min(5000.f, list->max_scroll());
  float offset = 0, step = 7;
  for (auto _ : state) {
    offset += step;
    if (offset > travel || offset < 0) {
      step = -step;
      offset += 2 * step;
    }
    list->scroll_to(offset);
    rt.advance(1000.0 / 60);  // one frame: its tick, the layout that builds the rows come into view
  }
  state.counters["rows"] = static_cast<double>(list->row_count());
  state.counters["live_rows"] = static_cast<double>(list->live_rows().size());
  state.SetLabel(state.range(0) == kMany ? "10,000 draws" : "seeds");
}
BENCHMARK(BM_ScrollHistoryFrame)
    ->Arg(kSeed)
    ->Arg(kMany)
    ->ComputeStatistics("min", bench::fastest)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::cout << "resources: " << resource_dir() << "\n";
  bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int screen = 0; screen < 3; ++screen) {
    const std::string name = "BM_BuildScreen/" + std::to_string(screen);
    bench::print_ratio(
        std::string(kScreens[screen]) + " build, 10,000 draws against the seed data (us)",
        reporter.time(name + "/1"), reporter.time(name + "/0"), 1.2);
  }
  bench::print_ratio("scr_drawhistory scrolled frame, 10,000 draws against the seed data (us)",
                     reporter.time("BM_ScrollHistoryFrame/1"),
                     reporter.time("BM_ScrollHistoryFrame/0"), 1.2);
  benchmark::Shutdown();
  world().runtime.reset();
  return 0;
}
