/*
 * Builds a strip of logo buttons and keeps a highlight on the selected one. The constructor
 * records each button with its draw_type in entries_, and select looks the button up there to move
 * the highlight. A release goes through select first and then to the caller's callback.
 */
#include "screens/kit/game_selector.hpp"

#include <algorithm>
#include <string>

#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "screens/kit/logo.hpp"

namespace screens::kit {
namespace {
constexpr float kHighlightInset = 2;  // the highlight stands this far inside its cell
constexpr float kLogoInset = 6;       // and the logo this far inside the highlight
}  // namespace

GameSelector::GameSelector(std::span<const int> codes, float width, OnSelect on_select,
                           float height) {
  name = "game_selector";
  auto& strip = add<engine::ImageNode>(std::string(data::img::panel), width, height);
  engine::place_top_left(strip, 0, 0);

  // At least one cell, so that an empty list of codes does not divide by zero.
  const size_t n = std::max<size_t>(1, codes.size());
  const float cell_w = width / static_cast<float>(n);
  const engine::Grid cells = engine::Grid::spread_row(n, {cell_w, height}, 0, width, 0);
  // With width 320 and four codes a cell is 80 wide, the highlight 76 and the room for a logo 70.
  const engine::Size highlight{cell_w - 2 * kHighlightInset, height - 2 * kHighlightInset};
  highlight_ =
      &add<engine::ImageNode>(std::string(data::img::btn_orange), highlight.w, highlight.h);
  highlight_->name = "button_status";

  const engine::Size room{highlight.w - kLogoInset, highlight.h - kLogoInset};
  for (size_t i = 0; i < codes.size(); ++i) {
    const data::GameEntry* game = data::game(codes[i]);
    // An unknown code gets no button but its cell stays empty, because the cells are counted from
    // codes and indexed by i.
    if (!game) continue;
    const engine::Size logo = fitted_logo_size(*game, room);
    const std::string image(game->logo);
    auto& button = add<engine::ImageButton>(image, image, logo.w, logo.h);
    button.name = std::string(game->selector_button);
    button.id = std::to_string(game->draw_type);
    engine::place_in(button, cells.cell_rect(i));
    button.on_release = [this, game, on_select](engine::ImageButton&) {
      // Selecting first means selected() already gives the new game when on_select runs.
      select(game->draw_type);
      if (on_select) on_select(*game);
    };
    entries_.push_back({game->draw_type, &button});
  }
  // The first game that was found starts selected, without a call to on_select; with none,
  // selected_ stays 0.
  if (!entries_.empty()) select(entries_.front().draw_type);
}

void GameSelector::select(int draw_type) {
  engine::ImageButton* target = button(draw_type);
  // A draw_type without a button leaves both the highlight and selected_ as they were.
  if (!target) return;
  selected_ = draw_type;
  // Centring on the middle of the button keeps the highlight in place whatever size the logo was
  // fitted to.
  const engine::Rect at = target->local_bounds();
  engine::place_at(*highlight_, {at.x + at.w / 2, at.y + at.h / 2}, engine::Align::Center,
                   engine::Align::Center);
}

engine::ImageButton* GameSelector::button(int draw_type) const {
  for (const Entry& e : entries_) {
    if (e.draw_type == draw_type) return e.button;
  }
  return nullptr;
}

}  // namespace screens::kit
