// The Last Draw screen (built anew on every visit) and its prize overlays, headless, with the
// seed data and with 10,000 draws of every game: building each screen, one frame of the
// scrolled list, and the text lines the second frame of each screen rasterises. Prints each
// 10,000-draw figure against its seed-size figure and goal, the fastest repetition of each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/files/files.hpp"
#include "engine/render/software_canvas.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "goals.hpp"
#include "screens/registry.hpp"

namespace {

namespace fs = std::filesystem;

class Blank : public engine::Scene {};

fs::path resource_dir() {
  // The build puts the resources beside the app, one folder above the benchmarks.
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "resources";
}

// The results stores filled from the cache files of one folder. The prize tables always come
// from the seed data: the two sizes differ only in their draws, so that a longer prize value
// in the generated data does not pass for the cost of more draws.
data::Stores load_stores(const fs::path& dir, const fs::path& prizes_dir) {
  data::Stores stores;
  for (const auto& game : data::games()) {
    auto bytes = engine::read_file(dir / game.results.cache);
    if (auto draws = bytes ? data::decode_draws(*bytes) : std::nullopt)
      stores.results(game) = std::move(*draws);
    if (!game.has_prizes()) continue;
    bytes = engine::read_file(prizes_dir / game.prizes.cache);
    if (auto prizes = bytes ? data::decode_prizes(*bytes) : std::nullopt)
      stores.prizes(game) = std::move(*prizes);
  }
  return stores;
}

engine::ScrollView* find_scroll(engine::Node& node) {
  if (auto* scroll = dynamic_cast<engine::ScrollView*>(&node)) return scroll;
  if (auto* group = dynamic_cast<engine::Group*>(&node)) {
    for (size_t i = 0; i < group->size(); ++i) {
      if (auto* found = find_scroll(group->child(i))) return found;
    }
  }
  return nullptr;
}

constexpr const char* kSizeName[] = {"seed data", "10,000 draws"};

struct World {
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::render::SoftwareCanvas> canvas;
  data::Stores sizes[2];
  int loaded = -1;

  World() {
    engine::set_log_echo(false);
    engine::Options options;
    options.headless = true;
    options.resources = resource_dir();
    options.documents = fs::temp_directory_path();
    options.device = *engine::device_preset("iphone5");
    runtime = std::make_unique<engine::Runtime>(options);
    runtime->display().set_content_size(320, 568);
    auto& app = app::myapp();
    app.W = 320;
    app.H = 568;
    canvas = std::make_unique<engine::render::SoftwareCanvas>(runtime->display().pixel_w(),
                                                              runtime->display().pixel_h());
    canvas->renderer().set_resource_dir(options.resources);
    sizes[0] = load_stores(options.resources, options.resources);
    sizes[1] = load_stores(LUMBORA_BENCH_DRAWS, options.resources);
    screens::register_home_screens(runtime->scenes());
    runtime->scenes().register_scene("blank", [] { return std::make_unique<Blank>(); });
  }

  void use(int size) {
    if (loaded == size) return;
    static_cast<data::Stores&>(app::myapp()) = sizes[size];
    loaded = size;
  }
  // Last Draw on the stage, built from one of the data sizes.
  engine::Runtime& home(int size) {
    use(size);
    runtime->scenes().go_to("scr_home");
    runtime->run_turn();
    return *runtime;
  }
  void frame() {
    runtime->update_layout();
    canvas->draw(runtime->stage(), runtime->display(), runtime->background());
  }
};

World& world() {
  static World w;
  return w;
}

void BM_BuildHome(benchmark::State& state) {
  World& w = world();
  auto& rt = *w.runtime;
  w.use(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rt.scenes().go_to("scr_home");
    rt.run_turn();  // the replaced screen's view goes at the end of the turn
    state.PauseTiming();
    rt.scenes().go_to("blank");
    rt.run_turn();
    state.ResumeTiming();
  }
  state.SetLabel(std::string("go_to(scr_home), ") + kSizeName[state.range(0)]);
}
BENCHMARK(BM_BuildHome)
    ->Arg(0)
    ->Arg(1)
    ->ComputeStatistics("min", bench::fastest)
    ->Unit(benchmark::kMicrosecond);

void BM_OpenPrizeOverlay(benchmark::State& state) {
  auto& rt = world().home(static_cast<int>(state.range(1)));
  const auto overlay = data::game(static_cast<int>(state.range(0)))->prize_overlay;
  for (auto _ : state) {
    rt.scenes().show_overlay(overlay, {.fade_ms = 0, .modal = true, .params = {}});
    rt.scenes().hide_overlay();
    rt.run_turn();
  }
  state.SetLabel(std::string(overlay) + " open and close, " + kSizeName[state.range(1)]);
}
// Each overlay with both data sizes side by side.
BENCHMARK(BM_OpenPrizeOverlay)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int code = 1; code <= 6; ++code) b->Args({code, 0})->Args({code, 1});
    })
    ->ComputeStatistics("min", bench::fastest)
    ->Unit(benchmark::kMicrosecond);

