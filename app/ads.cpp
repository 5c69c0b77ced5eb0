/*
 * Drives advertising from two sides: the service's own reports start the first loads and put the
 * banner up, while tab presses show the interstitial or request another.
 */
#include "app/ads.hpp"

#include "engine/core/random.hpp"
#include "engine/device/services.hpp"

namespace app {

void on_ad_event(const engine::AdEvent& event, engine::Ads& ads, const std::string& banner_unit,
                 const std::string& interstitial_unit) {
  if (event.phase == "init") {
    ads.load("banner", banner_unit);
    ads.load("interstitial", interstitial_unit);
  } else if (event.phase == "loaded" && event.type == "banner") {
    ads.show("banner", "top");
  }
}

int run_ad_policy(engine::Random& random, std::string_view platform, engine::Ads& ads,
                  const std::string& interstitial_unit) {
  int draw = random.between(1, 3);
  // The draw comes before the platform test, so each press takes one number from the generator on
  // every platform.
  if (draw != 1 || platform != "Android") return draw;
  if (ads.is_loaded("interstitial"))
    ads.show("interstitial");
  else
    ads.load("interstitial", interstitial_unit);
  return draw;
}

}  // namespace app
