#pragma once
#include <string_view>
#include <vector>

#include "data/catalogue.hpp"
#include "data/records.hpp"

namespace data {

// The lists of one game, one per feed: the results latest draw first, the prize divisions of
// the draw last fetched, the hot numbers most often drawn first. A list the game has no feed
// for stays empty.
struct GameStores {
  DrawList results;
  PrizeList prizes;
  HotList hot;
};

// Every store of the app: one set of lists per game of the catalogue, reached by the game or by
// the store's own name, which its cache file carries ("powerball_data_info", "hot_monwed"). A
// store is replaced whole (by a feed answer or a cache load) and never edited in place; readers
// index it when they need a row and treat a row past the end as empty.
class Stores {
 public:
  // Empty lists for every game of the catalogue in use.
  Stores();

  DrawList& results(const GameEntry& game) { return of(game).results; }
  PrizeList& prizes(const GameEntry& game) { return of(game).prizes; }
  HotList& hot(const GameEntry& game) { return of(game).hot; }
  const DrawList& results(const GameEntry& game) const { return of(game).results; }
  const PrizeList& prizes(const GameEntry& game) const { return of(game).prizes; }
  const HotList& hot(const GameEntry& game) const { return of(game).hot; }

  // By name: results("keno_data_info"), prizes("pool_data_prize_info"), hot("hot_monwed").
  // A name that no feed of the kind has throws std::out_of_range.
  DrawList& results(std::string_view store);
  PrizeList& prizes(std::string_view store);
  HotList& hot(std::string_view store);
  const DrawList& results(std::string_view store) const;
  const PrizeList& prizes(std::string_view store) const;
  const HotList& hot(std::string_view store) const;

  // A game's lists; a game the catalogue did not have when these were made throws
  // std::out_of_range.
  GameStores& of(const GameEntry& game);
  const GameStores& of(const GameEntry& game) const;

 private:
  const GameStores& named(std::string_view store, FeedKind kind) const;

  std::vector<int> codes_;  // the game of each set of lists
  std::vector<GameStores> lists_;
};

}  // namespace data
