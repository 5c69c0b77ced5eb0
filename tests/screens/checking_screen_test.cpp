// The Checking screen in process: what a dump cannot show (the grids of myapp, the particles,
// the parameters handed to a check list, what is left running after the screen has gone).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/language.hpp"
#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/display/query.hpp"
#include "engine/runtime.hpp"
#include "screens/kit/style.hpp"
#include "screens/registry.hpp"
#include "screens/scr_checking_draw/lucky_shuffle.hpp"
#include "screens/scr_checking_draw/scr_checking_draw.hpp"
#include "tests/support/paths.hpp"

namespace {

using screens::checking::CheckingScene;

// What the check lists were opened with.
struct Opened {
  std::string name;
  // Stays empty when the list was opened without a draw_type, so comparing it with a game's number
  // then fails instead of matching some default.
  std::optional<long long> draw_type;
};
// Global because the runtime builds the lists through their factories and a test has no hold on
// them. SetUp clears it for each test; a test that opens several lists clears it again between
// cases, so that a size of 1 means one opening.
std::vector<Opened> g_opened;

// Stands in for both check lists. One class serves the two names, since name() tells which of them
// was opened, and create() is where the parameters arrive.
class RecordingList : public engine::Scene {
 public:
  void create(const engine::SceneParams& params) override {
    g_opened.push_back({name(), params.get_int("draw_type")});
  }
};

// Somewhere to go when a test leaves the Checking screen; it adds nothing of its own to the timer,
// tween and listener counts.
class EmptyScene : public engine::Scene {};

class CheckingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::set_log_echo(false);
    // The log is shared by the whole process and vibrations() counts its lines, so lines left by
    // an earlier test would be counted too.
    engine::clear_log();
    g_opened.clear();
    // The language and myapp() are globals that outlive the runtime, so they are set again for
    // each test.
    app::lang = "en";
    auto& app = app::myapp();
    app.W = 320;
    app.H = 480;
    // mkdtemp writes the finished name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/checking_test_XXXXXX";
    documents_ = mkdtemp(pattern);
    engine::Options options;
    options.headless = true;
    // A fixed seed makes the picks the same on each run, so a failure can be repeated.
    options.seed = 11;
    options.resources = testing_support::resource_dir();
    options.documents = documents_;
    runtime_ = std::make_unique<engine::Runtime>(options);
    runtime_->display().set_content_size(320, 480);
    runtime_->scenes().set_recycle_on_change(true);
    // Recorders answer to the names under which the screen opens its lists, so the tests see the
    // hand-over without a real list being built.
    for (const char* list : {"check_lotto_draw", "check_keno_draw"})
      runtime_->scenes().register_scene(list, [] { return std::make_unique<RecordingList>(); });
    screens::register_checking_screens(runtime_->scenes());
    runtime_->scenes().register_scene("other", [] { return std::make_unique<EmptyScene>(); });
  }
  // The runtime goes first: it was given this folder for its documents, and the folder must not
  // vanish while the runtime is still alive.
  void TearDown() override {
    runtime_.reset();
    std::filesystem::remove_all(documents_);
  }

  engine::Runtime& rt() { return *runtime_; }
  // The turn lets the scene change take effect; screen() and the helpers built on it need the
  // scene to be there.
  void enter() {
    rt().scenes().go_to("scr_checking_draw");
    rt().run_turn();
  }
  // Looks the scene up afresh on each call. A reference kept from here must not be used after
  // go_to has left the screen.
  CheckingScene& screen() {
    return dynamic_cast<CheckingScene&>(*rt().scenes().find("scr_checking_draw"));
  }
  // Throws when the node is missing, so the test fails with the name and id in its message instead
  // of going on with a null pointer.
  engine::Group& named(std::string_view name, std::string_view id = {}) {
    auto* node = engine::find_as<engine::Group>(screen().view(), {.name = name, .id = id});
    if (!node) throw std::runtime_error("no " + std::string(name) + " " + std::string(id));
    return *node;
  }
  engine::Group& pad_ball(int n) { return named("lotto_no", std::to_string(n)); }
  engine::Group& digit(int row, int d) {
    return named("super66_row" + std::to_string(row), std::to_string(d));
  }
  void touch(const engine::Node& node) {
    const engine::Rect b = node.stage_bounds();
    touch_at({b.x + b.w / 2, b.y + b.h / 2});
  }
  // A full press and release at one point, then a turn so that whatever the touch set off is done
  // before the caller looks.
  void touch_at(engine::Point at) {
    rt().input().touch(engine::TouchPhase::Began, at);
    rt().input().touch(engine::TouchPhase::Ended, at);
    rt().run_turn();
  }
  // The game's own selector button is pressed, as a player would. The draw type must be one the
  // catalogue knows, since the result of the lookup is used unchecked.
  void choose(int draw_type) { touch(named(data::game(draw_type)->selector_button)); }
  void lucky() { touch(named("btn_lucky")); }

  // The pad numbers shown marked, after checking that the grid says the same of every ball.
  std::vector<int> marked_pad() {
    std::vector<int> marked;
    const auto& grid = app::myapp().lotto_no;
    EXPECT_EQ(grid.size(), 80u);
    // Balls count from 1 and the grid from 0, so ball 40 is entry 39. Walking in ball order makes
    // the result ascending whatever the order of the presses: 3, 40, 17 and 3 again give {17, 40}.
    for (int n = 1; n <= 80; ++n) {
      const bool shown_marked = pad_ball(n).alpha == 1.f;
      EXPECT_EQ(grid[static_cast<size_t>(n - 1)].id, n);
      EXPECT_EQ(grid[static_cast<size_t>(n - 1)].enabled, shown_marked) << "ball " << n;
      if (shown_marked) {
        marked.push_back(n);
      } else {
        EXPECT_FLOAT_EQ(pad_ball(n).alpha, 0.3f) << "ball " << n;
      }
    }
    return marked;
  }

  // Rows are numbered 1 to 6, as in the node names; any other number would read outside the array.
  static app::SelectionGrid& row_grid(int row) {
    auto& app = app::myapp();
    app::SelectionGrid* rows[] = {&app.super66_row1, &app.super66_row2, &app.super66_row3,
                                  &app.super66_row4, &app.super66_row5, &app.super66_row6};
    return *rows[row - 1];
  }

  // Row by row, the digit shown marked (-1 for none), after checking the grids agree and that
  // every unmarked ball stands at its home place.
  std::vector<int> picked_digits() {
    std::vector<int> picked;
    for (int row = 1; row <= 6; ++row) {
      const auto& grid = row_grid(row);
      EXPECT_EQ(grid.size(), 10u);
      // -1 and not 0 for none, because 0 is a digit that can be picked.
      int found = -1;
      for (int d = 0; d < 10; ++d) {
        // Digits start at 0, so here the digit is its own index, unlike the pad's n - 1.
        const auto& ball = grid[static_cast<size_t>(d)];
        const auto& node = digit(row, d);
        EXPECT_EQ(ball.id, d);
        EXPECT_EQ(ball.rowID, row);
        EXPECT_EQ(ball.enabled, node.alpha == 1.f) << "row " << row << " digit " << d;
        if (ball.enabled) {
          EXPECT_EQ(found, -1) << "two marks in row " << row;
          found = d;
        } else {
          // x1 and y1 hold the home place. A picked ball is left out of this check because it
          // moves to its row's result place.
          EXPECT_FLOAT_EQ(node.x, ball.x1) << "row " << row << " digit " << d;
          EXPECT_FLOAT_EQ(node.y, ball.y1) << "row " << row << " digit " << d;
        }
      }
      picked.push_back(found);
    }
    return picked;
  }

  // Searches the whole stage and not just the screen's view, so that an emitter left behind would
  // still be found once the screen has gone.
  std::vector<const engine::EmitterNode*> emitters() {
    std::vector<const engine::EmitterNode*> out;
    engine::walk_tree(rt().stage(), [&](const engine::Node& n) {
      if (auto* e = dynamic_cast<const engine::EmitterNode*>(&n)) out.push_back(e);
      return false;
    });
    return out;
  }
  // Counts since SetUp cleared the log, so the number adds up over a test.
  size_t vibrations() {
    const auto& lines = engine::log_lines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), "system: vibrate"));
  }

  std::unique_ptr<engine::Runtime> runtime_;
  std::filesystem::path documents_;
};

