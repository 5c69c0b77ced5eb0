/*
 * Checks how a cache file gets from the resources to the documents folder and into memory.
 * seed_file copies a missing file and leaves an existing one alone; the load functions seed, read
 * and decode, and fall back on the seed when the cache is no good. What becomes of the old file
 * depends on what is wrong with it: one with bad content is renamed and replaced, while one that
 * cannot be read stays where it is and the seed is used in memory only. The tests tell the
 * outcomes apart by the draw number loaded, the bytes on disk and the log.
 */
#include "data/cache.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "engine/core/log.hpp"
#include "tests/data/temp_dir.hpp"
#include "tests/support/other_user.hpp"

namespace {

using data_tests::slurp;
using data_tests::TempDir;
using data_tests::write_text;

// Holds the single draw 1140. The test files use 1141 as their newest, so the first draw number
// tells whether a list came from the seed or from the cache.
constexpr std::string_view kSeed =
    R"([{"draw_no":"1140","draw_date":"2018-03-22","no1":"12","supps1":"10"}])";

// A pair of temporary folders with one seed in place; any other cache name stands for a seed
// missing from the resources. `folders` is built from the paths of the two members declared before
// it, so keep that order.
struct Folders {
  TempDir resources, documents;
  engine::Folders folders{resources.path(), documents.path()};
  Folders() { write_text(resources / "powerball_data_info.json", kSeed); }
};

// True means that a file is there afterwards, whether it was copied now or existed before. False
// means there was no seed to copy, and then no file is created.
TEST(SeedFile, CopiesAMissingFileByteForByteAndNeverOverwrites) {
  Folders f;
  EXPECT_TRUE(data::seed_file(f.folders, "powerball_data_info.json"));
  EXPECT_EQ(slurp(f.documents / "powerball_data_info.json"), kSeed);

  write_text(f.documents / "powerball_data_info.json", "[{\"draw_no\":\"1141\"}]");
  EXPECT_TRUE(data::seed_file(f.folders, "powerball_data_info.json"));
  EXPECT_EQ(slurp(f.documents / "powerball_data_info.json"), "[{\"draw_no\":\"1141\"}]");

  EXPECT_FALSE(data::seed_file(f.folders, "hot_powerball.json"));  // not among the resources
  EXPECT_FALSE(std::filesystem::exists(f.documents / "hot_powerball.json"));
}

// A missing file gives no value, which callers can tell from an empty one.
TEST(JsonFile, ReadsWholeFileOrNothing) {
  Folders f;
  EXPECT_EQ(data::json_file("powerball_data_info.json", f.resources.path()), kSeed);
  EXPECT_FALSE(data::json_file("nothing.json", f.resources.path()));
}

// Two draws here against one in the seed, so the size already shows which file was loaded.
TEST(LoadCache, AGoodFileIsLoadedAsItIs) {
  Folders f;
  const std::string mine = R"([{"draw_no":"1141"},{"draw_no":"1140"}])";
  write_text(f.documents / "powerball_data_info.json", mine);
  auto list = data::load_draw_cache(f.folders, "powerball_data_info.json");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(slurp(f.documents / "powerball_data_info.json"), mine);
  EXPECT_FALSE(std::filesystem::exists(f.documents / "powerball_data_info.json.bad"));
}

// The bodies are bad in different ways: cut short, not JSON, valid JSON that is not a list, and a
// list without records. All are handled alike: the old bytes go to ".bad", and the seed is both
// written to disk and returned.
TEST(LoadCache, ABadFileIsKeptAsideAndReplacedByItsSeed) {
  const std::string bad_bodies[] = {
      "",     R"([{"draw_no":"1141"},{"draw)", "<html>oops</html>", "[]",
      "null", R"({"draw_no":"1141"})"};
  for (const std::string& bad : bad_bodies) {
    SCOPED_TRACE(bad);
    // New folders for each body, because an existing ".bad" copy is never replaced and the next
    // one would get another name.
    Folders f;
    write_text(f.documents / "powerball_data_info.json", bad);
    auto list = data::load_draw_cache(f.folders, "powerball_data_info.json");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].draw_no->text, "1140");
    EXPECT_EQ(slurp(f.documents / "powerball_data_info.json"), kSeed);
    EXPECT_EQ(slurp(f.documents / "powerball_data_info.json.bad"), bad);
  }
}

