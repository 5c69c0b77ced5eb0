#include "engine/runtime.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/backend/backend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/stop_signals.hpp"
#include "engine/driver/dump.hpp"
#include "engine/time/particles.hpp"

namespace engine {
namespace {

Runtime* g_runtime = nullptr;

// The first frame slot strictly after `now_us`.
int64_t next_frame_after(int64_t now_us) {
  uint64_t k = static_cast<uint64_t>(now_us) * 60 / 1000000;
  while (frame_time_us(k) <= now_us) ++k;
  return frame_time_us(k);
}

int64_t steady_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// When the program began running (its libraries loaded), for the first-frame figure.
const int64_t g_program_start_us = steady_us();

uint64_t initial_seed(const Options& options) {
  if (options.seed) return *options.seed;
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

// Particles move with the frame tick, wherever their emitter is on the stage. True while any
// is still alive.
bool advance_emitters(Node& node, double dt_ms, const Rect& screen) {
  bool alive = false;
  if (auto* emitter = dynamic_cast<EmitterNode*>(&node)) {
    emitter->advance(dt_ms, screen);
    alive = !emitter->particles().empty();
  }
  if (auto* group = dynamic_cast<Group*>(&node)) {
    for (size_t i = 0; i < group->size(); ++i)
      alive = advance_emitters(group->child(i), dt_ms, screen) || alive;
  }
  return alive;
}

constexpr int64_t kFrameUs = 1000000 / 60;
constexpr int64_t kLongestSleepUs = 250'000;

}  // namespace

Runtime& rt() {
  if (!g_runtime) throw std::logic_error("no Runtime exists");
  return *g_runtime;
}

bool has_runtime() {
  return g_runtime != nullptr;
}

Runtime::Runtime(const Options& options)
    : options_(options),
      folders_{options.resources, options.documents},
      display_(options_.device),
      random_(initial_seed(options)) {
  // Checked in every build, before the layers and services: a second runtime would take the
  // process-wide hooks (the default owner, rt()) from the first.
  if (g_runtime) throw std::logic_error("only one Runtime at a time");
  g_runtime = this;
  scene_layer_ = &stage_.add<Group>();
  overlay_layer_ = &stage_.add<Group>();
  top_layer_ = &stage_.add<Group>();
  dialog_layer_ = &stage_.add<Group>();
  scenes_ = std::make_unique<SceneManager>(*scene_layer_, *overlay_layer_, &tweens_);
  // What is scheduled without an owner belongs to the scene in charge.
  set_default_owner([this] { return scenes_ ? scenes_->scope() : Guard::forever(); });
  input_ = std::make_unique<Input>(stage_);
  HttpSettings http_settings;
  http_settings.ca_file = options_.ca_file;
  http_settings.held = true;  // opened after the first frame (run_deferred)
  // A window asleep in its event wait wakes for an answer. The worker starts after the backend
  // is made and is stopped before it goes.
  http_settings.on_ready = [this] {
    if (backend_) backend_->wake();
  };
  http_ = std::make_unique<HttpClient>(http_settings);
  dialogs_ = std::make_unique<Dialogs>(*dialog_layer_, display_);
  ads_ = std::make_unique<Ads>(*top_layer_, timers_, display_, options_.ad_loads_succeed);
  share_ = std::make_unique<Share>(options_.share_popups, !options_.headless);

  if (!options_.headless) {
    backend_ = make_window_backend(display_, options_.device, !options_.device_pixels_given,
                                   options_.app_name, folders_.resources);
    if (!backend_) log("runtime: no window could be opened; running headless");
  }
  if (!backend_) backend_ = make_headless_backend(display_, folders_.resources);

  clock_origin_us_ = steady_us();
  next_frame_us_ = next_frame_after(0);
  timers_.set_now(0);
}

Runtime::~Runtime() {
  while (!end_steps_.empty()) {
    auto step = std::move(end_steps_.back());
    end_steps_.pop_back();
    step();
  }
  // Scenes, dialogs and nodes go while everything they may call on is still here.
  set_default_owner(nullptr);
  scenes_.reset();
  dialogs_.reset();
  ads_.reset();
  stage_.clear();
  flush_removed_nodes();
  http_.reset();
  backend_.reset();
  g_runtime = nullptr;
}

void Runtime::after_first_frame(std::function<void()> step) {
  if (deferred_done_) {
    step();
    return;
  }
  deferred_.push_back(std::move(step));
}

void Runtime::run_deferred() {
  if (deferred_done_ || running_deferred_) return;
  running_deferred_ = true;
  // A step may add another: it runs in turn.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    auto step = std::move(deferred_[i]);
    step();
  }
  deferred_.clear();
  running_deferred_ = false;
  deferred_done_ = true;
  http_->open();
}

void Runtime::run_turn() {
  // Called from outside the loop (the driver after a touch, a test): what was done to the
  // stage meanwhile is drawn.
  changed_ = true;
  turn();
}

void Runtime::turn() {
  if (stop_requested()) quit();
  if (!deferred_done_) {
    if (!backend_->headless() && !presented_) {
      update_layout();
      present();  // runs the deferred steps
    }
    if (quit_) return;
    run_deferred();
    changed_ = true;  // what the steps did (a dialog) is shown
  }
  // Whatever runs may change what is shown: each part says whether it ran.
  if (backend_->pump_events(*this) > 0) changed_ = true;
  if (http_->deliver_completions() > 0) changed_ = true;
  timers_.set_now(now_us_);
  tweens_.set_now(now_us_);
  if (timers_.fire_due(now_us_) > 0) changed_ = true;
  if (tweens_.moving()) changed_ = true;
  tweens_.advance(now_us_);
  if (now_us_ >= next_frame_us_) {
    // In a window, frames stand still while nothing moves: the first tick after a pause moves
    // things by one frame.
    const bool resumed = !backend_->headless() && !moving_;
    const double dt_ms =
        static_cast<double>(resumed ? kFrameUs : now_us_ - last_frame_us_) / 1000.0;
    last_frame_us_ = now_us_;
    next_frame_us_ = next_frame_after(now_us_);
    ++frame_index_;
    Rect screen{-display_.ox(), -display_.oy(), display_.W() + 2 * display_.ox(),
                display_.H() + 2 * display_.oy()};
    const bool nodes_moving = frame_tree(stage_, dt_ms);
    const bool particles = advance_emitters(stage_, dt_ms, screen);
    events_.dispatch_frame(dt_ms);
    moving_ = nodes_moving || particles || events_.frame_listener_count() > 0;
    if (moving_) changed_ = true;
    update_layout();
    if (!backend_->headless() && changed_) present();
  }
  flush_removed_nodes();
}

bool Runtime::wants_frame() const {
  return changed_ || moving_ || tweens_.moving() || events_.frame_listener_count() > 0;
}

void Runtime::advance(double ms) {
  if (!backend_->headless()) {
    run_for(ms);
    return;
  }
  const int64_t target = now_us_ + std::max<int64_t>(0, std::llround(ms * 1000.0));
  // Everything due runs at its own time, in order. A quit stops the clock where it happened.
  while (!quit_) {
    int64_t next = next_frame_us_;
    if (auto due = timers_.next_due_us()) next = std::min(next, *due);
    if (auto due = tweens_.next_due_us()) next = std::min(next, *due);
    if (next > target) break;
    now_us_ = std::max(now_us_, next);
    turn();
  }
  if (quit_) return;
  now_us_ = target;
  turn();
}

void Runtime::run_for(double ms) {
  if (backend_->headless()) {
    advance(ms);
    return;
  }
  loop_until(steady_us() - clock_origin_us_ + std::llround(std::max(0.0, ms) * 1000.0));
}

void Runtime::run_until_quit() {
  if (backend_->headless()) return;
  loop_until(std::numeric_limits<int64_t>::max());
}

void Runtime::loop_until(int64_t until_us) {
  while (!quit_) {
    now_us_ = steady_us() - clock_origin_us_;
    turn();
    if (now_us_ >= until_us || quit_) break;
    // Asleep until the next thing due: a frame only while something changes or moves. A stop
    // signal cannot end SDL's wait, so it is looked at within kLongestSleepUs at the latest.
    int64_t next = std::min(until_us, now_us_ + kLongestSleepUs);
    if (wants_frame()) next = std::min(next, next_frame_us_);
    if (auto due = timers_.next_due_us()) next = std::min(next, *due);
    if (auto due = tweens_.next_due_us()) next = std::min(next, *due);
    const int64_t wait_us = next - (steady_us() - clock_origin_us_);
    if (wait_us <= 0) continue;
    if (backend_->wait_events(*this, wait_us) > 0) changed_ = true;
  }
}

bool Runtime::settle(double max_ms) {
  const int64_t deadline = steady_us() + std::llround(std::max(0.0, max_ms) * 1000.0);
  run_turn();
  while (http_->in_flight() > 0 && !quit_) {
    int64_t left_us = deadline - steady_us();
    if (left_us <= 0) break;
    // A window keeps drawing while it waits; a stop signal is seen within a slice.
    int64_t slice_us = std::min<int64_t>(left_us, 16000);
    http_->wait_for_completion(std::chrono::milliseconds(std::max<int64_t>(1, slice_us / 1000)));
    if (!backend_->headless()) now_us_ = steady_us() - clock_origin_us_;
    turn();
  }
  return http_->in_flight() == 0;
}

void Runtime::update_layout() {
  layout_tree(stage_);
}

void Runtime::present() {
  backend_->present(stage_, display_, background_);
  ++frames_presented_;
  changed_ = false;
  if (presented_) return;
  presented_ = true;
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.1f", static_cast<double>(steady_us() - g_program_start_us) / 1e3);
  log(std::string("first frame: ") + ms + " ms after start");
  if (options_.exit_after_first_frame) {
    quit();
    return;
  }
  run_deferred();
}

bool Runtime::screenshot(const std::filesystem::path& png) {
  update_layout();
  return backend_->screenshot(stage_, display_, background_, png);
}

nlohmann::json Runtime::dump() {
  update_layout();
  nlohmann::json j = nlohmann::json::object();
  j["scene"] = scenes_->current_name();
  if (auto overlay = scenes_->overlay_name()) {
    j["overlay"] = *overlay;
  } else {
    j["overlay"] = nullptr;
  }
  j["lang"] = options_.device.preferred_language.value_or("");
  j["display"] = {{"W", tidy_unit(display_.W())},
                  {"H", tidy_unit(display_.H())},
                  {"ox", tidy_unit(display_.ox())},
                  {"oy", tidy_unit(display_.oy())},
                  {"isTablet", false},
                  {"GUIScale", 1}};
  j["log"] = log_lines();
  j["root"] = dump_node(stage_);
  if (dump_extra) dump_extra(j);
  return j;
}

}  // namespace engine
