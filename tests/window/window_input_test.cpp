// Runs under Xvfb: SDL events sent to a real window reach the tree in content units,
// through the window's zoom and the letterbox.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/backend.hpp"
#include "engine/render/png.hpp"
#include "engine/runtime.hpp"
#include "engine/time/particles.hpp"
#include "engine/widgets/tab_bar.hpp"

namespace engine {
namespace {

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    docs_ = std::filesystem::temp_directory_path() / ("lumbora-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(docs_);
    Options o;
    o.headless = false;
    o.device = *device_preset("iphone5");  // 640×1136: a 320×480 content area has oy = 44
    o.device_pixels_given = true;
    o.documents = docs_;
    rt_ = std::make_unique<Runtime>(o);
    ASSERT_FALSE(rt_->backend().headless()) << "no window: is this running under xvfb-run?";
    rt_->display().set_content_size(320, 480);
    for (Uint32 id = 1; id < 64 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
    SDL_GetWindowSize(window_, &ww_, &wh_);
  }
  void TearDown() override {
    rt_.reset();
    std::filesystem::remove_all(docs_);
  }

  // Runs the loop, a little at a time, while `going` holds, for 20 s at most.
  template <class Going>
  void run_while(Going going) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (going() && std::chrono::steady_clock::now() < give_up) rt_->run_for(20);
    EXPECT_FALSE(going()) << "still going after 20 s";
  }

  // Window coordinates of a point in content units (the window shows the device's pixels
  // scaled to fit, centred).
  SDL_Point window_point(float cx, float cy) const {
    // Content point (40, 10) is device pixel (80, 108), as (10 + 44) * 2 = 108. In a window at
    // half the device's size, zoom is 0.5 and the result is (40, 54).
    const Display& d = rt_->display();
    const float zoom =
        std::min(ww_ / static_cast<float>(d.pixel_w()), wh_ / static_cast<float>(d.pixel_h()));
    const float left = (ww_ - d.pixel_w() * zoom) / 2, top = (wh_ - d.pixel_h() * zoom) / 2;
    const float px = (cx + d.ox()) * d.pixels_per_unit(), py = (cy + d.oy()) * d.pixels_per_unit();
    return {static_cast<int>(left + px * zoom + 0.5f), static_cast<int>(top + py * zoom + 0.5f)};
  }
  // Content units per window pixel: how far off a mapped point may be.
  float slack() const {
    // Window coordinates are whole numbers, so rounding loses a fraction of a pixel. With a window
    // 320 wide, one pixel is 640 / 320 / 2 = 1 unit; the extra 0.01 absorbs float error.
    return rt_->display().pixel_w() / static_cast<float>(ww_) / rt_->display().pixels_per_unit() +
           0.01f;
  }

  void push_button(Uint32 type, SDL_Point p) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.windowID = SDL_GetWindowID(window_);
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = p.x;
    ev.button.y = p.y;
    SDL_PushEvent(&ev);
  }
  // A finger as SDL reports it: for the first finger, the mouse event SDL makes of it first,
  // then the finger's own.
  void push_finger(Uint32 type, SDL_FingerID finger, SDL_Point p) {
    if (finger == 0) push_mouse_of_finger(type, p);
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = finger;
    ev.tfinger.x = static_cast<float>(p.x) / static_cast<float>(ww_);
    ev.tfinger.y = static_cast<float>(p.y) / static_cast<float>(wh_);
    ev.tfinger.windowID = SDL_GetWindowID(window_);
    SDL_PushEvent(&ev);
  }
  void push_mouse_of_finger(Uint32 finger_type, SDL_Point p) {
    SDL_Event mouse{};
    if (finger_type == SDL_FINGERMOTION) {
      mouse.type = SDL_MOUSEMOTION;
      mouse.motion.which = SDL_TOUCH_MOUSEID;
      mouse.motion.windowID = SDL_GetWindowID(window_);
      mouse.motion.state = SDL_BUTTON_LMASK;
      mouse.motion.x = p.x;
      mouse.motion.y = p.y;
    } else {
      mouse.type = finger_type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      mouse.button.which = SDL_TOUCH_MOUSEID;
      mouse.button.windowID = SDL_GetWindowID(window_);
      mouse.button.button = SDL_BUTTON_LEFT;
      mouse.button.x = p.x;
      mouse.button.y = p.y;
    }
    SDL_PushEvent(&mouse);
  }
  void push_key(Uint32 type, SDL_Keycode key) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.windowID = SDL_GetWindowID(window_);
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = key;
    SDL_PushEvent(&ev);
  }

  std::filesystem::path docs_;
  std::unique_ptr<Runtime> rt_;
  SDL_Window* window_ = nullptr;
  int ww_ = 0, wh_ = 0;
};

