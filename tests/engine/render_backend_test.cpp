/*
 * Checks what reaches disk when a stage is drawn without a window, and what comes back when the
 * PNG is decoded. The display, built from a device, fixes the output size and letterbox; the
 * backend draws the stage through it, and the tests compare decoded ARGB pixels with expected
 * ones. One test skips the backend to check that alpha survives the PNG writer and reader. The
 * failure case reads the process-wide log, so it has to clear that first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/backend/backend.hpp"
#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/display/node.hpp"
#include "engine/render/png.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(HeadlessBackend, ScreenshotIsARealPngOfTheDeviceSizeWithTheLetterbox) {
  const auto device = device_preset("iphone5");
  ASSERT_TRUE(device);
  Display display(*device);
  display.set_content_size(320, 480);  // margins of 44 units above and below
  auto backend = make_headless_backend(display);
  ASSERT_NE(backend, nullptr);
  EXPECT_TRUE(backend->headless());

  Group stage;
  auto& r = stage.add<RectNode>(100, 100, Color::rgb255(255, 0, 0));
  r.x = 160;
  r.y = 240;
  // The process id keeps test processes running at the same time from overwriting each other's
  // file.
  const fs::path png =
      fs::temp_directory_path() / ("lumbora-shot-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(backend->screenshot(stage, display, Color::rgb255(0, 0, 255), png));

  const auto shot = render::load_pixels(png);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->w, 640);
  EXPECT_EQ(shot->h, 1136);
  // Pixels lie row by row with no padding; the mask drops alpha so that only colour is compared.
  auto at = [&](int x, int y) { return shot->argb.at(y * shot->w + x) & 0xFFFFFFu; };
  EXPECT_EQ(at(320, 568), 0xFF0000u);  // the content centre
  EXPECT_EQ(at(0, 0), 0x0000FFu);      // the letterbox margin has the background
  EXPECT_EQ(at(639, 1135), 0x0000FFu);
  // At 2 pixels per unit the centre is y = 88 + 240 * 2 = 568 and the square reaches 100 pixels
  // either way, so 469 is inside and 467 outside.
  EXPECT_EQ(at(320, 568 - 99), 0xFF0000u);
  EXPECT_EQ(at(320, 568 - 101), 0x0000FFu);
  fs::remove(png);
}

// A picture with see-through pixels keeps them: the writer drops the alpha channel only when
// every pixel is opaque.
TEST(Png, SeeThroughPixelsReadBackAsWritten) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  const uint32_t written[6] = {0xFFFF0000u, 0x8000FF00u, 0x00000000u,
                               0xFF0000FFu, 0x40102030u, 0xFFFFFFFFu};
  // Copied row by row because a surface's pitch may exceed the 12 bytes that three pixels take.
  for (int y = 0; y < 2; ++y)
    std::copy(written + 3 * y, written + 3 * y + 3,
              reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch));
  const fs::path png =
      fs::temp_directory_path() / ("lumbora-alpha-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(render::save_png(s, png));
  SDL_FreeSurface(s);
  const auto read = render::load_pixels(png);
  // Removed before the assertions, since a failing ASSERT returns at once and would leave the file
  // behind.
  fs::remove(png);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->w, 3);
  ASSERT_EQ(read->h, 2);
  for (size_t i = 0; i < 6; ++i) {
    if (written[i] >> 24 == 0) {
      EXPECT_EQ(read->argb[i] >> 24, 0u) << i;  // a clear pixel's colour does not matter
    } else {
      EXPECT_EQ(read->argb[i], written[i]) << i;
    }
  }
}

TEST(HeadlessBackend, ScreenshotToAnUnwritablePlaceFailsAndSaysWhy) {
  DeviceInfo device;
  Display display(device);
  auto backend = make_headless_backend(display);
  ASSERT_NE(backend, nullptr);
  set_log_echo(false);
  clear_log();
  Group stage;
  EXPECT_FALSE(backend->screenshot(stage, display, Color::black(), "/nonexistent-dir/x/shot.png"));
  const auto lines = log_lines();
  // Echo is restored before the ASSERT below can return early.
  set_log_echo(true);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("screenshot: cannot write /nonexistent-dir/x/shot.png"),
            std::string::npos);
  EXPECT_FALSE(fs::exists("/nonexistent-dir/x/shot.png.part"));
}

}  // namespace
}  // namespace engine
