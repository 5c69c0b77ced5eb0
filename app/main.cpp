#include "app/build_settings.hpp"
#include "app/startup.hpp"
#include "engine/runtime.hpp"

int main(int argc, char** argv) {
  return engine::run_app(argc, argv, app::build::kAppName, app::setting_names(), app::start);
}
