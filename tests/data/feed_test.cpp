// The feed client against the local HTTPS results server, through the real HTTP client.
#include "data/feed_client.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "data/cache.hpp"
#include "data/catalogue.hpp"
#include "engine/core/log.hpp"
#include "tests/data/temp_dir.hpp"
#include "tests/support/results_server.hpp"

namespace {

using data_tests::slurp;
using data_tests::TempDir;
using data_tests::write_text;
using testing_support::ResultsServer;
namespace fs = std::filesystem;

// In the order init_data must issue them: for most types the results request comes straight before
// the hot-number one, while type 7 has no hot-number request and drawresult.php pairs with type 2.
// Seven results and six hot-number paths make thirteen, the number the failure tests count on. The
// order matters where this is compared with `issued`; comparisons with what the server received
// sort a copy first.
const std::vector<std::string> kInitPaths = {
    "/lumbora/data/aus_draw_result_by_type.php?&draw_type=1",
    "/lumbora/hotcoldnumber.php?&draw_type=1",
    "/lumbora/data/aus_draw_result_by_type.php?&draw_type=3",
    "/lumbora/hotcoldnumber.php?&draw_type=3",
    "/lumbora/data/aus_draw_result_by_type.php?&draw_type=4",
    "/lumbora/hotcoldnumber.php?&draw_type=4",
    "/lumbora/data/aus_draw_result_by_type.php?&draw_type=5",
    "/lumbora/hotcoldnumber.php?&draw_type=5",
    "/lumbora/data/aus_draw_result_by_type.php?&draw_type=6",
    "/lumbora/hotcoldnumber.php?&draw_type=6",
    "/lumbora/data/aus_draw_result_by_type.php?&draw_type=7",
    "/lumbora/data/drawresult.php",
    "/lumbora/hotcoldnumber.php?&draw_type=2",
};

// An absent field prints as "-", so a value that went missing shows up when two stores are
// compared. Numbers compare by their text, not their value: "1" and "1.0" would differ.
std::string text(const std::optional<data::Number>& n) {
  return n ? n->text : "-";
}
std::string text(const std::optional<std::string>& s) {
  return s ? *s : "-";
}

// Everything a store holds, as text, so that two stores can be compared whole.
std::string print(const data::DrawList& list) {
  // One line per record, in list order, so a lost, added or reordered record changes the text. A
  // record with draw_no 1143 and no date starts "1143|-", and its numbers and supps follow, each
  // after a comma.
  std::string s;
  for (const auto& r : list) {
    s += text(r.draw_no) + "|" + text(r.draw_date);
    for (const auto& n : r.no) s += "," + text(n);
    for (const auto& n : r.supps) s += "," + text(n);
    s += "\n";
  }
  return s;
}
std::string print(const data::PrizeList& list) {
  std::string s;
  for (const auto& r : list)
    s += text(r.prize_index) + "|" + text(r.div_prize) + "|" + text(r.winners) + "|" +
         text(r.comb_win) + "|" + text(r.comb_sign) + "|" + text(r.comb_supps) + "\n";
  return s;
}
std::string print(const data::HotList& list) {
  std::string s;
  for (const auto& r : list) s += text(r.numbers) + "|" + text(r.total) + "\n";
  return s;
}

// One of the nineteen stores with its cache file.
struct Feed {
  std::string file;
  std::function<std::string(const data::Stores&)> print_store;
  // Gives nullopt when the body does not decode. A comparison with the store's text then fails
  // instead of passing on two empty strings.
  std::function<std::optional<std::string>(std::string_view)> print_body;
};

// Lists the feeds game by game: results, then prizes and hot numbers where the game has them. The
// order has to stay the same from call to call, because snapshots are compared position by
// position. The lambdas keep a reference to `g` after the loop ends, so the games must outlive the
// returned feeds.
std::vector<Feed> all_feeds() {
  std::vector<Feed> feeds;
  for (const auto& g : data::games()) {
    feeds.push_back({std::string(g.results.cache),
                     [&g](const data::Stores& s) { return print(s.results(g)); },
                     [](std::string_view b) -> std::optional<std::string> {
                       auto l = data::decode_draws(b);
                       return l ? std::optional(print(*l)) : std::nullopt;
                     }});
    if (g.has_prizes())
      feeds.push_back({std::string(g.prizes.cache),
                       [&g](const data::Stores& s) { return print(s.prizes(g)); },
                       [](std::string_view b) -> std::optional<std::string> {
                         auto l = data::decode_prizes(b);
                         return l ? std::optional(print(*l)) : std::nullopt;
                       }});
    if (g.has_hot_numbers())
      feeds.push_back({std::string(g.hot.cache),
                       [&g](const data::Stores& s) { return print(s.hot(g)); },
                       [](std::string_view b) -> std::optional<std::string> {
                         auto l = data::decode_hot_numbers(b);
                         return l ? std::optional(print(*l)) : std::nullopt;
                       }});
  }
  return feeds;
}

std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so two listings of an unchanged folder are
  // comparable only once sorted.
  std::sort(names.begin(), names.end());
  return names;
}