// ---------------------------------------------------------------------------------------

TEST(LuckyShuffle, IsAPermutationAndEveryOrderIsEquallyLikely) {
  engine::Random random(5);
  std::vector<int> list;
  // The list comes in empty: the shuffle fills it with 1 to 80 itself, and on later calls replaces
  // what it held.
  screens::checking::shuffle_one_to(list, 80, random);
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 80; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i + 1);

  // A biased shuffle (a swap partner drawn from the whole list, or never the entry itself)
  // skews these counts far beyond the tolerance.
  std::map<std::vector<int>, int> orders;
  // Three entries have 6 orders, so each is expected 10000 times, with a standard deviation of
  // about 91; 400 is over four of those. Swap partners drawn from the whole list would give 27
  // equal paths for 6 orders, hence counts near 8889 or 11111, well outside.
  constexpr int kDraws = 60000;
  for (int i = 0; i < kDraws; ++i) {
    screens::checking::shuffle_one_to(list, 3, random);
    ++orders[list];
  }
  // The map holds just the orders that came up, so the loop below would pass over one that never
  // did; this count catches it.
  EXPECT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) EXPECT_NEAR(count, kDraws / 6, 400);

  engine::Random a(99), b(99);
  std::vector<int> first, second;
  screens::checking::shuffle_one_to(first, 45, a);
  screens::checking::shuffle_one_to(second, 45, b);
  EXPECT_EQ(first, second) << "a seed repeats the pick";
}

