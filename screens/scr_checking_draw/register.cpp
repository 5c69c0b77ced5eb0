#include "app/myapp.hpp"
#include "app/translations.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "screens/kit/style.hpp"
#include "screens/registry.hpp"
#include "screens/scr_checking_draw/scr_checking_draw.hpp"

namespace screens {
namespace {

constexpr engine::Size kBackArt{45, 33};

// Opens under a check list's name while no module of that name is part of the app: an empty
// page over the screen with the list's back button, so the checking screen's side of the
// hand-over can be used and tested.
class EmptyCheckList : public engine::Scene {
 public:
  void create(const engine::SceneParams&) override {
    const auto& app = app::myapp();
    auto& page = view().add<engine::RectNode>(app.W, app.H, kit::style.background);
    engine::place_top_left(page, 0, 0);
    const std::string image = app::lang_image(data::img::btn_back_);
    auto& back = view().add<engine::ImageButton>(image, image, kBackArt.w, kBackArt.h);
    back.name = "list_btn_back";
    engine::place_top_left(back, kit::style.edge, kit::style.banner_height + kit::style.edge);
    back.on_release = [](engine::ImageButton&) { engine::rt().scenes().hide_overlay(); };
  }
};

}  // namespace

void register_checking_screens(engine::SceneManager& scenes) {
  scenes.register_scene("scr_checking_draw",
                        [] { return std::make_unique<checking::CheckingScene>(); });
  for (const data::GameEntry& game : data::games()) {
    if (game.check_list.empty() || scenes.is_registered(game.check_list)) continue;
    scenes.register_scene(std::string(game.check_list),
                          [] { return std::make_unique<EmptyCheckList>(); });
  }
}

}  // namespace screens
