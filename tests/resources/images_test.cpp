// The exported artwork: every image the code names exists at 1x, @2x and @4x with exact
// sizes, at the size the screens draw it, and images meant to differ do.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace img = data::img;

// Pixel dimensions of one image. The defaulted equality lets tests compare whole sizes, including
// against the optional that png_size returns.
struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed size check prints as 320x370
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.w << "x" << s.h; }

// "images/red.png" -> "images/red@2x.png"
std::string density(std::string_view path, std::string_view suffix) {
  std::string s(path);
  // The suffix goes before the last four characters, so the path must end in a dot and a
  // three-letter extension. An empty suffix gives the path back unchanged, which the corner test
  // uses for the 1x file.
  s.insert(s.size() - 4, suffix);
  return s;
}

// Width and height from the PNG header, without decoding.
std::optional<Size> png_size(const std::string& rel) {
  std::ifstream in(testing_support::resource_dir() / rel, std::ios::binary);
  // 24 bytes are just enough: 8 of signature, 4 of chunk length, 4 of chunk type at offset 12,
  // then width at 16 and height at 20.
  std::array<unsigned char, 24> head{};
  // A missing file and one shorter than 24 bytes both fail this read, so callers see either as no
  // size.
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return std::nullopt;
  if (std::string_view(reinterpret_cast<const char*>(&head[12]), 4) != "IHDR") return std::nullopt;
  auto be32 = [&](int at) {
    // PNG stores integers with the highest byte first. Each byte is widened to unsigned before
    // shifting, so a high top byte isn't shifted into the sign bit of an int. Bytes 0, 0, 1, 64
    // give 256 + 64 = 320.
    return int(uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
               uint32_t(head[at + 3]));
  };
  return Size{be32(16), be32(20)};
}

std::vector<std::string> named_images() {
  std::vector<std::string> all(img::kFixed.begin(), img::kFixed.end());
  for (const auto& game : data::games()) all.emplace_back(game.logo);
  for (auto start : img::kPerLanguage)
    for (auto lang : img::kLanguages) all.push_back(img::per_language(start, lang));
  return all;
}

// Decoded RGBA pixels of one exported file.
struct Pixels {
  Size size;
  // One value per pixel, row after row with no padding, so pixel (x, y) is at y * w + x.
  std::vector<uint32_t> rgba;
  // Alpha is the top byte because load() converts everything to ARGB8888. The caller must keep x
  // and y inside the size.
  uint8_t alpha(int x, int y) const { return uint8_t(rgba[size_t(y) * size.w + x] >> 24); }
};

// A file that can't be decoded fails the test here and comes back as an empty Pixels, so callers
// have to check for empty before indexing or dividing.
Pixels load(const std::string& rel) {
  const auto file = (testing_support::resource_dir() / rel).string();
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(IMG_Load(file.c_str()), SDL_FreeSurface);
  if (!raw) {
    ADD_FAILURE() << "cannot decode " << rel << ": " << IMG_GetError();
    return {};
  }
  // Files may decode to different pixel layouts. Converting to one 32-bit format makes the
  // channels comparable and puts alpha where Pixels::alpha reads it.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(
      SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
  Pixels p{{s->w, s->h}, std::vector<uint32_t>(size_t(s->w) * s->h)};
  for (int y = 0; y < s->h; ++y) {
    // Rows are located by pitch, which counts bytes and may exceed the width's worth of pixels, so
    // each row is copied separately.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    std::copy(row, row + s->w, p.rgba.begin() + ptrdiff_t(y) * s->w);
  }
  return p;
}

// Share of pixels whose colour or opacity differs noticeably, from 0 to 1.
double difference(const std::string& a, const std::string& b) {
  const Pixels pa = load(a), pb = load(b);
  // Two failed loads have equal 0x0 sizes, so the empty check is also what prevents a division by
  // zero below.
  if (!(pa.size == pb.size) || pa.rgba.empty()) {
    ADD_FAILURE() << a << " " << pa.size << " and " << b << " " << pb.size << " cannot be compared";
    return 0;
  }
  size_t differing = 0;
  for (size_t i = 0; i < pa.rgba.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = int(pa.rgba[i] >> shift & 0xff), cb = int(pb.rgba[i] >> shift & 0xff);
      // A channel must be off by at least 25 of 255 to count. The break then counts the pixel
      // once, however many channels differ.
      if (std::abs(ca - cb) > 24) {
        ++differing;
        break;
      }
    }
  }
  return double(differing) / double(pa.rgba.size());
}

TEST(Images, EveryNamedImageExistsAtThreeDensitiesWithExactSizes) {
  const auto all = named_images();
  ASSERT_EQ(all.size(),
            img::kFixed.size() + data::games().size() + img::kPerLanguage.size() * 3);
  for (const auto& path : all) {
    SCOPED_TRACE(path);
    const auto base = png_size(path), x2 = png_size(density(path, "@2x")),
               x4 = png_size(density(path, "@4x"));
    ASSERT_TRUE(base && x2 && x4) << "missing or not a PNG at some density";
    EXPECT_GT(base->w, 0);
    EXPECT_GT(base->h, 0);
    EXPECT_EQ(*x2, (Size{2 * base->w, 2 * base->h}));
    EXPECT_EQ(*x4, (Size{4 * base->w, 4 * base->h}));
  }
}

