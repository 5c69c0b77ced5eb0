#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "data/database.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/timers.hpp"
#include "engine/widgets/table_view.hpp"

namespace screens::favourite {

// The My Favourite screen: the gold banner with the title, and the list `list_fav` of every
// saved set in the order of saving, each row with its logo, its numbers and two buttons, check
// and delete. Built anew on every visit from the favourites store; within a visit the list
// only shrinks, by deletes, but for the set whose delete the player undoes. With no set, the
// list says so.
class FavouriteScene : public engine::Scene {
 public:
  void create(const engine::SceneParams& params) override;
  void show(engine::Phase phase) override;

 private:
  void build_row(engine::TableRow& row);
  // The row's set is taken off the list, then out of the store; a set the store could not
  // delete goes back where it was, and the player is told. A deleted set can be put back for
  // a few seconds, from the undo bar.
  void remove(size_t index);
  // The last deleted set back in the store and in its place in the list (by its key: rows
  // deleted meanwhile have moved the others).
  void undo();
  void show_undo(bool shown);
  void update_empty();
  void build_undo_bar(float bottom);
  // Marks the set in the favourite grids and opens its game's favourite check list.
  void check(size_t index);

  std::vector<data::FavouriteRecord> sets_;  // the list model, row k shows sets_[k]
  engine::TableView* list_ = nullptr;
  engine::Node* empty_ = nullptr;     // "no sets" over the list, shown while it is empty
  engine::Node* undo_bar_ = nullptr;  // shown for a while after a delete
  std::optional<data::FavouriteRecord> deleted_;  // what the undo bar puts back
  engine::TimerId undo_timer_ = 0;
};

}  // namespace screens::favourite
