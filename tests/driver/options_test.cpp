// The command line: every engine flag, the app's settings, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/driver/options.hpp"
#include "engine/files/files.hpp"

namespace {

namespace fs = std::filesystem;

// Feeds made-up command lines to engine::parse_options and checks what comes back: filled fields
// when the line is accepted, an empty optional and a message on stderr when it is refused. The
// tests go through parse(), which puts a program path in front of the arguments and declares
// feed-base as the app's own setting unless told otherwise. The fixture provides one real file,
// because flags that name a file are refused when nothing is at the path.
std::optional<engine::Options> parse(std::vector<std::string> args,
                                     const std::vector<std::string>& app_settings = {"feed-base"}) {
  // Must come before the pointers are collected: inserting moves the strings, which would leave
  // earlier pointers dangling.
  args.insert(args.begin(), "/opt/lumbora/bin/lumbora");
  std::vector<char*> argv;
  // The pointers lead into args, which this function owns by value, so they hold until
  // parse_options returns.
  for (auto& a : args) argv.push_back(a.data());
  return engine::parse_options(static_cast<int>(argv.size()), argv.data(), app_settings);
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time off each other's
    // file.
    file = fs::temp_directory_path() / ("lumbora-options-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << "wait 1\n";
  }
  void TearDown() override { fs::remove(file); }
  fs::path file;
};

TEST_F(OptionsTest, DefaultsWithoutFlags) {
  auto o = parse({});
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->headless);
  // Only the last path component is compared, so the folder in front of it may differ between
  // machines.
  EXPECT_EQ(o->resources.filename(), "resources");
  EXPECT_EQ(o->documents, engine::default_documents_dir());
  EXPECT_EQ(o->device.platform, "Linux");
  EXPECT_FALSE(o->device.preferred_language);
  EXPECT_FALSE(o->script);
  EXPECT_FALSE(o->seed);
  EXPECT_TRUE(o->share_popups);
  EXPECT_TRUE(o->ad_loads_succeed);
  EXPECT_TRUE(o->settings.empty());
  EXPECT_EQ(o->title, "lumbora");
}

TEST_F(OptionsTest, EveryFlagLandsInItsField) {
  // Values come either as the next argument or after an equals sign, as in --seed=42, and both
  // forms are mixed in one line here.
  auto o = parse({"--headless",
                  "--exit-after-first-frame",
                  "--help",
                  "--version",
                  "--documents",
                  "/tmp/docs",
                  "--resources",
                  "/tmp",
                  "--platform",
                  "android",
                  "--api-level",
                  "29",
                  "--language",
                  "zh-Hant-TW",
                  "--ca-file",
                  file.string(),
                  "--seed=42",
                  "--script",
                  file.string(),
                  "--share-popups",
                  "no",
                  "--ad-loads",
                  "no",
                  "--feed-base",
                  "https://127.0.0.1:8443"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_TRUE(o->exit_after_first_frame);
  // The same field is false without the flag, so the true above can only come from the flag.
  EXPECT_FALSE(parse({})->exit_after_first_frame);
  EXPECT_TRUE(o->show_help);
  EXPECT_TRUE(o->show_version);
  EXPECT_FALSE(parse({})->show_version);
  EXPECT_EQ(o->documents, "/tmp/docs");
  EXPECT_EQ(o->resources, "/tmp");
  // Given as "android" but stored in the spelling the presets also use.
  EXPECT_EQ(o->device.platform, "Android");
  EXPECT_EQ(o->device.api_level, 29);
  EXPECT_EQ(o->device.preferred_language, "zh-Hant-TW");
  EXPECT_EQ(o->ca_file, file.string());
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->script, file.string());
  EXPECT_FALSE(o->share_popups);
  EXPECT_FALSE(o->ad_loads_succeed);
  // An app setting is stored under its name without the leading dashes.
  EXPECT_EQ(o->settings.at("feed-base"), "https://127.0.0.1:8443");
  // A lone dash is accepted as the script's value and kept as it is, not taken for a flag.
  EXPECT_EQ(parse({"--script", "-"})->script, "-");
}

TEST_F(OptionsTest, DevicePresetThenSingleValuesWhateverTheOrder) {
  auto ipad = parse({"--device", "ipad"});
  ASSERT_TRUE(ipad);
  EXPECT_EQ(ipad->device.pixel_w, 1536);
  EXPECT_EQ(ipad->device.pixel_h, 2048);
  EXPECT_EQ(ipad->device.platform, "iOS");

  // The preset comes last, yet 720x1280 and "Pixel 2" survive it: single values win over a preset
  // wherever they stand. The platform, not given singly, still comes from android-phone.
  auto custom = parse({"--pixels", "720x1280", "--model", "Pixel 2", "--device", "android-phone"});
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->device.pixel_w, 720);
  EXPECT_EQ(custom->device.pixel_h, 1280);
  EXPECT_EQ(custom->device.model, "Pixel 2");
  EXPECT_EQ(custom->device.platform, "Android");
}

TEST_F(OptionsTest, BadCommandLinesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    // Text the error message must contain, either the flag or the value it refused.
    const char* says;
  } cases[] = {
      {{"--no-such-flag"}, "--no-such-flag"},
      {{"--feed-base", "x"}, "--feed-base"},  // not declared by this app (see below)
      {{"stray"}, "stray"},
      {{"--seed"}, "--seed"},
      {{"--seed", "x"}, "x"},
      {{"--seed", "-1"}, "-1"},
      {{"--device", "nokia3310"}, "nokia3310"},
      {{"--pixels", "640"}, "640"},
      {{"--pixels", "0x960"}, "0x960"},
      {{"--platform", "Windows"}, "Windows"},
      {{"--api-level", "0"}, "--api-level"},
      {{"--language", "en AU"}, "en AU"},
      {{"--share-popups", "maybe"}, "maybe"},
      {{"--ad-loads", "1"}, "--ad-loads"},
      {{"--script", "/no/such/script"}, "/no/such/script"},
      {{"--ca-file", "/no/such/ca.pem"}, "/no/such/ca.pem"},
      {{"--resources", "/no/such/folder"}, "/no/such/folder"},
      {{"--headless=yes"}, "--headless"},
      {{"--exit-after-first-frame=yes"}, "--exit-after-first-frame"},
      {{"--version=2"}, "--version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    ::testing::internal::CaptureStderr();
    // The --feed-base case runs with no app settings declared, which makes that flag unknown; the
    // other cases declare it.
    auto o = parse(c.args, c.args.front() == "--feed-base" ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"feed-base"});
    // Ends the capture begun in this round; googletest allows only one at a time, so each round
    // must close its own.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(o);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

}  // namespace
