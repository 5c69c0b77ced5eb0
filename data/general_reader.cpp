#include "data/draw_readers.hpp"
#include "data/draw_slots.hpp"
#include "engine/core/prefault.hpp"

#include <cmath>
#include <cstring>
// Errors come back as codes and are checked; nothing here may throw.
#define SIMDJSON_EXCEPTIONS 0
#include <simdjson.h>

// The general reader: any JSON body, walked whole by simdjson's On-Demand parser, which alone
// decides whether it is valid. Draws bodies the one-pass reader declines come here, and every
// prize and hot-number body.
namespace data {
namespace od = simdjson::ondemand;
using namespace slots;

namespace {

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

// Values of the fields the screens show are checked to be showable (records.hpp): one that
// is not makes its record, and so the body, bad, as a value that is not valid JSON does.

// A feed number: a JSON string as is, a JSON number as its token. A JSON null is a field
// without a value; any other kind (true, an object) is kept as nothing too. `ok` turns false
// when the value is not valid JSON.
std::optional<Number> read_number(od::value value, bool& ok) {
  od::json_type type;
  if (value.type().get(type)) return ok = false, std::nullopt;
  if (type == od::json_type::string) {
    std::string_view s;
    if (value.get_string().get(s) || !showable(s)) return ok = false, std::nullopt;
    return Number::from_text(std::string(s));
  }
  if (type == od::json_type::number) {
    std::string_view token;
    od::number n;
    token = value.raw_json_token();
    if (value.get_number().get(n) || !showable(trimmed(token))) return ok = false, std::nullopt;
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
    if (value.get_string().get(s) || !showable(s)) return ok = false, std::nullopt;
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
  if (value.get_raw_json_string().get(raw) || !showable(text)) ok = false;
  return true;
}

NumberField read_number_field(od::value value, bool& ok) {
  std::string_view s;
  if (take_plain_string(value, s, ok)) return NumberField::from_string(s);
  od::json_type type;
  if (value.type().get(type)) return ok = false, NumberField();
  if (type == od::json_type::string) {
    if (value.get_string().get(s) || !showable(s)) return ok = false, NumberField();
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

namespace readers {
std::optional<DrawList> general_draws(std::string_view body) {
  return decode<DrawRecord>(body);
}
std::optional<DrawList> general_draws_in_place(const std::string& body) {
  return decode_in_place<DrawRecord>(body);
}
}  // namespace readers

std::optional<PrizeList> decode_prizes(std::string_view body) {
  return decode<PrizeRecord>(body);
}
std::optional<HotList> decode_hot_numbers(std::string_view body) {
  return decode<HotNumberRecord>(body);
}
std::optional<PrizeList> decode_prizes_in_place(const std::string& body) {
  return decode_in_place<PrizeRecord>(body);
}
std::optional<HotList> decode_hot_numbers_in_place(const std::string& body) {
  return decode_in_place<HotNumberRecord>(body);
}

}  // namespace data
