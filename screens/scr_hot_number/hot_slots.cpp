#include "screens/scr_hot_number/hot_slots.hpp"

namespace screens::hot {
namespace {

// Record `number` (from 1) of the store, if it has one with a number to show.
const data::HotNumberRecord* shown(const data::HotList& store, size_t number) {
  if (number < 1 || number > store.size()) return nullptr;
  const data::HotNumberRecord& record = store[number - 1];
  if (!record.numbers || record.numbers->text.empty() || record.numbers->text == "0")
    return nullptr;
  return &record;
}

}  // namespace

Slots hot_slots(const data::HotList& store) {
  Slots slots{};
  for (size_t i = 1; i <= kSlots; ++i) slots[i - 1] = shown(store, i);
  return slots;
}

Slots cold_slots(const data::HotList& store) {
  Slots slots{};
  const size_t n = store.size();
  for (size_t i = 1; i <= kSlots; ++i) slots[i - 1] = n > i ? shown(store, n - i) : nullptr;
  return slots;
}

}  // namespace screens::hot
