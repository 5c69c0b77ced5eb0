#include "screens/scr_favourite/scr_favourite.hpp"

#include <string>

#include "app/myapp.hpp"
#include "app/translations.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "screens/kit/ball.hpp"
#include "screens/kit/logo.hpp"
#include "screens/kit/selection_grids.hpp"
#include "screens/kit/style.hpp"
#include "screens/kit/text.hpp"
#include "screens/scr_favourite/favourite_selection.hpp"

namespace screens::favourite {
namespace {

using engine::Align;
using kit::style;

constexpr float kRowHeight = 60;
constexpr float kBannerHeight = 40;  // the gold banner's artwork
constexpr float kIcon = 28;          // the check and delete icons' artwork
constexpr engine::Rect kLogoBox{6, 10, 56, 40};
constexpr float kBallsLeft = 70;
constexpr std::string_view kDeleteFailed = "Can't Delete My Favorite Number!";

}  // namespace

void FavouriteScene::create(const engine::SceneParams&) {
  auto& runtime = engine::rt();
  runtime.set_background(style.background);
  auto& app = app::myapp();
  auto& root = view();

  // The gold banner under the advertising banner, the title on it.
  const engine::Rect banner{0, style.banner_height, app.W, kBannerHeight};
  auto& gold = root.add<engine::ImageNode>(std::string(data::img::banner_gold), banner.w, banner.h);
  gold.name = "banner_gold";
  engine::place_top_left(gold, banner.x, banner.y);
  auto& title =
      kit::add_text(root, app::tr("My Favourite Number"), style.title, style.black, "title");
  engine::place_in(title, banner);

  sets_ = app.db ? app.db->list_favourites() : std::vector<data::FavouriteRecord>{};

  // The list fills the room between the banner and the tab bar.
  const float top = banner.bottom();
  const float bottom = app.H + app.oy - style.tab_bar_height;
  auto& list = root.add<engine::TableView>(
      app.W, std::max(0.f, bottom - top),
      engine::TableSource{[this] { return sets_.size(); }, [](size_t) { return kRowHeight; },
                          [this](engine::TableRow& row) { build_row(row); }});
  list.name = "list_fav";
  engine::place_top_left(list, 0, top);
  list_ = &list;

  kit::build_unmarked(app, kit::favourite_grids);
}

void FavouriteScene::show(engine::Phase phase) {
  if (phase == engine::Phase::Will) engine::rt().scenes().remove_hidden();
}

void FavouriteScene::build_row(engine::TableRow& row) {
  if (row.index() >= sets_.size()) return;
  const data::FavouriteRecord& set = sets_[row.index()];
  row.name = "row";
  row.id = std::to_string(set.draw_no);
  const float width = app::myapp().W;

  // A set of a game the app does not check (a hand-edited database) shows no logo and no
  // balls, and can still be deleted.
  if (const data::GameEntry* game = data::game(set.draw_type)) {
    kit::add_logo_fitted(row, *game, kLogoBox);
    const auto columns = set_columns(*game, set);
    const size_t per_line = game->block_columns > 0 ? static_cast<size_t>(game->block_columns)
                                                    : std::max<size_t>(1, columns.size());
    const engine::Grid grid{{kBallsLeft, 0},
                            per_line,
                            {style.list_ball, style.list_ball},
                            {style.list_ball_gap, style.list_ball_gap}};
    const float lines_h = grid.extent(columns.size()).h;
    const float top = (kRowHeight - lines_h) / 2;
    // A missing number shows no ball; the others keep their places.
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!columns[i]) continue;
      auto& ball = kit::add_ball(row, {.image = std::string(data::img::circle_yellow),
                                       .text = std::to_string(*columns[i]),
                                       .id = "no" + std::to_string(i + 1),
                                       .size = style.list_ball,
                                       .font_size = style.table_text});
      engine::Rect cell = grid.cell_rect(i);
      cell.y += top;
      engine::place_in(ball, cell);
    }
  }

  // Check above delete, at the right; each asks for its row's place when it acts.
  const engine::Rect buttons{width - style.panel_pad - kIcon, 0, kIcon, kRowHeight};
  const std::string check_icon(data::img::btn_check_icon), delete_icon(data::img::btn_delete_icon);
  auto& check_button = row.add<engine::ImageButton>(check_icon, check_icon, kIcon, kIcon);
  check_button.name = "btn_fav_check";
  check_button.on_release = [this](engine::ImageButton& b) {
    if (auto* at = engine::TableRow::of(b)) check(at->index());
  };
  engine::place_in(check_button, {buttons.x, buttons.y, kIcon, kRowHeight / 2}, Align::Center,
                   Align::End);
  auto& delete_button = row.add<engine::ImageButton>(delete_icon, delete_icon, kIcon, kIcon);
  delete_button.name = "btn_fav_delete";
  delete_button.on_release = [this](engine::ImageButton& b) {
    if (auto* at = engine::TableRow::of(b)) remove(at->index());
  };
  engine::place_in(delete_button, {buttons.x, kRowHeight / 2, kIcon, kRowHeight / 2}, Align::Center,
                   Align::Start);
}

void FavouriteScene::remove(size_t index) {
  if (index >= sets_.size()) return;
  const data::FavouriteRecord set = sets_[index];
  const float scrolled = list_->scroll_y();
  sets_.erase(sets_.begin() + static_cast<std::ptrdiff_t>(index));
  list_->rows_removed(index);

  auto& app = app::myapp();
  if (app.db && app.db->delete_favourite(set.draw_no)) return;
  sets_.insert(sets_.begin() + static_cast<std::ptrdiff_t>(index), set);
  list_->rows_inserted(index);
  list_->scroll_to(scrolled);
  app.ShowAlert(app::tr(kDeleteFailed));
}

void FavouriteScene::check(size_t index) {
  if (index >= sets_.size()) return;
  const data::FavouriteRecord& set = sets_[index];
  const data::GameEntry* game = data::game(set.draw_type);
  if (!game || game->fav_check_list.empty()) return;
  mark_favourite(app::myapp(), *game, set);
  engine::OverlayOptions options;
  options.fade_ms = style.check_list_fade_ms;
  options.modal = true;
  options.params.set("draw_type", static_cast<long long>(game->draw_type));
  engine::rt().scenes().show_overlay(game->fav_check_list, std::move(options));
}

}  // namespace screens::favourite
