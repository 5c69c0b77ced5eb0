#include "screens/scr_hot_number/scr_hot_number.hpp"

#include <string>

#include "app/myapp.hpp"
#include "app/translations.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "screens/kit/ball.hpp"
#include "screens/kit/list_names.hpp"
#include "screens/kit/logo.hpp"
#include "screens/kit/screen_room.hpp"
#include "screens/kit/style.hpp"
#include "screens/kit/text.hpp"

namespace screens::hot {
namespace {

using kit::style;

constexpr int kShownGames[] = {1, 2};  // Powerball, then Monday & Wednesday Lotto

constexpr float kCaptionW = 100, kCaptionH = 25;
constexpr float kSlotStep = 31;  // from one ball to the next
// The badge stands over the ball's upper left corner, this far out, clear of the number and
// of the ball to its left.
constexpr engine::Point kBadgeOut = {5, 10};
constexpr float kContentGap = 6;  // between the header strip and the first logo at rest
constexpr float kUnderLogo = 4;   // between a logo and the caption under it
constexpr float kUnderCaption = 3;
constexpr float kSectionGap = 12;  // between one game's hot row and the next game's logo

}  // namespace

void HotNumberScene::create(const engine::SceneParams&) {
  auto& runtime = engine::rt();
  runtime.set_background(style.black);
  const auto& app = app::myapp();

  // The black and the column fill the whole screen, beneath the banner and the tab bar.
  const kit::ScreenRoom room = kit::screen_room();
  auto& fill = view().add<engine::RectNode>(room.screen.w, room.screen.h, style.black);
  fill.name = "background";
  engine::place_top_left(fill, room.screen.x, room.screen.y);

  auto& scroll =
      view().add<engine::ScrollView>(app.W, room.screen.h, style.scroll_top, style.scroll_bottom);
  scroll.name = "scroll";
  engine::place_top_left(scroll, 0, room.screen.y);

  // The strip hangs from the banner and stays where it is while the column scrolls under it;
  // at rest the column starts below it.
  const float strip_top = room.top;
  float top = strip_top + style.strip_height + kContentGap - style.scroll_top - room.screen.y;
  for (int code : kShownGames) {
    if (const data::GameEntry* game = data::game(code))
      top = build_section(scroll.content(), *game, top) + kSectionGap;
  }

  auto& strip =
      view().add<engine::ImageNode>(std::string(data::img::panel), app.W, style.strip_height);
  strip.name = "header_strip";
  engine::place_top_left(strip, 0, strip_top);
  auto& heading =
      kit::add_text(view(), app::tr("timenumbers"), style.text, style.red, "timenumbers");
  engine::place_in(heading, {0, strip_top, app.W, style.strip_height});
}

void HotNumberScene::show(engine::Phase phase) {
  if (phase == engine::Phase::Did) engine::rt().scenes().remove_hidden();
}

// One game's logo, cold row and hot row, from `top` down; returns the bottom.
float HotNumberScene::build_section(engine::Group& content, const data::GameEntry& game,
                                    float top) {
  const auto& app = app::myapp();
  auto& section = content.add<engine::Group>();
  section.name = std::string(kit::hot_list_name(game));
  section.id = std::to_string(game.draw_type);

  auto& logo = kit::add_logo(section, game);
  engine::place_at(logo, {app.W / 2, top}, engine::Align::Center, engine::Align::Start);
  top += game.logo_size.h + kUnderLogo;

  const data::HotList& store = app.hot(game);  // empty for a game without hot numbers
  top = build_row(section, "cold_panel", data::img::txt_cold_num_, cold_slots(store), top);
  top += style.panel_gap;
  return build_row(section, "hot_panel", data::img::txt_hot_num_, hot_slots(store), top);
}

// A caption over a white panel holding a row of ten slots; returns the panel's bottom.
float HotNumberScene::build_row(engine::Group& section, std::string_view name,
                                std::string_view caption_start, const Slots& slots, float top) {
  const auto& app = app::myapp();
  auto& row = section.add<engine::Group>();
  row.name = std::string(name);

  auto& caption = row.add<engine::ImageNode>(app::lang_image(caption_start), kCaptionW, kCaptionH);
  caption.name = "caption";
  engine::place_at(caption, {app.W / 2, top}, engine::Align::Center, engine::Align::Start);
  top += kCaptionH + kUnderCaption;

  const float pad = style.panel_pad;
  const float panel_h = pad + kBadgeOut.y + style.ball + pad;
  auto& frame = row.add<engine::RoundedRectNode>(app.W - 2 * style.edge, panel_h,
                                                 style.panel_radius, style.white);
  frame.name = "panel_frame";
  engine::place_top_left(frame, style.edge, top);

  // The balls are centred with their badges: the first badge reaches out to the left.
  const engine::Grid balls =
      engine::Grid::centred_row(kSlots, {style.ball, style.ball}, kSlotStep - style.ball,
                                app.W / 2 + kBadgeOut.x / 2, top + pad + kBadgeOut.y);
  for (size_t i = 0; i < kSlots; ++i) {
    auto& slot = row.add<engine::Group>();
    slot.name = "slot";
    slot.id = std::to_string(i + 1);
    const engine::Rect cell = balls.cell_rect(i);
    slot.x = cell.x;
    slot.y = cell.y;
    const data::HotNumberRecord* record = slots[i];
    if (!record) continue;

    kit::add_ball(slot, {.image = std::string(data::img::circle_yellow),
                         .text = kit::text_of(record->numbers),
                         .font_size = style.table_text});
    auto& badge = kit::add_ball(slot, {.image = std::string(data::img::red),
                                       .text = kit::text_of(record->total),
                                       .size = style.badge,
                                       .font_size = style.small_text,
                                       .name = "badge"});
    engine::place_top_left(badge, -kBadgeOut.x, -kBadgeOut.y);
    auto& count = kit::ball_number(badge);
    count.color = style.white;
    // A count of three digits or more is drawn smaller to stay on its badge.
    const float room = style.badge - 2 * style.edge;
    if (count.w > room) count.scale = room / count.w;
  }
  return top + panel_h;
}

}  // namespace screens::hot