// The base file is as many pixels as the units the screens draw it at, so every density
// maps one exported pixel to one device pixel.
TEST(Images, BaseSizeIsTheDrawnSize) {
  struct Case {
    std::string path;
    Size size;
  };
  std::vector<Case> cases{
      {std::string(img::circle_yellow), {30, 30}}, {std::string(img::yellow_circle), {30, 30}},
      {std::string(img::blue_circle), {30, 30}},   {std::string(img::red), {20, 20}},
      {std::string(img::btn_prize), {60, 30}},     {std::string(img::share), {25, 25}},
      {std::string(img::share_ovr), {25, 25}},     {std::string(img::colored_stars), {128, 128}},
      {std::string(img::mask_370), {320, 370}},    {std::string(img::mask_430), {320, 430}},
      {"logo/powerball.png", {120, 60}},           {"logo/monwedlotto.png", {60, 40}},
      {"logo/ozlotto.png", {50, 40}},              {"logo/satlotto.png", {60, 40}},
      {"logo/super66.png", {50, 40}},              {"logo/pools.png", {70, 40}},
  };
  // Every logo at the size its game's entry draws it.
  for (const auto& game : data::games())
    cases.push_back({std::string(game.logo),
                     {static_cast<int>(game.logo_size.w), static_cast<int>(game.logo_size.h)}});
  for (auto tab : {img::tab_home, img::tab_home_down, img::tab_info, img::tab_info_down, img::tab_fee,
                   img::tab_fee_down, img::tab_analysis, img::tab_analysis_down, img::tab_search,
                   img::tab_search_down, img::tab_hot, img::tab_cold})
    cases.push_back({std::string(tab), {32, 32}});
  for (auto lang : img::kLanguages) {
    cases.push_back({img::per_language(img::btn_back_, lang), {45, 33}});
    cases.push_back({img::per_language(img::txt_cold_num_, lang), {100, 25}});
    cases.push_back({img::per_language(img::txt_hot_num_, lang), {100, 25}});
  }
  for (const auto& c : cases) EXPECT_EQ(png_size(c.path), c.size) << c.path;
}

// Balls, badges, round buttons and logos sit on panels and highlights: their corners must
// let those show through.
TEST(Images, RoundImagesAndLogosHaveTransparentCorners) {
  std::vector<std::string_view> round{img::circle_yellow, img::yellow_circle, img::blue_circle,
                                      img::red,           img::share,         img::share_ovr,
                                      img::btn_check_icon, img::btn_delete_icon,
                                      img::colored_stars};
  for (const auto& game : data::games()) round.push_back(game.logo);
  for (auto path : round) {
    for (auto suffix : {"", "@2x", "@4x"}) {
      const auto rel = density(path, suffix);
      const Pixels p = load(rel);
      if (p.rgba.empty()) continue;
      const int r = p.size.w - 1, b = p.size.h - 1;
      EXPECT_EQ(p.alpha(0, 0) | p.alpha(r, 0) | p.alpha(0, b) | p.alpha(r, b), 0) << rel;
      const auto shown = std::count_if(p.rgba.begin(), p.rgba.end(), [](uint32_t c) { return c >> 24 != 0; });
      // The star burst's particle is three small stars in the middle of its box by design:
      // its box is the size it grows from, and thirty are drawn at each ball.
      const double least = path == img::colored_stars ? 0.02 : 0.15;
      EXPECT_GT(double(shown) / double(p.rgba.size()), least) << rel << " is almost empty";
    }
  }
}

TEST(Images, PressedLooksDifferFromTheirDefault) {
  // The hot and cold tabs have no pressed variant in this list, so they are compared with each
  // other.
  std::vector<std::pair<std::string, std::string>> pairs{
      {std::string(img::tab_home), std::string(img::tab_home_down)},
      {std::string(img::tab_info), std::string(img::tab_info_down)},
      {std::string(img::tab_fee), std::string(img::tab_fee_down)},
      {std::string(img::tab_analysis), std::string(img::tab_analysis_down)},
      {std::string(img::tab_search), std::string(img::tab_search_down)},
      {std::string(img::tab_hot), std::string(img::tab_cold)},
      {std::string(img::share), std::string(img::share_ovr)},
      {std::string(img::btn_check), std::string(img::btn_check_ovr)},
      {std::string(img::btn_save), std::string(img::btn_save_ovr)},
      {std::string(img::btn_refresh), std::string(img::btn_refresh_ovr)},
  };
  for (auto lang : img::kLanguages)
    pairs.emplace_back(img::per_language(img::btn_lucky_, lang), img::per_language(img::btn_lucky_ovr_, lang));
  // For a 32x32 tab of 1024 pixels, at least 103 must differ. Only the 1x files are compared.
  for (const auto& [up, down] : pairs) EXPECT_GT(difference(up, down), 0.10) << up << " vs " << down;
}

// Each language's variant carries its own text. "返回" is the same text in both Chinese
// scripts, so the two back buttons may match; everything else must differ.
TEST(Images, PerLanguageVariantsDiffer) {
  for (auto start : img::kPerLanguage) {
    for (size_t i = 0; i < img::kLanguages.size(); ++i) {
      for (size_t j = i + 1; j < img::kLanguages.size(); ++j) {
        const auto a = img::per_language(start, img::kLanguages[i]);
        const auto b = img::per_language(start, img::kLanguages[j]);
        // Relies on the order of kLanguages: the two Chinese scripts must come after index 0. With
        // three languages, only the pair (1, 2) of the back button is skipped; (0, 1) and (0, 2)
        // are still compared.
        const bool same_text = start == img::btn_back_ && i > 0;
        if (same_text) continue;
        // The threshold is low because only the lettering need change: in a 100x25 image, more
        // than 25 of 2500 pixels.
        EXPECT_GT(difference(a, b), 0.01) << a << " vs " << b;
      }
    }
  }
}

}  // namespace
