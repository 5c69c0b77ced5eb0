// The six prize overlays built in-process from known stores.
#include <algorithm>
#include <cstdlib>

#include "app/language.hpp"
#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/display/query.hpp"
#include "engine/render/png.hpp"
#include "engine/widgets/button.hpp"
#include "tests/screens/home_support.hpp"

namespace home_test {
namespace {

// Arguments run division, prize, winners, SA winners, combination and an optional supplementary
// part, as the row checks for Div. 3 show. The uneven spaces in "3 +  1 " exercise the removal of
// spaces, and only divisions 1, 3 and 8 carry a sixth argument, so exactly three supplementary
// cells are expected.
data::PrizeList nine_divisions() {
  return {prize("1", "0.00", "0", "0", "6", "1"),
          prize("2", "123,126.55", "1", "0", "6"),
          prize("3", "8,721.62", "17", "1", "5 + 1", "1"),
          prize("4", "4,035.75", "363", "31", "5"),
          prize("5", "157.78", "1965", "163", "4 + 1"),
          prize("6", "46.88", "49294", "4107", "3 +  1 "),
          prize("7", "25.06", "59031", "4908", "4"),
          prize("8", "13.85", "400224", "33263", "2", "1"),
          prize("9", "9.90", "401822", "33485", "3")};
}

// The widest texts each column gets from the feed: a nine-figure prize, seven-figure counts
// of winners (sent without separators), the longest combination of any game ("6 + 1", shown
// as "6+1") and a supplementary part on every row; nine divisions, the most any game has.
data::PrizeList longest_divisions() {
  data::PrizeList rows;
  for (int i = 1; i <= 9; ++i)
    rows.push_back(prize(std::to_string(i), "999,999,999.99", "9999999", "9999999", "6 + 1", "1"));
  return rows;
}

// The device presets: between them every display profile, letterboxed or not.
const char* const kDevices[] = {"iphone4", "iphone5", "ipad", "android-phone", "android-tablet"};

// The texts that share a line of an overlay, left to right: the draw line, the heading line and
// each row.
std::vector<std::vector<const engine::Node*>> text_lines(const engine::Group& view) {
  // The first two entries are the draw line and the headings; one entry per prize row follows. The
  // pointers lead into the overlay's own tree, so the result must not be used after the overlay
  // closes or runtime_ is reset.
  std::vector<std::vector<const engine::Node*>> lines = {
      {&find_one(view, "draw_number"), &find_one(view, "draw_date")}, find_all(view, "heading")};
  for (const auto* row : find_all(view, "prize_row")) {
    // The reference stays valid because nothing else is added to lines until this row's texts are
    // collected.
    auto& line = lines.emplace_back();
    // Returning false lets the walk go on, so every text of the row is collected, however deeply
    // it is nested.
    engine::walk_tree(*row, [&](const engine::Node& node) {
      if (dynamic_cast<const engine::TextNode*>(&node)) line.push_back(&node);
      return false;
    });
  }
  // Callers compare each text with its left neighbour, so order on the stage matters here, not
  // order in the tree.
  for (auto& line : lines) {
    std::sort(line.begin(), line.end(), [](const engine::Node* a, const engine::Node* b) {
      return a->stage_bounds().x < b->stage_bounds().x;
    });
  }
  return lines;
}

// Fixture for overlays opened through the real path: stores are filled first, then open starts the
// app, goes to the home screen and taps a prize button. Each overlay builds its rows from the
// store at that moment, so a test must change prizes or language before opening. Tests that open
// several overlays drop runtime_ at the end of each pass, which also ends the life of every node
// reference taken from it.
class PrizeOverlays : public HomeScreenTest {
 protected:
  // Every game with prizes gets one complete record, so any overlay has a first row with all its
  // cells. The nine Powerball rows are stored after the loop, so that the single record cannot
  // replace them.
  void SetUp() override {
    HomeScreenTest::SetUp();
    fill_results_stores();
    auto& app = app::myapp();
    for (const auto& game : data::games()) {
      if (game.has_prizes()) app.prizes(game) = {prize("1", "1,000.00", "2", "1", "6 + 1", "1")};
    }
    app.prizes("powerball_data_prize_info") = nine_divisions();
  }