TEST(LoadCache, AMissingFileIsSeeded) {
  Folders f;
  // No call to seed_file comes first: the load function does the seeding itself.
  auto list = data::load_draw_cache(f.folders, "powerball_data_info.json");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 1u);
  EXPECT_EQ(slurp(f.documents / "powerball_data_info.json"), kSeed);
}

// A bad cache is moved aside only if its seed decodes. With both broken, the file stays under its
// own name, so the player's folder is no worse off than before. The prize cache has neither a file
// nor a seed, and none is created.
TEST(LoadCache, ABrokenSeedGivesNothingAndTouchesNothing) {
  Folders f;
  write_text(f.resources / "hot_monwed.json", "[");
  write_text(f.documents / "hot_monwed.json", "{}");
  EXPECT_FALSE(data::load_hot_cache(f.folders, "hot_monwed.json"));
  EXPECT_FALSE(data::load_prize_cache(f.folders, "monwed_lotto_data_prize_info.json"));
  EXPECT_EQ(slurp(f.documents / "hot_monwed.json"), "{}");
  EXPECT_FALSE(std::filesystem::exists(f.documents / "hot_monwed.json.bad"));
  EXPECT_FALSE(std::filesystem::exists(f.documents / "monwed_lotto_data_prize_info.json"));
}

// Calls `what` on another thread and fails the test if it has not returned within seconds. A
// call stuck opening a FIFO is let go by opening the FIFO's other end.
template <class F>
auto within_seconds(F what, const std::filesystem::path& fifo) {
  auto call = std::async(std::launch::async, what);
  if (call.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "blocked on " << fifo;
    // Opening the FIFO for writing releases a reader stuck in `open`, and closing it then gives
    // that reader an end of file. O_NONBLOCK keeps this open from blocking in turn: with no reader
    // waiting it fails at once and `fd` is negative.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  // Waits for the call to end, so without the release above a stuck call would hang the whole test
  // program instead of failing one test.
  return call.get();
}

// Something that is not a regular file at a cache path: left alone, never waited on, and the
// seed is what the store gets for this run.
TEST(LoadCache, WhatIsNotARegularFileIsLeftAloneAndTheSeedUsedInMemory) {
  for (const char* kind : {"fifo", "folder"}) {
    SCOPED_TRACE(kind);
    Folders f;
    const auto file = f.documents / "powerball_data_info.json";
    if (std::string(kind) == "fifo")
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    else
      std::filesystem::create_directory(file);
    engine::set_log_echo(false);
    // Cleared before both calls, so the comparison below covers what either of them logs.
    engine::clear_log();
    // Whatever occupies the name counts as being there, so seed_file answers true without copying
    // over it.
    EXPECT_TRUE(
        within_seconds([&] { return data::seed_file(f.folders, file.filename().string()); }, file));
    auto list = within_seconds(
        [&] { return data::load_draw_cache(f.folders, file.filename().string()); }, file);
    engine::set_log_echo(true);
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)[0].draw_no->text, "1140");
    EXPECT_EQ(std::filesystem::status(file).type(), std::string(kind) == "fifo"
                                                        ? std::filesystem::file_type::fifo
                                                        : std::filesystem::file_type::directory);
    EXPECT_FALSE(engine::exists_at(f.documents / "powerball_data_info.json.bad"));
    // One line for the two calls together: seed_file says nothing, and the load reports the
    // problem once.
    EXPECT_EQ(engine::log_lines(),
              std::vector<std::string>{
                  "cache powerball_data_info.json cannot be read (not a regular file); left as it "
                  "is, the seed copy is used for this run"});
  }
}

