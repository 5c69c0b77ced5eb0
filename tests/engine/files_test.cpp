// The documents folder and whole-file reads and atomic replacement.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/files/files.hpp"

namespace {
namespace fs = std::filesystem;

// Exercises the engine's file helpers against the real file system: locating and claiming the
// documents folder, reading and mapping whole files, replacing them atomically, and clearing or
// moving aside what is left over. Each test gets an empty folder of its own, which is removed with
// its contents afterwards. Many checks count the entries in that folder, because a forgotten
// temporary file shows up as one entry too many. Replacements follow one path: the new bytes go to
// a temporary file beside the target, and only a commit renames it over the old one.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lumbora-files-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
    // path may be copied to dir_ only afterwards.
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
    // The old value is copied because the pointer from getenv may not survive the setenv or
    // unsetenv below. An empty optional means the variable was not set, which differs from set but
    // empty.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value asks for the variable to be absent during the test.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Objects are destroyed in reverse order of creation, so nested uses on the same variable unwind
  // to the value before the first.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(FilesTest, DocumentsFolderFollowsXdgThenHome) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/x");
    EXPECT_EQ(engine::default_documents_dir(), fs::path("/data/x/lumbora"));
  }
  ScopedEnv home("HOME", "/home/player");
  // Unset, empty and relative values of XDG_DATA_HOME all count as not given, and HOME decides
  // instead.
  for (const char* xdg_value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    ScopedEnv xdg("XDG_DATA_HOME", xdg_value);
    EXPECT_EQ(engine::default_documents_dir(), fs::path("/home/player/.local/share/lumbora"));
  }
  // A HOME that is not absolute would put the folder under wherever the app was started: the
  // account's own home is taken instead, as with no HOME at all.
  ScopedEnv no_xdg("XDG_DATA_HOME", nullptr);
  // Looked up in the account database by user id, so the HOME values set below have no effect on
  // it.
  const fs::path account = fs::path(getpwuid(getuid())->pw_dir) / ".local/share/lumbora";
  for (const char* home_value : {static_cast<const char*>(nullptr), "", "relative", "./x"}) {
    ScopedEnv other_home("HOME", home_value);
    EXPECT_EQ(engine::default_documents_dir(), account) << (home_value ? home_value : "(none)");
  }
}

// A run has the documents folder to itself only while no other run holds it, whichever came
// first: a third run started after the first has gone still finds the second there.
TEST_F(FilesTest, AFolderIsClaimedAloneOnlyWhileNoOtherRunHoldsIt) {
  // Held through a pointer so that the claim can be given up in the middle of the test with
  // reset().
  auto first = std::make_unique<engine::FolderClaim>(engine::FolderClaim::take(dir_));
  EXPECT_TRUE(first->alone());
  const auto second = engine::FolderClaim::take(dir_);
  EXPECT_FALSE(second.alone());
  // An empty failure text tells "another run holds the folder" apart from "the folder could not be
  // claimed", as with the missing folder below.
  EXPECT_TRUE(second.failure().empty());
  first.reset();
  // The first claim is gone, but the second still holds the folder, so a newcomer is not alone.
  EXPECT_FALSE(engine::FolderClaim::take(dir_).alone());
  const auto missing = engine::FolderClaim::take(dir_ / "missing");
  EXPECT_FALSE(missing.alone());
  EXPECT_FALSE(missing.failure().empty());
}

