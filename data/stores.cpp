/*
 * Keeps one GameStores per catalogue game and finds it by a linear search, either by draw_type or
 * by a feed's store name. Name lookups go through named(), which finds the game and then relies on
 * of() for its lists.
 */
#include "data/stores.hpp"

#include <stdexcept>
#include <string>
#include <utility>

namespace data {

// codes_[i] and lists_[i] belong to the same game, so both vectors must keep the same length and
// order.
Stores::Stores() {
  for (const GameEntry& game : games()) codes_.push_back(game.draw_type);
  lists_.resize(codes_.size());
}

const GameStores& Stores::of(const GameEntry& game) const {
  for (size_t i = 0; i < codes_.size(); ++i) {
    if (codes_[i] == game.draw_type) return lists_[i];
  }
  throw std::out_of_range("no stores for draw_type " + std::to_string(game.draw_type));
}

GameStores& Stores::of(const GameEntry& game) {
  // Casting const away is allowed here because this overload runs only on a Stores that is not
  // const.
  return const_cast<GameStores&>(std::as_const(*this).of(game));
}

const GameStores& Stores::named(std::string_view store, FeedKind kind) const {
  for (const GameEntry& game : games()) {
    const Feed& feed = game.feed(kind);
    // A game without this kind of feed is passed over before its store name is compared.
    if (feed.exists() && feed.store() == store) return of(game);
  }
  throw std::out_of_range("no store named " + std::string(store));
}

const DrawList& Stores::results(std::string_view store) const {
  return named(store, FeedKind::results).results;
}
const PrizeList& Stores::prizes(std::string_view store) const {
  return named(store, FeedKind::prizes).prizes;
}
const HotList& Stores::hot(std::string_view store) const {
  return named(store, FeedKind::hot).hot;
}
DrawList& Stores::results(std::string_view store) {
  return const_cast<DrawList&>(std::as_const(*this).results(store));
}
PrizeList& Stores::prizes(std::string_view store) {
  return const_cast<PrizeList&>(std::as_const(*this).prizes(store));
}
HotList& Stores::hot(std::string_view store) {
  return const_cast<HotList&>(std::as_const(*this).hot(store));
}

}  // namespace data
