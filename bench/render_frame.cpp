// The cost of drawing one frame of a populated tree on the headless backend (software
// rendering at the device's pixel size), and the allocations a repeated frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/backend/backend.hpp"
#include "engine/device/device.hpp"
#include "engine/display/node.hpp"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC cannot see that these pair with the operator new above, which takes from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace engine;

// A screen's worth of rows: a panel, a rounded badge with a stroke, a label, a ball image
// (a missing one draws the placeholder) and a faint group, like a results list.
void populate(Group& stage, int rows) {
  for (int i = 0; i < rows; ++i) {
    auto& row = stage.add<Group>();
    row.y = 10.0f + 60.0f * static_cast<float>(i % 9);
    row.x = static_cast<float>(i / 9) * 4.0f;
    auto& panel = row.add<RoundedRectNode>(300, 54, 8, Color::white());
    panel.anchor_x = panel.anchor_y = 0;
    panel.x = 10;
    panel.stroke = Color::rgb255(20, 60, 160);
    panel.stroke_width = 2;
    auto& label =
        row.add<TextNode>("Draw Number:" + std::to_string(1100 + i), 14, Color::rgb255(200, 0, 0));
    label.anchor_x = 0;
    label.x = 20;
    label.y = 16;
    auto& date = row.add<TextNode>("開獎日期 2018-03-22", 12);
    date.anchor_x = 0;
    date.x = 20;
    date.y = 38;
    auto& balls = row.add<Group>();
    balls.alpha = i % 2 ? 0.4f : 1.0f;
    for (int b = 0; b < 3; ++b) {
      auto& ball = balls.add<ImageNode>("images/none.png", 24, 24);
      ball.x = 200.0f + 30.0f * static_cast<float>(b);
      ball.y = 27;
    }
  }
}

void BM_RenderFrame(benchmark::State& state) {
  const DeviceInfo device = *device_preset("iphone5");
  Display display(device);
  display.set_content_size(320, 568);
  auto backend = make_headless_backend(display);
  Group stage;
  populate(stage, static_cast<int>(state.range(0)));
  backend->present(stage, display, Color::black());  // warm the caches
  const long before = g_allocations.load();
  for (auto _ : state) backend->present(stage, display, Color::black());
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["nodes"] = static_cast<double>(state.range(0) * 7);
}
BENCHMARK(BM_RenderFrame)->Arg(9)->Arg(90)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