  // The code is the game's draw type. The return type must stay void, because the ASSERT macros
  // return from the function without a value.
  void open(int code, const std::string& device = {}) {
    start({}, device);
    go_home();
    tap_prize_button(code);
    ASSERT_TRUE(overlay_open());
  }
};

TEST_F(PrizeOverlays, EachMemberHasItsOwnHeaderBallsAndColumns) {
  // What one overlay should show: ball is the width of a ball, yellow balls come before blue ones,
  // and row_cells names the cells a row must have. Cells left out of row_cells must be absent.
  struct Member {
    int code;
    std::string logo;
    float logo_w, logo_h, ball;
    int yellow, blue;
    std::vector<std::string> headings, row_cells;
  };
  const std::vector<std::string> all = {"prize_index", "div_prize", "winners",
                                        "comb_win",    "comb_sign", "comb_supps"};
  // Codes 5 and 6 differ in layout. 5 has no blue balls, three headings, and neither comb_sign nor
  // comb_supps; 6 drops the "SA Winners" heading together with its comb_win cell.
  const Member members[] = {
      {1,
       "logo/powerball.png",
       120,
       60,
       35,
       6,
       1,
       {"Div. Prize", "Winners", "SA Winners", "Win  +   Pb"},
       all},
      {2,
       "logo/monwedlotto.png",
       60,
       40,
       35,
       6,
       2,
       {"Div. Prize", "Winners", "SA Winners", "Win  +  Supps"},
       all},
      {3,
       "logo/ozlotto.png",
       50,
       40,
       33,
       7,
       2,
       {"Div. Prize", "Winners", "SA Winners", "Win  +  Supps"},
       all},
      {4,
       "logo/satlotto.png",
       60,
       40,
       35,
       6,
       2,
       {"Div. Prize", "Winners", "SA Winners", "Win  +  Supps"},
       all},
      {5,
       "logo/super66.png",
       50,
       40,
       35,
       6,
       0,
       {"Div. Prize", "Winners", "SA Winners"},
       {"prize_index", "div_prize", "winners", "comb_win"}},
      {6,
       "logo/pools.png",
       70,
       40,
       35,
       6,
       1,
       {"Div. Prize", "Winners", "Win  +   Pb"},
       {"prize_index", "div_prize", "winners", "comb_sign", "comb_supps"}},
  };
  for (const auto& m : members) {
    SCOPED_TRACE(m.code);
    open(m.code);
    const auto& view = overlay();
    // The catalogue supplies the expected name, so this ties the button's code to the overlay that
    // the game declares.
    EXPECT_EQ(runtime_->scenes().overlay_name(), data::game(m.code)->prize_overlay);

    const auto& frame = dynamic_cast<const engine::RoundedRectNode&>(find_one(view, "prize_frame"));
    const engine::Rect f = frame.stage_bounds();
    // The frame is 316 wide from x 2, leaving 2 units on either side of the 320-unit stage. A
    // height of 340 centred on 255 puts it from 85 to 425.
    EXPECT_FLOAT_EQ(f.w, 316);
    EXPECT_FLOAT_EQ(f.h, 340);
    EXPECT_FLOAT_EQ(f.x, 2);
    EXPECT_FLOAT_EQ(f.y + f.h / 2, 255);
    // Fatal, because the next line dereferences the optional stroke.
    ASSERT_TRUE(frame.stroke.has_value());
    EXPECT_EQ(*frame.stroke, engine::Color::rgb255(205, 38, 38));
    // The header strip above the frame, but clear of the advertising banner (the top 50
    // units): the frame starts 35 units below it, so the strip covers the frame's top edge.
    const engine::Rect header = find_one(view, "prize_header").stage_bounds();
    // The strip runs from 50 to 90 and the frame starts at 85, so they overlap by 5 units.
    EXPECT_FLOAT_EQ(header.w, 320);
    EXPECT_FLOAT_EQ(header.h, 40);
    EXPECT_FLOAT_EQ(header.y, 50);

    const auto& logo = dynamic_cast<const engine::ImageNode&>(find_one(view, "logo"));
    EXPECT_EQ(logo.path, m.logo);
    EXPECT_FLOAT_EQ(logo.stage_bounds().w, m.logo_w);
    EXPECT_FLOAT_EQ(logo.stage_bounds().h, m.logo_h);
    EXPECT_NEAR(logo.stage_bounds().x + m.logo_w / 2, 160, 0.5f);

    // rfind from position 0 can match only at the very start, so this is a prefix test that leaves
    // the draw number itself open.
    EXPECT_EQ(text(&find_one(view, "draw_number")).rfind("Draw Number:", 0), 0u);
    const auto balls = find_all(view, "ball");
    ASSERT_EQ(balls.size(), static_cast<size_t>(m.yellow + m.blue));
    for (size_t i = 0; i < balls.size(); ++i) {
      // For code 1, indices 0 to 5 are yellow and index 6 is blue.
      EXPECT_EQ(image_of(*balls[i]), static_cast<int>(i) < m.yellow ? "images/circle_yellow.png"
                                                                    : "images/blue_circle.png");
      EXPECT_FLOAT_EQ(balls[i]->stage_bounds().w, m.ball);
      EXPECT_LE(balls[i]->stage_bounds().right(), f.right());
    }

    EXPECT_EQ(texts(find_all(view, "heading")), m.headings);
    // Readable: the headings neither overlap nor leave the frame.
    const auto headings = find_all(view, "heading");
    // Starting at 1 pairs each heading with the one before it; this relies on find_all returning
    // them left to right.
    for (size_t i = 1; i < headings.size(); ++i)
      EXPECT_LT(headings[i - 1]->stage_bounds().right(), headings[i]->stage_bounds().x) << i;
    EXPECT_LE(headings.back()->stage_bounds().right(), f.right());
    const auto rows = find_all(view, "prize_row");
    ASSERT_FALSE(rows.empty());
    // All six names are tried, not just the expected ones, so an extra cell fails too: for code 5,
    // comb_sign must be found zero times.
    for (const char* cell :
         {"prize_index", "div_prize", "winners", "comb_win", "comb_sign", "comb_supps"}) {
      const bool wanted =
          std::find(m.row_cells.begin(), m.row_cells.end(), cell) != m.row_cells.end();
      EXPECT_EQ(find_all(*rows.front(), cell).size(), wanted ? 1u : 0u) << cell;
    }
    // Nothing taken from view may be used past this point; the next pass opens its overlay in a
    // new run.
    runtime_.reset();
  }
}

TEST_F(PrizeOverlays, OneRowPerRecordTwentyFiveUnitsApart) {
  open(1);
  const auto& view = overlay();
  const float headings_top = find_all(view, "heading").front()->stage_bounds().y;
  const auto rows = find_all(view, "prize_row");
  ASSERT_EQ(rows.size(), 9u);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Row 0 lies 25 units below the headings and row 8 lies 9 * 25 = 225 below.
    EXPECT_FLOAT_EQ(rows[i]->stage_bounds().y - headings_top, 25.f * (i + 1)) << i;
    // The first child of a row is its background strip. At 22 units high on a 25-unit pitch, it
    // leaves 3 units between rows.
    const engine::Rect strip = dynamic_cast<const engine::Group&>(*rows[i]).child(0).stage_bounds();
    EXPECT_FLOAT_EQ(strip.w, 310);
    EXPECT_FLOAT_EQ(strip.h, 22);
  }
  EXPECT_FLOAT_EQ(rows[8]->stage_bounds().y - headings_top, 225);

