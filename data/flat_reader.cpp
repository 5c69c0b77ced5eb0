#include "data/draw_readers.hpp"
#include "data/draw_slots.hpp"
#include "engine/core/prefault.hpp"

#include <algorithm>
#include <array>
#include <cstring>
// Errors come back as codes and are checked; nothing here may throw.
#define SIMDJSON_EXCEPTIONS 0
#include <simdjson.h>

namespace data {
using namespace slots;

// A draws body as the results feed sends it: an array of flat objects whose every value is a
// string without escapes. Such a body is read in one pass over its bytes, without the parser's
// index of it, about twice as fast; the records are those the general reader makes of
// it. Anything else (a number, a null, a nested value, an escape, a record that shows nothing,
// broken JSON) is declined, and the general reader decides.
//
// The feed writes every record's keys in the same order, in the same bytes. So the bytes from
// each key's opening quote to its value's (`"no1":"`) are kept by the field's place in its
// record, with where that value goes, and each field is first matched against those kept for
// its place: one that matches needs neither its key scanned nor looked up. One that does not
// is read in full, and its bytes are kept for that place instead.
//
// A body may also be read as it arrives: each call reads on through the body so far, up to
// the last thing (the opening bracket, a record, the comma or bracket after one) that has
// come whole; the rest is read again, from where it began, once as much again has come, so
// that a record that arrives in many pieces (one with a field of megabytes) is read a few
// times in all rather than once a piece: the time stays linear in the body's size.
//
// A shown field longer than kMaxShownFieldBytes declines the body, which the general reader
// then refuses.
class FlatDraws {
 public:
  std::optional<DrawList> read(std::string_view body) {
    if (!advance(body, true)) return std::nullopt;
    return take_records();
  }

  // Reads on through `so_far`, the body from its first byte up to what has come (which may
  // lie elsewhere from one call to the next); `whole` once nothing more comes. `expected` is
  // the body's length when it is known, to make the list once. False once it is declined.
  bool advance(std::string_view so_far, bool whole, size_t expected = 0) {
    if (stage_ == Stage::declined) return false;
    if (!whole && so_far.size() - pos_ < 2 * (stopped_at_ - pos_)) return true;
    base_ = so_far.data();
    p_ = base_ + pos_;
    end_ = base_ + so_far.size();
    make_room(so_far, expected);
    if (read_on(whole)) {
      stopped_at_ = so_far.size();
      return true;
    }
    stage_ = Stage::declined;
    records_ = {};
    return false;
  }
  // The records, once a whole body has been read.
  DrawList take_records() {
    // A list made for the whole body at once is at its size, or nearly.
    if (records_.capacity() - records_.size() > records_.size() / 4) records_.shrink_to_fit();
    return std::move(records_);
  }

 private:
  enum class Stage { opening, record, after_record, closed, declined };
  struct KnownKey {
    size_t at = 0, size = 0;  // the bytes from the key's opening quote to its value's, inclusive
    DrawSlot slot = kNowhere;
  };

  // False when the body is declined. Bytes are checked to be UTF-8 as they are passed, in
  // stretches that end after an ASCII byte, so that no character is split between two.
  bool read_on(bool whole) {
    for (;;) {
      const char* begun = p_;
      switch (stage_) {
        case Stage::opening:
          if (take('[')) {
            stage_ = Stage::record;
            continue;
          }
          break;
        case Stage::record:
          if (record()) {
            stage_ = Stage::after_record;
            continue;
          }
          records_.pop_back();
          break;
        case Stage::after_record:
          if (take(',')) {
            stage_ = Stage::record;
            continue;
          }
          if (take(']')) {
            stage_ = Stage::closed;
            continue;
          }
          break;
        case Stage::closed:
          skip_space();
          if (p_ != end_) return false;
          if (whole) return valid_up_to(end_);
          break;
        case Stage::declined:
          return false;
      }
      // Stopped short: by the end of what has come, or by what is there.
      if (whole || p_ != end_) return false;
      p_ = begun;
      pos_ = static_cast<size_t>(p_ - base_);
      return valid_up_to(p_);
    }
  }

  bool valid_up_to(const char* end) {
    const char* from = base_ + checked_;
    checked_ = static_cast<size_t>(end - base_);
    return simdjson::validate_utf8(from, static_cast<size_t>(end - from));
  }

  // One record, from its opening brace; false when it stops short.
  bool record() {
    // Copied from an empty record: made empty in place, its hundred bytes are cleared with a
    // `rep stos`, whose start costs about as much as reading a few of the record's fields.
    static constexpr DrawRecord kEmpty{};
    DrawRecord& record = records_.emplace_back(kEmpty);
    if (!take('{')) return false;
    size_t k = 0;  // the field's place in its record
    do {
      skip_space();
      DrawSlot slot;
      if (k < known_ && matches(keys_[k])) {
        p_ += keys_[k].size;
        slot = keys_[k].slot;
      } else {
        const char* from = p_;
        std::string_view key;
        if (!string(key) || !take(':') || !take('"')) return false;
        slot = draw_slot(key);
        if (k < keys_.size()) {
          keys_[k] = {static_cast<size_t>(from - base_), static_cast<size_t>(p_ - from), slot};
          known_ = std::max(known_, k + 1);
        }
      }
      ++k;
      if (NumberField* field = number_slot(record, slot); field && plain_number_rest(*field))
        continue;
      std::string_view text;
      if (!string_rest(text) || (slot != kNowhere && text.size() > kMaxShownFieldBytes))
        return false;
      fill(record, slot, text);
    } while (take(','));
    return take('}') && carries_shown_field(record);
  }