TEST_F(CheckingScreenTest, TheGridsFollowEveryMarkAndOnlyShownPadBallsTakeTouches) {
  enter();
  EXPECT_TRUE(marked_pad().empty());
  touch(pad_ball(3));
  touch(pad_ball(40));
  touch(pad_ball(17));
  touch(pad_ball(3));  // a second press unmarks
  EXPECT_EQ(marked_pad(), (std::vector<int>{17, 40}));
  EXPECT_EQ(screen().lotto_counter(), 2);

  // Ball 41 is hidden on the Powerball pad: its place takes no touch.
  const engine::Rect hidden = pad_ball(41).stage_bounds();
  touch_at({hidden.x + hidden.w / 2, hidden.y + hidden.h / 2});
  EXPECT_EQ(marked_pad(), (std::vector<int>{17, 40}));
  EXPECT_EQ(screen().lotto_counter(), 2);

  // A pad ball acts when pressed, before the finger lifts.
  const engine::Rect b = pad_ball(8).stage_bounds();
  // No turn is run between the touch and the check, so the mark has to be made while the touch
  // itself is handled.
  rt().input().touch(engine::TouchPhase::Began, {b.x + 5, b.y + 5});
  EXPECT_EQ(marked_pad(), (std::vector<int>{8, 17, 40}));
  rt().input().touch(engine::TouchPhase::Ended, {b.x + 5, b.y + 5});

  choose(5);
  EXPECT_EQ(picked_digits(), std::vector<int>(6, -1));
  touch(digit(1, 4));
  EXPECT_EQ(picked_digits(), std::vector<int>(6, -1)) << "digit balls ignore touches";
  EXPECT_EQ(screen().lotto_counter(), 0);
  lucky();
  EXPECT_EQ(screen().lotto_counter(), 6) << "at once, when the pick starts";
  // Long enough for the last row, at 60 ms, and for the picked balls to settle.
  rt().advance(700);
  const auto picked = picked_digits();
  for (int d : picked) EXPECT_GE(d, 0);

  choose(5);  // choosing again resets, as refresh does
  EXPECT_EQ(picked_digits(), std::vector<int>(6, -1));
}

