// How long opening a check list takes (reading the draws, building the rows in view) and one
// scrolled frame of it, headless, with the seed files and with 10,000 draws. Rows are built
// only as they come into view, so past reading the draws the figures should not grow with
// their number. Prints each against its goal at the end; asserts nothing.
#include <benchmark/benchmark.h>
#include <stdexcept>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/myapp.hpp"
#include "app/utility.hpp"
#include "bench/goals.hpp"
#include "data/catalogue.hpp"
#include "engine/backend/backend.hpp"
#include "engine/core/log.hpp"
#include "engine/display/query.hpp"
#include "engine/files/files.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/table_view.hpp"
#include "screens/kit/selection_grids.hpp"
#include "screens/registry.hpp"

namespace {

namespace fs = std::filesystem;

constexpr size_t kManyDraws = 10000;

class Blank : public engine::Scene {};

fs::path resource_dir() {
  // The build puts the resources beside the app, one folder above the benchmarks.
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "resources";
}

// A results file of `count` draws made by repeating the seed's records under new numbers.
std::string many_draws(const std::string& seed, size_t count) {
  std::string out = "[";
  const size_t first = seed.find('{');
  size_t at = first;
  for (size_t k = 0; k < count; ++k) {
    const size_t end = seed.find('}', at);
    std::string record = seed.substr(at, end - at + 1);
    const size_t no = record.find("\"draw_no\":");
    const size_t value_end = record.find(',', no);
    record.replace(no, value_end - no, "\"draw_no\":\"" + std::to_string(100000 - k) + "\"");
    out += (k ? ",\n" : "") + record;
    at = seed.find('{', end);
    if (at == std::string::npos) at = first;
  }
  return out + "]";
}

struct World {
  fs::path documents;
  std::unique_ptr<engine::Runtime> runtime;
  std::string powerball_seed, powerball_many;
  data::DrawList keno_seed, keno_many;

  World() {
    engine::set_log_echo(false);
    documents = fs::temp_directory_path() / ("bench_check_list_" + std::to_string(::getpid()));
    fs::create_directories(documents);
    engine::Options options;
    options.headless = true;
    options.resources = resource_dir();
    options.documents = documents;
    options.device = *engine::device_preset("iphone4");
    runtime = std::make_unique<engine::Runtime>(options);
    runtime->display().set_content_size(320, 480);
    auto& app = app::myapp();
    app.W = 320;
    app.H = 480;

    powerball_seed = *engine::read_file(options.resources / "powerball_data_info.json");
    powerball_many = many_draws(powerball_seed, kManyDraws);
    const std::string keno = *engine::read_file(options.resources / "keno_data_info.json");
    keno_seed = *data::decode_draws(keno);
    keno_many = *data::decode_draws(many_draws(keno, kManyDraws));

    // Six numbers marked on the pad, as the checking screen leaves them.
    screens::kit::build_unmarked(app, screens::kit::checking_grids);
    for (int n : {3, 7, 14, 21, 28, 35}) app.lotto_no[static_cast<size_t>(n - 1)].enabled = true;

    screens::register_check_lists(runtime->scenes());
    runtime->scenes().register_scene("blank", [] { return std::make_unique<Blank>(); });
    runtime->scenes().go_to("blank");
    runtime->run_turn();
  }
  ~World() { fs::remove_all(documents); }

  // Puts the draws in place: the Powerball cache file, or the Keno store.
  void use_draws(bool keno, bool many) {
    if (keno) {
      app::myapp().results("keno_data_info") = many ? keno_many : keno_seed;
    } else {
      const engine::FileResult written = engine::replace_file_atomically(
          documents / "powerball_data_info.json", many ? powerball_many : powerball_seed);
      if (!written) throw std::runtime_error("cannot write the draws: " + written.reason());
    }
  }

  void open(bool keno) {
    engine::OverlayOptions options{.fade_ms = 0, .modal = true, .params = {}};
    if (!keno) options.params.set("draw_type", 1LL);
    runtime->scenes().show_overlay(keno ? "check_keno_draw" : "check_lotto_draw",
                                   std::move(options));
    runtime->update_layout();  // the rows in view are built
  }

