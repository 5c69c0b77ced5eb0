// ShowAlert of myapp: the confirm dialog screens use to tell the player something.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/myapp.hpp"
#include "engine/core/log.hpp"
#include "engine/display/query.hpp"
#include "engine/runtime.hpp"

namespace {

const engine::Node* find(const engine::Node& node, std::string_view name) {
  return engine::find_node(node, {.name = name});
}

// Gives the first non-empty text at or below the node, or an empty string when there is none. The
// pointer is dereferenced at once, so it must not be null.
std::string text_in(const engine::Node* node) {
  std::string text;
  engine::walk_tree(*node, [&](const engine::Node& n) {
    if (auto* t = dynamic_cast<const engine::TextNode*>(&n)) text = t->text();
    return !text.empty();
  });
  return text;
}

// The callback answers false for each node so that the walk covers the whole tree, where text_in
// answers true as soon as it has its text.
size_t count_images(const engine::Node& node) {
  size_t n = 0;
  engine::walk_tree(node, [&](const engine::Node& c) {
    n += dynamic_cast<const engine::ImageNode*>(&c) ? 1 : 0;
    return false;
  });
  return n;
}

// Each case gets its own Runtime, but W, H, GUIScale and lang belong to the app and outlive it.
// They are therefore set before ShowAlert builds the dialog, and reset at the end for the tests
// that follow.
TEST(ShowAlert, LumboraTitleGivenTextOneOkayButtonScaledAndClosedByIt) {
  engine::set_log_echo(false);
  engine::Options options;
  options.headless = true;
  struct Case {
    const char* lang;
    float scale;
    const char* text;
  };
  const Case cases[] = {{"en", 1.0f, "My Favorite Number Saved!"},
                        {"zh-Hant", 0.7f, "心水組合已經保存！"},
                        {"zh-Hans", 1.0f, "点选号码六个幸运号码！"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    engine::Runtime rt(options);
    rt.display().set_content_size(320, 480);
    app::MyApp& state = app::myapp();
    state.W = 320;
    state.H = 480;
    app::GUIScale = c.scale;
    app::lang = c.lang;

    state.ShowAlert(c.text);  // returns at once: the dialog is open while the loop runs on
    rt.advance(100);
    ASSERT_EQ(rt.dialogs().open_count(), 1u);
    const engine::Node* dialog = find(rt.dialog_layer(), "confirm");
    ASSERT_NE(dialog, nullptr);
    // The title and the button's "Okay" are the same in all three languages; only the message
    // differs.
    EXPECT_EQ(text_in(find(*dialog, "confirm_title")), "Lumbora");
    EXPECT_EQ(text_in(find(*dialog, "confirm_message")), c.text);
    const engine::Node* button = find(*dialog, "confirm_button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text_in(button), "Okay");
    // The title and the button each carry an icon.
    EXPECT_EQ(count_images(*dialog), 2u);
    // The box: 65% of the content width, scaled by GUIScale.
    const engine::Node& box = *button->parent();
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    // With a width of 320 the box is 208 wide at scale 1.0 and 145.6 at scale 0.7. The tolerance
    // of 0.5 allows for rounding.
    EXPECT_NEAR(box.stage_bounds().w, 0.65 * 320 * c.scale, 0.5);

    // A tap is a Began and an Ended at the same point, taken from the button's stage bounds so
    // that it still lands when the box is scaled.
    engine::Rect b = button->stage_bounds();
    engine::Point centre{b.x + b.w / 2, b.y + b.h / 2};
    rt.input().touch(engine::TouchPhase::Began, centre);
    rt.input().touch(engine::TouchPhase::Ended, centre);
    rt.advance(16);
    EXPECT_EQ(rt.dialogs().open_count(), 0u);
  }
  app::reset_state();
}

// A screen that reports a saved set and, once the player has read it, notes it in itself.
class Saving : public engine::Scene {
 public:
  explicit Saving(std::vector<std::string>& heard) : heard_(heard) {}
  void create(const engine::SceneParams&) override {
    // The callback holds a bare `this` and reads a member through it. Running it after the scene
    // is destroyed would read freed memory, so the test depends on ShowAlert dropping it with the
    // scene that asked.
    app::myapp().ShowAlert("My Favorite Number Saved!", [this] { heard_.push_back(record_); });
  }

 private:
  // The list belongs to the test, so it can still be examined after the scene has been discarded.
  std::vector<std::string>& heard_;
  std::string record_ = "favourite 3";
};

TEST(ShowAlert, WhatFollowsTheCloseRunsOnlyWhileTheScreenThatAskedLasts) {
  engine::set_log_echo(false);
  engine::Options options;
  options.headless = true;
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced and discarded" : "still shown");
    engine::Runtime rt(options);
    app::myapp().W = 320;
    std::vector<std::string> heard;
    rt.scenes().register_scene("saving", [&] { return std::make_unique<Saving>(heard); });
    rt.scenes().register_scene("other", [] { return std::make_unique<engine::Scene>(); });
    rt.scenes().go_to("saving");
    if (replaced) {
      // Going to another scene leaves the first one hidden; remove_hidden is what discards it.
      // Both steps are needed before the callback's owner is gone.
      rt.scenes().go_to("other");
      rt.scenes().remove_hidden();
    }
    rt.advance(100);
    // The dialog lives in its own layer, so its button is expected there even when the scene that
    // opened it has been replaced.
    const engine::Node* button = find(rt.dialog_layer(), "confirm_button");
    ASSERT_NE(button, nullptr);
    engine::Rect b = button->stage_bounds();
    engine::Point centre{b.x + b.w / 2, b.y + b.h / 2};
    rt.input().touch(engine::TouchPhase::Began, centre);
    rt.input().touch(engine::TouchPhase::Ended, centre);
    // The dialog closes in both cases, and here already within the touch, with no advance in
    // between. Only the callback depends on the scene.
    EXPECT_EQ(rt.dialogs().open_count(), 0u);
    EXPECT_EQ(heard,
              replaced ? std::vector<std::string>{} : std::vector<std::string>{"favourite 3"});
  }
  app::reset_state();
}

}  // namespace
