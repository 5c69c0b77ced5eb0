/*
 * Builds a full-screen list of one game's past draws in which the balls matching the marked
 * numbers stand out. create() settles the game, the ball positions and the source of the draws,
 * then makes a table that has no rows yet. show() hands the table its rows once the screen is in
 * view, and the table calls build_row() for those it needs. create() must come first, since it
 * sets game_ and table_, which the other two use unchecked.
 */
#include "screens/check_lists/check_list.hpp"

#include <string>

#include "app/myapp.hpp"
#include "app/utility.hpp"
#include "data/image_names.hpp"
#include "engine/core/log.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "screens/check_lists/lights.hpp"
#include "screens/kit/ball.hpp"
#include "screens/kit/draw_row.hpp"
#include "screens/kit/screen_room.hpp"
#include "screens/kit/style.hpp"
#include "screens/kit/text.hpp"

namespace screens::check_lists {
namespace {

using kit::style;

constexpr float kListWidth = 320;
constexpr int kTallScreenPixels = 960;

}  // namespace

std::string_view list_mask(const engine::DeviceInfo& device) {
  const bool tall = device.model.starts_with("iP") && device.pixel_h > kTallScreenPixels;
  return tall ? data::img::mask_430 : data::img::mask_370;
}

void CheckList::create(const engine::SceneParams& params) {
  const auto& app = app::myapp();
  auto& root = view();

  // With no game, draws_ keeps pointing at the empty read_, so the screen still gets its backdrop,
  // header and "No draws" note, and show() adds no rows. That is why build_row() can dereference
  // game_ without a test.
  game_ = pick_game(params);
  if (game_) {
    positions_ = kit::ball_positions(*game_, kit::DrawView::full);
    if (family_.from_store) {
      draws_ = &app.results(*game_);
    } else {
      read_ = read_file_draws(*game_);
    }
  }

  // The rows have no background of their own: a backdrop over the whole screen keeps the
  // screen underneath from showing between them.
  const kit::ScreenRoom room = kit::screen_room();
  auto& backdrop = root.add<engine::RectNode>(room.screen.w, room.screen.h, style.background);
  backdrop.name = "list_backdrop";
  engine::place_top_left(backdrop, room.screen.x, room.screen.y);

  // The strip under the advertising banner, the back button at its left. Its image carries
  // the English caption whatever the language.
  const engine::Rect strip{0, room.top, app.W, style.strip_height};
  auto& header = root.add<engine::ImageNode>(std::string(data::img::panel), strip.w, strip.h);
  header.name = "list_header";
  engine::place_top_left(header, strip.x, strip.y);
  const std::string back = data::img::per_language(data::img::btn_back_, "en");
  auto& back_button = root.add<engine::ImageButton>(back, back, style.back_w, style.back_h);
  back_button.name = "list_btn_back";
  back_button.on_release = [](engine::ImageButton&) { engine::rt().scenes().hide_overlay(); };
  engine::place_in(back_button, {style.panel_pad, strip.y, style.back_w, strip.h},
                   engine::Align::Start);

  // Every row is as high: the table keeps no height per row, however many draws there are.
  const float top = strip.bottom();
  const float height = room.bottom - top;
  // rows_ is still 0 here, so the table starts empty. row_height can stay unset only because the
  // family's row height is above 0; at 0 the table would need each row's height from an empty
  // function.
  engine::TableSource source{.row_count = [this] { return rows_; },
                             .row_height = {},
                             .build_row = [this](engine::TableRow& row) { build_row(row); },
                             .uniform_row_height = family_.row_height};
  auto& table = root.add<engine::TableView>(kListWidth, height, std::move(source));
  table.name = "tb_drawlist";
  table.set_mask(std::string(list_mask(engine::rt().device())));
  engine::place_top_left(table, (app.W - kListWidth) / 2, top);
  table_ = &table;
  if (draws_->empty())
    kit::add_empty_note(root, "No draws", {(app.W - kListWidth) / 2, top, kListWidth, height});
}

void CheckList::show(engine::Phase phase) {
  // The rows come once the list is in view, one per draw, once per opening.
  if (phase != engine::Phase::Did || rows_ > 0 || draws_->empty()) return;
  // rows_ changes before the table is told, because row_count answers from it. It then stays
  // fixed: if a shorter store replaces this one while the list is open, the rows past its end have
  // no record and are left empty.
  rows_ = draws_->size();
  table_->rows_inserted(0, rows_);
}

// A draw_type that is unknown or served by another list gives null at once, with no search for a
// substitute. Without one, the catalogue is scanned and a game is returned only if it is the sole
// match.
const data::GameEntry* CheckList::pick_game(const engine::SceneParams& params) const {
  auto serves = [this](const data::GameEntry& game) { return game.check_list == family_.list; };
  if (auto code = params.get_int("draw_type")) {
    const data::GameEntry* game = data::game(static_cast<int>(*code));
    if (game && serves(*game)) return game;
    engine::log(name() + ": no list for draw_type " + std::to_string(*code));
    return nullptr;
  }
  const data::GameEntry* only = nullptr;
  for (const data::GameEntry& game : data::games()) {
    if (!serves(game)) continue;
    if (only) {
      engine::log(name() + ": opened without a draw_type");
      return nullptr;
    }
    only = &game;
  }
  return only;
}

data::DrawList CheckList::read_file_draws(const data::GameEntry& game) const {
  const std::optional<std::string> bytes =
      app::jsonFile(game.results.cache, engine::rt().folders().documents);
  if (!bytes) {
    engine::log(name() + ": cannot read " + std::string(game.results.cache));
    return {};
  }
  std::optional<data::DrawList> draws = data::decode_draws(*bytes);
  if (!draws) {
    engine::log(name() + ": " + std::string(game.results.cache) + " holds no draws");
    return {};
  }
  // Moved explicitly, because returning *draws alone would copy the whole list out of the
  // optional.
  return std::move(*draws);
}

void CheckList::build_row(engine::TableRow& row) {
  const data::DrawRecord* draw = kit::record_at(*draws_, row.index());
  const kit::DrawRowLayout layout{.width = kListWidth, .columns = family_.balls_per_line};
  const kit::DrawRowParts parts = kit::build_draw_row(row, *game_, draw, layout);
  if (!draw) return;

  // The lights are worked out as the row is drawn, from the grids as they are now.
  const Selection selection = read_selection(app::myapp(), grids_, family_.highest);
  const std::vector<bool> lit = lights(*game_, positions_, *draw, selection);
  // lit and parts.balls share one order, as both follow ball_positions for the full view, so one
  // index serves both. An unlit lotto ball has its number and picture at 0.5; on an unlit Keno
  // ball only the number fades, to 0.3.
  for (size_t i = 0; i < parts.balls.size() && i < lit.size(); ++i) {
    const float alpha = lit[i] ? 1.f : family_.unlit;
    kit::ball_number(*parts.balls[i]).alpha = alpha;
    if (family_.pictures_light) kit::ball_picture(*parts.balls[i]).alpha = alpha;
  }
}

}  // namespace screens::check_lists