// Counts whole lines equal to `line`, not lines containing it: "pool_data_info:10" would not count
// "pool_data_info:104".
size_t count_lines(std::string_view line) {
  auto lines = engine::log_lines();
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// A first launch: the documents folder holds the seeds and the stores their content.
class FeedTest : public ::testing::Test {
 protected:
  // The feed client is built on `*http`, `stores` and the documents folder, so it is declared
  // after them and destroyed before them. `files` holds bodies for the server and is kept apart,
  // so that writing one never changes a listing of `documents`.
  TempDir documents, files;
  data::Stores stores;
  std::unique_ptr<engine::HttpClient> http;
  std::unique_ptr<data::FeedClient> feed;
  std::vector<std::string> issued;

  void SetUp() override {
    engine::set_log_echo(false);
    // The log is shared by the whole process, so lines from an earlier test would upset the exact
    // counts. Clearing comes before the loads, which means a line logged while loading would count
    // too.
    engine::clear_log();
    const engine::Folders folders{data_tests::seed_dir(), documents.path()};
    for (const auto& g : data::games()) {
      // Each load is dereferenced directly: a game's results must load here, and its prizes and
      // hot numbers too where it has them.
      stores.results(g) = *data::load_draw_cache(folders, g.results.cache);
      if (g.has_prizes()) stores.prizes(g) = *data::load_prize_cache(folders, g.prizes.cache);
      if (g.has_hot_numbers()) stores.hot(g) = *data::load_hot_cache(folders, g.hot.cache);
    }
  }
  void TearDown() override { engine::set_log_echo(true); }

  // The CA file is set for every connection, whatever settings the test passes, so the server's
  // certificate alone decides whether a connection is accepted. Assigning `http` destroys the
  // previous HTTP client, so a test that connects again resets `feed` first, then `http`.
  void connect(const std::string& base, engine::HttpSettings settings = {}) {
    settings.ca_file = ResultsServer::ca_file().string();
    http = std::make_unique<engine::HttpClient>(settings);
    feed = std::make_unique<data::FeedClient>(*http, stores, documents.path(), base);
    feed->set_request_observer([this](const std::string& p) { issued.push_back(p); });
  }

  // Delivers completions until no more than `left` are in flight.
  void settle(size_t left = 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (http->in_flight() > left) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "requests did not finish";
      http->wait_for_completion(std::chrono::milliseconds(50));
      http->deliver_completions();
    }
  }

  // The same name is overwritten, so a server has to be done with one body before the next is
  // written under that name.
  fs::path body_file(const std::string& name, std::string_view bytes) {
    write_text(files / name, bytes);
    return files / name;
  }

  // Every store and cache file as it is now.
  std::vector<std::pair<std::string, std::optional<std::string>>> snapshot() {
    std::vector<std::pair<std::string, std::optional<std::string>>> s;
    for (const Feed& f : all_feeds())
      s.emplace_back(f.print_store(stores), slurp(documents / f.file));
    return s;
  }
};