// One frame of Last Draw scrolled: the list moves by a finger's step and is drawn at the
// device's pixels.
void BM_ScrolledHomeFrame(benchmark::State& state) {
  World& w = world();
  auto& rt = w.home(static_cast<int>(state.range(0)));
  auto* scroll = find_scroll(rt.scene_layer());
  if (!scroll) {
    state.SkipWithError("Last Draw has no list");
    return;
  }
  float y = 0, step = 7;
  w.frame();
  for (auto _ : state) {
    if (y + step > scroll->max_scroll() || y + step < 0) step = -step;
    y += step;
    scroll->scroll_to(y);
    w.frame();
  }
  state.SetLabel(std::string("scroll step and draw, ") + kSizeName[state.range(0)]);
}
BENCHMARK(BM_ScrolledHomeFrame)
    ->Arg(0)
    ->Arg(1)
    ->ComputeStatistics("min", bench::fastest)
    ->Unit(benchmark::kMicrosecond);

// The text lines the second frame of a screen rasterises (its first frame makes them all).
size_t second_frame_rasterises(const std::string& overlay) {
  World& w = world();
  auto& rt = w.home(0);
  if (!overlay.empty()) {
    rt.scenes().show_overlay(overlay, {.fade_ms = 0, .modal = true, .params = {}});
    rt.run_turn();
  }
  w.frame();
  const size_t before = w.canvas->renderer().text_lines_rasterised();
  w.frame();
  const size_t made = w.canvas->renderer().text_lines_rasterised() - before;
  if (!overlay.empty()) rt.scenes().hide_overlay();
  rt.run_turn();
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::cout << "resources: " << resource_dir() << "\n10,000 draws: " << LUMBORA_BENCH_DRAWS << "\n";
  bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  bench::print_ratio("Last Draw build, 10,000 draws against the seed data (us)",
                     reporter.time("BM_BuildHome/1"), reporter.time("BM_BuildHome/0"), 1.2);
  for (int code = 1; code <= 6; ++code) {
    const std::string name = "BM_OpenPrizeOverlay/" + std::to_string(code);
    bench::print_ratio(std::string(data::game(code)->prize_overlay) +
                           " build, 10,000 draws against the seed data (us)",
                       reporter.time(name + "/1"), reporter.time(name + "/0"), 1.2);
  }
  bench::print_ratio("Last Draw scrolled frame, 10,000 draws against the seed data (us)",
                     reporter.time("BM_ScrolledHomeFrame/1"),
                     reporter.time("BM_ScrolledHomeFrame/0"), 1.2);
  bench::print_count("text lines the second frame of Last Draw rasterises",
                     static_cast<double>(second_frame_rasterises("")), 0);
  for (int code = 1; code <= 6; ++code) {
    const std::string overlay(data::game(code)->prize_overlay);
    bench::print_count("text lines the second frame of " + overlay + " rasterises",
                       static_cast<double>(second_frame_rasterises(overlay)), 0);
  }
  benchmark::Shutdown();
  world().canvas.reset();
  world().runtime.reset();
  return 0;
}
