#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.hpp"
#include "data/records.hpp"
#include "engine/display/layout.hpp"
#include "engine/display/node.hpp"
#include "screens/kit/style.hpp"

namespace screens::kit {

// Which of a draw's numbers a screen shows, and on which balls.
enum class DrawView {
  full,     // every main and supplementary number (Last Draw, check lists)
  prize,    // as full, every supplementary on the prize overlay's ball
  history,  // the Result and Analysis lists: Super 66 without its sixth digit
};

// One ball a screen shows for a draw: the record's field and the ball it is drawn on.
struct BallPosition {
  bool supps = false;
  int index = 0;  // from 0, among the main or the supplementary numbers
  std::string_view image;

  std::string field() const;  // "no1", "supps2"
  const data::NumberField& in(const data::DrawRecord& record) const;
};

// The balls a game's draw shows in a view, main numbers first, in field order.
std::vector<BallPosition> ball_positions(const data::GameEntry& game, DrawView view);

// One ball per position of the view, ball i in cell i of `grid` (each `size` square); each
// ball's id is its field and its number the record's as delivered (blank where the record
// lacks it). Returns the ball groups in position order.
std::vector<engine::Group*> add_draw_balls(engine::Group& parent, const data::GameEntry& game,
                                           const data::DrawRecord& record, DrawView view,
                                           const engine::Grid& grid, float size = style.ball,
                                           float font_size = style.text);

}  // namespace screens::kit