TEST_F(FeedTest, InitDataFillsEveryStoreAndCacheFromTheServer) {
  ResultsServer server;
  connect(server.base_url());
  feed->init_data();
  settle();

  EXPECT_EQ(issued, kInitPaths);  // the order they are issued in
  auto arrived = server.requests();
  auto expected = kInitPaths;
  std::sort(arrived.begin(), arrived.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(arrived, expected);  // exactly these, once each (side by side, in any order)

  // Each answer lands in its own store and cache file, byte for byte.
  const fs::path served = ResultsServer::default_data_dir();
  // Counts the caches whose served bytes differ from the seeds. If the two were equal, the checks
  // above would pass without any answer having been applied.
  int changed = 0;
  for (const Feed& f : all_feeds()) {
    // init_data does not ask for prizes, which leaves thirteen of the nineteen feeds to check.
    if (f.file.find("prize") != std::string::npos) continue;
    SCOPED_TRACE(f.file);
    auto body = slurp(served / f.file);
    ASSERT_TRUE(body);
    EXPECT_EQ(slurp(documents / f.file), body);
    EXPECT_EQ(f.print_store(stores), f.print_body(*body));
    changed += *body != *slurp(data_tests::seed_dir() / f.file);
  }
  EXPECT_GE(changed, 7) << "the server's data should be newer than the seeds";

  // The number after the colon is how many records the store took.
  for (auto line : {"powerball_data_info:104", "ozlotto_data_info:104", "sat_lotto_data_info:104",
                    "super66_data_info:104", "pool_data_info:104", "monwed_lotto_data:208"})
    EXPECT_EQ(count_lines(line), 1u) << line;
  EXPECT_EQ(engine::log_lines().size(), 6u);  // none for Keno results or hot numbers
}

TEST_F(FeedTest, PrizeFetchForEachGameWithPrizes) {
  ResultsServer server;
  connect(server.base_url());
  // Codes 7 and 0 are refused. The later comparison of `issued` with the six expected paths shows
  // that a refused call sends nothing.
  EXPECT_FALSE(feed->fetch_prizes(7, "612734"));
  EXPECT_FALSE(feed->fetch_prizes(0, "1"));
  std::vector<std::string> expected;
  for (int code = 1; code <= 6; ++code) {
    const auto& g = *data::game(code);
    const std::string draw_no = stores.results(g)[0].draw_no->text;
    EXPECT_TRUE(feed->fetch_prizes(code, draw_no));
    expected.push_back("/lumbora/data/get_prize_info.php?&draw_type=" + std::to_string(code) +
                       "&draw_no=" + draw_no);
  }
  settle();
  EXPECT_EQ(issued, expected);
  auto arrived = server.requests();
  // `expected` needs no sorting: its paths first differ at the draw_type digit, which runs from 1
  // to 6.
  std::sort(arrived.begin(), arrived.end());
  EXPECT_EQ(arrived, expected);

  for (int code = 1; code <= 6; ++code) {
    const auto& g = *data::game(code);
    SCOPED_TRACE(g.prizes.cache);
    auto body = slurp(ResultsServer::default_data_dir() / g.prizes.cache);
    ASSERT_TRUE(body);
    EXPECT_EQ(slurp(documents / g.prizes.cache), body);
    EXPECT_EQ(print(stores.prizes(g)), print(*data::decode_prizes(*body)));
    EXPECT_EQ(
        count_lines(std::string(g.prizes.log_name) + ":" + std::to_string(stores.prizes(g).size())),
        1u);
  }
  // Spelled out because this log name is not the cache's name: the file is
  // sat_lotto_data_prize_info.json, the log says satlotto. The loop above takes the name from the
  // catalogue and would accept whatever spelling stands there.
  EXPECT_EQ(count_lines("satlotto_data_prize_info:6"), 1u);
}

TEST_F(FeedTest, OfflineEveryRequestFailsAndNothingChanges) {
  std::string base;
  {
    // The server's destructor at the end of the block frees the port, and the address is copied
    // out before that.
    ResultsServer gone;  // a port that was just free: nothing listens there now
    base = gone.base_url();
  }
  connect(base);
  const auto before = snapshot();
  feed->init_data();
  settle();
  EXPECT_EQ(count_lines("Network error!"), 13u);
  // Two lines for each of the thirteen requests, so nothing else may be logged.
  EXPECT_EQ(engine::log_lines().size(), 26u);  // each with a line saying why
  EXPECT_EQ(snapshot(), before);
}

struct BadAnswer {
  const char* name;
  std::vector<std::string> faults;  // "{file}" stands for a body file holding `body`
  std::string body;
  ResultsServer::Certificate certificate = ResultsServer::Certificate::trusted;
  // 32 MiB unless a case sets its own limit.
  size_t max_body = 32u << 20;
};

TEST_F(FeedTest, EachBadAnswerLeavesStoresAndCachesAsTheyWere) {
  using C = ResultsServer::Certificate;
  // Half of a real results file: it opens as a proper array but never closes.
  const std::string seed = *slurp(data_tests::seed_dir() / "powerball_data_info.json");
  // "*" applies a fault to all paths, so one body answers both results and hot-number requests.
  // That is why the wrong-type case mixes fields of the different record kinds. Arrays that are
  // empty, or whose records yield no usable field, must fail just like text that is not JSON. The
  // cap case relies on each served body being longer than 100 bytes.
  const BadAnswer cases[] = {
      {"HTML error page", {"--body", "*", "{file}"}, "<html><body><h1>Error</h1></body></html>"},
      {"empty body", {"--empty", "*"}, ""},
      {"null", {"--body", "*", "{file}"}, "null"},
      {"an object", {"--body", "*", "{file}"}, R"({"draw_no":"1143","no1":"3"})"},
      {"empty array", {"--body", "*", "{file}"}, "[]"},
      {"empty records", {"--body", "*", "{file}"}, "[{},{},{}]"},
      {"records whose every field has the wrong type",
       {"--body", "*", "{file}"},
       R"([{"draw_no":true,"draw_date":{},"no1":[3],"prize_index":false,"div_prize":[],)"
       R"("numbers":{"n":7},"total":null},{"draw_no":null,"numbers":[],"comb_sign":true}])"},
      {"truncated array", {"--body", "*", "{file}"}, seed.substr(0, seed.size() / 2)},
      {"status 500 with an HTML error page",
       {"--status", "*", "500", "--body", "*", "{file}"},
       "<html><body><h1>Internal Server Error</h1></body></html>"},
      {"garbage bytes", {"--garbage", "*"}, ""},
      {"dropped connection", {"--drop", "*"}, ""},
      {"body cut off halfway", {"--cut", "*"}, ""},
      {"body over the cap", {}, "", C::trusted, 100},
      {"certificate for another host", {}, "", C::other_host},
      {"certificate from an unknown CA", {}, "", C::unknown_ca},
  };
  for (const BadAnswer& c : cases) {
    SCOPED_TRACE(c.name);
    engine::clear_log();
    issued.clear();
    ResultsServer::Options options;
    options.certificate = c.certificate;
    // Swaps the "{file}" placeholder for the path of a file holding this case's body; other
    // arguments pass through unchanged.
    for (std::string f : c.faults)
      options.faults.push_back(f == "{file}" ? body_file("body", c.body).string() : f);
    ResultsServer server(options);
    engine::HttpSettings settings;
    settings.max_body_bytes = c.max_body;
    connect(server.base_url(), settings);
    // Taken anew for each case, so a case that did change something is not reported again by the
    // ones after it.
    const auto before = snapshot();
    const auto files_before = listing(documents.path());
    feed->init_data();
    settle();
    EXPECT_EQ(count_lines("Network error!"), 13u);
    EXPECT_EQ(engine::log_lines().size(), 26u);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(listing(documents.path()), files_before);  // no temporary file left behind
    // The feed client goes before the HTTP client it was built on, and both go before the server
    // at the end of the pass.
    feed.reset();
    http.reset();
  }
}

// The status is not what makes an answer: a valid array that comes with an error status is
// taken like any other, stored, cached and counted.
TEST_F(FeedTest, AValidArrayIsTakenWhateverItsStatus) {
  for (const char* status : {"500", "404"}) {
    SCOPED_TRACE(status);
    // On the second pass the stores already hold the server's data, so the count lines in a
    // freshly cleared log are what show that the 404 answers were taken too.
    engine::clear_log();
    ResultsServer server({.faults = {"--status", "*", status}});
    connect(server.base_url());
    feed->init_data();
    // The draw number still comes from what the store held before this pass, since no answer is
    // applied until settle.
    EXPECT_TRUE(feed->fetch_prizes(6, stores.results("pool_data_info")[0].draw_no->text));
    settle();

    EXPECT_EQ(count_lines("Network error!"), 0u);
    for (const Feed& f : all_feeds()) {
      SCOPED_TRACE(f.file);
      // One prize request was made, for code 6, so the other prize caches have nothing new to
      // match.
      if (f.file.find("prize") != std::string::npos && f.file != "pool_data_prize_info.json")
        continue;
      auto body = slurp(ResultsServer::default_data_dir() / f.file);
      ASSERT_TRUE(body);
      EXPECT_EQ(slurp(documents / f.file), body);
      EXPECT_EQ(f.print_store(stores), f.print_body(*body));
    }
    for (auto line : {"powerball_data_info:104", "monwed_lotto_data:208", "pool_data_info:104",
                      "pool_data_prize_info:5"})
      EXPECT_EQ(count_lines(line), 1u) << line;
    EXPECT_EQ(count_lines(std::string("HTTP status ") + status +
                          ", its answer taken: /lumbora/data/drawresult.php"),
              1u);
    feed.reset();
    http.reset();
  }
}

// A feed client that goes (the app ends, a test resets it) stops its transfers at once: the
// answers half written go with their temporary files, and stores and caches stay as they were.
TEST_F(FeedTest, AClientThatGoesStopsItsTransfersAndLeavesNoFileBehind) {
  ResultsServer server({.faults = {"--hold", "*"}});
  connect(server.base_url());
  const auto before = snapshot();
  const auto files_before = listing(documents.path());
  feed->init_data();
  // Half of every answer has come: each results and hot-number cache has its temporary file.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polls the folder instead of calling settle, because held answers never complete. The temporary
  // files must therefore appear without any completion being delivered.
  while (listing(documents.path()).size() < files_before.size() + 13 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(listing(documents.path()).size(), files_before.size() + 13);
  feed.reset();
  // The server is never told to release the answers, so this ends only if dropping the feed client
  // also ended its transfers.
  settle();
  EXPECT_EQ(listing(documents.path()), files_before);
  EXPECT_EQ(snapshot(), before);
  // Not even "Network error!": a stopped transfer is not reported as a failed one.
  EXPECT_TRUE(engine::log_lines().empty());
}

TEST_F(FeedTest, TheLaterArrivalStays) {
  // Two records here and three in the fast answer, so the count lines tell which was applied when.
  const std::string slow = R"([{"prize_index":"1","div_prize":"10.00"},{"prize_index":"2"}])";
  const std::string fast = R"([{"prize_index":"1"},{"prize_index":"2"},{"prize_index":"3"}])";
  const std::string path = "/lumbora/data/get_prize_info.php?&draw_type=1&draw_no=";
  ResultsServer server(
      {.faults = {"--body", path + "1", body_file("slow", slow).string(), "--hold", path + "1",
                  "--body", path + "2", body_file("fast", fast).string()}});
  connect(server.base_url());
  feed->fetch_prizes(1, "1");
  feed->fetch_prizes(1, "2");
  // The first answer is held until the second has been applied.
  settle(1);
  server.release(path + "1");
  settle();
  // Draw 1 was asked for first but arrives last, and it replaces the three records with its two.
  // Arrival decides, not the order of the requests or the draw number.
  EXPECT_EQ(engine::log_lines(), (std::vector<std::string>{"powerball_data_prize_info:3",
                                                           "powerball_data_prize_info:2"}));
  EXPECT_EQ(stores.prizes("powerball_data_prize_info").size(), 2u);
  EXPECT_EQ(slurp(documents / "powerball_data_prize_info.json"), slow);
}

TEST_F(FeedTest, TheCacheKeepsTheAnswerBytesWithFieldsTheAppDoesNotRead) {
  // Uneven spacing, a line break, an escaped character and an unread "jackpot" object would not
  // all survive being parsed and written out again, so equal bytes mean the answer itself was
  // saved. prize_index is a bare number here and still reads back as the text "1".
  const std::string body =
      "[ {\"prize_index\": 1, \"div_prize\": \"1,000.00\", \"comb_sign\": \"5 + 1\",\n"
      "   \"jackpot\": {\"next\": [30000000, 2.5e7, null, true], \"note\": \"caf\\u00e9\"}} ]";
  ResultsServer server(
      {.faults = {"--body", "/lumbora/data/get_prize_info.php", body_file("b", body).string()}});
  connect(server.base_url());
  feed->fetch_prizes(3, "1257");
  settle();
  EXPECT_EQ(slurp(documents / "ozlotto_data_prize_info.json"), body);
  // Loading the saved file has to give the same records as the live answer did, as the next launch
  // would read it.
  auto reread = data::load_prize_cache({data_tests::seed_dir(), documents.path()},
                                       "ozlotto_data_prize_info.json");
  ASSERT_TRUE(reread);
  EXPECT_EQ(print(*reread), print(stores.prizes("ozlotto_data_prize_info")));
  EXPECT_EQ(stores.prizes("ozlotto_data_prize_info")[0].prize_index->text, "1");
  EXPECT_EQ(stores.prizes("ozlotto_data_prize_info")[0].comb_sign, "5 + 1");
}

TEST_F(FeedTest, TheDrawNumberIsOneQueryValue) {
  ResultsServer server;
  connect(server.base_url());
  // Space, "&", "=" and "#" must arrive as %20, %26, %3D and %23. Sent raw, "&" would begin
  // another parameter and "#" would cut off the rest as a fragment.
  feed->fetch_prizes(1, "12 &x=1#");
  settle();
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0],
            "/lumbora/data/get_prize_info.php?&draw_type=1&draw_no=12%20%26x%3D1%23");
}

