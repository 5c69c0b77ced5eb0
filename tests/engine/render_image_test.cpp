/*
 * Draws small scenes of image and particle nodes onto an off-screen canvas and checks the pixels
 * read back, the engine's log lines and the number of images the renderer holds. The fixture gives
 * each test its own folder and an empty log; the tests write their picture files there, point the
 * canvas's renderer at the folder, build a stage and draw it. The folder has to be set before the
 * draw, because relative image paths are looked up in it. Log counts add up over a whole test, so
 * several draws share one total.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/time/particles.hpp"
#include "tests/engine/render_canvas.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_render::Canvas;

class RenderImage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time, in one process or
    // several, out of each other's folder, which TearDown deletes whole.
    dir_ = fs::temp_directory_path() /
           ("lumbora-render-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Makes both levels at once. The tests open files under images/ directly, and a stream does
    // not create a folder that is not there.
    fs::create_directories(dir_ / "images");
    set_log_echo(false);
    // The log is shared by the whole process, so lines left by an earlier test would otherwise be
    // counted by count_log.
    clear_log();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    set_log_echo(true);
  }

  // A PNG of one colour under the resource folder.
  void write_png(const std::string& name, int r, int g, int b) {
    // One pixel per unit and an empty group: the background colour alone fills the 8 × 8 picture.
    Canvas canvas(8, 8, 8, 8);
    canvas.draw(Group(), Color::rgb255(r, g, b));
    // On failure ASSERT_TRUE returns from this helper only; the calling test goes on and then
    // fails at its pixel checks.
    ASSERT_TRUE(canvas.save_png(dir_ / name));
  }

  ImageNode& add_image(Group& stage, const std::string& path, float x, float y, float size) {
    auto& img = stage.add<ImageNode>(path, size, size);
    // With both anchors at 0, x and y are the top-left corner, which the sample points in the
    // tests are worked out from.
    img.anchor_x = img.anchor_y = 0;
    img.x = x;
    img.y = y;
    return img;
  }

  // Three 30-unit images side by side at x = 0, 35 and 70, from the resource folder.
  void draw_row(Canvas& canvas, const std::array<std::string, 3>& paths) {
    // The folder belongs to this canvas's renderer, so a test that makes several canvases sets it
    // for each.
    canvas.renderer().set_resource_dir(dir_);
    Group stage;
    // A step of 35 leaves 5 units between images, and the centres fall at x = 15, 50 and 85, where
    // the tests sample.
    for (size_t i = 0; i < paths.size(); ++i) add_image(stage, paths[i], 35.0f * i, 0, 30);
    canvas.draw(stage);
  }

  // Counts lines that contain the needle, not occurrences. A needle without a path, such as
  // "image: missing", counts the lines of all images together.
  static int count_log(const std::string& needle) {
    const auto lines = log_lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(needle) != std::string::npos;
    }));
  }

  fs::path dir_;
};

TEST_F(RenderImage, PathResolvesToTheVariantOfTheDensityAndFallsBack) {
  write_png("images/a.png", 255, 0, 0);
  write_png("images/a@2x.png", 0, 255, 0);
  write_png("images/a@4x.png", 0, 0, 255);
  write_png("images/b.png", 255, 255, 0);     // no variants
  write_png("images/c@2x.png", 0, 255, 255);  // only a variant
  // The density is pixels over 100 units, and the sizes sit on both sides of each switch: 149
  // gives 1.49 and still the plain file, 150 gives 1.5 and @2x, 299 gives 2.99 and @2x, 300 gives
  // 3.0 and @4x.
  const struct {
    int pixels;  // of a 100-unit-wide screen
    int ar, ag, ab;
  } cases[] = {
      {100, 255, 0, 0}, {149, 255, 0, 0}, {150, 0, 255, 0}, {299, 0, 255, 0}, {300, 0, 0, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    Canvas canvas(c.pixels, c.pixels, 100, 100);
    draw_row(canvas, {"images/a.png", "images/b.png", "images/c.png"});
    // Turns the centres from units into pixels. At 150 pixels, 15 × 1.5 = 22.5 is cut to 22, well
    // inside the first image, which spans 0 to 45.
    const float ppu = canvas.display().pixels_per_unit();
    const auto a = canvas.at(static_cast<int>(15 * ppu), static_cast<int>(15 * ppu));
    EXPECT_EQ(a.r, c.ar);
    EXPECT_EQ(a.g, c.ag);
    EXPECT_EQ(a.b, c.ab);
    const auto b = canvas.at(static_cast<int>(50 * ppu), static_cast<int>(15 * ppu));
    EXPECT_EQ(b.r, 255);
    EXPECT_EQ(b.g, 255);
    EXPECT_EQ(b.b, 0);
    // The third image exists as @2x alone, so cyan is expected even where the density asks for the
    // plain file or for @4x.
    const auto cc = canvas.at(static_cast<int>(85 * ppu), static_cast<int>(15 * ppu));
    EXPECT_EQ(cc.r, 0);
    EXPECT_EQ(cc.g, 255);
  }
  // Covers all five densities: falling back to another variant must not be logged as a missing
  // image.
  EXPECT_EQ(count_log("image: missing"), 0);
}

TEST_F(RenderImage, MissingImageDrawsThePlaceholderAndIsLoggedOnce) {
  Canvas canvas(100, 100, 100, 100);
  canvas.renderer().set_resource_dir(dir_);
  Group stage;
  add_image(stage, "images/none.png", 10, 10, 60);
  add_image(stage, "images/none.png", 80, 80, 10);  // the same path again
  // Two nodes in two frames ask for the missing path four times, yet one log line is expected.
  canvas.draw(stage, Color::white());
  canvas.draw(stage, Color::white());
  EXPECT_EQ(count_log("image: missing images/none.png"), 1);
  // Magenta checker squares show, clearly not the background.
  int magenta = 0, differs = 0;
  for (int y = 10; y < 70; ++y) {
    for (int x = 10; x < 70; ++x) {
      const auto p = canvas.at(x, y);
      magenta += (p.r > 200 && p.g < 60 && p.b > 200) ? 1 : 0;
      // The white background sums to 765, so anything under 700 counts as covered by the
      // placeholder.
      differs += p.sum() < 700 ? 1 : 0;
    }
  }
  // The node covers 60 × 60 = 3600 pixels: more than 900 must be magenta and more than 3240 must
  // differ from the white.
  EXPECT_GT(magenta, 60 * 60 / 4);
  EXPECT_GT(differs, 60 * 60 * 9 / 10);
}

TEST_F(RenderImage, BrokenAndSvgFilesAreRefusedWithoutACrash) {
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before anything is drawn.
  std::ofstream(dir_ / "images/broken.png") << "not a png at all";
  // SVG markup under a .png name, so the file name alone cannot be what gets it refused.
  std::ofstream(dir_ / "images/vector.png")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
         "<rect width=\"8\" height=\"8\" fill=\"#00ff00\"/></svg>";
  std::ofstream(dir_ / "images/art.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
         "<rect width=\"8\" height=\"8\" fill=\"#00ff00\"/></svg>";
  Canvas canvas(100, 100, 100, 100);
  draw_row(canvas, {"images/broken.png", "images/vector.png", "images/art.svg"});
  EXPECT_EQ(count_log("image: missing images/broken.png"), 1);
  EXPECT_EQ(count_log("image: missing images/vector.png"), 1);
  EXPECT_EQ(count_log("image: missing images/art.svg"), 1);
  // Two of the files hold SVG, but one such line is expected; the needle has no path, so this does
  // not tell which file it came from.
  EXPECT_EQ(count_log("refusing SVG"), 1);
  // None of them shows the SVG's green; each shows the placeholder.
  for (int x : {15, 50, 85}) {
    const auto p = canvas.at(x, 4);
    EXPECT_FALSE(p.g > 200 && p.r < 60 && p.b < 60) << x;
    EXPECT_GT(p.sum(), 0) << x;
  }
}

// A frame of many new images reads them beside the drawing thread: each must still land in
// its own place, the broken one be logged once, and what a clip hides is not drawn.
TEST_F(RenderImage, AFrameOfManyNewImagesDrawsEachInItsPlace) {
  constexpr int kCells = 25;  // a 5×5 grid of 20-unit cells
  for (int i = 0; i < kCells; ++i)
    write_png("images/c" + std::to_string(i) + ".png", 10 * i, 250 - 10 * i, 7 * i);
  std::ofstream(dir_ / "images/broken.png") << "not a png at all";
  // White is no cell's colour, so this picture would stand out if the clip let it through.
  write_png("images/hidden.png", 255, 255, 255);
  Canvas canvas(100, 100, 100, 100);
  canvas.renderer().set_resource_dir(dir_);
  Group stage;
  for (int i = 0; i < kCells; ++i)
    add_image(stage, "images/c" + std::to_string(i) + ".png", 20.0f * (i % 5), 20.0f * (i / 5), 20);
  // One unit in the corner: whatever is drawn for it stays clear of the first cell's sample point
  // at (10, 10).
  add_image(stage, "images/broken.png", 0, 0, 1);
  auto& clipped = stage.add<Group>();
  // An empty clip hides the whole group. Without it the white image, added last, would cover cell
  // 0 and fail its colour check.
  clipped.clip = Rect{0, 0, 0, 0};
  add_image(clipped, "images/hidden.png", 0, 0, 20);
  canvas.draw(stage);

  for (int i = 0; i < kCells; ++i) {
    SCOPED_TRACE(i);
    // The middle of the cell: i = 7 is column 2, row 1, sampled at (50, 30), and must be (70, 180,
    // 49). An image drawn in another's cell shows as a wrong colour.
    const auto p = canvas.at(20 * (i % 5) + 10, 20 * (i / 5) + 10);
    EXPECT_EQ(p.r, 10 * i);
    EXPECT_EQ(p.g, 250 - 10 * i);
    EXPECT_EQ(p.b, 7 * i);
  }
  EXPECT_EQ(count_log("image: cannot read"), 1);
  EXPECT_EQ(count_log("image: missing images/broken.png"), 1);
  // The hidden one is kept if it was read in time.
  const size_t images = canvas.renderer().image_count();
  // 26 or 27 images: one more than the 25 cells at least, and one further if the hidden picture
  // was read.
  EXPECT_GE(images, kCells + 1u);
  EXPECT_LE(images, kCells + 2u);
  // The next frame reads nothing again, and logs nothing again.
  canvas.draw(stage);
  EXPECT_EQ(count_log("image: missing"), 1);
  EXPECT_EQ(canvas.renderer().image_count(), images);
}

TEST_F(RenderImage, AdditiveBlendAddsToWhatIsBelow) {
  // A mid grey keeps the brightest sum at 100 + 100 = 200, below 255, so clamping cannot hide a
  // wrong result.
  write_png("images/grey.png", 100, 100, 100);
  Canvas canvas(100, 100, 100, 100);
  canvas.renderer().set_resource_dir(dir_);
  Group stage;
  add_image(stage, "images/grey.png", 0, 0, 40);
  add_image(stage, "images/grey.png", 50, 0, 40).blend = BlendMode::Additive;
  auto& faint = add_image(stage, "images/grey.png", 50, 50, 40);
  faint.blend = BlendMode::Additive;
  faint.alpha = 0.5f;
  canvas.draw(stage, Color::rgb255(100, 100, 100));
  EXPECT_NEAR(canvas.at(20, 20).r, 100, 1);
  EXPECT_NEAR(canvas.at(70, 20).r, 200, 1);
  // Alpha scales what is added: 100 + 100 × 0.5 = 150.
  EXPECT_NEAR(canvas.at(70, 70).r, 150, 2);
}

TEST_F(RenderImage, AbsolutePathsAreReadAsTheyStand) {
  write_png("images/abs.png", 0, 0, 255);
  Canvas canvas(100, 100, 100, 100);
  // No resource folder is set on this renderer, so the image can be found by its full path alone.
  Group stage;
  add_image(stage, (dir_ / "images/abs.png").string(), 0, 0, 50);
  canvas.draw(stage);
  EXPECT_EQ(canvas.at(25, 25).b, 255);
  EXPECT_EQ(count_log("image: missing"), 0);
}

TEST_F(RenderImage, ParticlesAreDrawnWhereTheyWereBornWithTheirTypesBlend) {
  write_png("images/spark.png", 100, 100, 100);
  Canvas canvas(100, 100, 100, 100);
  canvas.renderer().set_resource_dir(dir_);
  Group stage;
  auto& holder = stage.add<Group>();
  // The holder's offset and alpha have to reach the particle, although the particle is not a node
  // of its own on the stage.
  holder.x = 10;
  holder.alpha = 0.5f;
  Random random(1);
  ParticleType type;
  type.image = "images/spark.png";
  type.w = type.h = 10;
  type.blend = BlendMode::Additive;
  auto& emitter = holder.add<EmitterNode>(type, random);
  emitter.x = 40;
  emitter.y = 50;
  emitter.emit(1);
  emitter.x = 0;  // the emitter moves on; the particle stays
  canvas.draw(stage, Color::rgb255(100, 100, 100));
  EXPECT_NEAR(canvas.at(50, 50).r, 150, 2);  // 100 + 100 × 0.5, at 10 + 40
  // Inside the square from 5 to 15 that the particle would cover had it followed the emitter back
  // to x = 0.
  EXPECT_NEAR(canvas.at(12, 50).r, 100, 1);
  // The particle is 10 wide about x = 50 and ends at 55, so 57 shows bare background.
  EXPECT_NEAR(canvas.at(57, 50).r, 100, 1);
}

// A particle is drawn turned by its rotation (to the nearest of the image's prepared turns)
// and scaled about its place.
TEST_F(RenderImage, ParticlesTurnAndScaleAboutTheirPlace) {
  {
    // A 20-pixel picture, black with its top-right quarter red.
    Canvas art(20, 20, 20, 20);
    Group picture;
    testing_render::add_rect(picture, 10, 0, 10, 10, Color::rgb255(255, 0, 0));
    art.draw(picture, Color::black());
    ASSERT_TRUE(art.save_png(dir_ / "images/quarter.png"));
  }
  Canvas canvas(100, 100, 100, 100);
  canvas.renderer().set_resource_dir(dir_);
  Group stage;
  Random random(1);
  ParticleType type;
  type.image = "images/quarter.png";
  type.w = type.h = 20;
  type.blend = BlendMode::Normal;
  // Fixes the starting angle, so the quarter's place does not depend on the random numbers.
  type.rotation_random = 0;
  type.rotation_per_s = 93;  // a quarter turn clockwise in a second, near enough
  // Must outlast the 1000 ms advance below, or there would be no particle left to look at.
  type.lifetime_ms = 10000;
  auto& turning = stage.add<EmitterNode>(type, random);
  turning.x = turning.y = 30;
  turning.emit(1);
  // Changed for the second emitter only: the checks below count on the first one still turning at
  // its own rate.
  type.rotation_per_s = 0;
  type.scale_start = 0.5f;  // 10 units about (70, 70)
  auto& small = stage.add<EmitterNode>(type, random);
  small.x = small.y = 70;
  small.emit(1);
  canvas.draw(stage, Color::rgb255(0, 0, 255));
  // Upright at (30, 30): the red quarter at the top right.
  EXPECT_EQ(canvas.at(35, 25).r, 255);
  EXPECT_EQ(canvas.at(35, 35).sum(), 0);

  // Only the first emitter is advanced; the small copy must look the same in both frames.
  turning.advance(1000, {0, 0, 100, 100});
  canvas.draw(stage, Color::rgb255(0, 0, 255));
  EXPECT_EQ(canvas.at(35, 35).r, 255) << "the red quarter turned to the bottom right";
  EXPECT_EQ(canvas.at(35, 25).sum(), 0);
  // Black at the bottom left rules out a half turn, which would have put the red there.
  EXPECT_EQ(canvas.at(25, 35).sum(), 0);
  EXPECT_EQ(canvas.at(72, 67).r, 255);
  EXPECT_EQ(canvas.at(72, 72).sum(), 0);
  // At full size the picture would reach from 60 to 80 and cover this point; at half size it ends
  // at 75.
  EXPECT_EQ(canvas.at(77, 67).b, 255) << "outside the half-size copy";
}

}  // namespace
}  // namespace engine
