// The screen kit in process: which balls a game shows, the game selector, rows of draw lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/language.hpp"
#include "data/catalogue.hpp"
#include "engine/display/query.hpp"
#include "engine/runtime.hpp"
#include "screens/kit/ball.hpp"
#include "screens/kit/draw_balls.hpp"
#include "screens/kit/draw_row.hpp"
#include "screens/kit/game_selector.hpp"
#include "screens/kit/logo.hpp"
#include "tests/screens/home_support.hpp"
#include "tests/support/headless.hpp"

namespace {

using namespace screens::kit;

// Reduces the ball positions to their field names, in the order shown, so that a whole game can be
// compared with a plain list.
std::vector<std::string> fields(const data::GameEntry& game, DrawView view) {
  std::vector<std::string> out;
  for (const BallPosition& p : ball_positions(game, view)) out.push_back(p.field());
  return out;
}

TEST(ScreenKit, EachGameShowsTheBallsTheCatalogueGivesIt) {
  using V = std::vector<std::string>;
  EXPECT_EQ(fields(*data::game(1), DrawView::full),
            (V{"no1", "no2", "no3", "no4", "no5", "no6", "supps1"}));
  // Oz Lotto has seven main and two supplementary balls.
  EXPECT_EQ(fields(*data::game(3), DrawView::full).size(), 9u);
  EXPECT_EQ(fields(*data::game(5), DrawView::full).size(), 6u);
  // The history view leaves out the sixth Super 66 number that the full view shows.
  EXPECT_EQ(fields(*data::game(5), DrawView::history), (V{"no1", "no2", "no3", "no4", "no5"}));
  EXPECT_EQ(fields(*data::game(7), DrawView::history).size(), 20u);
  EXPECT_EQ(fields(*data::game(7), DrawView::full).back(), "no20");

  // Supplementary balls: yellow rings in lists, blue on the prize overlay; the Powerball blue.
  EXPECT_EQ(ball_positions(*data::game(2), DrawView::full).back().image,
            "images/yellow_circle.png");
  // The same game and ball as above: only the view differs, and with it the picture.
  EXPECT_EQ(ball_positions(*data::game(2), DrawView::prize).back().image, "images/blue_circle.png");
  EXPECT_EQ(ball_positions(*data::game(1), DrawView::history).back().image,
            "images/blue_circle.png");
  EXPECT_EQ(ball_positions(*data::game(6), DrawView::full).front().image,
            "images/circle_yellow.png");
}

TEST(ScreenKit, DrawBallsShowNumbersAsDeliveredInTheirCells) {
  engine::Group parent;
  const data::DrawRecord record =
      home_test::draw("1140", "2018-03-22", {"03", "9", "14", "22", "31"}, {"7"});
  // Starts at (10, 20) with four cells to a line, each 30 by 30, with gaps of 1 across and 5 down.
  const engine::Grid grid{{10, 20}, 4, {30, 30}, {1, 5}};
  const auto balls = add_draw_balls(parent, *data::game(1), record, DrawView::full, grid);
  ASSERT_EQ(balls.size(), 7u);
  EXPECT_EQ(balls[0]->id, "no1");
  EXPECT_EQ(ball_number(*balls[0]).text(), "03");
  EXPECT_EQ(ball_number(*balls[5]).text(), "");  // the record has no sixth number
  // The missing sixth number does not move the Powerball up; it keeps the seventh cell.
  EXPECT_EQ(balls[6]->id, "supps1");
  EXPECT_EQ(ball_number(*balls[6]).text(), "7");
  EXPECT_EQ(ball_picture(*balls[6]).path, "images/blue_circle.png");
  EXPECT_FLOAT_EQ(balls[5]->local_bounds().x, 10 + 31);  // second line, second cell
  EXPECT_FLOAT_EQ(balls[5]->local_bounds().y, 20 + 35);
  engine::flush_removed_nodes();
}

TEST(ScreenKit, FittedLogosKeepTheirArtworksProportions) {
  engine::Group parent;
  for (const auto& game : data::games()) {
    SCOPED_TRACE(game.draw_type);
    // The box runs from 10 to 50 across and from 10 to 38 down, which are the limits checked
    // below.
    auto& logo = add_logo_fitted(parent, game, {10, 10, 40, 28});
    EXPECT_NEAR(logo.w / logo.h, game.logo_size.w / game.logo_size.h, 1e-4);
    const engine::Rect b = logo.local_bounds();
    EXPECT_GE(b.x, 10 - 1e-4);
    EXPECT_GE(b.y, 10 - 1e-4);
    EXPECT_LE(b.right(), 50 + 1e-4);
    EXPECT_LE(b.bottom(), 38 + 1e-4);
    // At least one side must fill the box, so a logo that is merely small enough does not pass.
    // Artwork twice as wide as high would become 40 by 20.
    EXPECT_TRUE(logo.w == 40 || logo.h == 28);
  }
  engine::flush_removed_nodes();
}

TEST(ScreenKit, GameSelectorSpreadsItsLogosAndMovesTheHighlightOnRelease) {
  engine::Runtime runtime(testing_support::headless_options());
  const int codes[] = {1, 2, 3, 4, 5, 6, 7};
  std::vector<int> chosen;
  // The callback records each choice in `chosen`, so the test can tell a selection by touch from
  // one made in code.
  auto& selector = runtime.scene_layer().add<GameSelector>(
      codes, 320.f, [&](const data::GameEntry& g) { chosen.push_back(g.draw_type); });
  selector.y = 50;
  // Positions on the stage are read next, so the layout has to be brought up to date after moving
  // the selector.
  runtime.update_layout();

  std::vector<std::string> names;
  // Below any centre on the strip, so the first logo passes; after that each centre must lie
  // further right than the last.
  float last_centre = -1;
  for (int code : codes) {
    engine::ImageButton* b = selector.button(code);
    ASSERT_NE(b, nullptr);
    names.push_back(b->name);
    EXPECT_EQ(b->id, std::to_string(code));
    const engine::Rect r = b->stage_bounds();
    EXPECT_GT(r.x + r.w / 2, last_centre);
    last_centre = r.x + r.w / 2;
  }
  // Names are compared letter for letter, including the double p in "btn_supper66".
  EXPECT_EQ(names,
            (std::vector<std::string>{"btn_powerball", "btn_monwed", "btn_ozlotto", "btn_satlotto",
                                      "btn_supper66", "btn_pool", "btn_keno"}));
  // Evenly spaced and centred: the middle logo stands on the middle of the strip.
  const engine::Rect middle = selector.button(4)->stage_bounds();
  // Button 4 is the middle one of seven, and half of the 320-unit strip is 160.
  EXPECT_NEAR(middle.x + middle.w / 2, 160, 1e-3);

  auto centre = [](const engine::Node& n) {
    const engine::Rect r = n.stage_bounds();
    return engine::Point{r.x + r.w / 2, r.y + r.h / 2};
  };
  // The reference is kept through the whole test, so the later checks show that this same node
  // moves to the chosen logo.
  const engine::Node& highlight = *engine::find_node(selector, {.name = "button_status"});
  EXPECT_EQ(selector.selected(), 1);
  EXPECT_NEAR(centre(highlight).x, centre(*selector.button(1)).x, 1e-3);

  // A press alone does nothing; the release selects. The touch ends on the selector.
  const engine::Point keno = centre(*selector.button(7));
  // No turn is run between the touches and the checks, so the selector must react as soon as the
  // input arrives.
  runtime.input().touch(engine::TouchPhase::Began, keno);
  EXPECT_TRUE(chosen.empty());
  runtime.input().touch(engine::TouchPhase::Ended, keno);
  EXPECT_EQ(chosen, std::vector<int>{7});
  EXPECT_EQ(selector.selected(), 7);
  EXPECT_NEAR(centre(highlight).x, keno.x, 1e-3);
  EXPECT_NEAR(centre(highlight).y, keno.y, 1e-3);

  selector.select(3);
  EXPECT_EQ(chosen.size(), 1u);  // selecting from code calls nobody back
  EXPECT_NEAR(centre(highlight).x, centre(*selector.button(3)).x, 1e-3);
}

TEST(ScreenKit, ADrawRowHasItsLabelsApartAndItsBallsUnderThem) {
  app::lang = "en";
  const data::DrawRecord keno = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= 20; ++i) n.push_back(std::to_string(i));
    return home_test::draw("612734", "2018-03-24 23:57", n);
  }();
  engine::Group row;
  // Fields not named here keep their defaults, among them `left`, which is used below as the
  // margin on the right as well.
  DrawRowLayout layout{.view = DrawView::history, .width = 320, .columns = 5};
  const DrawRowParts parts = build_draw_row(row, *data::game(7), &keno, layout);
  EXPECT_EQ(row.name, "row");
  ASSERT_NE(parts.number, nullptr);
  EXPECT_EQ(parts.number->text(), "Draw Number:612734");
  EXPECT_EQ(parts.date->text(), "Draw Date:2018-03-24 23:57");
  const engine::Rect number = parts.number->local_bounds(), date = parts.date->local_bounds();
  EXPECT_LE(number.right(), date.x);
  // The date ends as far from the right edge as `left` sets, and the check before it keeps the
  // long Keno date from running into the number.
  EXPECT_NEAR(date.right(), 320 - layout.left, 1e-3);
  ASSERT_EQ(parts.balls.size(), 20u);
  EXPECT_EQ(parts.balls.front()->id, "no1");
  EXPECT_EQ(parts.balls.back()->id, "no20");
  EXPECT_GE(parts.balls.front()->local_bounds().y, number.bottom());
  // Four lines of five: no1 top left, no20 bottom right.
  EXPECT_FLOAT_EQ(parts.balls[4]->local_bounds().y, parts.balls[0]->local_bounds().y);
  EXPECT_GT(parts.balls[5]->local_bounds().y, parts.balls[4]->local_bounds().y);
  EXPECT_FLOAT_EQ(parts.balls[19]->local_bounds().x, parts.balls[4]->local_bounds().x);
  // balls_area() works from the game and layout without a built row, so its result must agree with
  // where the last ball really ends.
  EXPECT_EQ(balls_area(*data::game(7), layout).bottom(), parts.balls[19]->local_bounds().bottom());

  engine::Group empty;
  // A null record adds nothing to the group and returns an empty list of balls.
  const DrawRowParts none = build_draw_row(empty, *data::game(7), nullptr, layout);
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_TRUE(none.balls.empty());
  engine::flush_removed_nodes();
}

}  // namespace
