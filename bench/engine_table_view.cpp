// Per-frame cost of a table view: 10,000 rows against 100. Only the rows in view exist, so
// the figures for both sizes should match. Prints figures; asserts nothing.
#include <benchmark/benchmark.h>

#include "engine/runtime.hpp"
#include "engine/widgets/table_view.hpp"

using namespace engine;

namespace {

constexpr float kRowH = 60;
constexpr float kTravel = 5000;  // both tables scroll over the same stretch (100 rows hold 6000)

void render_row(TableRow& row) {
  auto& back = row.add<RectNode>(320, kRowH - 2, Color::rgb255(240, 240, 240));
  back.anchor_x = back.anchor_y = 0;
  auto& logo = row.add<ImageNode>("logo/powerball.png", 50, 50);
  logo.x = 30;
  logo.y = kRowH / 2;
  for (int i = 0; i < 7; ++i) {
    auto& ball = row.add<ImageNode>("images/circle_yellow.png", 24, 24);
    ball.x = 80 + 28.f * static_cast<float>(i);
    ball.y = kRowH / 2;
  }
}

// Moves the offset back and forth over the stretch, `step` units a frame.
struct Bounce {
  float offset = 0, step;
  explicit Bounce(float step) : step(step) {}
  float next() {
    offset += step;
    if (offset > kTravel || offset < 0) {
      step = -step;
      offset += 2 * step;
    }
    return offset;
  }
};

// A scrolled frame of the table alone: new rows built, rows that left destroyed.
void BM_TableScrollFrame(benchmark::State& state) {
  Group stage;
  auto& table = stage.add<TableView>(
      320, 370, TableSource::uniform(static_cast<size_t>(state.range(0)), kRowH, render_row));
  table.update();
  Bounce bounce(7);
  size_t live = 0;
  for (auto _ : state) {
    table.scroll_to(bounce.next());
    table.update();
    flush_removed_nodes();
    live += table.live_rows().size();
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
  state.counters["live_rows"] = static_cast<double>(live) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TableScrollFrame)->Arg(100)->Arg(10000);

// A frame in which the table stays where it is.
void BM_TableIdleFrame(benchmark::State& state) {
  Group stage;
  auto& table = stage.add<TableView>(
      320, 370, TableSource::uniform(static_cast<size_t>(state.range(0)), kRowH, render_row));
  table.scroll_to(1000);
  table.update();
  for (auto _ : state) {
    table.update();
    benchmark::DoNotOptimize(table.scroll_y());
  }
}
BENCHMARK(BM_TableIdleFrame)->Arg(100)->Arg(10000);

// One whole frame of a headless runtime (layout and frame walks, timers, table update)
// while the table is scrolled a little each frame.
void BM_RuntimeFrameWithTable(benchmark::State& state) {
  Options options;
  options.headless = true;
  Runtime runtime(options);
  auto& table = runtime.scene_layer().add<TableView>(
      320, 370, TableSource::uniform(static_cast<size_t>(state.range(0)), kRowH, render_row));
  Bounce bounce(7);
  for (auto _ : state) {
    table.scroll_to(bounce.next());
    runtime.advance(1000.0 / 60);
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RuntimeFrameWithTable)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