TEST_F(CheckingScreenTest, StarBurstFiresThirtyStarsOfTheGivenKindAtEveryPickedBall) {
  enter();
  ASSERT_EQ(emitters().size(), 1u);
  const engine::EmitterNode& emitter = *screen().star_burst();
  const engine::ParticleType& t = emitter.type;
  EXPECT_EQ(t.image, "images/colored_stars.png");
  EXPECT_EQ(t.w, 128);
  EXPECT_EQ(t.h, 128);
  EXPECT_EQ(t.speed, 50);
  EXPECT_EQ(t.speed_random, 25);
  EXPECT_EQ(t.direction_deg, 0);
  EXPECT_EQ(t.spread_deg, 45);
  EXPECT_EQ(t.alpha_start, 0);
  EXPECT_FLOAT_EQ(t.alpha_random, 0.25f);
  EXPECT_EQ(t.fade_in_per_s, 2);
  EXPECT_EQ(t.fade_out_per_s, 1);
  EXPECT_EQ(t.fade_out_delay_ms, 1000);
  EXPECT_FLOAT_EQ(t.scale_start, 0.01f);
  EXPECT_FLOAT_EQ(t.scale_random, 0.25f);
  EXPECT_FLOAT_EQ(t.scale_per_s, 0.25f);
  EXPECT_FLOAT_EQ(t.weight, 0.2f);
  EXPECT_EQ(t.rotation_random, 360);
  EXPECT_EQ(t.rotation_per_s, 90);
  EXPECT_FALSE(t.follow_emitter_rotation);
  EXPECT_EQ(t.lifetime_ms, 4000);
  EXPECT_TRUE(t.kill_offscreen);
  EXPECT_EQ(t.blend, engine::BlendMode::Normal);
  EXPECT_TRUE(emitter.particles().empty());

  choose(3);  // Oz Lotto: seven a pass
  lucky();
  rt().advance(100);  // the first pass, and the frame tick of that moment
  const auto marked = marked_pad();
  ASSERT_EQ(marked.size(), 7u);
  // Exactly one pass has fired by now: 7 balls times 30 stars is 210. A second pass would bring
  // more.
  ASSERT_EQ(emitter.particles().size(), 7u * 30);
  // Thirty born at each marked ball's centre (moved by at most one frame since).
  std::map<int, int> born_at;
  for (const engine::Particle& p : emitter.particles()) {
    // Particles are placed in the coordinates of the emitter's parent, the balls are measured on
    // the stage, so both are compared there.
    const engine::Point at = emitter.parent_to_stage({p.x, p.y});
    for (int n : marked) {
      const engine::Rect b = pad_ball(n).stage_bounds();
      if (std::abs(at.x - (b.x + b.w / 2)) < 2 && std::abs(at.y - (b.y + b.h / 2)) < 2)
        ++born_at[n];
    }
  }
  for (int n : marked) EXPECT_EQ(born_at[n], 30) << "ball " << n;

  rt().advance(500);
  EXPECT_FALSE(emitter.particles().empty());
  // 4600 ms after the press: the last pass comes at 600 and its stars live 4000, so even the
  // youngest have just run out.
  rt().advance(4000);
  EXPECT_TRUE(emitter.particles().empty()) << "every star is gone after its life";

  // Super 66: one burst per row, at the picked ball in its row.
  choose(5);
  lucky();
  rt().advance(10);
  ASSERT_EQ(emitter.particles().size(), 30u);
  // Rows follow each other 10 ms apart: one burst at 10 ms, all six by 60.
  rt().advance(50);
  EXPECT_EQ(emitter.particles().size(), 6u * 30);
}

