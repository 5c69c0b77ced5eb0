#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "data/catalogue.hpp"
#include "data/records.hpp"
#include "engine/device/device.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/table_view.hpp"
#include "screens/kit/draw_balls.hpp"
#include "screens/kit/selection_grids.hpp"

namespace screens::check_lists {

// What sets the two families of check lists apart: the lotto lists (every game the catalogue
// sends to "check_lotto_draw") and the Keno lists.
struct ListFamily {
  std::string_view list;      // the check list of the checking screen, as the catalogue names it
  std::string_view fav_list;  // its twin for a saved favourite
  bool from_store = false;    // the draws come from the results store, not the cache file
  int highest = 0;            // the pad elements read: 1 to highest
  float row_height = 0;
  size_t balls_per_line = 0;   // 0: all on one line
  float unlit = 0;             // opacity of what is not lit
  bool pictures_light = true;  // ball pictures light with their numbers (else stay opaque)
};

inline constexpr ListFamily kLottoLists{.list = "check_lotto_draw",
                                        .fav_list = "check_fav_lotto_draw",
                                        .highest = 45,
                                        .row_height = 60,
                                        .unlit = 0.5f};
inline constexpr ListFamily kKenoLists{.list = "check_keno_draw",
                                       .fav_list = "check_fav_keno_draw",
                                       .from_store = true,
                                       .highest = 80,
                                       .row_height = 80,
                                       .balls_per_line = 10,
                                       .unlit = 0.3f,
                                       .pictures_light = false};

// The mask the table is clipped by: the 320 x 430 one on an "iP" model whose screen is more
// than 960 pixels tall, else the 320 x 370 one. Either is stretched to the table, which runs
// from under its header strip down to the tab bar on every screen (a list stopping short of
// the bar would leave a blank band and cut its last row through its text).
std::string_view list_mask(const engine::DeviceInfo& device);

// A check list: a modal overlay listing every past draw of one game, newest first, with the
// balls of the marked numbers lit. It reads the grids it was made for and the game's draws
// when it opens and changes neither. The game is the "draw_type" parameter; a list that serves
// one game only (Keno) needs none.
class CheckList : public engine::Scene {
 public:
  CheckList(const ListFamily& family, const kit::SelectionGrids& grids)
      : family_(family), grids_(grids) {}
  void create(const engine::SceneParams& params) override;
  void show(engine::Phase phase) override;

 private:
  const data::GameEntry* pick_game(const engine::SceneParams& params) const;
  // A lotto list's draws, from its game's cache file; none (logged) when it holds none.
  data::DrawList read_file_draws(const data::GameEntry& game) const;
  void build_row(engine::TableRow& row);

  const ListFamily& family_;
  const kit::SelectionGrids& grids_;
  const data::GameEntry* game_ = nullptr;
  std::vector<kit::BallPosition> positions_;
  data::DrawList read_;  // a lotto list's draws, read from its file as it opens
  // Those, or the Keno store, which is read as each row is built (as the history lists read
  // theirs): an answer may replace it while the list is open, and it is not copied.
  const data::DrawList* draws_ = &read_;
  size_t rows_ = 0;  // rows handed to the table so far
  engine::TableView* table_ = nullptr;
};

}  // namespace screens::check_lists