  engine::TableView& table() {
    return *engine::find_as<engine::TableView>(runtime->scenes().overlay()->view(),
                                               {.name = "tb_drawlist"});
  }
};

World& world() {
  static World w;
  return w;
}

// Args: 0 Powerball (cache file) / 1 Keno (store); 0 seed draws / 1 10,000 draws.
void BM_OpenCheckList(benchmark::State& state) {
  World& w = world();
  const bool keno = state.range(0) == 1, many = state.range(1) == 1;
  w.use_draws(keno, many);
  size_t rows = 0;
  for (auto _ : state) {
    w.open(keno);
    rows = w.table().row_count();
    state.PauseTiming();
    w.runtime->scenes().hide_overlay();
    w.runtime->run_turn();
    state.ResumeTiming();
  }
  state.counters["draws"] = static_cast<double>(rows);
  state.SetLabel(keno ? "check_keno_draw from the store" : "check_lotto_draw from the cache file");
}
BENCHMARK(BM_OpenCheckList)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ComputeStatistics("min", bench::fastest)
    ->Unit(benchmark::kMicrosecond);

// Reading the Powerball cache file alone, as a lotto list does when it opens: the part of
// opening that grows with the number of draws.
void BM_ReadDraws(benchmark::State& state) {
  World& w = world();
  w.use_draws(false, state.range(0) == 1);
  size_t draws = 0;
  for (auto _ : state) {
    auto bytes = app::jsonFile("powerball_data_info.json", w.documents);
    auto decoded = data::decode_draws(*bytes);
    draws = decoded->size();
    benchmark::DoNotOptimize(decoded);
  }
  state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_ReadDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame of a list scrolling by 7 units: the frame's turn builds the rows that came into
// view and destroys those that left, then the frame is drawn (software, at the iPhone 4's
// pixels).
void BM_CheckListScrolledFrame(benchmark::State& state) {
  World& w = world();
  const bool keno = state.range(0) == 1, many = state.range(1) == 1;
  w.use_draws(keno, many);
  w.open(keno);
  engine::TableView& table = w.table();
  const float travel = std::min(table.max_scroll(), 5000.f);
  float offset = 0, step = 7;
  for (auto _ : state) {
    offset += step;
    if (offset > travel || offset < 0) {
      step = -step;
      offset += 2 * step;
    }
    table.scroll_to(offset);
    w.runtime->advance(1000.0 / 60);
    w.runtime->backend().present(w.runtime->stage(), w.runtime->display(), w.runtime->background());
  }
  state.counters["draws"] = static_cast<double>(table.row_count());
  state.counters["live_rows"] = static_cast<double>(table.live_rows().size());
  w.runtime->scenes().hide_overlay();
  w.runtime->run_turn();
}
BENCHMARK(BM_CheckListScrolledFrame)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ComputeStatistics("min", bench::fastest)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::cout << "resources: " << resource_dir() << "\n";
  bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A lotto list reads its game's whole cache file as it opens, as it must: that figure grows
  // with the draws, so it is printed as a figure without a goal. Keno's list reads its store.
  bench::print_figure("check_lotto_draw open, 10,000 draws against the seed data (us)",
                      reporter.time("BM_OpenCheckList/0/1"), reporter.time("BM_OpenCheckList/0/0"),
                      "it reads and decodes its cache file, BM_ReadDraws");
  bench::print_ratio("check_keno_draw open, 10,000 draws against the seed data (us)",
                     reporter.time("BM_OpenCheckList/1/1"), reporter.time("BM_OpenCheckList/1/0"),
                     1.2);
  const char* const lists[] = {"check_lotto_draw", "check_keno_draw"};
  for (int keno = 0; keno < 2; ++keno) {
    const std::string name = "BM_CheckListScrolledFrame/" + std::to_string(keno);
    bench::print_ratio(
        std::string(lists[keno]) + " scrolled frame, 10,000 draws against the seed data (us)",
        reporter.time(name + "/1"), reporter.time(name + "/0"), 1.2);
  }
  benchmark::Shutdown();
  world().runtime.reset();
  return 0;
}
