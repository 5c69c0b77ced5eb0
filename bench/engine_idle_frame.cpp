// A frame with nothing to do: a populated stage, an idle table and scroll view, a pending
// timer and a frame listener. Prints the time per frame and the heap allocations per frame
// (counted by the global operator new below on the thread that runs the frames: the network
// worker, starting up beside them, is no part of a frame), which should be zero. Asserts
// nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/log.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/table_view.hpp"

namespace {
std::atomic<uint64_t> g_allocations{0};
thread_local bool t_runs_frames = false;

void* counted_alloc(std::size_t size, std::size_t align = 0) {
  if (t_runs_frames) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  void* p = align > alignof(std::max_align_t)
                ? std::aligned_alloc(align, (size + align - 1) / align * align)
                : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) {
  return counted_alloc(size);
}
void* operator new[](std::size_t size) {
  return counted_alloc(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return counted_alloc(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return counted_alloc(size, static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_alloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_alloc(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

using namespace engine;

namespace {

// Something like a results screen: `panels` panels of a frame, a logo, two texts and seven
// labelled balls, inside a scroll view; a table of 1,000 rows beside it.
void populate(Runtime& rt, int panels) {
  auto& scroll = rt.scene_layer().add<ScrollView>(320, 400);
  scroll.name = "scroll";
  for (int p = 0; p < panels; ++p) {
    auto& panel = scroll.content().add<Group>();
    panel.name = "panel";
    panel.y = 100.f * static_cast<float>(p);
    panel.add<RoundedRectNode>(300, 90, 8, Color::rgb255(250, 250, 250)).name = "panel_frame";
    panel.add<ImageNode>("logo/powerball.png", 60, 40).name = "logo";
    panel.add<TextNode>("Draw Number:1140", 12).name = "draw_number";
    panel.add<TextNode>("Draw Date:2018-03-22", 12).name = "draw_date";
    for (int b = 0; b < 7; ++b) {
      auto& ball = panel.add<Group>();
      ball.name = "ball";
      ball.x = 20.f + 36.f * static_cast<float>(b);
      ball.y = 60;
      ball.add<ImageNode>("images/circle_yellow.png", 30, 30);
      ball.add<TextNode>(std::to_string(b + 1), 14).name = "ball_number";
    }
  }
  auto& table =
      rt.scene_layer().add<TableView>(320, 300, TableSource::uniform(1000, 60, [](TableRow& row) {
                                        row.add<RectNode>(320, 58).anchor_x = 0;
                                        row.add<ImageNode>("logo/powerball.png", 50, 50).x = 30;
                                      }));
  table.y = 420;
  rt.update_layout();
}

void BM_IdleFrame(benchmark::State& state) {
  set_log_echo(false);
  Options options;
  options.headless = true;
  options.seed = 1;
  Runtime rt(options);
  populate(rt, static_cast<int>(state.range(0)));
  rt.timers().after(3.6e6, [] {});  // pending an hour: looked at every turn, never due
  double dt_seen = 0;
  rt.events().on_frame([&](double dt) { dt_seen += dt; });
  rt.advance(100);  // first frames build what is lazily built

  uint64_t frames_before = rt.frame_count();
  uint64_t allocations_before = g_allocations.load();
  t_runs_frames = true;
  for (auto _ : state) rt.advance(1000.0 / 60);
  t_runs_frames = false;
  uint64_t frames = rt.frame_count() - frames_before;
  uint64_t allocations = g_allocations.load() - allocations_before;

  benchmark::DoNotOptimize(dt_seen);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["panels"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_IdleFrame)->Arg(6)->Arg(60);

}  // namespace

BENCHMARK_MAIN();
