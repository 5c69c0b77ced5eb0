// What a scene schedules without naming an owner is the scene's: it never runs after the
// scene has gone, unless it asked to outlive it with Guard::forever().
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/runtime.hpp"
#include "tests/support/headless.hpp"

namespace {

using testing_support::headless_options;

// A scene that runs `on_create` in its create step.
class Scripted : public engine::Scene {
 public:
  explicit Scripted(std::function<void()> on_create) : on_create_(std::move(on_create)) {}
  void create(const engine::SceneParams&) override {
    if (on_create_) on_create_();
  }

 private:
  std::function<void()> on_create_;
};

class SceneScope : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::set_log_echo(false);
    rt.scenes().register_scene("plain", [] { return std::make_unique<Scripted>(nullptr); });
  }
  void TearDown() override { engine::set_log_echo(true); }

  void add(const std::string& name, std::function<void()> on_create) {
    rt.scenes().register_scene(name, [on_create] { return std::make_unique<Scripted>(on_create); });
  }

  engine::Runtime rt{headless_options()};
  std::vector<std::string> fired;
};

TEST_F(SceneScope, TimersAndListenersMadeInAStepEndWithTheirScene) {
  add("busy", [this] {
    rt.timers().after(100, [this] { fired.push_back("own timer"); });
    rt.timers().after(100, [this] { fired.push_back("forever timer"); }, engine::Guard::forever());
    rt.events().on_shake([this] { fired.push_back("own shake"); });
  });
  rt.scenes().go_to("busy");
  rt.advance(50);
  rt.scenes().go_to("plain");  // the busy scene's view is recycled
  rt.events().dispatch_shake();
  rt.advance(100);
  EXPECT_EQ(fired, (std::vector<std::string>{"forever timer"}));
}

TEST_F(SceneScope, WhatIsScheduledWhileAnOverlayIsOpenIsTheOverlays) {
  rt.scenes().go_to("plain");
  rt.scenes().show_overlay("plain");
  // As a press on one of the overlay's buttons would.
  rt.timers().after(100, [this] { fired.push_back("from overlay"); });
  rt.scenes().hide_overlay();
  rt.timers().after(100, [this] { fired.push_back("from scene"); });
  rt.advance(200);
  EXPECT_EQ(fired, (std::vector<std::string>{"from scene"}));
}

TEST_F(SceneScope, BeforeAnySceneNothingIsCutShort) {
  rt.timers().after(10, [this] { fired.push_back("start-up"); });
  add("first", nullptr);
  rt.scenes().go_to("first");
  rt.scenes().go_to("plain");
  rt.advance(20);
  EXPECT_EQ(fired, (std::vector<std::string>{"start-up"}));
}

TEST(SceneScopeWithoutRuntime, ABareTimerWithoutOwnerRuns) {
  engine::Timers timers;
  int runs = 0;
  timers.after(1, [&] { ++runs; });
  timers.fire_due(1000);
  EXPECT_EQ(runs, 1);
}

}  // namespace
