#include "data/records.hpp"

#include "data/draw_readers.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include <nlohmann/json.hpp>

namespace {

using data::decode_draws;
using data::decode_hot_numbers;
using data::decode_prizes;

TEST(DecodeDraws, NumbersKeepTheirTextAndCompareByValue) {
  const auto draws = decode_draws(R"([
    {"draw_no": 1140, "draw_date": "2018-03-22", "no1": "07", "no2": 7, "no3": "",
     "no4": "x", "no5": 7.0, "no6": "40", "no7": -3, "no20": "80 ", "supps1": null,
     "supps2": "12"},
    {"draw_no": "1139"}
  ])");
  ASSERT_TRUE(draws);
  ASSERT_EQ(draws->size(), 2u);
  const data::DrawRecord& d = (*draws)[0];

  struct Case {
    std::string_view field;
    std::optional<std::string> text;  // nothing: the field has no value
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"draw_no", "1140", 1140},
      {"no1", "07", 7},
      {"no2", "7", 7},
      {"no3", "", std::nullopt},
      {"no4", "x", std::nullopt},
      {"no5", "7.0", 7},
      {"no6", "40", 40},
      {"no7", "-3", -3},
      {"no8", std::nullopt, std::nullopt},     // absent
      {"no20", "80 ", std::nullopt},           // a string with a space is not a number
      {"supps1", std::nullopt, std::nullopt},  // null
      {"supps2", "12", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field));
    const data::NumberField* n = d.number_field(c.field);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->has_value(), c.text.has_value());
    if (!c.text) continue;
    EXPECT_EQ((*n)->text, *c.text);
    EXPECT_EQ((*n)->value, c.value);
  }
  EXPECT_EQ(d.draw_date, "2018-03-22");
  // A string of digits and a JSON number stand for the same ball; "" and "x" match none.
  EXPECT_TRUE(d.no[0]->equals(7));
  EXPECT_TRUE(d.no[1]->equals(7));
  EXPECT_FALSE(d.no[2]->equals(0));
  EXPECT_FALSE(d.no[3]->equals(0));
  EXPECT_EQ((*draws)[1].draw_no->text, "1139");
  EXPECT_FALSE((*draws)[1].draw_date);
}

TEST(DecodeDraws, FieldNamesOutsideTheRecordHaveNoSlot) {
  data::DrawRecord r;
  for (auto name : {"no0", "no21", "no01", "supps0", "supps3", "no", "draw_date", "No1", "no1x"})
    EXPECT_EQ(r.number_field(name), nullptr) << name;
  EXPECT_EQ(r.number_field("no20"), &r.no[19]);
  EXPECT_EQ(r.number_field("supps2"), &r.supps[1]);
}

TEST(Decode, AnythingButANonEmptyArrayOfObjectsGivesNothing) {
  const std::string_view bodies[] = {
      "",
      "   \n",
      "null",
      "{}",
      R"({"draw_no":"1"})",
      "[]",
      "[1, 2]",
      R"([{"draw_no":"1"}, 3])",
      R"([{"draw_no":"1"}, null])",
      R"([["no1"]])",
      R"([{"draw_no":"1"})",      // truncated
      R"([{"draw_no":"1"},)",     // truncated after a comma
      R"([{"draw_no":"1"}] [])",  // a second value after the array
      R"([{"draw_no":"1"}] x)",   // stray bytes after the array
      R"([{"no1": tru}])",        // bad literal in a read field
      R"([{"extra": [1, }])",     // broken value in a field nobody reads
      R"([{"extra": "\u12"}])",   // bad escape in a field nobody reads
      R"([{"extra": 01}])",       // not a JSON number
      "<html><body>502 Bad Gateway</body></html>",
      std::string_view("\x00\xff\x01[{", 5),
      "[{\"draw_no\":\"1\xff\"}]",  // not UTF-8
  };
  for (std::string_view body : bodies) {
    SCOPED_TRACE(std::string(body));
    EXPECT_FALSE(decode_draws(body));
    EXPECT_FALSE(decode_prizes(body));
    EXPECT_FALSE(decode_hot_numbers(body));
  }
  // Nesting far deeper than any record: refused, not a crash.
  const std::string deep = "[{\"x\":" + std::string(5000, '[') + std::string(5000, ']') + "}]";
  EXPECT_FALSE(decode_draws(deep));
  // The limit: 64 levels of arrays and objects, the outer array and the record counted.
  auto nested = [](size_t levels) {
    return "[{\"no1\":1,\"x\":" + std::string(levels, '[') + std::string(levels, ']') + "}]";
  };
  EXPECT_TRUE(decode_draws(nested(62)));
  EXPECT_FALSE(decode_draws(nested(63)));
}

