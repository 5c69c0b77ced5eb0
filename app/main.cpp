#include "app/startup.hpp"
#include "engine/runtime.hpp"

int main(int argc, char** argv) {
  int code = engine::run_app(argc, argv, app::setting_names(), app::start);
  app::shut_down();
  return code;
}
