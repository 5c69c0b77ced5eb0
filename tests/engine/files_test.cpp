// The documents folder and whole-file reads and atomic replacement.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/files/files.hpp"

namespace {
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lumbora-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(FilesTest, DocumentsFolderFollowsXdgThenHome) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/x");
    EXPECT_EQ(engine::default_documents_dir(), fs::path("/data/x/lumbora"));
  }
  ScopedEnv home("HOME", "/home/player");
  for (const char* xdg_value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    ScopedEnv xdg("XDG_DATA_HOME", xdg_value);
    EXPECT_EQ(engine::default_documents_dir(), fs::path("/home/player/.local/share/lumbora"));
  }
}

TEST_F(FilesTest, PrivateFolderIsCreatedWithOwnerOnlyAccess) {
  const fs::path docs = dir_ / "a" / "b" / "lumbora";
  ASSERT_TRUE(engine::ensure_private_dir(docs));
  struct stat info {};
  ASSERT_EQ(stat(docs.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(engine::ensure_private_dir(docs));  // already there

  std::ofstream(dir_ / "plain") << "x";
  EXPECT_FALSE(engine::ensure_private_dir(dir_ / "plain"));
}

TEST_F(FilesTest, ReadsWholeFilesAndReportsMissingOnes) {
  const std::string bytes("a\0b\nc", 5);
  std::ofstream(dir_ / "f", std::ios::binary) << bytes;
  EXPECT_EQ(engine::read_file(dir_ / "f"), bytes);
  EXPECT_EQ(engine::read_file(dir_ / "none"), std::nullopt);
  EXPECT_EQ(engine::read_file(dir_), std::nullopt);
}

TEST_F(FilesTest, AtomicReplaceWritesNewContentAndLeavesNoTemporaryFiles) {
  const fs::path file = dir_ / "cache.json";
  ASSERT_TRUE(engine::replace_file_atomically(file, "old"));
  ASSERT_TRUE(engine::replace_file_atomically(file, "[{\"new\":true}]"));
  EXPECT_EQ(engine::read_file(file), "[{\"new\":true}]");
  ASSERT_TRUE(engine::replace_file_atomically(file, ""));
  EXPECT_EQ(engine::read_file(file), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, FailedReplaceKeepsTheOldFile) {
  const fs::path file = dir_ / "cache.json";
  ASSERT_TRUE(engine::replace_file_atomically(file, "old"));
  EXPECT_FALSE(engine::replace_file_atomically(dir_ / "missing" / "x.json", "new"));

  // A folder where the file should be: the rename fails and nothing is lost or left behind.
  fs::create_directory(dir_ / "taken");
  std::ofstream(dir_ / "taken" / "inside") << "keep";
  EXPECT_FALSE(engine::replace_file_atomically(dir_ / "taken", "new"));
  EXPECT_EQ(engine::read_file(dir_ / "taken" / "inside"), "keep");
  EXPECT_EQ(engine::read_file(file), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

}  // namespace
