#include "data/records.hpp"

#include "data/draw_readers.hpp"
#include "engine/core/prefault.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
// Errors come back as codes and are checked; nothing here may throw.
#define SIMDJSON_EXCEPTIONS 0
#include <simdjson.h>

namespace data {
namespace od = simdjson::ondemand;

namespace {

// Whether `text` is `word`. Keys are compared for every field read; with the length known
// here the comparison is a load or two, where string_view's == calls memcmp.
template <size_t N>
bool is_word(std::string_view text, const char (&word)[N]) {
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

DrawSlot draw_slot(std::string_view key) {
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

// A JSON string without escapes (as the feed's are) is read straight from the input: the
// text between its quotes. False for one with escapes, which the parser must unescape.
bool plain_string(std::string_view token, std::string_view& text) {
  if (token.empty() || token.front() != '"') return false;
  size_t end = 1;
  while (end < token.size() && token[end] != '"' && token[end] != '\\') ++end;
  if (end == token.size() || token[end] != '"') return false;
  text = token.substr(1, end - 1);
  return true;
}

// A key is read in place the same way; the parser has found its closing quote, so the scan
// stops there.
bool read_key(od::field& field, std::string_view& key) {
  const char* raw = field.key().raw();
  size_t end = 0;
  while (end < 32 && raw[end] != '"' && raw[end] != '\\') ++end;
  if (end < 32 && raw[end] == '"') {
    key = std::string_view(raw, end);
    return true;
  }
  return !field.unescaped_key().get(key);
}

// On-Demand reads lazily: a value that is skipped is checked only for its structure. Walking
// every value we do not keep makes a body decode only when it is valid JSON throughout, so
// nothing invalid ever reaches a cache file.
// Nested values are walked by recursion, so an array or object nested past kMaxDepth (counted
// from the outer array; a record is two levels deep, its fields' values three) is refused
// rather than followed.
constexpr int kMaxDepth = 64;
constexpr int kFieldDepth = 3;
bool consume(od::value value, int depth = kFieldDepth) {
  od::json_type type;
  if (value.type().get(type)) return false;
  if ((type == od::json_type::object || type == od::json_type::array) && depth > kMaxDepth)
    return false;
  switch (type) {
    case od::json_type::object: {
      od::object object;
      if (value.get_object().get(object)) return false;
      for (auto field : object) {
        std::string_view key;
        od::value inner;
        if (field.unescaped_key().get(key) || field.value().get(inner) ||
            !consume(inner, depth + 1))
          return false;
      }
      return true;
    }
    case od::json_type::array: {
      od::array array;
      if (value.get_array().get(array)) return false;
      for (auto element : array) {
        od::value inner;
        if (element.get(inner) || !consume(inner, depth + 1)) return false;
      }
      return true;
    }
    case od::json_type::string: {
      std::string_view s;
      return !value.get_string().get(s);
    }
    case od::json_type::number: {
      od::number n;
      return !value.get_number().get(n);
    }
    case od::json_type::boolean: {
      bool b;
      return !value.get_bool().get(b);
    }
    case od::json_type::null: {
      bool is_null = false;
      return !value.is_null().get(is_null) && is_null;
    }
  }
  return false;
}

std::string_view trimmed(std::string_view token) {
  while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' ||
                            token.back() == '\t'))
    token.remove_suffix(1);
  return token;
}

// A feed number: a JSON string as is, a JSON number as its token. A JSON null is a field
// without a value; any other kind (true, an object) is kept as nothing too. `ok` turns false
// when the value is not valid JSON.
std::optional<Number> read_number(od::value value, bool& ok) {
  od::json_type type;
  if (value.type().get(type)) return ok = false, std::nullopt;
  if (type == od::json_type::string) {
    std::string_view s;
    if (value.get_string().get(s)) return ok = false, std::nullopt;
    return Number::from_text(std::string(s));
  }
  if (type == od::json_type::number) {
    std::string_view token;
    od::number n;
    token = value.raw_json_token();
    if (value.get_number().get(n)) return ok = false, std::nullopt;
    Number number{std::string(trimmed(token)), std::nullopt};
    if (n.is_int64()) {
      number.value = n.get_int64();
    } else if (n.is_uint64()) {
      // Too large to compare with any ball: shown, never matched.
    } else {
      double d = n.get_double();
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
        number.value = static_cast<int64_t>(d);
    }
    return number;
  }
  if (!consume(value)) ok = false;
  return std::nullopt;
}

std::optional<std::string> read_text(od::value value, bool& ok) {
  od::json_type type;
  if (value.type().get(type)) return ok = false, std::nullopt;
  if (type == od::json_type::string) {
    std::string_view s;
    if (value.get_string().get(s)) return ok = false, std::nullopt;
    return std::string(s);
  }
  if (type == od::json_type::number) {
    auto n = read_number(value, ok);
    if (n) return n->text;
    return std::nullopt;
  }
  if (!consume(value)) ok = false;
  return std::nullopt;
}

// A draw's number field: the plain strings a feed sends are read without making a Number.
// The common case first: a string without escapes, taken from the input as it stands (and
// consumed, so that the parser checks what follows it). False for any other value.
bool take_plain_string(od::value& value, std::string_view& text, bool& ok) {
  if (!plain_string(value.raw_json_token(), text)) return false;
  od::raw_json_string raw;
  if (value.get_raw_json_string().get(raw)) ok = false;
  return true;
}

NumberField read_number_field(od::value value, bool& ok) {
  std::string_view s;
  if (take_plain_string(value, s, ok)) return NumberField::from_string(s);
  od::json_type type;
  if (value.type().get(type)) return ok = false, NumberField();
  if (type == od::json_type::string) {
    if (value.get_string().get(s)) return ok = false, NumberField();
    return NumberField::from_string(s);
  }
  return NumberField(read_number(value, ok));
}

DateField read_date(od::value value, bool& ok) {
  std::string_view s;
  if (take_plain_string(value, s, ok)) return DateField(s);
  return DateField(read_text(value, ok));
}

// Fills one record from one object's field; false when the field's value is not valid JSON.
bool read_field(DrawRecord& r, std::string_view key, od::value value) {
  bool ok = true;
  if (is_word(key, "draw_date")) {
    r.draw_date = read_date(value, ok);
  } else if (auto* slot = number_slot(r, key)) {
    *slot = read_number_field(value, ok);
  } else {
    ok = consume(value);
  }
  return ok;
}

void fill(DrawRecord& r, DrawSlot slot, std::string_view text) {
  if (slot == kDateSlot)
    r.draw_date = DateField(text);
  else if (auto* field = number_slot(r, slot))
    *field = NumberField::from_string(text);
}

}  // namespace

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
// come whole; the rest is read again, from where it began, once more has come.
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
    base_ = so_far.data();
    p_ = base_ + pos_;
    end_ = base_ + so_far.size();
    make_room(so_far, expected);
    if (read_on(whole)) return true;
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
    DrawRecord& record = records_.emplace_back();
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
      std::string_view text;
      if (!string_rest(text)) return false;
      fill(record, slot, text);
    } while (take(','));
    return take('}') && carries_shown_field(record);
  }

  // Room for the records still to come, so that the list is made once, or a few times while
  // the body arrives (each time copying what it holds), and left as it is once the body is
  // whole. The records in what has come are counted (a bound: see below); with the body's
  // length known, the rest is reckoned at the rate seen so far, and room made for a little more.
  void make_room(std::string_view so_far, size_t expected) {
    const size_t seen = records_.size() + record_count_bound(so_far.substr(pos_));
    size_t wanted = seen;
    if (expected > so_far.size() && !so_far.empty())
      wanted += static_cast<size_t>(static_cast<double>(seen) *
                                    static_cast<double>(expected - so_far.size()) /
                                    static_cast<double>(so_far.size()));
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
    while (p_ != end_ && !kStopsString[static_cast<unsigned char>(*p_)]) ++p_;
    if (p_ == end_ || *p_ != '"') return false;
    text = std::string_view(start, static_cast<size_t>(p_ - start));
    ++p_;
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
  size_t pos_ = 0;      // where the stage to be read next begins
  size_t checked_ = 0;  // the bytes before are UTF-8
  DrawList records_;
  std::array<KnownKey, 32> keys_{};  // by the field's place in its record; a feed's have 9 to 22
  size_t known_ = 0;
};