// A cache the app's user may not read (a permission, a lock) may hold newer data than the
// seed: it keeps its bytes, and the seed is used in memory.
TEST(LoadCache, AnUnreadableCacheKeepsItsBytes) {
  Folders f;
  testing_support::open_to_other_user(f.resources.path());
  testing_support::give_to_other_user(f.documents.path());
  const auto file = f.documents / "powerball_data_info.json";
  const std::string newer = R"([{"draw_no":"1141"},{"draw_no":"1140"}])";
  write_text(file, newer);
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);  // and owned by the test's user, not the other one

  // Checks made in the child process would not reach this one, so the child returns its findings
  // as text and the parent compares them.
  auto child = testing_support::run_as_other_user([&] {
    // If permissions do not stop this user, the test would prove nothing; the text returned here
    // then fails the comparison and says why.
    if (::access(file.c_str(), R_OK) == 0) return std::string("the file is readable");
    engine::set_log_echo(false);
    engine::clear_log();  // what earlier tests in this process logged came along with the fork
    const bool seeded = data::seed_file(f.folders, "powerball_data_info.json");
    auto list = data::load_draw_cache(f.folders, "powerball_data_info.json");
    // Joins three findings with bars: "there|1140|" means that seed_file answered true and the
    // first draw loaded was the seed's. The log lines follow.
    std::string said = std::string(seeded ? "there" : "gone") + "|" +
                       (list ? (*list)[0].draw_no->text : "-") + "|";
    for (const auto& line : engine::log_lines()) said += line + "\n";
    return said;
  });
  ASSERT_EQ(child.exit_code, 0) << "could not run as another user";
  EXPECT_EQ(child.output,
            "there|1140|cache powerball_data_info.json cannot be read (Permission denied); left "
            "as it is, the seed copy is used for this run\n");
  ::chmod(file.c_str(), 0600);
  // Readable again by now, so the bytes can be compared: the newer draw 1141 is still there.
  EXPECT_EQ(slurp(file), newer);
  EXPECT_FALSE(engine::exists_at(f.documents / "powerball_data_info.json.bad"));
}

// A cache larger than any answer the network accepts is a bad cache, even when it would
// decode, and is not read into memory.
TEST(LoadCache, AnOversizedCacheIsKeptAsideAndTheSeedUsed) {
  Folders f;
  const auto file = f.documents / "powerball_data_info.json";
  std::string huge = R"([{"draw_no":"1141"})";
  // Spaces are valid between JSON tokens, so the size is the only thing wrong with this file. The
  // text is 19 characters, the padding 33554432 and the bracket 1, which makes the 33554452 in the
  // message.
  huge += std::string(data::kMaxCacheBytes, ' ') + "]";
  write_text(file, huge);
  engine::set_log_echo(false);
  engine::clear_log();
  auto list = data::load_draw_cache(f.folders, "powerball_data_info.json");
  engine::set_log_echo(true);
  ASSERT_TRUE(list);
  EXPECT_EQ((*list)[0].draw_no->text, "1140");
  EXPECT_EQ(slurp(file), kSeed);
  // Comparing sizes is enough here and avoids reading the large copy back.
  EXPECT_EQ(std::filesystem::file_size(f.documents / "powerball_data_info.json.bad"), huge.size());
  ASSERT_EQ(engine::log_lines().size(), 1u);
  EXPECT_EQ(engine::log_lines()[0],
            "cache powerball_data_info.json is too large (33554452 bytes, more than 33554432); "
            "kept aside as powerball_data_info.json.bad");
}

TEST(LoadCache, AnEarlierBadCopyIsNeverReplaced) {
  Folders f;
  write_text(f.documents / "powerball_data_info.json.bad", "the first bad copy");
  // A list with one record that has no fields also counts as bad.
  write_text(f.documents / "powerball_data_info.json", "[{}]");
  ASSERT_TRUE(data::load_draw_cache(f.folders, "powerball_data_info.json"));
  EXPECT_EQ(slurp(f.documents / "powerball_data_info.json.bad"), "the first bad copy");
  // With ".bad" taken, the next copy gets ".bad.2", so a second failure cannot destroy the bytes
  // saved from the first.
  EXPECT_EQ(slurp(f.documents / "powerball_data_info.json.bad.2"), "[{}]");
  EXPECT_EQ(slurp(f.documents / "powerball_data_info.json"), kSeed);
}

}  // namespace
