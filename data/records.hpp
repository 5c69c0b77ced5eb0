#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/date_field.hpp"
#include "data/number.hpp"

namespace data {

// One past draw (results feed). Fields the record lacks are absent. A store may hold tens of
// thousands of them, so each field is compact (about a hundred bytes a record).
struct DrawRecord {
  DateField draw_date;
  NumberField draw_no;
  std::array<NumberField, 20> no;    // no[0] is `no1`
  std::array<NumberField, 2> supps;  // supps[0] is `supps1`

  // Field by its feed name ("no7", "supps1", ...); nothing for other names.
  const NumberField* number_field(std::string_view field) const;

  // Records are equal when every field holds the same text and value, or is absent in both.
  bool operator==(const DrawRecord& other) const;
};

// One prize division (prize feed).
struct PrizeRecord {
  std::optional<Number> prize_index;
  std::optional<Number> div_prize;
  std::optional<Number> winners;
  std::optional<Number> comb_win;
  std::optional<std::string> comb_sign;
  std::optional<std::string> comb_supps;  // absent in some records
};

// How often one number has been drawn (hot-number feed).
struct HotNumberRecord {
  std::optional<Number> numbers;
  std::optional<Number> total;
};

using DrawList = std::vector<DrawRecord>;
using PrizeList = std::vector<PrizeRecord>;
using HotList = std::vector<HotNumberRecord>;

// Whether a record carries at least one of the fields its screens show, with a value they can
// show (a string or a number): an empty object, or one whose every field is null, true, an
// object or an array, shows nothing.
bool carries_shown_field(const DrawRecord& record);
bool carries_shown_field(const PrizeRecord& record);
bool carries_shown_field(const HotNumberRecord& record);

// The longest text a shown field may hold (a date, a draw number, a ball, a prize): far more
// than any screen has room for.
inline constexpr size_t kMaxShownFieldBytes = 256;
// Whether a shown field's text can be drawn: no longer than kMaxShownFieldBytes, and without
// a control character (U+0000 to U+001F: no line of text shows one, and a NUL would cut it).
bool showable(std::string_view text);

// Decoding: a body must be a non-empty JSON array of objects, each of which carries a shown
// field, and every shown field of which is showable; anything else gives nothing. Pure functions:
// any byte string may be thrown at them.
[[nodiscard]] std::optional<DrawList> decode_draws(std::string_view body);
[[nodiscard]] std::optional<PrizeList> decode_prizes(std::string_view body);
[[nodiscard]] std::optional<HotList> decode_hot_numbers(std::string_view body);

// What the decoders read past a body's end, when it is there to be read.
inline constexpr size_t kDecodePadding = 64;
// The same for a body in a string whose capacity leaves kDecodePadding bytes past its end (a
// cache file read with that much to spare): decoded where it lies, without a copy of its
// megabytes. A string without that room is copied first, as above.
[[nodiscard]] std::optional<DrawList> decode_draws_in_place(const std::string& body);
[[nodiscard]] std::optional<PrizeList> decode_prizes_in_place(const std::string& body);
[[nodiscard]] std::optional<HotList> decode_hot_numbers_in_place(const std::string& body);

class FlatDraws;

// A draws answer decoded as it arrives, so that little is left to read once its last byte is
// in. finish() gives what decode_draws_in_place gives for the whole body; a body the one-pass
// reader declines on the way is read whole by the general reader then.
class IncomingDraws {
 public:
  IncomingDraws();
  ~IncomingDraws();
  IncomingDraws(const IncomingDraws&) = delete;
  IncomingDraws& operator=(const IncomingDraws&) = delete;
  // The body so far, from its first byte (it may lie elsewhere from one call to the next), and
  // the length it is to have when that is known: reads the records that have come whole.
  void more(std::string_view so_far, size_t expected = 0);
  [[nodiscard]] std::optional<DrawList> finish(const std::string& body);

 private:
  std::unique_ptr<FlatDraws> flat_;
};

// The decoders of each thread keep the buffers of the largest body they have decoded, for the
// next one: several bytes for each byte of that body. This gives back the calling thread's;
// a later decode takes what it needs anew.
void release_decoder_memory();

}  // namespace data
