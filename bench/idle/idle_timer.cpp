// Leaves the app idle on Last Draw in a real window and counts what that costs: the app
// starts as it does from the command line (the flags are the app's own), runs its real loop
// until the loading scene has moved on to Last Draw and the start-up's network requests are
// over, then for the seconds asked, and prints one line:
//
//   idle_s=S frames_presented=N cpu_ms=X cpu_share=Y
//
// cpu_ms is the time every thread of the process spent on a processor over those seconds,
// cpu_share that time as a share of one core.
//
//   lumbora-idle-timer [--idle-seconds S] APP-FLAGS...
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "engine/backend/backend.hpp"
#include "engine/core/log.hpp"
#include "engine/driver/options.hpp"
#include "engine/runtime.hpp"

namespace {

double cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  double idle_s = 5;
  std::vector<char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--idle-seconds") && i + 1 < argc)
      idle_s = std::stod(argv[++i]);
    else
      args.push_back(argv[i]);
  }
  auto options =
      engine::parse_options(static_cast<int>(args.size()), args.data(), app::setting_names());
  if (!options) return 2;
  options->headless = false;
  options->app_name = "Lumbora";
  engine::set_log_echo(false);
  engine::Runtime rt(*options);
  if (rt.backend().headless()) {
    std::fprintf(stderr, "idle-timer: no window could be opened\n");
    return 1;
  }
  app::start(rt);
  rt.run_for(3500);  // the loading scene's 3 s, and the requests it made
  rt.settle(5000);
  if (rt.scenes().current_name() != "scr_home") {
    std::fprintf(stderr, "idle-timer: not on Last Draw but on %s\n",
                 std::string(rt.scenes().current_name()).c_str());
    return 1;
  }
  rt.run_for(500);  // what the last answers changed is drawn
  const uint64_t frames = rt.frames_presented();
  const double cpu = cpu_ms();
  const auto start = std::chrono::steady_clock::now();
  rt.run_for(idle_s * 1000);
  const double wall_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double spent = cpu_ms() - cpu;
  std::printf("idle_s=%.2f frames_presented=%llu cpu_ms=%.1f cpu_share=%.4f\n", wall_s,
              static_cast<unsigned long long>(rt.frames_presented() - frames), spent,
              spent / (wall_s * 1000));
  return 0;
}