TEST_F(WindowInput, MouseBecomesATouchInContentUnitsThroughZoomAndLetterbox) {
  struct Seen {
    TouchPhase phase;
    Point pos;
  };
  std::vector<Seen> seen;
  auto& pad = rt_->stage().add<RectNode>(320, 480);
  // With both anchors at 0 the pad spans (0, 0) to (320, 480), the whole content area, so each of
  // the three points below falls on it.
  pad.anchor_x = pad.anchor_y = 0;
  pad.on_touch = [&](const TouchEvent& ev) {
    seen.push_back({ev.phase, ev.pos});
    return true;
  };
  push_button(SDL_MOUSEBUTTONDOWN, window_point(40, 10));
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SDL_GetWindowID(window_);
  // The held button marks this motion as a drag, not a hover.
  move.motion.state = SDL_BUTTON_LMASK;
  const SDL_Point m = window_point(200, 300);
  move.motion.x = m.x;
  move.motion.y = m.y;
  SDL_PushEvent(&move);
  push_button(SDL_MOUSEBUTTONUP, window_point(300, 470));
  // One turn takes the whole queue, and the checks below expect the events in the order they were
  // pushed.
  rt_->run_turn();

  ASSERT_EQ(seen.size(), 3u);
  const Seen want[] = {{TouchPhase::Began, {40, 10}},
                       {TouchPhase::Moved, {200, 300}},
                       {TouchPhase::Ended, {300, 470}}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].phase, want[i].phase);
    EXPECT_NEAR(seen[i].pos.x, want[i].pos.x, slack());
    EXPECT_NEAR(seen[i].pos.y, want[i].pos.y, slack());
  }
  // A press in the top letterbox margin lands above the content: negative y.
  seen.clear();
  // The pad now spans y from -44 to 556 and so covers the top margin. The expected position stays
  // in content units: -30, not the 14 it would be from the pad's own top.
  pad.y = -44;
  pad.h = 600;
  push_button(SDL_MOUSEBUTTONDOWN, window_point(10, -30));
  push_button(SDL_MOUSEBUTTONUP, window_point(10, -30));
  rt_->run_turn();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0].pos.y, -30, slack());
}

// A finger is a touch of its own, pressed once, not again through the mouse events SDL makes
// of it; a second finger down meanwhile is not followed.
TEST_F(WindowInput, FingerEventsPressATabOnce) {
  int presses[2] = {0, 0};
  std::vector<TouchPhase> phases;
  std::vector<TabOptions> tabs = {{"Last Draw", "", "", [&] { ++presses[0]; }},
                                  {"Result", "", "", [&] { ++presses[1]; }}};
  auto& bar = rt_->stage().add<TabBar>(std::move(tabs), 320, 50, 32);
  bar.y = 430;
  auto& probe = rt_->stage().add<RectNode>(320, 100);
  probe.anchor_x = probe.anchor_y = 0;
  probe.on_touch = [&](const TouchEvent& ev) {
    phases.push_back(ev.phase);
    return true;
  };

  push_finger(SDL_FINGERDOWN, 0, window_point(240, 455));  // the second tab
  push_finger(SDL_FINGERUP, 0, window_point(240, 455));
  rt_->run_turn();
  EXPECT_EQ(presses[0], 0);
  EXPECT_EQ(presses[1], 1);
  EXPECT_EQ(bar.selected(), 1);

  push_finger(SDL_FINGERDOWN, 0, window_point(40, 20));
  push_finger(SDL_FINGERDOWN, 1, window_point(80, 455));  // a second finger, on the first tab
  push_finger(SDL_FINGERMOTION, 1, window_point(90, 455));
  push_finger(SDL_FINGERMOTION, 0, window_point(60, 30));
  push_finger(SDL_FINGERUP, 1, window_point(90, 455));
  push_finger(SDL_FINGERUP, 0, window_point(60, 30));
  rt_->run_turn();
  EXPECT_EQ(presses[0], 0);
  EXPECT_EQ(phases,
            (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));

  // The mouse events SDL makes of a finger touch nothing by themselves.
  phases.clear();
  push_mouse_of_finger(SDL_FINGERDOWN, window_point(240, 455));
  push_mouse_of_finger(SDL_FINGERUP, window_point(240, 455));
  push_mouse_of_finger(SDL_FINGERDOWN, window_point(40, 20));
  push_mouse_of_finger(SDL_FINGERUP, window_point(40, 20));
  rt_->run_turn();
  EXPECT_EQ(presses[1], 1);
  EXPECT_TRUE(phases.empty());
}