TEST_F(CheckingScreenTest, OverlappingPicksAlwaysLeaveExactlyKMarks) {
  enter();
  choose(7);
  lucky();
  rt().advance(50);
  lucky();
  rt().advance(50);
  // Runs from 100 to 790 ms after the first press. The second pick began at 50, so its last pass,
  // at 650, falls inside, and marks left over from the first pick would show as more than 10.
  for (int step = 0; step < 70; ++step) {
    ASSERT_EQ(marked_pad().size(), 10u) << "at " << 100 + step * 10 << " ms";
    ASSERT_EQ(screen().lotto_counter(), 10);
    rt().advance(10);
  }

  choose(5);
  lucky();
  rt().advance(25);  // rows 1 and 2 picked, rows 3 to 6 still to come
  lucky();
  rt().advance(700);
  const auto picked = picked_digits();  // one mark per row, every other ball at home
  for (int row = 1; row <= 6; ++row) {
    const int d = picked[static_cast<size_t>(row - 1)];
    ASSERT_GE(d, 0) << "row " << row;
    const std::string id = std::to_string(row);
    const engine::Node* place =
        engine::find_node(screen().view(), {.name = "result_place", .id = id});
    ASSERT_TRUE(place);
    // Compared on the stage, so it does not matter whether ball and place share a parent.
    EXPECT_NEAR(digit(row, d).stage_bounds().x, place->stage_bounds().x, 0.01);
    EXPECT_NEAR(digit(row, d).stage_bounds().y, place->stage_bounds().y, 0.01);
  }
}

TEST_F(CheckingScreenTest, ChangingGameStopsAPickThatIsStillRunning) {
  enter();
  choose(7);
  lucky();
  // One pass has already marked balls and the later ones are due, so both the clearing and the
  // stopping are put to the test.
  rt().advance(150);
  choose(1);
  // Well past 600 ms, when the last pass of the abandoned pick would have come.
  rt().advance(1000);
  EXPECT_TRUE(marked_pad().empty());
  EXPECT_EQ(screen().lotto_counter(), 0);

  choose(7);
  lucky();
  rt().advance(150);
  choose(5);
  rt().advance(1000);
  EXPECT_TRUE(marked_pad().empty());
  EXPECT_EQ(picked_digits(), std::vector<int>(6, -1));
  EXPECT_EQ(screen().lotto_counter(), 0);
}

TEST_F(CheckingScreenTest, CheckHandsTheListTheCurrentGameOnceEnoughIsMarked) {
  struct Case {
    int draw_type, needs;
    const char* list;
  };
  // Oz Lotto can be checked from 6 marks, although its lucky pick marks 7.
  const Case cases[] = {{1, 6, "check_lotto_draw"},
                        {2, 6, "check_lotto_draw"},
                        {3, 6, "check_lotto_draw"},
                        {4, 6, "check_lotto_draw"},
                        {7, 10, "check_keno_draw"}};
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw_type);
    g_opened.clear();
    choose(c.draw_type);
    // One ball short of enough: for 6 this marks 1 to 5, and check must do nothing until ball 6 is
    // added.
    for (int n = 1; n < c.needs; ++n) touch(pad_ball(n));
    touch(named("btn_check"));
    EXPECT_TRUE(g_opened.empty());
    touch(pad_ball(c.needs));
    touch(named("btn_check"));
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].name, c.list);
    EXPECT_EQ(g_opened[0].draw_type, c.draw_type);
    EXPECT_TRUE(rt().scenes().overlay());
    rt().advance(150);
    EXPECT_FLOAT_EQ(rt().scenes().overlay()->view().alpha, 1) << "faded in over 150 ms";
    // Closed before the next case, which has to reach the selector buttons and the pad beneath.
    rt().scenes().hide_overlay();
    rt().run_turn();
    EXPECT_EQ(marked_pad().size(), static_cast<size_t>(c.needs)) << "the marks stay";
  }
  g_opened.clear();
  choose(5);
  // Digit balls ignore touches, so a lucky pick is the way to fill the six rows.
  lucky();
  rt().advance(700);
  touch(named("btn_check"));
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0].name, "check_lotto_draw");
  EXPECT_EQ(g_opened[0].draw_type, 5);

  // A shake under an open list changes nothing it reads.
  const auto before = picked_digits();
  // The list opened above is still showing. Without it a shake vibrates and starts a pick, as the
  // last test relies on.
  rt().events().dispatch_shake();
  rt().advance(700);
  EXPECT_EQ(vibrations(), 0u);
  EXPECT_EQ(picked_digits(), before);
}

