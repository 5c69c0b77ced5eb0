/*
 * Builds one table per game, all stacked in the same place, and switches between them by
 * visibility alone. create works out each game's row layout once, through the virtual row_layout,
 * and the table's row callback hands it to build_row, which looks up the draw when the row is
 * needed. Sizes flow from fitted_layout, which finds the ball size, to sized_layout, which centres
 * the block, and then to row_layout, which may widen the gaps. A choice in the selector reaches
 * show_list directly, while select moves the selector first.
 */
#include "screens/scr_drawhistory/scr_drawhistory.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/myapp.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/table_view.hpp"
#include "screens/kit/draw_balls.hpp"
#include "screens/kit/game_selector.hpp"
#include "screens/kit/list_names.hpp"
#include "screens/kit/screen_room.hpp"
#include "screens/kit/style.hpp"
#include "screens/kit/text.hpp"

namespace screens::history {
namespace {

using kit::style;

constexpr float kLabelsBottom = 20;  // the draw number and date take the row's top this far
constexpr float kRowPad = 2;         // kept free at the bottom of a row

// The balls a row shows, how many stand in a line, and in how many lines.
struct BallLines {
  size_t count = 0, across = 0, lines = 0;
};
// With no columns set, all the balls stand in one line; otherwise a line holds at most `columns`.
// The line count rounds up: 7 balls in 5 columns give (7 + 4) / 5 = 2 lines. A game without balls
// gets 0 lines, which callers test before they divide by `across` or subtract 1.
BallLines ball_lines(const data::GameEntry& game, const kit::DrawRowLayout& layout) {
  BallLines out;
  out.count = kit::ball_positions(game, layout.view).size();
  out.across = layout.columns > 0 ? std::min(layout.columns, out.count) : out.count;
  out.lines = out.across > 0 ? (out.count + out.across - 1) / out.across : 0;
  return out;
}

// A row 60 high leaves 60 - 20 - 2 = 38 for the balls.
float room_under_labels(const data::GameEntry& game) {
  return game.history_row_height - kLabelsBottom - kRowPad;
}

}  // namespace

kit::DrawRowLayout DrawHistoryScene::sized_layout(const data::GameEntry& game, float width,
                                                  float ball, float font, float gap) {
  kit::DrawRowLayout layout{.view = kit::DrawView::history, .width = width};
  // A negative column count becomes 0, meaning one line; cast as it is, it would wrap to a huge
  // unsigned number.
  layout.columns = static_cast<size_t>(std::max(0, game.block_columns));
  layout.ball = ball;
  layout.ball_font = font;
  layout.ball_gap.w = gap;
  const BallLines b = ball_lines(game, layout);
  // The counts are unsigned, so `lines - 1` below would wrap round at 0.
  if (b.lines == 0) return layout;
  const float block_h =
      ball * static_cast<float>(b.lines) + layout.ball_gap.h * static_cast<float>(b.lines - 1);
  // Half the spare height goes above the block, rounded down to a whole unit: room 38 and a block
  // of 31 give 20 + 3 = 23.
  layout.balls_top = kLabelsBottom + std::floor((room_under_labels(game) - block_h) / 2);
  return layout;
}

kit::DrawRowLayout DrawHistoryScene::fitted_layout(const data::GameEntry& game, float width) {
  kit::DrawRowLayout layout{.view = kit::DrawView::history, .width = width};
  layout.columns = static_cast<size_t>(std::max(0, game.block_columns));
  const BallLines b = ball_lines(game, layout);
  if (b.lines == 0) return layout;

  const float room_w = width - 2 * layout.left;
  // A line of n balls has n - 1 gaps: 7 balls in a room of 300 with gaps of 5 may each be (300 -
  // 30) / 7, about 38.5, wide. The height is shared out among the lines in the same way.
  const float fit_w = (room_w - layout.ball_gap.w * static_cast<float>(b.across - 1)) /
                      static_cast<float>(b.across);
  const float fit_h =
      (room_under_labels(game) - layout.ball_gap.h * static_cast<float>(b.lines - 1)) /
      static_cast<float>(b.lines);
  // The smaller limit wins so that the block fits both ways, and rounding down keeps it fitting.
  // The lower bound of 1 keeps the size positive in a cramped row; std::clamp needs style.ball to
  // be no less than that.
  const float ball = std::floor(std::clamp(std::min(fit_w, fit_h), 1.f, style.ball));
  // The number's type shrinks with its ball, as on the Last Draw screen's 30-unit balls.
  const float font = std::min(style.text, std::round(ball * style.text / style.ball));
  return sized_layout(game, width, ball, font, layout.ball_gap.w);
}

kit::DrawRowLayout DrawHistoryScene::row_layout(const data::GameEntry& game, float width) const {
  kit::DrawRowLayout layout = fitted_layout(game, width);
  // A block's short lines would leave most of the row empty at its right: they are spread
  // from the labels' left end to the date's right end instead.
  const BallLines b = ball_lines(game, layout);
  if (layout.columns > 0 && b.across > 1) {
    const float room = width - 2 * layout.left;
    // The width the balls leave is split among the gaps: 10 balls of 20 in a room of 300 get (300
    // - 200) / 9, about 11.1. The gap never drops below the one fitted. Only the horizontal gap
    // changes, so the balls_top already worked out still holds.
    layout.ball_gap.w =
        std::max(layout.ball_gap.w, (room - layout.ball * static_cast<float>(b.across)) /
                                        static_cast<float>(b.across - 1));
  }
  return layout;
}

void DrawHistoryScene::add_to_row(engine::Group&, const data::GameEntry&, const data::DrawRecord&,
                                  const kit::DrawRowLayout&) const {}

void DrawHistoryScene::create(const engine::SceneParams&) {
  engine::rt().set_background(style.background);
  const auto& app = app::myapp();
  // The entries point at nodes of the view, so none from an earlier build may stay.
  lists_.clear();

  std::vector<int> codes;
  for (const data::GameEntry& game : data::games()) codes.push_back(game.draw_type);
  selector_ = &view().add<kit::GameSelector>(
      codes, app.W, [this](const data::GameEntry& game) { show_list(game); });
  const kit::ScreenRoom room = kit::screen_room();
  selector_->y = room.top;

  const float banner_top = selector_->y + style.strip_height;
  auto& banner =
      view().add<engine::ImageNode>(std::string(data::img::banner_black), app.W, style.banner_line);
  banner.name = "schedule_banner";
  engine::place_top_left(banner, 0, banner_top);
  banner_ = {0, banner_top, app.W, style.banner_line};
  // The schedule lines are English whatever the language.
  lottery_text_ = &kit::add_text(view(), "", style.text, style.white, "lottery_text");

  const float list_top = banner_top + style.banner_line;
  const float list_h = std::max(0.f, room.bottom - list_top);
  for (const data::GameEntry& game : data::games()) {
    const kit::DrawRowLayout layout = row_layout(game, app.W);
    const size_t count = app.results(game).size();
    // The callback keeps a reference to the catalogue entry, which must therefore outlive the
    // list, but its own copy of the layout, which is local to this loop pass.
    auto& list = view().add<engine::TableView>(
        app.W, list_h,
        engine::TableSource::uniform(
            count, game.history_row_height,
            [this, &game, layout](engine::TableRow& row) { build_row(row, game, layout); }));
    list.name = std::string(kit::results_list_name(game));
    list.id = std::to_string(game.draw_type);
    engine::place_top_left(list, 0, list_top);
    engine::Node* empty = nullptr;
    if (count == 0) empty = &kit::add_empty_note(view(), "No draws", {0, list_top, app.W, list_h});
    lists_.push_back({game.draw_type, &list, empty});
  }
  // Comes last because show_list hides only the lists already in lists_; one added later would
  // stay visible over the chosen one.
  select(data::games().front());
}

int DrawHistoryScene::selected() const {
  // 0 means that no selector has been built yet.
  return selector_ ? selector_->selected() : 0;
}

void DrawHistoryScene::select(const data::GameEntry& game) {
  // Before create there is neither a selector nor the text and lists that show_list uses.
  if (!selector_) return;
  selector_->select(game.draw_type);
  show_list(game);
}

void DrawHistoryScene::show_list(const data::GameEntry& game) {
  lottery_text_->set_text(std::string(game.schedule_line));
  // Placed again after each change of text, since the centred position depends on the width of the
  // new line.
  engine::place_in(*lottery_text_, banner_);
  for (const List& list : lists_) {
    list.view->visible = list.draw_type == game.draw_type;
    if (list.empty) list.empty->visible = list.view->visible;
  }
}

void DrawHistoryScene::build_row(engine::TableRow& row, const data::GameEntry& game,
                                 const kit::DrawRowLayout& layout) const {
  // Read now, not when the list was made: the store may have been replaced since.
  const data::DrawRecord* record = kit::record_at(app::myapp().results(game), row.index());
  kit::build_draw_row(row, game, record, layout);
  // `record` is null when the index lies past the end of the results; the hook takes a reference,
  // so it is called only for a row that has a draw.
  if (record) add_to_row(row, game, *record, layout);
}

}  // namespace screens::history