  // Room for the records still to come, so that the list is made a few times while the body
  // arrives (each time copying what it holds), and left as it is once the body is whole. The
  // records in what has come are counted (a bound: see below); with the body's length known,
  // the rest is reckoned at the rate seen so far, and room made for a little more. Never for
  // more than twice the records that have come, though: the length a server announces may
  // lie, and memory follows the bytes that are here.
  void make_room(std::string_view so_far, size_t expected) {
    const size_t seen = records_.size() + record_count_bound(so_far.substr(pos_));
    size_t wanted = seen;
    if (expected > so_far.size() && !so_far.empty())
      wanted += static_cast<size_t>(static_cast<double>(seen) *
                                    static_cast<double>(expected - so_far.size()) /
                                    static_cast<double>(so_far.size()));
    wanted = std::min(wanted, 2 * seen);
    const size_t held = records_.capacity();
    if (wanted <= held) return;
    if (wanted > seen) wanted += wanted / 16;
    records_.reserve(held == 0 ? wanted : std::max(wanted, held + held / 8));
    engine::prefault(records_.data() + records_.size(),
                     (records_.capacity() - records_.size()) * sizeof(DrawRecord));
  }

  // An upper bound of the records, to make the list once: each begins with a brace, and the
  // smallest that shows anything ({"no1":""},) takes eleven bytes.
  static size_t record_count_bound(std::string_view body) {
    const size_t most = body.size() / 11 + 1;
    size_t braces = 0;
    // memchr strides through the bytes between braces; a byte-by-byte count is several times
    // slower here.
    for (const char *at = body.data(), *end = at + body.size();
         braces < most && (at = static_cast<const char*>(std::memchr(at, '{', end - at))); ++at)
      ++braces;
    return braces;
  }

  bool matches(const KnownKey& known) const {
    const size_t n = known.size;
    if (static_cast<size_t>(end_ - p_) < n) return false;
    // A key's bytes take 7 (`"no1":"`) to 13 (`"draw_date":"`): two loads of each side, which
    // may overlap, compare them without a call.
    const char* a = p_;
    const char* b = base_ + known.at;
    if (n >= 8 && n <= 16)
      return load<uint64_t>(a) == load<uint64_t>(b) &&
             load<uint64_t>(a + n - 8) == load<uint64_t>(b + n - 8);
    if (n >= 4 && n < 8)
      return load<uint32_t>(a) == load<uint32_t>(b) &&
             load<uint32_t>(a + n - 4) == load<uint32_t>(b + n - 4);
    return std::memcmp(a, b, n) == 0;
  }
  template <class Word>
  static Word load(const char* at) {
    Word w;
    std::memcpy(&w, at, sizeof w);
    return w;
  }
  void skip_space() {
    // White space is below '!': one comparison passes any other byte.
    while (p_ != end_ && static_cast<unsigned char>(*p_) <= ' ' &&
           (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
      ++p_;
  }
  bool take(char c) {
    if (p_ == end_) return false;
    if (*p_ != c) {  // mostly it is: the feed puts space only between records
      skip_space();
      if (p_ == end_ || *p_ != c) return false;
    }
    ++p_;
    return true;
  }
  // A string without escapes or control characters: the text between its quotes.
  bool string(std::string_view& text) { return take('"') && string_rest(text); }
  // The same, its opening quote taken.
  bool string_rest(std::string_view& text) {
    const char* start = p_;
    const char* at = p_;  // not p_ itself: kept in a register rather than stored at every byte
    while (at != end_ && !kStopsString[static_cast<unsigned char>(*at)]) ++at;
    p_ = at;
    if (p_ == end_ || *p_ != '"') return false;
    text = std::string_view(start, static_cast<size_t>(p_ - start));
    ++p_;
    return true;
  }

  // A number field's string, its opening quote taken, when it is a plain form (most are a
  // draw's small numbers): its value is read in the pass that finds its closing quote. False,
  // with nothing taken, for any other text, which string_rest then reads.
  bool plain_number_rest(NumberField& field) {
    const char* const last = end_ - p_ > 9 ? p_ + 9 : end_;
    const char* at = p_;
    uint32_t value = 0;
    for (; at != last; ++at) {
      const uint32_t d = static_cast<uint32_t>(static_cast<unsigned char>(*at)) - '0';
      if (d > 9) break;
      value = value * 10 + d;
    }
    if (at == end_ || *at != '"' || at == p_ || (at - p_ > 1 && *p_ == '0')) return false;
    field = NumberField::from_plain_value(value);
    p_ = at + 1;
    return true;
  }

  // The bytes that end a plain string: its closing quote, or a backslash or control character,
  // which the general reader must see to.
  static constexpr std::array<bool, 256> kStopsString = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c) stops[c] = true;
    stops['"'] = stops['\\'] = true;
    return stops;
  }();

  // Where the body lies now, and how far it has been read.
  const char* base_ = nullptr;
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  Stage stage_ = Stage::opening;
  size_t pos_ = 0;         // where the stage to be read next begins
  size_t stopped_at_ = 0;  // how much had come when the last read stopped short
  size_t checked_ = 0;     // the bytes before are UTF-8
  DrawList records_;
  std::array<KnownKey, 32> keys_{};  // by the field's place in its record; a feed's have 9 to 22
  size_t known_ = 0;
};

namespace readers {
std::optional<DrawList> flat_draws(std::string_view body) {
  return FlatDraws().read(body);
}
}  // namespace readers

IncomingDraws::IncomingDraws() : flat_(std::make_unique<FlatDraws>()) {}
IncomingDraws::~IncomingDraws() = default;

void IncomingDraws::more(std::string_view so_far, size_t expected) {
  flat_->advance(so_far, false, expected);
}

std::optional<DrawList> IncomingDraws::finish(const std::string& body) {
  if (flat_->advance(body, true)) return flat_->take_records();
  return readers::general_draws_in_place(body);
}

}  // namespace data