TEST_F(CheckingScreenTest, CheckPressedDuringAPickOpensTheListOnceThePickHasSettled) {
  struct Case {
    int draw_type;
    double press_ms;  // after the lucky press; the last pass or row comes at 600 or 60
  };
  enter();
  // Each press falls inside its pick: between the first and second pass, just before the last pass
  // at 600, and with two of six rows done.
  for (const Case c : {Case{1, 150}, Case{7, 550}, Case{5, 20}}) {
    SCOPED_TRACE(c.draw_type);
    g_opened.clear();
    choose(c.draw_type);
    lucky();
    rt().advance(c.press_ms);
    touch(named("btn_check"));
    EXPECT_TRUE(g_opened.empty()) << "not while the pick still changes the marks";
    // Brings each case to 700 ms after the lucky press, whenever check was pressed.
    rt().advance(700 - c.press_ms);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].draw_type, c.draw_type);
    const auto marks = marked_pad();
    const auto digits = picked_digits();
    rt().advance(1000);
    EXPECT_EQ(marked_pad(), marks) << "the list reads what the pick left";
    EXPECT_EQ(picked_digits(), digits);
    EXPECT_EQ(g_opened.size(), 1u);
    rt().scenes().hide_overlay();
    rt().run_turn();
  }
  // Another game chosen while the check waits drops it with the pick.
  g_opened.clear();
  choose(1);
  lucky();
  rt().advance(150);
  touch(named("btn_check"));
  choose(2);
  rt().advance(1000);
  EXPECT_TRUE(g_opened.empty());
}

TEST_F(CheckingScreenTest, NothingOfTheScreenOutlivesIt) {
  // Taken before the screen exists, so whatever the runtime keeps for itself is not blamed on the
  // screen.
  const size_t timers = rt().timers().size(), tweens = rt().tweens().size();
  const size_t frame_listeners = rt().events().frame_listener_count();
  enter();
  rt().advance(500);
  EXPECT_GT(rt().tweens().size(), tweens) << "the pulse runs";
  rt().events().dispatch_shake();
  EXPECT_EQ(vibrations(), 1u);
  rt().advance(150);  // a pick half done, stars in the air
  // A second pick on top of the one the shake started, so the screen is left with timers pending
  // as well as stars flying.
  lucky();
  ASSERT_FALSE(screen().star_burst()->particles().empty());
  ASSERT_GT(rt().timers().size(), timers);

  rt().scenes().go_to("other");
  rt().run_turn();
  EXPECT_EQ(rt().timers().size(), timers);
  EXPECT_EQ(rt().tweens().size(), tweens);
  EXPECT_EQ(rt().events().frame_listener_count(), frame_listeners);
  EXPECT_TRUE(emitters().empty());
  rt().events().dispatch_shake();
  EXPECT_EQ(vibrations(), 1u) << "no shake listener is left";
  // Time for any callback left behind to fire; one that still reached for the destroyed screen
  // would do so here.
  rt().advance(1000);

  // Back again: a fresh screen on Powerball with nothing marked.
  enter();
  EXPECT_EQ(screen().current_game().draw_type, 1);
  EXPECT_EQ(screen().lotto_counter(), 0);
  EXPECT_TRUE(marked_pad().empty());
  EXPECT_EQ(emitters().size(), 1u);
}

}  // namespace