TEST(Decode, ObjectsWithOtherFieldsStillDecode) {
  // Unknown fields are kept in the cache bytes; a record needs only one field to show.
  auto draws = decode_draws(
      R"( [{"draw_date": "2018-03-22", "x": 1}, {"jackpot": {"amount": [1.5e6, true, null]}, "no1": "3"}] )");
  ASSERT_TRUE(draws);
  ASSERT_EQ(draws->size(), 2u);
  EXPECT_FALSE((*draws)[0].draw_no);
  EXPECT_TRUE((*draws)[1].no[0]->equals(3));
}

TEST(Decode, RecordsWithNothingToShowAreRefused) {
  // Each would blank a screen: an empty record, or one whose every shown field has a value
  // of a kind no screen shows.
  const std::string_view bodies[] = {
      "[{},{},{}]",
      R"([{"draw_no":"1140","no1":"3"},{}])",
      R"([{"draw_no":true,"draw_date":null,"no1":{},"no2":[7],"supps1":false},)"
      R"( {"draw_no":{"n":1}}])",
      R"([{"prize_index":null,"div_prize":[],"winners":{},"comb_win":true,"comb_sign":false}])",
      R"([{"numbers":null,"total":[1]},{"numbers":"7","total":"12"}])",
      R"([{"jackpot":"30000000","note":"only fields no screen reads"}])",
  };
  for (std::string_view body : bodies) {
    SCOPED_TRACE(std::string(body));
    EXPECT_FALSE(decode_draws(body));
    EXPECT_FALSE(decode_prizes(body));
    EXPECT_FALSE(decode_hot_numbers(body));
  }
  // One field of the record's own feed is enough, a field of another feed is not.
  EXPECT_TRUE(decode_hot_numbers(R"([{"numbers":"7"},{"total":3}])"));
  EXPECT_FALSE(decode_hot_numbers(R"([{"numbers":"7"},{"draw_no":"1"}])"));
  EXPECT_TRUE(decode_prizes(R"([{"comb_supps":"2"}])"));
  EXPECT_FALSE(decode_prizes(R"([{"no1":"2"}])"));
}

// A shown field is drawn on one line: one far longer than any screen (a date of megabytes, which
// once took seconds to read and a gigabyte to draw), or one holding a control character (a
// NUL cut the date it was in), makes its body bad, however it arrives. Fields no screen shows
// may hold anything.
TEST(Decode, AShownFieldNoScreenCanShowMakesTheBodyBad) {
  const std::string longest(data::kMaxShownFieldBytes, '7');
  const std::string huge(10u << 20, '7');
  auto draws = [](const std::string& field, const std::string& json_value) {
    return R"([{"draw_no":"1140","no1":"3"},{"draw_no":"1139",")" + field + R"(":)" + json_value +
           "}]";
  };
  struct Case {
    std::string what, body;
    bool draws_decode;
  };
  const Case cases[] = {
      {"a date as long as may be", draws("draw_date", '"' + longest + '"'), true},
      {"a date a byte longer", draws("draw_date", '"' + longest + "7\""), false},
      {"a 10 MB date", draws("draw_date", '"' + huge + '"'), false},
      {"a 10 MB draw number, as a JSON number", draws("draw_no", huge), false},
      {"a 10 MB ball, escaped", draws("no2", "\"\\u0037" + huge + '"'), false},
      {"a NUL in a date", draws("draw_date", R"("2018-03-22\u0000 junk")"), false},
      {"a line break in a ball", draws("no1", R"("3\n")"), false},
      {"a 10 MB field no screen shows", draws("note", '"' + huge + '"'), true},
      {"a NUL in a field no screen shows", draws("note", R"("a\u0000b")"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode_draws(c.body).has_value(), c.draws_decode);
    // As it arrives, in pieces the size of a network read, its length announced.
    data::IncomingDraws incoming;
    for (size_t at = 16384; at < c.body.size(); at += 16384)
      incoming.more(std::string_view(c.body).substr(0, at), c.body.size());
    EXPECT_EQ(incoming.finish(c.body).has_value(), c.draws_decode);
  }
  EXPECT_FALSE(decode_prizes(R"([{"prize_index":"1","comb_sign":"1 2\u0000 3"}])"));
  EXPECT_FALSE(decode_prizes(R"([{"prize_index":"1","div_prize":")" + huge + "\"}]"));
  EXPECT_FALSE(decode_hot_numbers(R"([{"numbers":"7","total":)" + huge + "}]"));
  EXPECT_TRUE(decode_hot_numbers(R"([{"numbers":"7","total":")" + longest + "\"}]"));
}