// Requests of a client gone before their answers came are dropped with it: they may not even
// reach the server, and nothing of them is applied or logged.
TEST_F(FeedTest, AnswersAfterTheClientIsGoneAreDropped) {
  ResultsServer server({.faults = {"--delay", "*", "300"}});
  connect(server.base_url());
  const auto before = snapshot();
  feed->init_data();
  // The HTTP client stays alive, so settle can still drain whatever the dropped requests left in
  // flight.
  feed.reset();
  settle();
  EXPECT_TRUE(engine::log_lines().empty());
  EXPECT_TRUE(snapshot() == before);
}

}  // namespace

namespace {

TEST_F(FeedTest, ASlowAnswerThatArrivesWholeCounts) {
  // One hot-number answer trickles in while the others come normally. Slowness alone must not
  // count as a failure, as long as the whole body arrives within settle's limit.
  ResultsServer server({.faults = {"--drip", "/lumbora/hotcoldnumber.php?&draw_type=5", "2"}});
  connect(server.base_url());
  feed->init_data();
  settle();
  EXPECT_EQ(count_lines("Network error!"), 0u);
  EXPECT_EQ(slurp(documents / "hot_super66_lotto.json"),
            slurp(ResultsServer::default_data_dir() / "hot_super66_lotto.json"));
}

}  // namespace

