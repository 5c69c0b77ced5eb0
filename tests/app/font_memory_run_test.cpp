// The face fontconfig finds is remembered in the user's cache folder for the next starts,
// which take it from there; once a day fontconfig checks it, and an answer that differs is
// remembered for the start after. A memory that does not match its font file is not used.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "engine/files/files.hpp"
#include "tests/app/shell_run.hpp"
#include "tests/support/paths.hpp"

namespace fs = std::filesystem;
using shell_test::run_offline;

namespace {

class FontMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ = testing_support::make_temp_dir("lumbora-font");
    if (const char* old = std::getenv("XDG_CACHE_HOME")) old_ = old;
    setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
  }
  void TearDown() override {
    if (old_)
      setenv("XDG_CACHE_HOME", old_->c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
    fs::remove_all(cache_);
  }

  // The log's line naming the face the run used.
  static std::string face_line() {
    auto run = run_offline("quit\n");
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    std::istringstream lines(run.stderr_text);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("font: ")) return line;
    return "<no font line>";
  }

  fs::path memory() const { return cache_ / "lumbora" / "font-face"; }
  // Written, or last checked, `hours` ago.
  void age_memory(int hours) const {
    fs::last_write_time(memory(), fs::file_time_type::clock::now() - std::chrono::hours(hours));
  }

  fs::path cache_;
  std::optional<std::string> old_;
};

TEST_F(FontMemory, TheFaceFoundIsRememberedCheckedAndRenewed) {
  const std::string found = face_line();
  const auto remembered = engine::read_file(memory());
  ASSERT_TRUE(remembered) << "nothing remembered after " << found;
  std::istringstream fields(*remembered);
  std::string file, index, family, bold, stamp;
  ASSERT_TRUE(std::getline(fields, file) && std::getline(fields, index) &&
              std::getline(fields, family) && std::getline(fields, bold) &&
              std::getline(fields, stamp));
  EXPECT_NE(found.find("(" + file + ", face " + index + ")"), std::string::npos) << found;
  EXPECT_EQ(face_line(), found) << "the next start uses what was remembered";

  // Another face of the same file, remembered with that file's stamp, is used as it stands,
  // unchecked for a day; then fontconfig's different answer is remembered for the start after.
  const std::string other = index == "0" ? "1" : "0";
  const std::string another = file + "\n" + other + "\nAnother Face\n0\n" + stamp + "\n";
  const std::string another_line = "font: Another Face bold (" + file + ", face " + other + ")";
  ASSERT_TRUE(engine::replace_file_atomically(memory(), another));
  EXPECT_EQ(face_line(), another_line);
  EXPECT_EQ(engine::read_file(memory()), another);
  age_memory(23);
  EXPECT_EQ(face_line(), another_line);
  EXPECT_EQ(engine::read_file(memory()), another);
  age_memory(25);
  EXPECT_EQ(face_line(), another_line);
  EXPECT_EQ(engine::read_file(memory()), remembered);
  EXPECT_EQ(face_line(), found);
  // A memory checked and found right goes unchecked for another day.
  age_memory(25);
  EXPECT_EQ(face_line(), found);
  EXPECT_LT(fs::file_time_type::clock::now() - fs::last_write_time(memory()),
            std::chrono::hours(1));

  // A memory whose stamp is not its file's (the font was replaced), or that is damaged, is
  // not used, and is made anew.
  for (const std::string& stale : {file + "\n" + other + "\nAnother Face\n0\n1 2.3\n",
                                   std::string("garbage"), std::string()}) {
    ASSERT_TRUE(engine::replace_file_atomically(memory(), stale));
    EXPECT_EQ(face_line(), found);
    EXPECT_EQ(engine::read_file(memory()), remembered);
  }
}

}  // namespace
