/*
 * Opens alerts, confirm boxes and the activity indicator in a headless runtime and taps them
 * through its Input, as a player would. A node filling the screen beneath counts the presses that
 * get past a dialog. The tests find dialog parts by node name, tap their centres, then compare the
 * answers received with the number of dialogs still open. The scene tests add the question of who
 * may still be called when the asker is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/widgets/dialogs.hpp"
#include "tests/engine/widget_helpers.hpp"

using namespace engine;
using widget_test::centre;
using widget_test::named;

namespace {

// A runtime with something touchable under the dialogs: a full-screen node counting presses.
struct Fixture : widget_test::RuntimeFixture {
  int below = 0;
  Fixture() {
    auto& under = runtime.scene_layer().add<RectNode>(320, 480);
    under.anchor_x = under.anchor_y = 0;
    // Only the start of a touch is counted, so one tap adds one. Returning true claims the touch
    // for this node.
    under.on_touch = [this](const TouchEvent& ev) {
      if (ev.phase == TouchPhase::Began) ++below;
      return true;
    };
  }
  void tap(Point p) {
    runtime.input().touch(TouchPhase::Began, p);
    runtime.input().touch(TouchPhase::Ended, p);
  }
  Dialogs& dialogs() { return runtime.dialogs(); }
  Group& layer() { return runtime.dialog_layer(); }
  // Gives the text of the first text child, or an empty string if there is none. The button must
  // be a Group, as the cast is not checked.
  std::string label_of(Node& button) {
    for (const auto& child : static_cast<Group&>(button).children()) {
      if (auto* t = dynamic_cast<TextNode*>(child.get())) return t->text();
    }
    return "";
  }
};

}  // namespace

TEST(Dialogs, AnAlertSwallowsTouchesBelowAndCallsBackWithTheButtonIndex) {
  // Each button gets a fresh runtime, because answering closes the alert and there would be
  // nothing left to press for the second index.
  for (int pick : {0, 1}) {
    SCOPED_TRACE(pick);
    Fixture f;
    std::vector<int> answers;
    f.dialogs().alert(
        {"Exit the Application", "Really Want to Exit?", {"OK", "Cancel"}, [&](int index) {
           answers.push_back(index);
         }});
    EXPECT_EQ(f.dialogs().open_count(), 1u);
    ASSERT_EQ(named(f.layer(), "alert").size(), 1u);
    EXPECT_EQ(static_cast<TextNode*>(named(f.layer(), "alert_title")[0])->text(),
              "Exit the Application");
    EXPECT_EQ(static_cast<TextNode*>(named(f.layer(), "alert_message")[0])->text(),
              "Really Want to Exit?");
    auto buttons = named(f.layer(), "alert_button");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(f.label_of(*buttons[0]), "OK");
    EXPECT_EQ(f.label_of(*buttons[1]), "Cancel");

    // Touches anywhere else reach nothing below.
    f.tap({5, 5});
    f.tap({160, 470});
    EXPECT_EQ(f.below, 0);
    EXPECT_TRUE(answers.empty());

    // The callback gets the button's place in the list, 0 for OK and 1 for Cancel, and the alert
    // closes without the callback asking for it.
    f.tap(centre(*buttons[pick]));
    EXPECT_EQ(answers, std::vector<int>{pick});
    EXPECT_EQ(f.dialogs().open_count(), 0u);
    EXPECT_TRUE(named(f.layer(), "alert").empty());
    // The same point was swallowed while the alert was open. Now it gets through, which shows that
    // the zero above was the alert's doing and not a missed node.
    f.tap({160, 470});
    EXPECT_EQ(f.below, 1);
    flush_removed_nodes();
  }
}

TEST(Dialogs, APressDraggedOffTheButtonAnswersNothing) {
  Fixture f;
  int answers = 0;
  f.dialogs().alert({"T", "M", {"OK"}, [&](int) { ++answers; }});
  Point on = centre(*named(f.layer(), "alert_button")[0]);
  f.runtime.input().touch(TouchPhase::Began, on);
  // The finger goes 100 units down, off the button, before it lifts. That gives no answer, and the
  // alert stays open for another try.
  f.runtime.input().touch(TouchPhase::Moved, {on.x, on.y + 100});
  f.runtime.input().touch(TouchPhase::Ended, {on.x, on.y + 100});
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(f.dialogs().open_count(), 1u);
}

TEST(Dialogs, ACallbackThatOpensAnotherDialogLeavesOnlyThatOneOpen) {
  Fixture f;
  f.dialogs().alert({"First", "", {"Next"}, [&](int) {
                       // The second alert opens while the first is still handling its press.
                       // Closing the first must take away that one alone, not whatever is open by
                       // then.
                       f.dialogs().alert({"Second", "", {"OK"}, nullptr});
                     }});
  f.tap(centre(*named(f.layer(), "alert_button")[0]));
  // Nodes taken out of the tree are freed here, so the second alert is examined and pressed after
  // the first is really gone.
  flush_removed_nodes();
  EXPECT_EQ(f.dialogs().open_count(), 1u);
  auto titles = named(f.layer(), "alert_title");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(static_cast<TextNode*>(titles[0])->text(), "Second");
  // A button without a callback still closes its alert.
  f.tap(centre(*named(f.layer(), "alert_button")[0]));
  EXPECT_EQ(f.dialogs().open_count(), 0u);
}

TEST(Dialogs, ConfirmHasTheCallersWidthScaleAndIconsAndClosesOnItsButton) {
  Fixture f;
  int closed = 0;
  // The width is 208 before scaling and 312 after it, which leaves 4 units on either side of a 320
  // wide screen when centred.
  const float width = 0.65f * 320, scale = 1.5f;
  DialogId id =
      f.dialogs().confirm({"Lumbora", "My Favorite Number Saved!", "Okay", "dialog/info.png",
                           "dialog/ok.png", width, scale, [&] { ++closed; }});
  ASSERT_EQ(named(f.layer(), "confirm").size(), 1u);
  auto button = named(f.layer(), "confirm_button");
  ASSERT_EQ(button.size(), 1u);
  EXPECT_EQ(f.label_of(*button[0]), "Okay");

  // The panel is the caller's width at the caller's scale, centred on the content area.
  Node* panel = nullptr;
  std::vector<std::string> icons;
  for (Node* n : named(f.layer(), "")) {
    // Takes the first rounded rectangle with a stroke as the panel and skips later ones. Image
    // paths are gathered in the order found, so the check also fixes the info icon before the
    // button's.
    if (auto* r = dynamic_cast<RoundedRectNode*>(n); r && !panel && r->stroke) panel = r;
    if (auto* img = dynamic_cast<ImageNode*>(n)) icons.push_back(img->path);
  }
  ASSERT_NE(panel, nullptr);
  Rect b = panel->stage_bounds();
  EXPECT_NEAR(b.w, width * scale, 0.01);
  EXPECT_NEAR(b.x + b.w / 2, 160, 0.01);
  EXPECT_EQ(icons, (std::vector<std::string>{"dialog/info.png", "dialog/ok.png"}));

  f.tap({5, 5});
  EXPECT_EQ(f.below, 0);
  f.tap(centre(*button[0]));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(f.dialogs().open_count(), 0u);

  // Closing an id that is no longer open does nothing.
  f.dialogs().close(id);
  EXPECT_EQ(f.dialogs().open_count(), 0u);
}

TEST(Dialogs, CloseRemovesWithoutCallingBack) {
  Fixture f;
  int answers = 0;
  DialogId a = f.dialogs().alert({"A", "", {"OK"}, [&](int) { ++answers; }});
  f.dialogs().alert({"B", "", {"OK"}, [&](int) { ++answers; }});
  // Closes the older of two alerts, so closing goes by id and not by which one was opened last.
  f.dialogs().close(a);
  EXPECT_EQ(f.dialogs().open_count(), 1u);
  EXPECT_EQ(named(f.layer(), "alert").size(), 1u);
  EXPECT_EQ(answers, 0);
}

namespace {

// A scene that asks something as it is built and keeps the answer in itself, as a screen
// would: answering after it has been discarded would write into freed memory.
class Asking : public Scene {
 public:
  // Both references are kept, so the dialogs and the list must outlive the scene.
  Asking(Dialogs& dialogs, bool themed, std::vector<std::string>& heard)
      : dialogs_(dialogs), themed_(themed), heard_(heard) {}
  void create(const SceneParams&) override {
    if (themed_) {
      // The callback holds a plain this and cannot tell whether the scene still exists. Dropping
      // the answer of a discarded scene is left to the dialogs.
      dialogs_.confirm({"Lumbora", "Saved", "Okay", "", "", 0, 1, [this] { answered(); }});
    } else {
      dialogs_.alert({"Delete", "Delete this set?", {"OK"}, [this](int) { answered(); }});
    }
  }

 private:
  // Reads a member string, so a call after the scene's end would touch destroyed memory and not
  // merely add an unwanted entry.
  void answered() { heard_.push_back(record_); }
  Dialogs& dialogs_;
  bool themed_;
  std::vector<std::string>& heard_;
  std::string record_ = "favourite 3";
};

}  // namespace

TEST(Dialogs, AnAnswerReachesItsSceneOnlyWhileTheSceneLasts) {
  struct Case {
    bool themed;
    bool replaced;  // replaced and discarded before the press
  };
  // Both dialog kinds are tried with the scene kept and with it discarded, since each kind takes
  // its own callback type.
  for (const Case c :
       {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.themed ? "confirm" : "alert") + (c.replaced ? ", replaced" : ""));
    Fixture f;
    std::vector<std::string> heard;
    f.runtime.scenes().register_scene(
        "asking", [&] { return std::make_unique<Asking>(f.dialogs(), c.themed, heard); });
    f.runtime.scenes().register_scene("other", [] { return std::make_unique<Scene>(); });
    f.runtime.scenes().go_to("asking");
    ASSERT_EQ(f.dialogs().open_count(), 1u);
    if (c.replaced) {
      f.runtime.scenes().go_to("other");
      // Going to another scene only hides the old one. This call destroys it, and the check that
      // follows makes sure of that before the button is pressed.
      f.runtime.scenes().remove_hidden();
      ASSERT_EQ(f.runtime.scenes().find("asking"), nullptr);
    }
    f.runtime.advance(100);
    // The player reads the message to the end and presses the one button.
    f.tap(centre(*named(f.layer(), c.themed ? "confirm_button" : "alert_button")[0]));
    // The dialog outlives its scene and its button must still close it, or the player would be
    // stuck behind it. Only the answer is lost.
    EXPECT_EQ(f.dialogs().open_count(), 0u);
    EXPECT_EQ(heard,
              c.replaced ? std::vector<std::string>{} : std::vector<std::string>{"favourite 3"});
  }
}

TEST(Dialogs, TheActivityIndicatorIsNotModal) {
  Fixture f;
  f.dialogs().set_activity_indicator(true);
  // Switched on twice on purpose: there must be one indicator, and a single switch off below must
  // remove it, so the calls are not counted.
  f.dialogs().set_activity_indicator(true);
  EXPECT_TRUE(f.dialogs().activity_indicator());
  EXPECT_EQ(named(f.layer(), "activity_indicator").size(), 1u);
  // A tap in the middle of the screen reaches the node below while the indicator shows, unlike
  // with an alert.
  f.tap({160, 240});
  EXPECT_EQ(f.below, 1);
  f.dialogs().set_activity_indicator(false);
  EXPECT_FALSE(f.dialogs().activity_indicator());
  EXPECT_TRUE(named(f.layer(), "activity_indicator").empty());
}