TEST_F(FilesTest, PrivateFolderIsCreatedWithOwnerOnlyAccess) {
  // Neither a nor a/b exists yet, so the parents have to be created as well.
  const fs::path docs = dir_ / "a" / "b" / "lumbora";
  ASSERT_TRUE(engine::ensure_private_dir(docs));
  struct stat info {};
  ASSERT_EQ(stat(docs.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(engine::ensure_private_dir(docs));  // already there

  std::ofstream(dir_ / "plain") << "x";
  // A plain file already at the path is a failure, not an existing folder.
  EXPECT_FALSE(engine::ensure_private_dir(dir_ / "plain"));
}

TEST_F(FilesTest, ReadsWholeFilesAndReportsMissingOnes) {
  // The length is given because the text holds a zero byte: without it the string would end after
  // "a", and a read that stopped there would go unnoticed.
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
  // An empty file reads as an empty string, which is distinct from the nullopt of a missing one.
  EXPECT_EQ(engine::read_file(file), "");
  // One entry means the file alone; a leftover temporary would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, FailedReplaceKeepsTheOldFileAndSaysWhy) {
  const fs::path file = dir_ / "cache.json";
  ASSERT_TRUE(engine::replace_file_atomically(file, "old"));
  engine::FileResult no_folder =
      engine::replace_file_atomically(dir_ / "missing" / "x.json", "new");
  EXPECT_FALSE(no_folder);
  // The reason names the step that failed, followed by the system's own error text.
  EXPECT_EQ(no_folder.reason(), "cannot make a temporary file: No such file or directory");

  // A folder where the file should be: the rename fails and nothing is lost or left behind.
  fs::create_directory(dir_ / "taken");
  std::ofstream(dir_ / "taken" / "inside") << "keep";
  engine::FileResult taken = engine::replace_file_atomically(dir_ / "taken", "new");
  EXPECT_FALSE(taken);
  EXPECT_EQ(taken.reason(), "cannot rename into place: Is a directory");
  EXPECT_EQ(engine::read_file(dir_ / "taken" / "inside"), "keep");
  EXPECT_EQ(engine::read_file(file), "old");
  // The two entries are cache.json and the folder "taken", so the temporary of the failed rename
  // is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// Written first, put in place only when asked: until then the old file stands, and a
// replacement given up leaves nothing behind.
TEST_F(FilesTest, AReplacementWrittenAheadTakesEffectOnlyWhenCommitted) {
  const fs::path file = dir_ / "cache.json";
  ASSERT_TRUE(engine::replace_file_atomically(file, "old"));
  {
    auto dropped = engine::FileReplacement::write(file, "not wanted");
    // The old file and the temporary that already holds the new bytes. Leaving this scope without
    // a commit removes the temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
    EXPECT_EQ(engine::read_file(file), "old");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(engine::read_file(file), "old");

  auto kept = engine::FileReplacement::write(file, "new");
  EXPECT_EQ(engine::read_file(file), "old");
  EXPECT_TRUE(kept.commit());
  EXPECT_EQ(engine::read_file(file), "new");
  // The first commit has used up the temporary, so a second has nothing to rename and reports
  // failure.
  EXPECT_FALSE(kept.commit());  // once only
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // A failure while writing is kept in the object and comes out of commit(), so a caller may check
  // only there.
  engine::FileResult no_folder =
      engine::FileReplacement::write(dir_ / "missing" / "x.json", "new").commit();
  EXPECT_EQ(no_folder.reason(), "cannot make a temporary file: No such file or directory");
}

// Written as it arrives, over several write-back steps: the file holds every piece in order
// once committed, nothing is in place before, and one given up halfway leaves nothing behind.
TEST_F(FilesTest, AReplacementWrittenPieceByPieceHoldsEveryPieceInOrder) {
  const fs::path file = dir_ / "cache.json";
  ASSERT_TRUE(engine::replace_file_atomically(file, "old"));
  std::string whole;
  // Counting numbers, "0,1,2,...", make a lost, repeated or swapped piece visible in the
  // comparison. The loop stops once the text has reached 716800 bytes.
  for (size_t i = 0; whole.size() < (700u << 10); ++i) whole += std::to_string(i) + ",";
  {
    // Destroyed at the end of the scope after 300000 bytes, with neither finish() nor commit().
    auto halfway = engine::FileReplacement::begin(file);
    EXPECT_TRUE(halfway.append(std::string_view(whole).substr(0, 300000)));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  auto r = engine::FileReplacement::begin(file);
  // The text takes 176 pieces: 175 full ones cover 716275 bytes and the last carries the few
  // hundred that remain. substr cuts that one short, hence the min in the size check.
  for (size_t at = 0; at < whole.size(); at += 4093) {
    ASSERT_TRUE(r.append(std::string_view(whole).substr(at, 4093)));
    EXPECT_EQ(r.size(), std::min(whole.size(), at + 4093));
  }
  EXPECT_EQ(engine::read_file(file), "old");
  // finish() comes after the last append and before commit(); the old file is still in place up to
  // the commit.
  EXPECT_TRUE(r.finish());
  EXPECT_TRUE(r.commit());
  EXPECT_EQ(engine::read_file(file), whole);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // With no temporary to write to, each later step fails too, and commit() still gives the first
  // cause.
  auto nowhere = engine::FileReplacement::begin(dir_ / "missing" / "x.json");
  EXPECT_FALSE(nowhere.append("new"));
  EXPECT_FALSE(nowhere.finish());
  EXPECT_EQ(nowhere.commit().reason(), "cannot make a temporary file: No such file or directory");
}

TEST_F(FilesTest, ReadsTellWhyThereAreNoBytesAndNeitherReadsNorMapsBlock) {
  using Status = engine::FileRead::Status;
  std::ofstream(dir_ / "small") << "12345";
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);  // no writer: opening it could wait
  fs::create_directory(dir_ / "folder");
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  struct Case {
    const char* name;
    size_t max;
    Status status;
  };
  // The limit is inclusive: five bytes pass with a maximum of 5 and are too big with 4. A dangling
  // link is unreadable rather than missing, because the name itself is there.
  const Case cases[] = {
      {"small", 5, Status::ok},
      {"small", 4, Status::too_big},
      {"none", 100, Status::missing},
      {"fifo", 100, Status::not_regular},
      {"folder", 100, Status::not_regular},
      {"dangling", 100, Status::unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.max));
    engine::FileRead read = engine::read_regular_file(dir_ / c.name, c.max);
    EXPECT_EQ(read.status, c.status);
    // A failed read hands out no bytes at all, not even the first four of the file that is too
    // big.
    EXPECT_EQ(read.bytes, c.status == Status::ok ? "12345" : "");
    EXPECT_EQ(read.reason.empty(), c.status == Status::ok) << read.reason;
    EXPECT_EQ(engine::read_file(dir_ / c.name, c.max).has_value(), c.status == Status::ok);
    // Mapping must accept and refuse the same cases as reading.
    const engine::MappedFile mapped = engine::map_regular_file(dir_ / c.name, c.max);
    EXPECT_EQ(static_cast<bool>(mapped), c.status == Status::ok);
    EXPECT_EQ(mapped.bytes(), c.status == Status::ok ? "12345" : "");
  }
  std::ofstream(dir_ / "empty").flush();
  EXPECT_FALSE(engine::map_regular_file(dir_ / "empty"));  // nothing to map; read it instead
  // The name itself is looked at, not what it leads to, so a link to nothing still exists.
  EXPECT_TRUE(engine::exists_at(dir_ / "dangling"));
  EXPECT_TRUE(engine::exists_at(dir_ / "fifo"));
  EXPECT_FALSE(engine::exists_at(dir_ / "none"));
}

// A file is replaced by renaming a new one into place: what was mapped of the old one stays
// readable, as it was, for as long as the mapping lives (also when moved from one to another).
TEST_F(FilesTest, AMappedFileKeepsItsBytesWhenANewOneIsRenamedIntoPlace) {
  const fs::path file = dir_ / "draws.json";
  const std::string old_bytes(10000, 'o');
  ASSERT_TRUE(engine::replace_file_atomically(file, old_bytes));
  engine::MappedFile mapped = engine::map_regular_file(file);
  ASSERT_TRUE(mapped);
  // The rename gives the name to a new file; the old one has lost its name but lives on while it
  // is mapped.
  ASSERT_TRUE(engine::replace_file_atomically(file, "new"));
  engine::MappedFile moved = std::move(mapped);
  // Moving hands the mapping over and leaves the source empty, so the two never both own it.
  EXPECT_FALSE(mapped);
  EXPECT_EQ(moved.bytes(), old_bytes);
  // Assigning over a live mapping replaces it, and a fresh mapping of the same path sees the new
  // file.
  moved = engine::map_regular_file(file);
  EXPECT_EQ(moved.bytes(), "new");
}

TEST_F(FilesTest, StaleTemporariesOfTheNamesGivenAreRemovedAndNothingElse) {
  // A temporary is named with a dot, the target's name, another dot and six letters or digits.
  const std::vector<std::string> ours = {".hot_monwed.json.Ab3dE9", ".db.sqlite.000000"};
  // Each of these misses the pattern in one way or more: no leading dot, no suffix, five or seven
  // characters, a hyphen, a name not asked for, something before the dot, or another character in
  // place of the second dot.
  const std::vector<std::string> others = {"hot_monwed.json",          ".hot_monwed.json",
                                           ".hot_monwed.json.Ab3dE",   ".hot_monwed.json.Ab3dE9x",
                                           ".hot_monwed.json.Ab-dE9",  ".other.json.Ab3dE9",
                                           "x.hot_monwed.json.Ab3dE9", ".hot_monwed.jsonXAb3dE9"};
  for (const auto& name : ours) std::ofstream(dir_ / name) << "half";
  for (const auto& name : others) std::ofstream(dir_ / name) << "keep";
  // "Folder" and "Linked" are six letters long, so both names fit the pattern and only the file
  // type keeps these entries from being removed.
  fs::create_directory(dir_ / ".hot_monwed.json.Folder");  // not a file of ours
  fs::create_symlink(dir_ / "hot_monwed.json", dir_ / ".hot_monwed.json.Linked");

  const std::string_view names[] = {"hot_monwed.json", "db.sqlite"};
  auto removed = engine::remove_stale_temporaries(dir_, names);
  // Folders are listed in no fixed order, so the result is sorted before it is compared.
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{".db.sqlite.000000", ".hot_monwed.json.Ab3dE9"}));
  for (const auto& name : ours) EXPECT_FALSE(engine::exists_at(dir_ / name)) << name;
  for (const auto& name : others) EXPECT_EQ(engine::read_file(dir_ / name), "keep") << name;
  EXPECT_TRUE(fs::is_directory(dir_ / ".hot_monwed.json.Folder"));
  EXPECT_TRUE(fs::is_symlink(dir_ / ".hot_monwed.json.Linked"));
}

TEST_F(FilesTest, MovingAsideNeverReplacesAnEarlierCopy) {
  const fs::path file = dir_ / "cache.json";
  std::string reason;
  // The file is made anew in each round, so the second and third moves find the earlier copies in
  // the way and must take the next free number.
  for (const char* content : {"first", "second", "third"}) {
    std::ofstream(file) << content;
    ASSERT_TRUE(engine::move_aside(file, reason)) << reason;
  }
  EXPECT_FALSE(engine::exists_at(file));
  EXPECT_EQ(engine::read_file(dir_ / "cache.json.bad"), "first");
  EXPECT_EQ(engine::read_file(dir_ / "cache.json.bad.2"), "second");
  EXPECT_EQ(engine::read_file(dir_ / "cache.json.bad.3"), "third");

  EXPECT_FALSE(engine::move_aside(dir_ / "none", reason));
  EXPECT_EQ(reason, "No such file or directory");
  std::ofstream(dir_ / "b") << "b";
  // The target exists, so the rename is refused and the earlier copy keeps its content, where a
  // plain rename would overwrite it.
  EXPECT_FALSE(engine::rename_without_replacing(dir_ / "b", dir_ / "cache.json.bad"));
  EXPECT_EQ(engine::read_file(dir_ / "cache.json.bad"), "first");
}

}  // namespace
