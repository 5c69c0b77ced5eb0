#pragma once
#include <vector>

#include "data/catalogue.hpp"
#include "data/records.hpp"
#include "engine/display/node.hpp"
#include "screens/kit/draw_balls.hpp"
#include "screens/kit/style.hpp"

namespace screens::kit {

// How a list of past draws lays out its rows (a check list, the Result and Analysis lists).
struct DrawRowLayout {
  DrawView view = DrawView::full;
  float width = 320;  // the row's width (the balls may stop short of it: see balls_width)
  float left = 6;     // the labels' and balls' left edge
  float top = 3;      // the labels' line
  float label_size = style.small_text;
  engine::Color number_color = style.red;
  engine::Color date_color = style.red;
  float balls_top = 20;  // the first line of balls
  float ball = style.list_ball;
  float ball_font = style.table_text;
  engine::Size ball_gap = {style.list_ball_gap, style.list_ball_gap};
  size_t columns = 0;  // balls to a line; 0 puts them all on one line
};

// What build_draw_row made, for a screen to add to (lights, totals).
struct DrawRowParts {
  engine::TextNode* number = nullptr;
  engine::TextNode* date = nullptr;
  std::vector<engine::Group*> balls;  // in ball_positions order
};

// Builds a draw's row into `row` and names it "row": on its top line "Draw Number:" with the
// number at the left and "Draw Date:" with the date ending at the right (both shrunk together
// when they would meet), and the balls of the view under them. A null record (a row past the
// end of a store replaced by a shorter one) leaves the row empty.
DrawRowParts build_draw_row(engine::Group& row, const data::GameEntry& game,
                            const data::DrawRecord* record, const DrawRowLayout& layout);

// The rectangle the balls of a row take, in row coordinates.
engine::Rect balls_area(const data::GameEntry& game, const DrawRowLayout& layout);

}  // namespace screens::kit
