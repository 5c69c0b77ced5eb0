#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/font_file.hpp"

namespace engine::render {
namespace {

// A file of `n` bytes, each telling where it is (a cheap hash of its offset).
std::string patterned(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  return bytes;
}

void check_reads(const std::string& bytes) {
  const size_t block = 16 * 1024;
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "face.ttc";
  std::ofstream(file, std::ios::binary) << bytes;

  SDL_RWops* rw = open_font_file(file.string());
  ASSERT_NE(rw, nullptr);
  EXPECT_EQ(SDL_RWsize(rw), static_cast<Sint64>(bytes.size()));
  struct Read {
    Sint64 at;
    size_t n;
  };
  std::vector<Read> reads = {{0, 4},
                             {block - 2, 5},
                             {3 * block + 7, 1},
                             {0, 3 * block + 5},
                             {block - 2, 5},
                             {static_cast<Sint64>(bytes.size()) - 3, 10},
                             {static_cast<Sint64>(bytes.size()) + 5, 4}};
  for (size_t k = 0; k < 10; ++k) reads.push_back({static_cast<Sint64>(k * block + 100), 40});
  reads.push_back({4, 8});  // its block was dropped for the ten above
  std::erase_if(reads, [](const Read& r) { return r.at < 0; });
  for (const Read& r : reads) {
    SCOPED_TRACE(std::to_string(r.at) + "+" + std::to_string(r.n));
    ASSERT_EQ(SDL_RWseek(rw, r.at, RW_SEEK_SET), r.at);
    std::string got(r.n, '\0');
    const size_t n = SDL_RWread(rw, got.data(), 1, r.n);
    const size_t expected_n = r.at >= static_cast<Sint64>(bytes.size())
                                  ? 0
                                  : std::min(r.n, bytes.size() - static_cast<size_t>(r.at));
    ASSERT_EQ(n, expected_n);
    EXPECT_TRUE(got.substr(0, n) ==
                bytes.substr(std::min<size_t>(static_cast<size_t>(r.at), bytes.size()), n));
    EXPECT_EQ(SDL_RWtell(rw), r.at + static_cast<Sint64>(n));
  }
  // Reads follow on from where the last one ended, and count whole objects.
  if (bytes.size() >= 16) {
    ASSERT_EQ(SDL_RWseek(rw, 10, RW_SEEK_SET), 10);
    std::string two(6, '\0');
    EXPECT_EQ(SDL_RWread(rw, two.data(), 3, 2), 2u);
    EXPECT_EQ(SDL_RWseek(rw, -4, RW_SEEK_CUR), 12);
    EXPECT_EQ(two, bytes.substr(10, 6));
  }
  EXPECT_LT(SDL_RWseek(rw, -1, RW_SEEK_SET), 0);
  EXPECT_EQ(SDL_RWclose(rw), 0);

  EXPECT_EQ(open_font_file((file.parent_path() / "none.ttc").string()), nullptr);
  EXPECT_NE(std::string(SDL_GetError()).find("No such file"), std::string::npos);
  std::filesystem::remove(file);
}

// Reads through the font file stream answer what the file holds wherever they fall: within
// one kept block, across two, at and past the end, larger than a block, and after enough
// places elsewhere that the first blocks kept have been dropped; for a file read whole as it
// is opened (one no larger than the blocks, as the app's own face), and an empty one, alike.
TEST(RenderFontFile, ReadsAnswerWhatTheFileHoldsWhereverTheyFall) {
  const size_t block = 16 * 1024;
  for (const size_t file_size : {10 * block + 123, 3 * block + 17, size_t{0}}) {
    SCOPED_TRACE(file_size);
    check_reads(patterned(file_size));
  }
}

}  // namespace
}  // namespace engine::render
