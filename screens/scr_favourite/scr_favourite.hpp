#pragma once
#include <cstddef>
#include <vector>

#include "data/database.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/table_view.hpp"

namespace screens::favourite {

// The My Favourite screen: the gold banner with the title, and the list `list_fav` of every
// saved set in the order of saving, each row with its logo, its numbers and two buttons, check
// and delete. Built anew on every visit from the favourites store; within a visit the list
// only shrinks, by deletes.
class FavouriteScene : public engine::Scene {
 public:
  void create(const engine::SceneParams& params) override;
  void show(engine::Phase phase) override;

 private:
  void build_row(engine::TableRow& row);
  // The row's set is taken off the list, then out of the store; a set the store could not
  // delete goes back where it was, and the player is told.
  void remove(size_t index);
  // Marks the set in the favourite grids and opens its game's favourite check list.
  void check(size_t index);

  std::vector<data::FavouriteRecord> sets_;  // the list model, row k shows sets_[k]
  engine::TableView* list_ = nullptr;
};

}  // namespace screens::favourite
