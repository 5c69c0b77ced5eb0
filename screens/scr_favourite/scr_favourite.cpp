#include "screens/scr_favourite/scr_favourite.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/myapp.hpp"
#include "app/translations.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "screens/kit/ball.hpp"
#include "screens/kit/logo.hpp"
#include "screens/kit/screen_room.hpp"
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
// Check and delete side by side on the row's middle line, apart, so that each plainly belongs
// to its row and a finger meant for one does not land on the other.
constexpr float kIconGap = 8;
constexpr engine::Rect kLogoBox{4, 10, 52, 40};
constexpr float kBallsLeft = 60;
constexpr std::string_view kDeleteFailed = "Can't Delete My Favorite Number!";
constexpr std::string_view kRestoreFailed = "Favourite not restored";

// The undo bar: over the list's foot, for a few seconds after a delete.
constexpr double kUndoMs = 5000;
constexpr float kBarHeight = 40, kBarMargin = 8, kBarPad = 12;
constexpr engine::Color kBarFill = engine::Color::rgb255(48, 48, 52);
constexpr engine::Color kUndoText = engine::Color::rgb255(255, 198, 41);

}  // namespace

void FavouriteScene::create(const engine::SceneParams&) {
  auto& runtime = engine::rt();
  runtime.set_background(style.background);
  auto& app = app::myapp();
  auto& root = view();

  // The gold banner under the advertising banner, the title on it.
  const kit::ScreenRoom room = kit::screen_room();
  const engine::Rect banner{0, room.top, app.W, kBannerHeight};
  auto& gold = root.add<engine::ImageNode>(std::string(data::img::banner_gold), banner.w, banner.h);
  gold.name = "banner_gold";
  engine::place_top_left(gold, banner.x, banner.y);
  auto& title =
      kit::add_text(root, app::tr("My Favourite Number"), style.title, style.black, "title");
  engine::place_in(title, banner);

  sets_ = app.db ? app.db->list_favourites() : std::vector<data::FavouriteRecord>{};

  // The list fills the room between the banner and the tab bar.
  const float top = banner.bottom();
  const float bottom = room.bottom;
  auto& list = root.add<engine::TableView>(
      app.W, std::max(0.f, bottom - top),
      engine::TableSource{[this] { return sets_.size(); }, [](size_t) { return kRowHeight; },
                          [this](engine::TableRow& row) { build_row(row); }});
  list.name = "list_fav";
  engine::place_top_left(list, 0, top);
  list_ = &list;

  empty_ =
      &kit::add_empty_note(root, "No favourites", {0, top, app.W, std::max(0.f, bottom - top)});
  update_empty();
  build_undo_bar(bottom);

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
                            // A line a little closer across, so that seven balls end clear
                            // of the buttons.
                            {style.ball_gap, style.list_ball_gap}};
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

  // Check, then delete at the right edge, on the row's middle line; each asks for its row's
  // place when it acts.
  const float delete_x = width - style.panel_pad - kIcon;
  const float check_x = delete_x - kIconGap - kIcon;
  const std::string check_icon(data::img::btn_check_icon), delete_icon(data::img::btn_delete_icon);
  auto& check_button = row.add<engine::ImageButton>(check_icon, check_icon, kIcon, kIcon);
  check_button.name = "btn_fav_check";
  check_button.on_release = [this](engine::ImageButton& b) {
    if (auto* at = engine::TableRow::of(b)) check(at->index());
  };
  engine::place_in(check_button, {check_x, 0, kIcon, kRowHeight});
  auto& delete_button = row.add<engine::ImageButton>(delete_icon, delete_icon, kIcon, kIcon);
  delete_button.name = "btn_fav_delete";
  delete_button.on_release = [this](engine::ImageButton& b) {
    if (auto* at = engine::TableRow::of(b)) remove(at->index());
  };
  engine::place_in(delete_button, {delete_x, 0, kIcon, kRowHeight});
}

void FavouriteScene::remove(size_t index) {
  if (index >= sets_.size()) return;
  const data::FavouriteRecord set = sets_[index];
  const float scrolled = list_->scroll_y();
  sets_.erase(sets_.begin() + static_cast<std::ptrdiff_t>(index));
  list_->rows_removed(index);

  auto& app = app::myapp();
  if (app.db && app.db->delete_favourite(set.draw_no)) {
    deleted_ = set;  // an earlier delete can no longer be undone
    show_undo(true);
    update_empty();
    return;
  }
  sets_.insert(sets_.begin() + static_cast<std::ptrdiff_t>(index), set);
  list_->rows_inserted(index);
  list_->scroll_to(scrolled);
  app.ShowAlert(app::tr(kDeleteFailed));
}

void FavouriteScene::undo() {
  show_undo(false);
  if (!deleted_) return;
  data::FavouriteRecord set = *std::exchange(deleted_, std::nullopt);
  auto& app = app::myapp();
  const std::optional<int64_t> key = app.db ? app.db->restore_favourite(set) : std::nullopt;
  if (!key) {  // the store logged why; the set stays deleted, and the player is told so
    app.ShowAlert(app::tr(kRestoreFailed));
    return;
  }
  set.draw_no = *key;
  // In the store's order, wherever the rows have moved since.
  const auto at = std::find_if(sets_.begin(), sets_.end(), [&set](const data::FavouriteRecord& r) {
    return r.draw_no > set.draw_no;
  });
  const auto index = static_cast<size_t>(at - sets_.begin());
  sets_.insert(at, set);
  list_->rows_inserted(index);
  update_empty();
}

void FavouriteScene::show_undo(bool shown) {
  auto& timers = engine::rt().timers();
  if (undo_timer_) timers.cancel(undo_timer_);
  undo_timer_ = 0;
  undo_bar_->visible = shown;
  if (!shown) return;
  undo_timer_ = timers.after(kUndoMs, [this] {
    undo_timer_ = 0;
    deleted_.reset();
    undo_bar_->visible = false;
  });
}

void FavouriteScene::update_empty() {
  empty_->visible = sets_.empty();
}

// A dark bar over the list's foot: what happened at its left, the undo at its right.
void FavouriteScene::build_undo_bar(float bottom) {
  const float width = app::myapp().W;
  auto& bar = view().add<engine::Group>();
  bar.name = "undo_bar";
  const engine::Rect box{kBarMargin, bottom - kBarMargin - kBarHeight, width - 2 * kBarMargin,
                         kBarHeight};
  auto& fill = bar.add<engine::RoundedRectNode>(box.w, box.h, style.panel_radius, kBarFill);
  engine::place_top_left(fill, box.x, box.y);
  auto& undo = bar.add<engine::Group>();
  undo.name = "btn_undo";
  auto& label = kit::add_text(undo, app::tr("Undo"), style.text, kUndoText, "undo_label");
  // The whole right end of the bar takes the touch, not only the word.
  const float area_w = label.w + 2 * kBarPad;
  const engine::Rect area{box.right() - area_w, box.y, area_w, box.h};
  auto& touch = undo.add<engine::RectNode>(area.w, area.h, engine::Color{0, 0, 0, 0});
  engine::place_top_left(touch, area.x, area.y);
  engine::place_in(label, area);
  undo.on_touch = [this](const engine::TouchEvent& ev) {
    if (ev.phase == engine::TouchPhase::Ended) this->undo();
    return true;
  };
  auto& message =
      kit::add_text(bar, app::tr("Favourite deleted"), style.text, style.white, "undo_message");
  engine::place_in(message, {box.x + kBarPad, box.y, area.x - box.x - kBarPad, box.h},
                   Align::Start);
  bar.visible = false;
  undo_bar_ = &bar;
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