TEST(DecodePrizes, CombinationsAreTextAndCombSuppsMayBeAbsent) {
  auto prizes = decode_prizes(R"([
    {"prize_index":"1","div_prize":"1,250,000.00","winners":"2","comb_win":0,"comb_sign":"5 + 1","comb_supps":"1"},
    {"prize_index":2,"div_prize":"12.50","winners":"0","comb_win":"0","comb_sign":6}
  ])");
  ASSERT_TRUE(prizes);
  ASSERT_EQ(prizes->size(), 2u);
  const auto& a = (*prizes)[0];
  const auto& b = (*prizes)[1];
  EXPECT_EQ(a.comb_sign, "5 + 1");
  EXPECT_EQ(a.comb_supps, "1");
  EXPECT_EQ(a.div_prize->text, "1,250,000.00");
  EXPECT_FALSE(a.div_prize->value);
  EXPECT_EQ(a.comb_win->text, "0");
  EXPECT_TRUE(b.prize_index->equals(2));
  EXPECT_EQ(b.comb_sign, "6");
  EXPECT_FALSE(b.comb_supps);
}

TEST(DecodeHotNumbers, NumbersAndTotals) {
  auto hot = decode_hot_numbers(R"([{"numbers":"0","total":"73"},{"numbers":"12","total":5}])");
  ASSERT_TRUE(hot);
  ASSERT_EQ(hot->size(), 2u);
  EXPECT_EQ((*hot)[0].numbers->text, "0");
  EXPECT_TRUE((*hot)[0].numbers->equals(0));
  EXPECT_EQ((*hot)[1].total->text, "5");
  EXPECT_TRUE((*hot)[1].total->equals(5));
}

}  // namespace

namespace {

// The decoder keeps its buffers from one body to the next until they are given back; after
// that it takes what the next body needs, a larger one or a damaged one alike.
TEST(Decode, DecodingGoesOnAfterTheDecodersMemoryIsGivenBack) {
  std::string big = "[";
  for (int i = 0; i < 2000; ++i) {
    if (i > 0) big += ',';
    big += R"({"draw_no":")" + std::to_string(5000 - i) + R"(","no1":"7"})";
  }
  big += "]";
  ASSERT_TRUE(decode_draws(R"([{"draw_no":"1"}])"));
  data::release_decoder_memory();
  const auto draws = decode_draws(big);
  ASSERT_TRUE(draws);
  ASSERT_EQ(draws->size(), 2000u);
  EXPECT_EQ(draws->back().draw_no->text, "3001");
  data::release_decoder_memory();
  data::release_decoder_memory();  // nothing held the second time
  EXPECT_FALSE(decode_draws(big.substr(0, big.size() - 1)));
  const auto again = decode_draws(big);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->size(), 2000u);
}

// A body with one to three random edits: a byte put in, taken out or changed, or the rest cut
// off, with bytes that matter to JSON.
class Damage {
 public:
  std::string operator()(std::string body) {
    for (int edits = 1 + static_cast<int>(next() % 3); edits > 0; --edits) {
      const size_t at = next() % (body.size() + 1);
      switch (next() % 4) {
        case 0:
          body.insert(at, 1, noise());
          break;
        case 1:
          if (at < body.size()) body.erase(at, 1);
          break;
        case 2:
          if (at < body.size()) body[at] = noise();
          break;
        case 3:
          body.resize(at);
          break;
      }
    }
    return body;
  }
  char noise() { return kNoiseBytes[next() % kNoiseBytes.size()]; }

 private:
  static constexpr std::string_view kNoiseBytes = "[]{}\",:\\0123456789.eE-+ntrufalsx\x01\xff";
  size_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<size_t>(state_ >> 33);
  }
  uint64_t state_ = 12345;
};

