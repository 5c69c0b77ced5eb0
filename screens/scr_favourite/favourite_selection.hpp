#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "data/database.hpp"

namespace screens::favourite {

// The columns of a saved set that its game fills: no1 onward, as many as the game lets a
// player mark (six, seven for Oz Lotto, ten for Keno, Super 66's six digits).
std::span<const std::optional<int64_t>> set_columns(const data::GameEntry& game,
                                                    const data::FavouriteRecord& set);

// Turns a saved set back into a selection in the favourite grids: every ball is unmarked
// first, then a game drawn as numbers has its numbers marked on the pad, and a game drawn as
// digits has the digit of each position marked in that position's row. An empty column marks
// nothing, so a set saved with fewer numbers checks only the numbers it has.
void mark_favourite(app::MyApp& app, const data::GameEntry& game, const data::FavouriteRecord& set);

}  // namespace screens::favourite
