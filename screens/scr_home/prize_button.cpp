/*
 * Builds a panel's prize button, whose release handler first requests the draw's prizes and then
 * shows the game's overlay, with neither step checking the other's outcome.
 */
#include "screens/scr_home/prize_button.hpp"

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "data/feed_client.hpp"
#include "data/image_names.hpp"
#include "engine/core/log.hpp"
#include "engine/runtime.hpp"

namespace screens::home {
namespace {

constexpr engine::Size kArt{60, 30};  // the button's artwork

void start_prize_fetch(int draw_type, const std::string& draw_no) {
  // A record without a draw number names no draw to ask for; the overlay still opens.
  if (draw_no.empty()) {
    engine::log("prize fetch skipped: no draw number");
    return;
  }
  // With no feed client the request is dropped without a log line, and the caller goes on as
  // usual.
  if (auto& feed = app::myapp().feed) feed->fetch_prizes(draw_type, draw_no);
}

}  // namespace

engine::ImageButton& add_prize_button(engine::Group& panel, const data::GameEntry& game,
                                      std::string draw_no) {
  const std::string image(data::img::btn_prize);
  auto& button = panel.add<engine::ImageButton>(image, image, kArt.w, kArt.h);
  button.name = "btn_prize";
  button.id = std::to_string(game.draw_type);
  // The handler runs after this function has returned, so it owns copies of the code, overlay name
  // and draw number and keeps no reference to `game`.
  button.on_release = [draw_type = game.draw_type, overlay = std::string(game.prize_overlay),
                       draw_no = std::move(draw_no)](engine::ImageButton&) {
    start_prize_fetch(draw_type, draw_no);
    // These options carry no draw number, so the overlay cannot learn from them which draw was
    // requested.
    engine::OverlayOptions options;
    options.fade_ms = kOverlayFadeMs;
    options.modal = true;
    engine::rt().scenes().show_overlay(overlay, std::move(options));
  };
  return button;
}

}  // namespace screens::home
