#include "engine/driver/run_app.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/backend/backend.hpp"
#include "engine/driver/options.hpp"
#include "engine/driver/script.hpp"
#include "engine/files/files.hpp"
#include "engine/net/curl_library.hpp"
#include "engine/runtime.hpp"

namespace engine {

int run_app(int argc, char** argv, const AppIdentity& app,
            const std::vector<std::string>& app_settings,
            const std::function<void(Runtime&)>& start) {
  // No other thread runs yet: the only time the environment may be changed.
  prepare_curl_library();
  auto options = parse_options(argc, argv, app_settings);
  if (!options) return 2;
  options->app_name = app.name;
  if (options->show_help) {
    std::printf("Usage: %s [options]\n%s", options->title.c_str(),
                usage_text(app_settings).c_str());
    return 0;
  }
  if (options->show_version) {
    std::fputs(version_text(app).c_str(), stdout);
    return 0;
  }
  // Without its resource folder the app has no images and nothing to seed from (an install
  // that stopped halfway, say): it says so rather than start blank. (A folder given by
  // --resources is checked with the flags.)
  if (std::error_code ec; !std::filesystem::is_directory(options->resources, ec)) {
    std::fprintf(stderr,
                 "%s: cannot find the app's resources (images and seed data): none beside the "
                 "program (%s), nor where an install puts them; --resources DIR names their "
                 "folder\n",
                 options->title.c_str(), options->resources.c_str());
    return 1;
  }
  if (!ensure_private_dir(options->documents)) {
    std::fprintf(stderr, "%s: cannot create the documents folder %s\n", options->title.c_str(),
                 options->documents.c_str());
    return 1;
  }
  std::ifstream script_file;
  std::istream* script = nullptr;
  if (options->script) {
    if (*options->script == "-") {
      script = &std::cin;
    } else {
      script_file.open(*options->script);
      if (!script_file) {
        std::fprintf(stderr, "%s: cannot read the script %s\n", options->title.c_str(),
                     options->script->c_str());
        return 2;
      }
      script = &script_file;
    }
  }

  try {
    Runtime runtime(*options);
    if (!options->headless && runtime.backend().headless()) {
      std::fprintf(stderr,
                   "%s: no window could be opened (is a display available?); "
                   "--headless runs without one\n",
                   options->title.c_str());
      return 1;
    }
    if (start) start(runtime);
    if (options->exit_after_first_frame && runtime.backend().headless() && !script) {
      // As a window does, the first frame is drawn as soon as start-up is done.
      runtime.update_layout();
      runtime.present();
      return 0;
    }
    runtime.run_turn();
    if (script) {
      ScriptOutcome outcome =
          run_script(runtime, *script, *options->script == "-" ? "stdin" : *options->script);
      if (!outcome.ok) return 1;
      if (outcome.quit) return 0;
    }
    if (options->exit_after_first_frame && runtime.backend().headless()) {
      runtime.update_layout();
      runtime.present();
      return 0;
    }
    runtime.run_until_quit();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: stopped by an unexpected error: %s\n", options->title.c_str(),
                 e.what());
    return 1;
  }
}

}  // namespace engine