// Thousands of damaged bodies: decoding never crashes, and whatever it accepts is a JSON
// array of objects by a second, independent parser too.
TEST(Decode, DamagedBodiesAreRefusedOrValid) {
  const std::string good =
      R"([{"draw_no":"1140","draw_date":"2018-03-22","no1":"12","no2":7,"supps1":"10",)"
      R"("x":{"y":[1,"\u00e9",null,true,-2.5e3]}},{"draw_no":"1139","no1":"0"}])";
  Damage damage;
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string body = damage(good);
    auto draws = data::decode_draws(body);
    (void)data::decode_prizes(body);  // must not crash, whatever it gives
    (void)data::decode_hot_numbers(body);
    // Read where it lies, whatever the room past its end holds: the same outcome.
    std::string in_place = body + std::string(data::kDecodePadding, damage.noise());
    in_place.resize(body.size());
    const auto draws_in_place = data::decode_draws_in_place(in_place);
    ASSERT_EQ(draws_in_place.has_value(), draws.has_value()) << body;
    if (!draws) continue;
    ASSERT_EQ(draws_in_place->size(), draws->size()) << body;
    ++accepted;
    const auto parsed = nlohmann::json::parse(body, nullptr, false);
    ASSERT_TRUE(parsed.is_array() && !parsed.empty()) << body;
    for (const auto& element : parsed) ASSERT_TRUE(element.is_object()) << body;
    ASSERT_EQ(parsed.size(), draws->size()) << body;
  }
  EXPECT_GT(accepted, 0);  // some edits keep the body valid (inside strings, digits)
}

using namespace std::literals;

// Bodies of the feed's own shape, each made to show one thing about reading it.
std::vector<std::string> flat_bodies() {
  std::vector<std::string> bodies = {
      R"([{"draw_no":"1140","draw_date":"2018-03-22","no1":"12","no6":"33","supps1":"10"}])",
      "[\r\n{\"draw_no\" : \"622254\" ,\t\"draw_date\":\"2018-03-24 "
      "23:57\",\"no20\":\"80\"}\r\n]\n",
      R"([{"no1":"07","no2":"","no3":"x","no4":"-3","no5":"1234567890","no6":" 7"}])",
      R"([{"draw_no":"1","draw_no":"2","no1":"5","no1":"6"}])",  // the later of a pair holds
      R"([{"jackpot":"$1,000","no1":"3"},{"draw_date":"sometime été"}])",
      R"([{"a key longer than thirty-two bytes, read in place":"1","no21":"9","No1":"9","no1":"4"}])",
      "[{\"draw_date\":\"\xe6\x98\xa5\xe7\xaf\x80\"}]",  // UTF-8 text
      // Each record's keys are first matched against the record before's: here they change
      // order, spacing, number and name from one record to the next.
      R"([{"no1":"1","no2":"2"},{"no2":"3","no1":"4"},{"no1" :"5","no10":"6"},{"no1":"7"},)"
      R"({"no1":"8","no2":"9","no3":"10"},{"x":"1","no1":"11","no1":"12"},{"no":"1","no1":"13"}])",
  };
  // More fields in a record than are matched by place.
  std::string many = "[";
  for (int record = 0; record < 2; ++record) {
    many += record ? ",{" : "{";
    for (int field = 0; field < 40; ++field)
      many += (field ? "," : "") + ("\"no" + std::to_string(field % 25 + 1) + "\":\"") +
              std::to_string(record * 40 + field) + "\"";
    many += "}";
  }
  many += "]";
  bodies.push_back(many);
  return bodies;
}

// Bodies the one-pass reader leaves to the parser's walk.
const std::string_view kDeclinedBodies[] = {
    // Valid, but beyond the feed's shape: the walk reads them.
    R"([{"draw_no":1140,"no1":"3"}])", R"([{"draw_no":"1140","supps1":null}])",
    R"([{"draw_no":"1140","x":{"y":"1"}}])", R"([{"draw_no":"1140","x":["1"]}])",
    R"([{"draw_no":"11\u0034\u0030"}])", R"([{"draw\u005fno":"1140"}])",
    "\xef\xbb\xbf[{\"no1\":\"1\"}]",  // a byte-order mark first
    // Not draws bodies at all: nothing either way.
    "[]", "[{}]", R"([{"draw_no":"1"},{}])", R"([{"x":"1"}])", R"([{"no1":"1"},])",
    R"([{"no1":"1",}])", R"([{"no1":"1"} {"no1":"2"}])", R"([{"no1" "1"}])", R"([{"no1":"1"}] [])",
    "[{\"no1\":\"1\"}]\0"sv, R"([{"no1":"1"})", R"([{"no1":"1)",
    "[{\"no1\":\"1\t\"}]",    // a control character in a string
    "[{\"no1\":\"1\xff\"}]",  // not UTF-8
    "[{\"no1\":\"1\"}]\x0b",  // not JSON white space
};

