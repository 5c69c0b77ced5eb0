#include "engine/runtime.hpp"

int main(int argc, char** argv) {
  return engine::run_app(argc, argv, {}, [](engine::Runtime&) {});
}