  // Type: the draw line 14-point, number red and date black; the ball numbers black 14-point;
  // headings and row values black 12-point, the division label blue.
  auto style = [](const engine::Node& node) {
    // The cast to a reference throws if the node is not a text, so a wrong node type cannot pass
    // unnoticed.
    const auto& t = dynamic_cast<const engine::TextNode&>(node);
    return std::pair{t.font_size(), t.color};
  };
  const engine::Color black = engine::Color::black();
  const auto [number_size, number_color] = style(find_one(view, "draw_number"));
  EXPECT_EQ(number_size, 14);
  // Red is checked by thresholds, so its exact shade may change without breaking the test.
  EXPECT_GT(number_color.r, 0.8f);
  EXPECT_LT(number_color.g, 0.2f);
  EXPECT_LT(number_color.b, 0.2f);
  EXPECT_EQ(style(find_one(view, "draw_date")), std::pair(14.f, black));
  for (const auto* label : find_all(view, "ball_number"))
    EXPECT_EQ(style(*label), std::pair(14.f, black));
  for (const auto* heading : find_all(view, "heading"))
    EXPECT_EQ(style(*heading), std::pair(12.f, black));
  // Row 0 has a supplementary part, so all five cells exist for find_one.
  for (const char* cell : {"div_prize", "winners", "comb_win", "comb_sign", "comb_supps"})
    EXPECT_EQ(style(find_one(*rows[0], cell)), std::pair(12.f, black)) << cell;
  const auto [index_size, index_color] = style(find_one(*rows[0], "prize_index"));
  EXPECT_EQ(index_size, 12);
  EXPECT_GT(index_color.b, 0.8f);
  EXPECT_LT(index_color.r, 0.2f);
  EXPECT_LT(index_color.g, 0.2f);

