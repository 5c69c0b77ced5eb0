#include "data/cache.hpp"

#include <gtest/gtest.h>

#include "tests/data/temp_dir.hpp"

namespace {

using data_tests::slurp;
using data_tests::TempDir;
using data_tests::write_text;

constexpr std::string_view kSeed =
    R"([{"draw_no":"1140","draw_date":"2018-03-22","no1":"12","supps1":"10"}])";

struct Folders {
  TempDir resources, documents;
  engine::Folders folders{resources.path(), documents.path()};
  Folders() { write_text(resources / "powerball_data_info.json", kSeed); }
};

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

TEST(JsonFile, ReadsWholeFileOrNothing) {
  Folders f;
  EXPECT_EQ(data::json_file("powerball_data_info.json", f.resources.path()), kSeed);
  EXPECT_FALSE(data::json_file("nothing.json", f.resources.path()));
}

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

TEST(LoadCache, ABadFileIsKeptAsideAndReplacedByItsSeed) {
  const std::string bad_bodies[] = {
      "",     R"([{"draw_no":"1141"},{"draw)", "<html>oops</html>", "[]",
      "null", R"({"draw_no":"1141"})"};
  for (const std::string& bad : bad_bodies) {
    SCOPED_TRACE(bad);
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
  auto list = data::load_draw_cache(f.folders, "powerball_data_info.json");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 1u);
  EXPECT_EQ(slurp(f.documents / "powerball_data_info.json"), kSeed);
}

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

}  // namespace