namespace {

bool read_field(PrizeRecord& r, std::string_view key, od::value value) {
  bool ok = true;
  if (key == "prize_index")
    r.prize_index = read_number(value, ok);
  else if (key == "div_prize")
    r.div_prize = read_number(value, ok);
  else if (key == "winners")
    r.winners = read_number(value, ok);
  else if (key == "comb_win")
    r.comb_win = read_number(value, ok);
  else if (key == "comb_sign")
    r.comb_sign = read_text(value, ok);
  else if (key == "comb_supps")
    r.comb_supps = read_text(value, ok);
  else
    ok = consume(value);
  return ok;
}

bool read_field(HotNumberRecord& r, std::string_view key, od::value value) {
  bool ok = true;
  if (key == "numbers")
    r.numbers = read_number(value, ok);
  else if (key == "total")
    r.total = read_number(value, ok);
  else
    ok = consume(value);
  return ok;
}

static_assert(kDecodePadding >= simdjson::SIMDJSON_PADDING);

// One parser per thread: decoding stays a pure function that any thread may call. It keeps
// the buffers of the largest body it has decoded until release_decoder_memory().
od::parser& thread_parser() {
  thread_local od::parser parser;
  return parser;
}

template <class Record>
std::optional<std::vector<Record>> decode_padded(simdjson::padded_string_view padded) {
  od::parser& parser = thread_parser();
  od::document doc;
  if (parser.iterate(padded).get(doc)) return std::nullopt;
  od::array array;
  if (doc.get_array().get(array)) return std::nullopt;
  // The list is made at its size: counting skips through the parser's index of the body.
  size_t count = 0;
  if (array.count_elements().get(count)) return std::nullopt;
  std::vector<Record> records;
  records.reserve(count);
  engine::prefault(records.data(), records.capacity() * sizeof(Record));
  for (auto element : array) {
    od::object object;
    if (element.get_object().get(object)) return std::nullopt;
    Record& record = records.emplace_back();
    for (auto result : object) {
      od::field field;
      std::string_view key;
      if (std::move(result).get(field) || !read_key(field, key)) return std::nullopt;
      if (!read_field(record, key, field.value())) return std::nullopt;
    }
    // A record the screens would show as blank must not replace good data.
    if (!carries_shown_field(record)) return std::nullopt;
  }
  // Anything after the array (a second value, stray bytes) makes the body invalid.
  const char* rest = nullptr;
  if (!doc.current_location().get(rest) || records.empty()) return std::nullopt;
  return records;
}

template <class Record>
std::optional<std::vector<Record>> decode(std::string_view body) {
  const simdjson::padded_string padded(body);
  return decode_padded<Record>(padded);
}

template <class Record>
std::optional<std::vector<Record>> decode_in_place(const std::string& body) {
  if (body.capacity() - body.size() < kDecodePadding) return decode<Record>(body);
  return decode_padded<Record>(
      simdjson::padded_string_view(body.data(), body.size(), body.capacity()));
}

}  // namespace