// The feed's own shape is read in one pass; everything else goes to the parser's walk. Where
// the one-pass reader reads a body, it must make the very records the walk makes of it, and
// where it declines, decode_draws gives what the walk gives.
TEST(DrawReaders, TheOnePassReaderReadsTheFeedsShapeAsTheParserWouldAndDeclinesTheRest) {
  using data::readers::flat_draws;
  using data::readers::general_draws;
  const std::vector<std::string> read = flat_bodies();
  for (std::string_view body : read) {
    SCOPED_TRACE(std::string(body));
    const auto flat = flat_draws(body);
    const auto general = general_draws(body);
    ASSERT_TRUE(flat);
    ASSERT_TRUE(general);
    EXPECT_EQ(*flat, *general);
  }
  const auto pair = flat_draws(read[3]);
  EXPECT_EQ((*pair)[0].draw_no->text, "2");
  EXPECT_TRUE((*pair)[0].no[0]->equals(6));

  for (std::string_view body : kDeclinedBodies) {
    SCOPED_TRACE(std::string(body));
    EXPECT_FALSE(flat_draws(body));
    const auto general = general_draws(body);
    const auto decoded = data::decode_draws(body);
    ASSERT_EQ(decoded.has_value(), general.has_value());
    if (decoded) {
      EXPECT_EQ(*decoded, *general);
    }
  }
  EXPECT_TRUE(decode_draws(kDeclinedBodies[0]));  // the walk still reads what is declined here

  // Damaged feed bodies: whatever the one-pass reader still reads, the walk reads the same.
  const std::string feed(read[0]);
  Damage damage;
  int read_after_damage = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string body = damage(feed.substr(0, feed.size() - 1) + "," + feed.substr(1));
    const auto flat = flat_draws(body);
    if (!flat) continue;
    ++read_after_damage;
    const auto general = general_draws(body);
    ASSERT_TRUE(general) << body;
    ASSERT_EQ(*flat, *general) << body;
  }
  EXPECT_GT(read_after_damage, 0);
}

// An answer read as it arrives gives what the whole body gives: in pieces of any size, each
// time in a string of its own (the body may move as it grows), its length known or not, and
// for bodies that the one-pass reader declines on the way.
TEST(DrawReaders, ABodyReadAsItArrivesGivesWhatTheWholeBodyGives) {
  std::vector<std::string> bodies = flat_bodies();
  bodies.insert(bodies.end(), std::begin(kDeclinedBodies), std::end(kDeclinedBodies));
  // A longer feed body, whose list is made while it arrives.
  std::string feed = "[";
  for (int i = 0; i < 3000; ++i)
    feed += (i ? ",\n" : "\n") + R"({"draw_no":")"s + std::to_string(9000 - i * 3) +
            R"(","draw_date":"2018-03-22","no1":")" + std::to_string(i % 45) +
            (i % 7 ? R"(","no2":"11","supps1":"4"})" : R"("})");
  feed += "\n]";
  bodies.push_back(feed);
  bodies.push_back(feed.substr(0, feed.size() / 2));  // cut off halfway
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body.substr(0, 200));
    const auto whole = data::decode_draws(body);
    for (size_t piece : {1, 2, 3, 7, 64, 4096}) {
      // Every byte by itself in the short bodies; the long one in larger pieces.
      if ((piece < 64 && body.size() > 4096) || (piece > body.size() && piece != 1)) continue;
      for (bool length_known : {false, true}) {
        SCOPED_TRACE(std::to_string(piece) + (length_known ? " known" : " unknown"));
        data::IncomingDraws incoming;
        for (size_t at = piece; at < body.size(); at += piece)
          incoming.more(std::string(body, 0, at), length_known ? body.size() : 0);
        std::string arrived = body;
        arrived.reserve(body.size() + data::kDecodePadding);
        const auto read = incoming.finish(arrived);
        ASSERT_EQ(read.has_value(), whole.has_value());
        if (read) {
          EXPECT_EQ(*read, *whole);
          EXPECT_LE(read->capacity(), read->size() + read->size() / 4);
        }
      }
    }
  }
}

// A results cache is read from its mapped pages, with nothing to spare past its last byte:
// every beginning of a body, put last before a page that cannot be read, is read to its end
// and no further (a read beyond would stop the test).
TEST(DrawReaders, TheOnePassReaderReadsNoByteBeyondTheBody) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char* guard = static_cast<char*>(pages) + page;
  ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
  const std::string body =
      R"([{"draw_no":"11036","draw_date":"2018-03-22","no1":"13","supps1":"4"},)"
      R"({"draw_no":"11035","draw_date":"2018-03-15","no1":"1","supps1":"17"}])";
  for (size_t size = 0; size <= body.size(); ++size) {
    SCOPED_TRACE(body.substr(0, size));
    std::memcpy(guard - size, body.data(), size);
    const auto read = data::readers::flat_draws(std::string_view(guard - size, size));
    EXPECT_EQ(read.has_value(), size == body.size());
  }
  munmap(pages, 2 * page);
}

}  // namespace
