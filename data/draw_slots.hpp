#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>

#include "data/records.hpp"

// Where each field of a draw record goes: shared by the two readers of draws bodies
// (data/flat_reader.cpp, data/general_reader.cpp) and DrawRecord::number_field. Not for use
// outside data/.
namespace data::slots {

// Whether `text` is `word`. Keys are compared for every field read; with the length known
// here the comparison is a load or two, where string_view's == calls memcmp.
template <size_t N>
inline bool is_word(std::string_view text, const char (&word)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

// Where a key's value goes in a draw record: its date, its draw number, a ball (`no1` to
// `no20`) or a supplementary (`supps1`, `supps2`); or nowhere.
enum DrawSlot : uint8_t {
  kDateSlot,
  kDrawNoSlot,
  kBallSlot,                    // no[0]; no[i] is kBallSlot + i
  kSuppsSlot = kBallSlot + 20,  // supps[0]
  kNowhere = kSuppsSlot + 2,
};
static_assert(std::tuple_size_v<decltype(DrawRecord::no)> == kSuppsSlot - kBallSlot);
static_assert(std::tuple_size_v<decltype(DrawRecord::supps)> == kNowhere - kSuppsSlot);

inline DrawSlot draw_slot(std::string_view key) {
  // "1" to "20" after the prefix: no sign, no leading zero, nothing after.
  auto index = [&](size_t prefix, int count) -> int {
    if (key.size() <= prefix || key.size() > prefix + 2) return -1;
    int n = 0;
    for (char c : key.substr(prefix)) {
      if (c < '0' || c > '9' || (n == 0 && c == '0')) return -1;
      n = n * 10 + (c - '0');
    }
    return n <= count ? n - 1 : -1;
  };
  auto slot = [](int first, int i) { return i >= 0 ? static_cast<DrawSlot>(first + i) : kNowhere; };
  if (key.starts_with("no")) return slot(kBallSlot, index(2, kSuppsSlot - kBallSlot));
  if (is_word(key, "draw_no")) return kDrawNoSlot;
  if (is_word(key, "draw_date")) return kDateSlot;
  if (!key.starts_with("supps")) return kNowhere;
  return slot(kSuppsSlot, index(5, kNowhere - kSuppsSlot));
}

// The number field of a record in a slot (none for the date's or for nowhere), and by its feed
// name, for reading and for filling.
template <class R>
auto number_slot(R& r, DrawSlot slot) -> decltype(&r.draw_no) {
  if (slot == kDrawNoSlot) return &r.draw_no;
  if (slot >= kBallSlot && slot < kSuppsSlot) return &r.no[slot - kBallSlot];
  if (slot >= kSuppsSlot && slot < kNowhere) return &r.supps[slot - kSuppsSlot];
  return nullptr;
}
template <class R>
auto number_slot(R& r, std::string_view field) -> decltype(&r.draw_no) {
  return number_slot(r, draw_slot(field));
}

// Puts a plain string's text where its key goes.
inline void fill(DrawRecord& r, DrawSlot slot, std::string_view text) {
  if (slot == kDateSlot)
    r.draw_date = DateField(text);
  else if (auto* field = number_slot(r, slot))
    *field = NumberField::from_string(text);
}

}  // namespace data::slots
