/*
 * Checks how buttons, tabs, tables and scroll views answer touches. The button and tab tests send
 * touch phases straight to one widget, so they cover its own behaviour. The table and scroll tests
 * go through the runtime's Input, where hit testing and focus decide who gets a touch and a drag
 * can take it away from a button. Layout is updated before the table tests touch the screen, so
 * that positions are settled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/tab_bar.hpp"
#include "engine/widgets/table_view.hpp"
#include "tests/engine/widget_helpers.hpp"

using namespace engine;
using widget_test::send;

namespace {

// A 100 by 40 button centred on 160,100, so it covers x 110 to 210 and y 80 to 120. The callbacks
// hold this, so a fixture must stay where it was built.
struct ButtonFixture {
  Group stage;
  ImageButton* button = &stage.add<ImageButton>("b.png", "b_down.png", 100, 40);
  std::vector<std::string> calls;
  ButtonFixture() {
    button->x = 160;
    button->y = 100;
    button->on_press = [this](ImageButton&) { calls.push_back("press"); };
    button->on_release = [this](ImageButton&) { calls.push_back("release"); };
  }
};

// kOnEdge is still inside the button, 5 units from its right side. kOff lies 80 units below its
// lower edge.
const Point kOn{160, 100}, kOnEdge{205, 110}, kOff{160, 200};

}  // namespace

TEST(ImageButton, IsCentredOnItsPositionUnlessItsAnchorSaysOtherwise) {
  ButtonFixture f;
  Rect b = f.button->stage_bounds();
  EXPECT_FLOAT_EQ(b.x, 110);
  EXPECT_FLOAT_EQ(b.y, 80);
  f.button->anchor_x = f.button->anchor_y = 0;
  // The image is a node of its own, so layout() has to run after an anchor change for it to follow
  // the button.
  f.button->layout();
  b = f.button->stage_bounds();
  EXPECT_FLOAT_EQ(b.x, 160);
  EXPECT_FLOAT_EQ(f.button->image().stage_bounds().x, 160);
}

// A press is reported once, on the way down. Sliding off and back changes the look but does not
// report another press, and the release depends on where the finger lifts.
TEST(ImageButton, PressAndReleaseCallbacksAndThePressedLook) {
  struct Case {
    const char* what;
    std::vector<Point> moves;
    Point end;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"tap", {}, kOn, {"press", "release"}},
      {"move within", {kOnEdge}, kOnEdge, {"press", "release"}},
      {"lift outside", {kOff}, kOff, {"press"}},
      {"out and back in", {kOff, kOn}, kOn, {"press", "release"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonFixture f;
    EXPECT_TRUE(send(*f.button, TouchPhase::Began, kOn, kOn));
    EXPECT_EQ(f.calls, std::vector<std::string>{"press"});  // acts the moment it goes down
    EXPECT_TRUE(f.button->pressed());
    EXPECT_EQ(f.button->image().path, "b_down.png");
    for (Point m : c.moves) {
      send(*f.button, TouchPhase::Moved, m, kOn);
      // The expected look is worked out from the bounds at each move, so one loop serves the cases
      // that leave the button and those that stay on it.
      bool inside = f.button->stage_bounds().contains(m);
      EXPECT_EQ(f.button->pressed(), inside);
      EXPECT_EQ(f.button->image().path, inside ? "b_down.png" : "b.png");
    }
    send(*f.button, TouchPhase::Ended, c.end, kOn);
    EXPECT_EQ(f.calls, c.calls);
    EXPECT_FALSE(f.button->pressed());
    EXPECT_EQ(f.button->image().path, "b.png");
  }
}

TEST(ImageButton, CancelRestoresTheLookWithoutARelease) {
  ButtonFixture f;
  send(*f.button, TouchPhase::Began, kOn, kOn);
  // The cancel comes at a point inside the button, so the missing release is due to the phase and
  // not to the position.
  send(*f.button, TouchPhase::Cancelled, kOn, kOn);
  EXPECT_EQ(f.calls, std::vector<std::string>{"press"});
  EXPECT_EQ(f.button->image().path, "b.png");
}

TEST(ImageButton, ACallbackMayReplaceItselfWhileRunning) {
  ButtonFixture f;
  int first = 0, second = 0;
  // Assigning to on_release from within it replaces the function that is running. The button has
  // to keep the running one alive until it returns; the new one takes effect with the next tap.
  f.button->on_release = [&](ImageButton& b) {
    ++first;
    b.on_release = [&](ImageButton&) { ++second; };
  };
  send(*f.button, TouchPhase::Began, kOn, kOn);
  send(*f.button, TouchPhase::Ended, kOn, kOn);
  send(*f.button, TouchPhase::Began, kOn, kOn);
  send(*f.button, TouchPhase::Ended, kOn, kOn);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(TabBar, NoTabIsSelectedUntilOneIsPressedAndTheSelectedShowsItsPressedImage) {
  Group stage;
  std::vector<int> pressed;
  std::vector<TabOptions> options;
  for (int i = 0; i < 6; ++i) {
    options.push_back(TabOptions{"tab " + std::to_string(i), "t" + std::to_string(i) + ".png",
                                 "t" + std::to_string(i) + "_down.png",
                                 [&pressed, i] { pressed.push_back(i); }});
  }
  // Differs from the naming pattern of the other tabs, so the check below shows that the image
  // comes from the tab's own options.
  options[5].pressed_image = "cold.png";
  auto& bar = stage.add<TabBar>(options, 320, 50, 32);
  bar.y = 430;
  auto tabs = widget_test::named(bar, "tab");
  ASSERT_EQ(tabs.size(), 6u);
  // -1 stands for no selection, both here and as an argument to select().
  EXPECT_EQ(bar.selected(), -1);

  // Gives the path of the tab's first image child and checks that it has the icon size passed to
  // the bar. A tab without an image gives an empty string, which fails the comparisons.
  auto image_of = [&](int i) {
    for (const auto& child : static_cast<Group*>(tabs[i])->children()) {
      if (auto* img = dynamic_cast<ImageNode*>(child.get())) {
        EXPECT_FLOAT_EQ(img->w, 32);
        return img->path;
      }
    }
    return std::string();
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image_of(i), "t" + std::to_string(i) + ".png");

  // Tabs lie evenly across the bar; pressing the last one selects it and runs its callback.
  Point last = widget_test::centre(*tabs[5]);
  // Six tabs share 320 units, so the last centre lies half a tab, 320 / 12 or about 26.7, from the
  // right end.
  EXPECT_NEAR(last.x, 320 - 320.0 / 12, 0.5);
  // Began alone is enough: a tab acts when pressed, without waiting for the release.
  send(*tabs[5], TouchPhase::Began, last, last);
  EXPECT_EQ(pressed, std::vector<int>{5});
  EXPECT_EQ(bar.selected(), 5);
  EXPECT_EQ(image_of(5), "cold.png");

  // select() marks without calling back; the previous tab returns to its default image.
  bar.select(1);
  EXPECT_EQ(pressed, std::vector<int>{5});
  EXPECT_EQ(image_of(1), "t1_down.png");
  EXPECT_EQ(image_of(5), "t5.png");
  bar.select(-1);
  EXPECT_EQ(bar.selected(), -1);
  EXPECT_EQ(image_of(1), "t1.png");
  flush_removed_nodes();
}

TEST(TableView, ADragOverARowCancelsThePressOnItsButton) {
  widget_test::RuntimeFixture f;
  Input& input = f.runtime.input();
  int releases = 0;
  std::vector<ImageButton*> buttons;
  auto& table = f.runtime.scene_layer().add<TableView>(
      320, 370, TableSource::uniform(100, 60, [&](TableRow& row) {
        auto& b = row.add<ImageButton>("check.png", "check_down.png", 60, 40);
        b.name = "check";
        b.x = 260;
        b.y = 30;
        b.on_release = [&](ImageButton&) { ++releases; };
        buttons.push_back(&b);
      }));
  table.y = 50;
  f.runtime.update_layout();
  // The table's top, one full row, then the button's place within its row: 140 on the stage.
  const Point on_button{260, 50 + 60 + 30};  // the button of row 1
  ASSERT_EQ(input.hit_test(on_button)->name, "check");

  // A tap releases it.
  input.touch(TouchPhase::Began, on_button);
  input.touch(TouchPhase::Ended, on_button);
  EXPECT_EQ(releases, 1);

  // A drag that starts on it scrolls the table instead, and the button gets no release.
  input.touch(TouchPhase::Began, on_button);
  // Kept because focus moves to the table during the drag. The pointer stays good since a drag of
  // 60 units at most leaves row 1, which spans 60 to 120, in view.
  ImageButton* held = dynamic_cast<ImageButton*>(input.focus());
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->pressed());
  Point p = on_button;
  // Six steps of 10 units go well past a wobble, so the table takes the touch over and the button
  // loses its pressed look.
  for (int i = 0; i < 6; ++i) {
    p.y -= 10;
    input.touch(TouchPhase::Moved, p);
  }
  EXPECT_EQ(input.focus(), &table);
  EXPECT_FALSE(held->pressed());
  // Less than the full 60 is asked for, since part of the movement may be used up before the table
  // takes over.
  EXPECT_GT(table.scroll_y(), 30);
  input.touch(TouchPhase::Ended, p);
  // The one release counted is still that of the earlier tap.
  EXPECT_EQ(releases, 1);
}

TEST(TableView, TheRuntimeCoastsAFlingAndBuildsTheRowsItBringsIntoView) {
  widget_test::RuntimeFixture f;
  Input& input = f.runtime.input();
  std::vector<size_t> built;
  auto& table = f.runtime.scene_layer().add<TableView>(
      320, 370,
      TableSource::uniform(10000, 60, [&](TableRow& row) { built.push_back(row.index()); }));
  f.runtime.update_layout();
  Point p{160, 300};
  input.touch(TouchPhase::Began, p);
  // 20 units in each sixtieth of a second is a speed of 1200 units per second, which the table
  // carries on with after the finger lifts.
  for (int i = 0; i < 8; ++i) {
    f.runtime.advance(1000.0 / 60);
    p.y -= 20;
    input.touch(TouchPhase::Moved, p);
  }
  f.runtime.advance(1000.0 / 60);
  input.touch(TouchPhase::Ended, p);
  const float released_at = table.scroll_y();
  f.runtime.advance(3000);
  // No touch arrives during these three seconds, so the extra distance comes from coasting alone.
  EXPECT_GT(table.scroll_y(), released_at + 200);
  const auto& rows = table.live_rows();
  ASSERT_FALSE(rows.empty());
  // The live rows must cover the view without a gap: the first starts at or above its top, and the
  // row after the last would start at or below its bottom.
  EXPECT_LE(table.row_top(rows.front()->index()), table.scroll_y());
  EXPECT_GE(table.row_top(rows.back()->index() + 1), table.scroll_y() + 370);
  // A height of 370 can touch at most 8 rows of 60, so 10 leaves a little room while ruling out
  // that passed rows pile up.
  EXPECT_LE(rows.size(), 10u);
  // Every row was built once, on its way through the view.
  std::vector<size_t> sorted = built;
  std::sort(sorted.begin(), sorted.end());
  // Equal neighbours in the sorted list would be a row built twice; reaching the end means there
  // were none.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  // The highest row built is the last live one, so the table did not build further ahead than the
  // rows it holds.
  EXPECT_EQ(sorted.back(), rows.back()->index());
}

TEST(ScrollView, ASmallWobbleOnAButtonStillReleasesIt) {
  widget_test::RuntimeFixture f;
  Input& input = f.runtime.input();
  int releases = 0;
  auto& view = f.runtime.scene_layer().add<ScrollView>(320, 480, 60, 50);
  auto& b = view.content().add<ImageButton>("p.png", "p_down.png", 60, 40);
  b.x = 100;
  b.y = 40;
  b.on_release = [&](ImageButton&) { ++releases; };
  // Makes the content much taller than the 480 view, so there is something to scroll and a
  // position of 0 means the wobble was ignored.
  auto& filler = view.content().add<RectNode>(300, 2000);
  filler.anchor_x = filler.anchor_y = 0;
  // The filler was added after the button and would otherwise lie over it and take the touch.
  view.content().to_back(filler);
  // The content starts 60 below the top of the view, which is added to the button's own y of 40.
  const Point on{100, 60 + 40};
  input.touch(TouchPhase::Began, on);
  // The vertical movement stays one unit short of the drag limit, so the button keeps the touch
  // and gets its release.
  input.touch(TouchPhase::Moved, {on.x + 3, on.y - kDragSlop + 1});
  input.touch(TouchPhase::Ended, {on.x + 3, on.y - kDragSlop + 1});
  EXPECT_EQ(releases, 1);
  EXPECT_FLOAT_EQ(view.scroll_y(), 0);
}
