#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/geometry.hpp"
#include "engine/core/random.hpp"
#include "engine/device/device.hpp"
#include "engine/device/services.hpp"
#include "engine/display/node.hpp"
#include "engine/driver/options.hpp"
#include "engine/files/files.hpp"
#include "engine/input/touch.hpp"
#include "engine/net/http.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/timers.hpp"
#include "engine/widgets/dialogs.hpp"

namespace engine {

class Backend;

// Everything the platform offers, in one place. There is one Runtime per run (making a
// second while one exists throws std::logic_error); screens reach it through rt(), and the
// engine's own parts are handed what they use instead.
//
// The stage holds four layers, bottom to top: scenes, the overlay, the top layer (what
// outlives scenes: tab bar, banner) and dialogs.
class Runtime {
 public:
  explicit Runtime(const Options& options);  // headless unless options say otherwise
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  const Options& options() const { return options_; }
  const DeviceInfo& device() const { return options_.device; }
  const Folders& folders() const { return folders_; }
  Display& display() { return display_; }

  Group& stage() { return stage_; }
  Group& scene_layer() { return *scene_layer_; }
  Group& overlay_layer() { return *overlay_layer_; }
  Group& top_layer() { return *top_layer_; }
  Group& dialog_layer() { return *dialog_layer_; }

  SceneManager& scenes() { return *scenes_; }
  Input& input() { return *input_; }
  Timers& timers() { return timers_; }
  Tweens& tweens() { return tweens_; }
  Events& events() { return events_; }
  HttpClient& http() { return *http_; }
  Random& random() { return random_; }
  Dialogs& dialogs() { return *dialogs_; }
  Ads& ads() { return *ads_; }
  Share& share() { return *share_; }
  SystemUi& system_ui() { return system_ui_; }

  void set_background(Color color) { background_ = color; }
  Color background() const { return background_; }

  // The loop's clock: virtual when headless.
  int64_t now_us() const { return now_us_; }
  double now_ms() const { return now_us_ / 1000.0; }

  // One turn of the event loop at the clock's current time: input, network completions,
  // due timers, tweens, the frame tick when one is due (every node's on_frame, every
  // emitter's particles, the frame listeners), layout, drawing (window only, and only when
  // something ran that may have changed what is shown), then the removed nodes are destroyed.
  // Frame ticks fall at k × 1000/60 ms (frame_time_us): headless at every one as virtual time
  // passes; in a window only while something changes or moves by itself (a tween, particles,
  // a scroll's inertia, a node's on_frame, a frame listener), the loop sleeping in its event
  // wait until the next input, answer, timer or tween otherwise.
  // Code outside the loop that changes the stage (the driver after a touch, a test) runs a
  // turn after it, so that a window draws the change.
  void run_turn();
  // Headless: lets `ms` of virtual time pass, running everything due in order: a turn at each
  // timer's time, each tween's start and end, and each frame tick.
  void advance(double ms);
  // Brings lazily built parts of the tree up to date (table rows); before a dump or a hit test.
  void update_layout();

  // Lets `ms` pass: virtual time when headless, the real loop in a window.
  void run_for(double ms);
  // Window: runs the real loop until quit() or the window closes. Headless: returns.
  void run_until_quit();
  // Runs turns (without moving the virtual clock) while network completions arrive, until
  // none is in flight or `max_ms` of real time has passed. True when none is left.
  bool settle(double max_ms);
  uint64_t frame_count() const { return frame_index_; }  // frame ticks dispatched
  uint64_t frames_presented() const { return frames_presented_; }

  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }

  // Draws the stage as a frame is shown (headless: into memory only). The first frame logs
  // "first frame: N ms after start", counted from when the program began running, and ends
  // the run under --exit-after-first-frame. The window presents at a frame tick when something
  // changed (run_turn).
  void present();
  // Renders the whole screen, letterbox included, at the device's pixel size.
  bool screenshot(const std::filesystem::path& png);
  // The driver's dump of the state; the app adds its own fields (lang, display).
  std::function<void(nlohmann::json&)> dump_extra;
  // The dump as the driver writes it.
  nlohmann::json dump();

  Backend& backend() { return *backend_; }

  // Runs `step` as the runtime ends, before any of its parts goes: what holds on to them (an
  // app's network client, its database) is closed there. The last step added runs first.
  void at_end(std::function<void()> step) { end_steps_.push_back(std::move(step)); }

  // Runs `step` once the first frame is out, before anything else reaches the app (an input,
  // a network completion, a timer): start-up leaves there what its first frame does not need.
  // In a window the first turn presents that frame, then runs the steps; headless, where
  // frames are drawn only when asked, they run at the start of the first turn unless a frame
  // is presented before. The steps run in the order they were added; the network is opened
  // after them (requests made before wait for it). A step added while they run runs after
  // them; one added once they are done runs at once.
  void after_first_frame(std::function<void()> step);

 private:
  void run_deferred();
  void turn();                        // run_turn, from inside the loop
  void loop_until(int64_t until_us);  // window: the real loop, asleep while nothing is due
  // Window: whether the loop needs the next frame tick.
  bool wants_frame() const;

  std::vector<std::function<void()>> end_steps_;
  std::vector<std::function<void()>> deferred_;
  bool deferred_done_ = false;
  bool running_deferred_ = false;
  Options options_;
  Folders folders_;
  Display display_;
  Group stage_;
  Group *scene_layer_, *overlay_layer_, *top_layer_, *dialog_layer_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Input> input_;
  Timers timers_;
  Tweens tweens_;
  Events events_;
  std::unique_ptr<HttpClient> http_;
  Random random_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<Ads> ads_;
  std::unique_ptr<Share> share_;
  SystemUi system_ui_;
  std::unique_ptr<Backend> backend_;
  Color background_ = Color::black();
  int64_t now_us_ = 0;
  int64_t next_frame_us_ = 0;
  uint64_t frame_index_ = 0;  // frame ticks dispatched so far
  int64_t last_frame_us_ = 0;
  int64_t clock_origin_us_ = 0;  // window: the real clock at start
  bool quit_ = false;
  bool presented_ = false;
  uint64_t frames_presented_ = 0;
  bool changed_ = true;  // since the last frame presented, something ran that may show
  bool moving_ = false;  // the last frame tick found something moving by itself
};

// The one runtime of this run. Asked for while none exists, it throws std::logic_error.
Runtime& rt();
bool has_runtime();

}  // namespace engine
