#pragma once

namespace engine {
class SceneManager;
}

namespace screens {

// Registers the Last Draw screen `scr_home` and its six prize overlays.
void register_home_screens(engine::SceneManager& scenes);
// Registers the Checking screen `scr_checking_draw`.
void register_checking_screens(engine::SceneManager& scenes);
// Registers the Result tab `scr_drawhistory` and the Analysis tab `scr_result_analyst`.
void register_history_screens(engine::SceneManager& scenes);
// Registers the Hot Num. tab `scr_hot_number`.
void register_hot_number_screen(engine::SceneManager& scenes);
// Registers the four check lists: `check_lotto_draw`, `check_keno_draw` and their favourite
// twins `check_fav_lotto_draw`, `check_fav_keno_draw`.
void register_check_lists(engine::SceneManager& scenes);
// Registers the My Favourite screen `scr_favourite`.
void register_favourite_screen(engine::SceneManager& scenes);

}  // namespace screens