// Frames are presented when something changed (a timer, a tween, a touch), and not while
// nothing does.
TEST_F(WindowInput, AFrameIsPresentedOnlyWhenSomethingChanged) {
  auto& box = rt_->stage().add<RectNode>(40, 40, Color::white());
  rt_->run_for(100);
  ASSERT_GE(rt_->frames_presented(), 1u);  // the first frame
  uint64_t frames = rt_->frames_presented();
  rt_->run_for(300);
  EXPECT_EQ(rt_->frames_presented(), frames) << "frames while nothing changed";

  rt_->timers().after(50, [&] { box.x = 20; });
  rt_->run_for(200);
  EXPECT_EQ(rt_->frames_presented(), frames + 1) << "one change, one frame";
  frames = rt_->frames_presented();

  // What moves is timed by the wall clock here: under an emulator a frame may take 100 ms or
  // more, so each movement lasts long enough for several frames, and the test waits for it to
  // end rather than for a fixed time.
  TweenOptions move;
  move.x = 200;
  move.ms = 800;
  rt_->tweens().to(box, move);
  run_while([&] { return box.x != 200; });
  rt_->run_for(100);  // the frame the tween's last step is owed
  EXPECT_GE(rt_->frames_presented(), frames + 2) << "a tween moves over frames";
  EXPECT_EQ(box.x, 200);
  frames = rt_->frames_presented();
  rt_->run_for(200);
  EXPECT_EQ(rt_->frames_presented(), frames) << "frames after the tween ended";

  box.on_touch = [](const TouchEvent&) { return true; };
  push_button(SDL_MOUSEBUTTONDOWN, window_point(210, 10));
  rt_->run_for(100);
  EXPECT_EQ(rt_->frames_presented(), frames + 1);
  push_button(SDL_MOUSEBUTTONUP, window_point(210, 10));
  rt_->run_for(100);
  frames = rt_->frames_presented();

  // Particles, and a node that says it moves by itself, are drawn for as long as they live.
  ParticleType spark;
  spark.w = spark.h = 4;
  spark.speed = 100;
  spark.lifetime_ms = 800;
  spark.kill_offscreen = false;
  auto& emitter = rt_->stage().add<EmitterNode>(spark, rt_->random());
  emitter.emit(3);
  rt_->run_turn();  // as the driver does after what it does to the stage
  run_while([&] { return !emitter.particles().empty(); });
  EXPECT_GE(rt_->frames_presented(), frames + 2);
  EXPECT_TRUE(emitter.particles().empty());
  frames = rt_->frames_presented();
  struct Spinner : RectNode {
    int left = 5;
    Spinner() : RectNode(10, 10) {}
    bool on_frame(double) override {
      if (left > 0) --left;
      rotation += 10;
      return left > 0;
    }
  };
  auto& spinner = rt_->stage().add<Spinner>();
  rt_->run_turn();
  run_while([&] { return spinner.left > 0; });
  rt_->run_for(100);  // the frame its last turn is owed
  EXPECT_EQ(spinner.left, 0);
  EXPECT_GE(rt_->frames_presented(), frames + 4);
  frames = rt_->frames_presented();
  rt_->run_for(200);
  EXPECT_EQ(rt_->frames_presented(), frames);
}