  const auto& third = *rows[2];
  EXPECT_EQ(text(&find_one(third, "prize_index")), "Div. 3");
  EXPECT_EQ(text(&find_one(third, "div_prize")), "8,721.62");
  EXPECT_EQ(text(&find_one(third, "winners")), "17");
  EXPECT_EQ(text(&find_one(third, "comb_win")), "1");
  // Every space removed from the combination; one without spaces stays as it is.
  EXPECT_EQ(texts(find_all(view, "comb_sign")),
            (std::vector<std::string>{"6", "6", "5+1", "5", "4+1", "3+1", "4", "2", "3"}));
  // The supplementary part only where the record has one.
  EXPECT_EQ(find_all(view, "comb_supps").size(), 3u);
  // Division 2 was given no sixth argument: the cell is left out altogether, not built with an
  // empty text.
  EXPECT_TRUE(find_all(*rows[1], "comb_supps").empty());
  EXPECT_EQ(text(&find_one(*rows[7], "comb_supps")), "1");
  // Under its heading: the combination 10 units right of the heading's left end.
  const auto headings = find_all(view, "heading");
  // The last heading covers both the combination and its supplementary part, whose centres lie 10
  // and 50 units from its left end.
  const float comb_left = headings.back()->stage_bounds().x;
  const engine::Rect sign = find_one(third, "comb_sign").stage_bounds();
  EXPECT_NEAR(sign.x + sign.w / 2, comb_left + 10, 0.5f);
  const engine::Rect supps = find_one(third, "comb_supps").stage_bounds();
  EXPECT_NEAR(supps.x + supps.w / 2, comb_left + 50, 0.5f);
}

TEST_F(PrizeOverlays, RowsAreTheStoreAtOpeningAndMissingFieldsLeaveEmptyCells) {
  open(1);
  auto& app = app::myapp();
  data::PrizeRecord sparse;  // every field missing
  // The store changes while the overlay is open. The nine rows must remain, since they were built
  // when it opened.
  app.prizes("powerball_data_prize_info") = {sparse, prize("2", "5.00", "3", "1", "4")};
  runtime_->advance(300);
  EXPECT_EQ(find_all(overlay(), "prize_row").size(), 9u);

  // Only closing and opening again makes the overlay read the changed store.
  tap(find_one(overlay(), "btn_back"));
  tap_prize_button(1);
  const auto rows = find_all(overlay(), "prize_row");
  ASSERT_EQ(rows.size(), 2u);
  // The five texts are the label, prize, winners, comb_win and comb_sign. A missing supplementary
  // part adds no sixth text, and the label keeps its prefix and trailing space.
  EXPECT_EQ(all_texts(*rows[0]), (std::vector<std::string>{"Div. ", "", "", "", ""}));
  EXPECT_EQ(text(&find_one(*rows[1], "div_prize")), "5.00");

  // An empty store: header, balls and headings, no rows.
  tap(find_one(overlay(), "btn_back"));
  app.prizes("powerball_data_prize_info").clear();
  tap_prize_button(1);
  EXPECT_TRUE(find_all(overlay(), "prize_row").empty());
  EXPECT_EQ(find_all(overlay(), "heading").size(), 4u);
  // Six yellow and one blue: the balls do not depend on the prize store, so clearing it leaves
  // them in place.
  EXPECT_EQ(find_all(overlay(), "ball").size(), 7u);
}

TEST_F(PrizeOverlays, BackButtonFollowsTheLanguageAndClosesAtOnce) {
  for (const char* lang : {"en", "zh-Hant", "zh-Hans"}) {
    SCOPED_TRACE(lang);
    // Set before open, so that the overlay is built in this language.
    app::lang = lang;
    open(2);
    const auto& back = dynamic_cast<const engine::ImageButton&>(find_one(overlay(), "btn_back"));
    const std::string image = std::string("button/btn_back_") + lang + ".png";
    // Both states use the same picture, so pressing the button does not change its image.
    EXPECT_EQ(back.default_image(), image);
    EXPECT_EQ(back.pressed_image(), image);
    EXPECT_FLOAT_EQ(back.stage_bounds().w, 45);
    EXPECT_FLOAT_EQ(back.stage_bounds().h, 33);
    EXPECT_LT(back.stage_bounds().x, 10);  // at the strip's left
    if (std::string(lang) == "zh-Hant") {
      EXPECT_EQ(text(&find_one(overlay(), "draw_number")), "期 別:3700");
      EXPECT_EQ(text(&find_one(overlay(), "draw_date")), "開獎日期:2018-03-21");
    }
    tap(back);
    // No time is advanced between the tap and this check, so closing must not wait for a
    // transition.
    EXPECT_FALSE(overlay_open());
    runtime_.reset();
  }
}

TEST_F(PrizeOverlays, ModalOverTheScreen) {
  open(3);
  runtime_->advance(300);
  // A touch on the Powerball prize button, under the overlay, reaches nothing below.
  const auto buttons = find_all(home(), "btn_prize");
  // The button is still in the home tree beneath the overlay, so its bounds give a point where a
  // leaking touch would hit it.
  const engine::Rect b = buttons.front()->stage_bounds();
  const engine::Point centre{b.x + b.w / 2, b.y + b.h / 2};
  runtime_->input().touch(engine::TouchPhase::Began, centre);
  runtime_->input().touch(engine::TouchPhase::Ended, centre);
  runtime_->run_turn();
  // Had the touch gone through, the Powerball overlay would have opened and the name would differ.
  EXPECT_EQ(runtime_->scenes().overlay_name(), "scr_ozlotto_prizeinfo");
}

TEST_F(PrizeOverlays, LongestValuesNeitherTouchNorLeaveTheFrameOnAnyDevice) {
  constexpr float kApart = 2;  // the least space that still reads as a gap between two texts
  auto& app = app::myapp();
  for (const auto& game : data::games()) {
    // Filled once for all passes: the stores belong to the app, not to runtime_, so resetting it
    // leaves them as they are.
    if (game.has_prizes()) app.prizes(game) = longest_divisions();
  }
  for (const char* device : kDevices) {
    for (const char* lang : {"en", "zh-Hant", "zh-Hans"}) {
      for (const auto& game : data::games()) {
        if (!game.has_prizes()) continue;
        SCOPED_TRACE(std::string(device) + " " + lang + " " + std::string(game.game));
        app::lang = lang;
        open(game.draw_type, device);
        const auto& view = overlay();
        const auto rows = find_all(view, "prize_row");
        ASSERT_EQ(rows.size(), 9u);
        EXPECT_EQ(text(&find_one(*rows[8], "div_prize")), "999,999,999.99");

        // Inside the frame's border and below the header strip that covers its top edge.
        const auto& frame =
            dynamic_cast<const engine::RoundedRectNode&>(find_one(view, "prize_frame"));
        const engine::Rect f = frame.stage_bounds();
        const float inset = frame.stroke_width;
        // y grows downward, so the larger value is the lower edge. With the frame at 85 and the
        // strip ending at 90, the strip sets the limit unless the border is thicker than 5 units.
        const float top =
            std::max(f.y + inset, find_one(view, "prize_header").stage_bounds().bottom());
        // This covers every text in the overlay, the draw line included, so none may be placed in
        // the header strip.
        engine::walk_tree(view, [&](const engine::Node& node) {
          if (!dynamic_cast<const engine::TextNode*>(&node)) return false;
          const engine::Rect t = node.stage_bounds();
          EXPECT_GE(t.x, f.x + inset) << text(&node);
          EXPECT_LE(t.right(), f.right() - inset) << text(&node);
          EXPECT_GE(t.y, top) << text(&node);
          EXPECT_LE(t.bottom(), f.bottom() - inset) << text(&node);
          return false;
        });

        for (const auto& line : text_lines(view)) {
          // Each text is measured against its left neighbour only, which is enough because
          // text_lines has sorted them by x.
          for (size_t i = 1; i < line.size(); ++i) {
            EXPECT_GE(line[i]->stage_bounds().x - line[i - 1]->stage_bounds().right(), kApart)
                << text(line[i - 1]) << " | " << text(line[i]);
          }
        }
        runtime_.reset();
      }
    }
  }
}

// Counterpart of the test with the longest values: that one checks only gaps and borders, so
// columns may shift there, while here they must line up with their headings.
TEST_F(PrizeOverlays, HeadingsStayAboveTheirValuesWhereThereIsRoom) {
  // Short values leave room: every value is centred under its heading, the combination and
  // its supplementary part under the heading's first and last word.
  open(1);
  const auto& view = overlay();
  const auto headings = find_all(view, "heading");
  ASSERT_EQ(headings.size(), 4u);
  // The vector is temporary, but it holds pointers, so the row it leads to lives on with the
  // overlay.
  const auto& row = *find_all(view, "prize_row").at(2);  // Div. 3: 8,721.62, 17, 1, 5+1, 1
  auto centre = [](const engine::Node& node) {
    const engine::Rect b = node.stage_bounds();
    return b.x + b.w / 2;
  };
  EXPECT_NEAR(centre(find_one(row, "div_prize")), centre(*headings[0]), 0.5f);
  EXPECT_NEAR(centre(find_one(row, "winners")), centre(*headings[1]), 0.5f);
  EXPECT_NEAR(centre(find_one(row, "comb_win")), centre(*headings[2]), 0.5f);
  const float comb_left = headings[3]->stage_bounds().x;
  EXPECT_NEAR(centre(find_one(row, "comb_sign")), comb_left + 10, 0.5f);
  EXPECT_NEAR(centre(find_one(row, "comb_supps")), comb_left + 50, 0.5f);
  // The table takes the frame's width, not a corner of it.
  EXPECT_GT(headings[3]->stage_bounds().right(), 280);
}

TEST_F(PrizeOverlays, HeaderClearOfTheBannerAndNothingOfTheScreenBehindShowsThrough) {
  for (const char* device : {"iphone5", "android-phone", "ipad"}) {
    SCOPED_TRACE(device);
    open(1, device);
    runtime_->advance(300);  // past the cross-fade
    const auto& app = app::myapp();
    const auto& view = overlay();
    // The banner and the tab bar keep to the edges of the screen, which lie oy beyond the stage at
    // top and bottom. With H 480 and oy 0 these are 50 and 430; an oy of 44 would give 6 and 474.
    const float banner_bottom = 50 - app.oy, tab_bar_top = app.H + app.oy - 50;

    const engine::Rect strip = find_one(view, "prize_header").stage_bounds();
    const engine::Rect back = find_one(view, "btn_back").stage_bounds();
    const engine::Rect logo = find_one(view, "logo").stage_bounds();
    const engine::Rect f = find_one(view, "prize_frame").stage_bounds();
    EXPECT_GE(strip.y, banner_bottom);
    EXPECT_GE(back.y, strip.y);
    EXPECT_LE(back.bottom(), strip.bottom());
    EXPECT_NEAR(logo.y + logo.h / 2, strip.y + strip.h / 2, 0.5f);
    // The frame itself is where it always was.
    EXPECT_FLOAT_EQ(f.y, 85);
    EXPECT_FLOAT_EQ(f.bottom(), app.H - 55);

    // On screen: the band between the frame and the tab bar and the margins beside the frame
    // show the overlay's own backdrop, not the panels of the Last Draw screen underneath.
    const auto png = documents_ / (std::string(device) + ".png");
    // Fatal, since the pixel checks below need the picture.
    ASSERT_TRUE(runtime_->screenshot(png));
    const auto image = engine::render::load_pixels(png);
    ASSERT_TRUE(image);
    // Pixels per stage unit, taken over the whole visible width with both side margins: a picture
    // 640 pixels wide showing 320 units gives 2.
    const float per_unit = static_cast<float>(image->w) / (app.W + 2 * app.ox);
    // Adding ox and oy moves the origin from the stage's corner to the screen's, so x = -ox lands
    // on pixel column 0. One scale serves both axes.
    auto px = [&](float x, float y) {
      return image->at(static_cast<int>((x + app.ox) * per_unit),
                       static_cast<int>((y + app.oy) * per_unit));
    };
    int stray = 0;
    // Strays are counted and checked once at the end, so a bad picture gives one failure instead
    // of thousands.
    auto expect_backdrop = [&](float x, float y) {
      const auto p = px(x, y);
      // Each channel may be off by 3, so red passes from 246 to 252.
      if (std::abs(p.r - 249) > 3 || std::abs(p.g - 248) > 3 || std::abs(p.b - 248) > 3) ++stray;
    };
    // The half-unit insets keep samples off the edges of the frame and the tab bar, where colours
    // may blend. With a frame bottom of 425 and a tab bar at 430, rows 425.5 to 428.5 are sampled.
    for (float y = f.bottom() + 0.5f; y < tab_bar_top - 0.5f; y += 1)
      for (float x = 0.25f - app.ox; x < app.W + app.ox; x += 2) expect_backdrop(x, y);
    for (float y = strip.bottom() + 1; y < f.bottom() - 12; y += 4) {
      // The margins are only 2 units wide when ox is 0, hence the fine step: x takes 0.25, 0.75
      // and 1.25 on the left, and 318.25, 318.75 and 319.25 on the right.
      for (float x = 0.25f - app.ox; x < f.x - 0.25f; x += 0.5f) expect_backdrop(x, y);
      for (float x = f.right() + 0.25f; x < app.W + app.ox - 0.25f; x += 0.5f)
        expect_backdrop(x, y);
    }
    EXPECT_EQ(stray, 0);
    runtime_.reset();
  }
}

}  // namespace
}  // namespace home_test