void release_decoder_memory() {
  thread_parser() = od::parser();
}

bool carries_shown_field(const DrawRecord& r) {
  auto any = [](const auto& fields) {
    return std::any_of(fields.begin(), fields.end(), [](const auto& f) { return f.has_value(); });
  };
  return r.draw_no || r.draw_date || any(r.no) || any(r.supps);
}
bool carries_shown_field(const PrizeRecord& r) {
  return r.prize_index || r.div_prize || r.winners || r.comb_win || r.comb_sign || r.comb_supps;
}
bool carries_shown_field(const HotNumberRecord& r) {
  return r.numbers || r.total;
}

const NumberField* DrawRecord::number_field(std::string_view field) const {
  return number_slot(*this, field);
}

bool DrawRecord::operator==(const DrawRecord& other) const {
  return std::optional<std::string>(draw_date) == std::optional<std::string>(other.draw_date) &&
         draw_no == other.draw_no && no == other.no && supps == other.supps;
}

namespace readers {
std::optional<DrawList> flat_draws(std::string_view body) {
  return FlatDraws().read(body);
}
std::optional<DrawList> general_draws(std::string_view body) {
  return decode<DrawRecord>(body);
}
}  // namespace readers

std::optional<DrawList> decode_draws(std::string_view body) {
  if (auto flat = readers::flat_draws(body)) return flat;
  return readers::general_draws(body);
}
std::optional<PrizeList> decode_prizes(std::string_view body) {
  return decode<PrizeRecord>(body);
}
std::optional<HotList> decode_hot_numbers(std::string_view body) {
  return decode<HotNumberRecord>(body);
}
std::optional<DrawList> decode_draws_in_place(const std::string& body) {
  if (auto flat = readers::flat_draws(body)) return flat;
  return decode_in_place<DrawRecord>(body);
}
IncomingDraws::IncomingDraws() : flat_(std::make_unique<FlatDraws>()) {}
IncomingDraws::~IncomingDraws() = default;

void IncomingDraws::more(std::string_view so_far, size_t expected) {
  flat_->advance(so_far, false, expected);
}

std::optional<DrawList> IncomingDraws::finish(const std::string& body) {
  if (flat_->advance(body, true)) return flat_->take_records();
  return decode_in_place<DrawRecord>(body);
}

std::optional<PrizeList> decode_prizes_in_place(const std::string& body) {
  return decode_in_place<PrizeRecord>(body);
}
std::optional<HotList> decode_hot_numbers_in_place(const std::string& body) {
  return decode_in_place<HotNumberRecord>(body);
}

}  // namespace data