// An answer wakes a loop asleep in its event wait: the request to a closed port fails at once,
// and its completion ends a wait that would otherwise last half a minute.
TEST_F(WindowInput, AnAnswerWakesTheSleepingLoop) {
  rt_->run_for(50);  // the first frame, and the network opened after it
  bool answered = false;
  rt_->http().get("https://127.0.0.1:9/", [&](const HttpResponse& r) {
    answered = r.error;
    rt_->quit();
  });
  const auto start = std::chrono::steady_clock::now();
  rt_->run_for(30'000);
  EXPECT_TRUE(answered);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(WindowInput, WheelKeysAndCloseBecomeTheirEvents) {
  float wheel_units = 0;
  auto& list = rt_->stage().add<RectNode>(320, 480);
  list.anchor_x = list.anchor_y = 0;
  list.on_wheel = [&](float units) {
    wheel_units += units;
    return true;
  };
  std::vector<std::string> keys;
  int shakes = 0, exits = 0;
  // Handlers add to plain locals by reference, so the runtime must not run another turn after this
  // test's scope ends.
  rt_->events().on_key(
      [&](const KeyEvent& k) { keys.push_back(std::string(k.key) + (k.down ? " down" : " up")); });
  rt_->events().on_shake([&] { ++shakes; });
  rt_->events().on_exit([&] { ++exits; });

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = SDL_GetWindowID(window_);
  wheel.wheel.y = -1;  // towards the user: show what is further down
  wheel.wheel.preciseY = -1;
  const SDL_Point p = window_point(160, 240);
  wheel.wheel.mouseX = p.x;
  wheel.wheel.mouseY = p.y;
  SDL_PushEvent(&wheel);
  push_key(SDL_KEYDOWN, SDLK_ESCAPE);
  push_key(SDL_KEYUP, SDLK_ESCAPE);
  // Only the press is sent for this key, so the expected list has a third entry but no second
  // "back up".
  push_key(SDL_KEYDOWN, SDLK_AC_BACK);
  push_key(SDL_KEYDOWN, SDLK_F5);
  push_key(SDL_KEYDOWN, SDLK_a);  // means nothing
  rt_->run_turn();

  // The sign flips on the way: a wheel step of -1 arrives as positive units.
  EXPECT_GT(wheel_units, 0);
  // Escape and the Android back key share the name "back". F5 shows up as the one shake and not as
  // a key, and none of these keys asks the app to quit.
  EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up", "back down"}));
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(rt_->quitting());

  // A phone's system ending the app, then the window closing: one exit event.
  SDL_Event quit{};
  quit.type = SDL_APP_TERMINATING;
  SDL_PushEvent(&quit);
  rt_->run_turn();
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(rt_->quitting());
  // The runtime is already quitting, so this second request must leave the count at 1.
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  rt_->run_turn();
  EXPECT_EQ(exits, 1);
}

TEST_F(WindowInput, ScreenshotHasTheDeviceSizeAndTheWindowsDrawing) {
  // Red on a blue background lets one channel tell the node from what surrounds it.
  auto& r = rt_->stage().add<RectNode>(100, 100, Color::rgb255(255, 0, 0));
  r.x = 160;
  r.y = 240;
  rt_->set_background(Color::rgb255(0, 0, 255));
  const auto png = docs_ / "shot.png";
  // No turn has run since the node was added, so the screenshot itself has to draw the current
  // tree.
  ASSERT_TRUE(rt_->screenshot(png));
  const auto shot = render::load_pixels(png);
  ASSERT_TRUE(shot.has_value());
  // The picture has the device's pixel size, whatever size the window was given on the desktop.
  EXPECT_EQ(shot->w, 640);
  EXPECT_EQ(shot->h, 1136);
  // Content point (160, 240) is pixel (320, 568), as (240 + 44) * 2 = 568. Row 40 lies in the top
  // margin, which is 44 * 2 = 88 pixels high, so the background must fill the letterbox too.
  const render::Pixel centre = shot->at(320, 568), margin = shot->at(5, 40);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.b, 0);
  EXPECT_EQ(margin.b, 255);
  EXPECT_EQ(margin.r, 0);
}

}  // namespace
}  // namespace engine
