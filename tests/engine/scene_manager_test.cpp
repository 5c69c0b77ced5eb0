/*
 * Checks the order in which SceneManager runs the steps of scenes and overlays, and what becomes
 * of their views, timers and tweens. The fixture registers four names with a factory that makes a
 * logging scene and lets a per-name hook adjust it. A test asks the manager for a change, then
 * compares the steps logged since the last take() with the expected list. Hooks must be stored in
 * setup before the scene is made, because the factory reads them at that moment. Time moves when a
 * test advances the tweens or fires the timers by hand, so timed results are exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/display/node.hpp"
#include "engine/input/touch.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/timers.hpp"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// A scene that writes each step it goes through to a shared log and builds one rect.
class Recorder : public Scene {
 public:
  explicit Recorder(Log& log) : log_(log) {}
  // Logs "home:create", or "prize:create(3)" when draw_type holds a whole number, so one string
  // shows both the step and that the parameters arrived.
  void create(const SceneParams& params) override {
    auto type = params.get_int("draw_type");
    log_.push_back(name() + ":create" + (type ? "(" + std::to_string(*type) + ")" : ""));
    // Added before the hook below runs, because hooks reach this rect as view().child(0).
    auto& bg = view().add<RectNode>(320, 480);
    bg.name = name() + "_bg";
    // With its anchor at the corner the rect covers 0,0 to 320,480, so a touch anywhere on the
    // screen can land on it.
    bg.anchor_x = bg.anchor_y = 0;
    // The hook comes after the log entry in each step, so whatever it sets off is logged behind
    // the step that caused it.
    if (on_create) on_create(*this);
  }
  void show(Phase p) override {
    log_.push_back(name() + (p == Phase::Will ? ":will-show" : ":did-show"));
    // Will is the phase with a hook: it runs in the middle of a change, where a request back to
    // the manager is hardest to order.
    if (p == Phase::Will && on_will_show) on_will_show(*this);
  }
  void hide(Phase p) override {
    log_.push_back(name() + (p == Phase::Will ? ":will-hide" : ":did-hide"));
    if (p == Phase::Will && on_will_hide) on_will_hide(*this);
  }
  void destroy() override {
    log_.push_back(name() + ":destroy");
    if (on_destroy) on_destroy(*this);
  }

  std::function<void(Recorder&)> on_create, on_will_show, on_will_hide, on_destroy;

 private:
  Log& log_;
};

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    for (const char* name : {"home", "check", "favourite", "prize"}) {
      // name is copied into the factory as a pointer to a string literal, which stays valid after
      // the loop has ended.
      manager.register_scene(name, [this, name] {
        // Counts runs of the factory, not visits: a scene object that is kept and shown again does
        // not raise it.
        ++made[name];
        auto scene = std::make_unique<Recorder>(log);
        // Looking up a name without a hook inserts an empty function, which tests false and leaves
        // the scene plain.
        if (setup[name]) setup[name](*scene);
        return scene;
      });
    }
  }
  // The destructor body runs before any member is destroyed, so removed nodes are freed while the
  // stage and the tweens still exist.
  ~SceneTest() override { flush_removed_nodes(); }

  // Hands over the log and leaves it empty, so an expectation sees just the steps since the
  // previous call. Called without using the result, it discards the steps of the preparation.
  Log take() {
    Log out;
    out.swap(log);
    return out;
  }

  // Declaration order matters: both layers are references to children made by stage, and manager
  // is given the layers and the address of tweens, so these must be initialised before it.
  Group stage;
  Group& scene_layer = stage.add<Group>();
  Group& overlay_layer = stage.add<Group>();
  Tweens tweens;
  Timers timers;
  SceneManager manager{scene_layer, overlay_layer, &tweens};
  Log log;
  std::map<std::string, int> made;
  std::map<std::string, std::function<void(Recorder&)>> setup;
};

}  // namespace

TEST_F(SceneTest, LifecycleStepsRunInTheWrittenOrderIncludingOverlays) {
  manager.go_to("home");
  EXPECT_EQ(take(), (Log{"home:create", "home:will-show", "home:did-show"}));

  // The incoming scene is built and announced between the two hide steps of the outgoing one.
  // Recycling is on by default, so home is also destroyed before check reports that it is shown.
  manager.go_to("check");
  EXPECT_EQ(take(), (Log{"home:will-hide", "check:create", "check:will-show", "home:did-hide",
                         "home:destroy", "check:did-show"}));
  EXPECT_EQ(manager.current_name(), "check");
  // The outgoing view has left the layer by the time go_to returns.
  ASSERT_EQ(scene_layer.size(), 1u);
  EXPECT_EQ(scene_layer.child(0).stage_bounds().w, 320);

  OverlayOptions opts;
  opts.params.set("draw_type", 3);
  // Without a fade time the overlay reports did-show within this same call.
  manager.show_overlay("prize", opts);
  EXPECT_EQ(take(), (Log{"prize:create(3)", "prize:will-show", "prize:did-show"}));
  EXPECT_EQ(manager.overlay_name(), "prize");
  EXPECT_TRUE(overlay_layer.child(0).modal);

  // Leaving with an overlay open hides and destroys the overlay first.
  manager.go_to("home");
  EXPECT_EQ(take(), (Log{"prize:will-hide", "prize:did-hide", "prize:destroy", "check:will-hide",
                         "home:create", "home:will-show", "check:did-hide", "check:destroy",
                         "home:did-show"}));
  EXPECT_EQ(manager.overlay_name(), std::nullopt);
  EXPECT_EQ(overlay_layer.size(), 0u);

  manager.go_to("home");  // the current scene again: nothing
  EXPECT_TRUE(take().empty());

  // Opened and closed with no change of scene, so the log shows that check, or here home, below
  // goes through no step.
  manager.show_overlay("prize");
  take();
  manager.hide_overlay();
  EXPECT_EQ(take(), (Log{"prize:will-hide", "prize:did-hide", "prize:destroy"}));
}

TEST_F(SceneTest, RecyclingBuildsEveryVisitAnew) {
  manager.go_to("home");
  // The reference turns false when its node goes, which lets the test watch the old view without
  // keeping it alive.
  NodeRef<Node> first_view(manager.current()->view());
  manager.go_to("check");
  EXPECT_FALSE(first_view);  // the replaced view is gone at once
  // Recycling gives up the view but not the Scene object, so home still counts as hidden.
  EXPECT_EQ(manager.hidden_names(), (Log{"home"}));
  take();

  // The kept object has no view any more, so it passes through create a second time.
  manager.go_to("home");
  EXPECT_EQ(take(), (Log{"check:will-hide", "home:create", "home:will-show", "check:did-hide",
                         "check:destroy", "home:did-show"}));
  EXPECT_EQ(scene_layer.size(), 1u);
}

TEST_F(SceneTest, WithoutRecyclingAHiddenSceneKeepsItsViewUntilDiscarded) {
  // With recycling off, a hidden scene gets no destroy step, and coming back leads straight to
  // will-show without a create.
  manager.set_recycle_on_change(false);
  manager.go_to("home");
  NodeRef<Node> home_view(manager.current()->view());
  manager.go_to("check");
  manager.go_to("home");
  EXPECT_EQ(take(), (Log{"home:create", "home:will-show", "home:did-show", "home:will-hide",
                         "check:create", "check:will-show", "home:did-hide", "check:did-show",
                         "check:will-hide", "home:will-show", "check:did-hide", "home:did-show"}));
  EXPECT_TRUE(home_view);
  EXPECT_EQ(manager.hidden_names(), (Log{"check"}));

  // Discarding drops the Scene object along with its view: find() no longer knows it, and the next
  // visit has to run the factory.
  manager.remove_hidden();
  EXPECT_EQ(take(), (Log{"check:destroy"}));
  EXPECT_TRUE(manager.hidden_names().empty());
  EXPECT_EQ(manager.find("check"), nullptr);
  manager.go_to("check");  // a discarded scene is made afresh
  EXPECT_EQ(made["check"], 2);
}

TEST_F(SceneTest, DiscardingHiddenScenesFromWillShowSparesTheIncomingOne) {
  // The checking screen discards every hidden screen before it comes into view.
  setup["check"] = [this](Recorder& s) {
    s.on_will_show = [this](Recorder&) { manager.remove_hidden(); };
  };
  // Recycling must be off, or favourite would already have been destroyed on leaving it and there
  // would be nothing left to discard.
  manager.set_recycle_on_change(false);
  manager.go_to("favourite");
  manager.go_to("home");
  take();

  // When check's will-show discards the hidden scenes, home has had will-hide but not did-hide. It
  // does not count as hidden yet, so favourite alone is destroyed and home joins the hidden list
  // afterwards.
  manager.go_to("check");
  EXPECT_EQ(take(), (Log{"home:will-hide", "check:create", "check:will-show", "favourite:destroy",
                         "home:did-hide", "check:did-show"}));
  EXPECT_EQ(manager.current_name(), "check");
  EXPECT_EQ(manager.hidden_names(), (Log{"home"}));
  EXPECT_EQ(scene_layer.size(), 1u);
}

// Three kinds of owner are tried: the scene itself, a node in its view, and the node that a tween
// moves. Each has to stop its work once it is gone.
TEST_F(SceneTest, NothingScheduledByADestroyedSceneEverRuns) {
  int fired = 0;
  setup["home"] = [&](Recorder& s) {
    s.on_create = [&](Recorder& scene) {
      timers.after(
          100, [&] { ++fired; }, scene.life());
      timers.every(
          30, [&] { ++fired; }, scene.view().child(0).life());
      TweenOptions fade;
      fade.alpha = 0;
      fade.ms = 500;
      fade.on_complete = [&] { ++fired; };
      tweens.to(scene.view().child(0), std::move(fade));
    };
  };
  setup["prize"] = [&](Recorder& s) {
    s.on_create = [&](Recorder& scene) {
      timers.after(
          100, [&] { ++fired; }, scene.life());
    };
  };

  manager.go_to("home");
  manager.show_overlay("prize");
  tweens.advance(0);
  // The clock counts microseconds while delays are in milliseconds. The earliest timer is due at
  // 30'000, so nothing has fired when the scenes go.
  timers.fire_due(20'000);
  manager.hide_overlay();
  manager.go_to("check");  // at 20 ms, before anything was due
  // Two seconds lies past every due time, the 500 ms fade included, so anything still alive would
  // show up in fired.
  timers.fire_due(2'000'000);
  tweens.advance(2'000'000);
  EXPECT_EQ(fired, 0);
  // Timers with a dead owner are also dropped from the list, not just skipped.
  EXPECT_EQ(timers.size(), 0u);

  // A scene kept hidden without recycling keeps what it scheduled.
  manager.set_recycle_on_change(false);
  // Home is built again at 2'000'000, so its one-shot is due at 2'100'000 and its repeats at
  // 2'030'000, 2'060'000 and 2'090'000. The tweens are not advanced, so the fade adds nothing to
  // the count.
  manager.go_to("home");
  manager.go_to("check");
  timers.fire_due(2'100'000);
  EXPECT_EQ(fired, 1 + 3);  // the one-shot and three repeats so far
}

TEST_F(SceneTest, WhatTheConstructorSchedulesBelongsToTheFirstVisit) {
  int ticks = 0;
  // The hook runs inside the factory, before the first create, so the timer is tied to the scene's
  // life from before it had been shown.
  setup["home"] = [&](Recorder& s) {
    timers.every(
        10, [&] { ++ticks; }, s.life());
  };
  manager.go_to("home");
  // A 10 ms repeat has come due at 10'000 and 20'000 by now.
  timers.fire_due(25'000);
  EXPECT_EQ(ticks, 2);
  manager.go_to("check");
  // The factory does not run again for a kept object, so no new timer replaces the one that ended
  // with the first visit.
  manager.go_to("home");  // the same Scene object, built again: the old timer stays dead
  timers.fire_due(100'000);
  EXPECT_EQ(ticks, 2);
}

TEST_F(SceneTest, OverlayCrossFadesInAndSignalsDidShowWhenDone) {
  manager.go_to("home");
  take();
  // The fade counts from the tweens' clock, so it runs from 1'000'000 to 1'150'000 and is half
  // done at 1'075'000.
  tweens.set_now(1'000'000);
  OverlayOptions opts;
  opts.fade_ms = 150;
  manager.show_overlay("prize", opts);
  Node& view = overlay_layer.child(0);
  // With a fade, did-show is held back until the view is fully opaque.
  EXPECT_EQ(take(), (Log{"prize:create", "prize:will-show"}));
  EXPECT_FLOAT_EQ(view.alpha, 0);

  tweens.advance(1'075'000);
  EXPECT_NEAR(view.alpha, 0.5f, 1e-5);
  EXPECT_TRUE(take().empty());
  tweens.advance(1'150'000);
  EXPECT_FLOAT_EQ(view.alpha, 1);
  EXPECT_EQ(take(), (Log{"prize:did-show"}));

  // Hidden during its fade: it never reports being shown.
  manager.show_overlay("prize", opts);
  // 50 ms into the second fade, which began at 1'150'000. Closing now must also drop the pending
  // did-show, although the clock later runs past the fade's end.
  tweens.advance(1'200'000);
  manager.hide_overlay();
  tweens.advance(2'000'000);
  EXPECT_EQ(take(), (Log{"prize:will-hide", "prize:did-hide", "prize:destroy", "prize:create",
                         "prize:will-show", "prize:will-hide", "prize:did-hide", "prize:destroy"}));
}

TEST_F(SceneTest, AModalOverlaySwallowsTouchesMeantForTheSceneBelow) {
  Input input(stage);
  int scene_presses = 0, overlay_presses = 0;
  setup["home"] = [&](Recorder& s) {
    s.on_create = [&](Recorder& scene) {
      // Counts the press and returns true, which claims the touch.
      scene.view().child(0).on_touch = [&](const TouchEvent&) { return ++scene_presses > 0; };
    };
  };
  setup["prize"] = [&](Recorder& s) {
    s.on_create = [&](Recorder& scene) {
      // A close button in the corner: the rest of the overlay is empty space.
      auto& close = scene.view().add<RectNode>(20, 20);
      close.x = close.y = 10;
      close.on_touch = [&](const TouchEvent&) {
        ++overlay_presses;
        // The node whose handler is running is taken off the stage here, so it must stay in memory
        // until the handler has returned.
        manager.hide_overlay();  // closing itself from its own handler
        return true;
      };
      // With the background hidden, nothing in the overlay lies under 200,300. What stops that
      // touch is the overlay being modal, not a node in the way.
      scene.view().child(0).visible = false;
    };
  };
  manager.go_to("home");
  manager.show_overlay("prize");

  input.touch(TouchPhase::Began, {200, 300});
  input.touch(TouchPhase::Ended, {200, 300});
  EXPECT_EQ(scene_presses, 0);

  input.touch(TouchPhase::Began, {10, 10});
  input.touch(TouchPhase::Ended, {10, 10});
  flush_removed_nodes();
  EXPECT_EQ(overlay_presses, 1);
  EXPECT_EQ(manager.overlay(), nullptr);

  // The same point as before now reaches the scene, so the overlay blocks touches no longer than
  // it is open.
  input.touch(TouchPhase::Began, {200, 300});
  EXPECT_EQ(scene_presses, 1);
}

TEST_F(SceneTest, AGoToFromInsideAStepRunsAfterTheChangeInProgress) {
  setup["home"] = [this](Recorder& s) {
    s.on_will_show = [this](Recorder&) { manager.go_to("check"); };
  };
  // The request made in will-show waits until home has reported did-show. Both changes are
  // complete when this one call returns.
  manager.go_to("home");
  EXPECT_EQ(take(),
            (Log{"home:create", "home:will-show", "home:did-show", "home:will-hide", "check:create",
                 "check:will-show", "home:did-hide", "home:destroy", "check:did-show"}));
  EXPECT_EQ(manager.current_name(), "check");

  // An overlay that leaves for another screen as it is built: it opens, then the change runs.
  setup["prize"] = [this](Recorder& s) {
    s.on_create = [this](Recorder&) { manager.go_to("favourite"); };
  };
  take();
  manager.show_overlay("prize");
  EXPECT_EQ(take(),
            (Log{"prize:create", "prize:will-show", "prize:did-show", "prize:will-hide",
                 "prize:did-hide", "prize:destroy", "check:will-hide", "favourite:create",
                 "favourite:will-show", "check:did-hide", "check:destroy", "favourite:did-show"}));
  EXPECT_EQ(manager.overlay(), nullptr);

  manager.go_to("nowhere");  // unknown: nothing changes
  EXPECT_EQ(manager.current_name(), "favourite");
}

// Changes asked for from a step wait for the change in progress: every scene goes through each
// of its steps once, in order, an overlay after the scene it lies over, and nothing is touched
// after it is gone (the sanitizer build checks).
TEST_F(SceneTest, ChangesAskedForFromAStepWaitAndEachStepRunsOnce) {
  struct Case {
    const char* what;
    std::function<void(Recorder&)> prize_will_hide;
    Log expected;
  };
  // In each case prize finishes closing before the requested change starts. A second hide_overlay
  // finds nothing left to close and adds no steps.
  const Case cases[] = {
      {"an overlay that leaves for another screen as it hides",
       [this](Recorder&) { manager.go_to("check"); },
       {"prize:will-hide", "prize:did-hide", "prize:destroy", "home:will-hide", "check:create",
        "check:will-show", "home:did-hide", "home:destroy", "check:did-show"}},
      {"an overlay that closes itself again as it hides",
       [this](Recorder&) { manager.hide_overlay(); },
       {"prize:will-hide", "prize:did-hide", "prize:destroy"}},
      {"an overlay that opens the next one as it hides",
       [this](Recorder&) { manager.show_overlay("favourite"); },
       {"prize:will-hide", "prize:did-hide", "prize:destroy", "favourite:create",
        "favourite:will-show", "favourite:did-show"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case ends on check, so the starting scene is restored before each round.
    if (manager.current_name() != "home") manager.go_to("home");
    manager.hide_overlay();
    // The factory reads this hook when it builds a scene, so each round relies on show_overlay
    // making prize anew.
    setup["prize"] = [&c](Recorder& s) { s.on_will_hide = c.prize_will_hide; };
    manager.show_overlay("prize");
    take();
    manager.hide_overlay();
    flush_removed_nodes();
    EXPECT_EQ(take(), c.expected);
  }
  EXPECT_EQ(manager.overlay_name(), "favourite");
  EXPECT_EQ(overlay_layer.size(), 1u);

  // A screen that opens an overlay as it is built: the overlay comes in once it is shown.
  manager.hide_overlay();
  setup["check"] = [this](Recorder& s) {
    s.on_create = [this](Recorder&) { manager.show_overlay("prize"); };
  };
  // Clears the hook left by the last case, which would open favourite whenever prize hides.
  setup["prize"] = nullptr;
  manager.remove_hidden();  // check is made anew, with its new setup
  take();
  // The overlay asked for during create waits for check:did-show, so home is already destroyed
  // when prize is built.
  manager.go_to("check");
  EXPECT_EQ(take(), (Log{"home:will-hide", "check:create", "check:will-show", "home:did-hide",
                         "home:destroy", "check:did-show", "prize:create", "prize:will-show",
                         "prize:did-show"}));
  EXPECT_EQ(manager.overlay_name(), "prize");
}

TEST_F(SceneTest, DiscardingHiddenScenesFromADestroyStepDestroysOnce) {
  // The hook asks for hidden scenes to be discarded while home is itself being destroyed, which
  // must not lead to a second destroy.
  setup["home"] = [this](Recorder& s) {
    s.on_destroy = [this](Recorder&) { manager.remove_hidden(); };
  };
  // The two rounds reach home's destroy step by different routes: with recycling go_to runs it,
  // without recycling the remove_hidden call below does.
  for (bool recycle : {true, false}) {
    SCOPED_TRACE(recycle ? "recycling" : "keeping hidden views");
    manager.set_recycle_on_change(recycle);
    manager.go_to("home");
    take();
    manager.go_to("check");
    if (!recycle) manager.remove_hidden();
    flush_removed_nodes();
    Log steps = take();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "home:destroy"), 1);
    EXPECT_TRUE(manager.hidden_names().empty());
    EXPECT_EQ(scene_layer.size(), 1u);
    manager.go_to("favourite");  // home is made afresh on the next round
    take();
  }
}

TEST(SceneParams, KeepTextAndWholeNumbers) {
  SceneParams p;
  // set() can be chained. A number reads back both as an integer and as text, while text that is
  // no whole number, like a missing key, gives an empty optional from get_int.
  p.set("draw_type", 7).set("title", "Keno");
  EXPECT_EQ(p.get_int("draw_type"), 7);
  EXPECT_EQ(p.get("draw_type"), "7");
  EXPECT_EQ(p.get("title"), "Keno");
  EXPECT_EQ(p.get_int("title"), std::nullopt);
  EXPECT_EQ(p.get("missing"), std::nullopt);
}
