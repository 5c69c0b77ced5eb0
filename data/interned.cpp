/*
 * Gives each distinct Number an index, its place in a list of pointers to the map's keys; one
 * mutex guards both, keeping them in step.
 */
#include "data/interned.hpp"

#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace data::interned {
namespace {

struct Hash {
  size_t operator()(const Number& n) const {
    const size_t h = std::hash<std::string>()(n.text);
    return n.value ? h ^ (std::hash<int64_t>()(*n.value) * 31 + 1) : h;
  }
};

struct Table {
  std::mutex mutex;
  std::unordered_map<Number, uint32_t, Hash> index;
  // Rehashing does not move a map's keys and nothing erases them, so these pointers stay valid.
  std::deque<const Number*> numbers;  // the map's keys, by index
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

uint32_t index_of(const Number& number) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // The count before insertion is the new index: the first number gets 0, and a repeat gets its
  // earlier index.
  auto [it, added] = t.index.try_emplace(number, static_cast<uint32_t>(t.numbers.size()));
  if (added) {
    // A billion distinct texts would have exhausted memory long before.
    if (t.numbers.size() > kMaxIndex) std::abort();
    t.numbers.push_back(&it->first);
  }
  return it->second;
}

Number at(uint32_t index) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return *t.numbers.at(index);
}

}  // namespace data::interned