namespace {

// A cache that cannot be written: the answer still replaces the store and the cache keeps what
// it had. The log says why, then (for a feed that has one) the count line of what the store
// took, as for any answer taken.
struct FailedWrite {
  const char* cache;
  const char* count_line;  // "" for a feed without one
};

TEST_F(FeedTest, AFailedCacheWriteIsLoggedWithItsReasonThenTheCount) {
  // A results feed and a prize feed, which log a count, then a results feed and a hot-number feed,
  // which do not.
  const FailedWrite cases[] = {
      {"pool_data_info.json", "pool_data_info:104"},
      {"sat_lotto_data_prize_info.json", "satlotto_data_prize_info:6"},
      {"keno_data_info.json", ""},
      {"hot_ozlotto.json", ""},
  };
  for (const FailedWrite& c : cases) {
    SCOPED_TRACE(c.cache);
    engine::clear_log();
    ResultsServer server;
    connect(server.base_url());
    const fs::path cache = documents / c.cache;
    // A file cannot be renamed over a directory, so the write fails at its last step, after the
    // answer has been received. The old file has to go first, as a directory cannot be created
    // over it.
    fs::remove(cache);
    fs::create_directory(cache);
    feed->init_data();
    EXPECT_TRUE(feed->fetch_prizes(4, stores.results("sat_lotto_data_info")[0].draw_no->text));
    settle();

    EXPECT_EQ(count_lines("Network error!"), 0u);
    const auto lines = engine::log_lines();
    const auto failure = std::find(
        lines.begin(), lines.end(),
        "cannot write " + std::string(c.cache) + ": cannot rename into place: Is a directory");
    ASSERT_NE(failure, lines.end());
    // The count must be the very next line after the failure, not merely somewhere in the log.
    if (*c.count_line) {
      ASSERT_NE(failure + 1, lines.end());
      EXPECT_EQ(*(failure + 1), c.count_line);
    }
    // The six results count lines and the prize line, and the failure: no count line of its
    // own for a feed that has none.
    EXPECT_EQ(lines.size(), 8u);
    EXPECT_EQ(count_lines("powerball_data_info:104"), 1u);  // the others were written
    EXPECT_TRUE(fs::is_directory(cache));
    const auto served = *slurp(ResultsServer::default_data_dir() / c.cache);
    for (const Feed& f : all_feeds()) {
      if (f.file == c.cache) {
        EXPECT_EQ(f.print_store(stores), f.print_body(served));
      }
    }
    // Without this the next pass would fail on this cache as well and log nine lines instead of
    // eight. The removal works because the directory is still empty.
    fs::remove(cache);
    feed.reset();
    http.reset();
  }
}

}  // namespace
