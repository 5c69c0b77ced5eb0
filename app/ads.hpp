#pragma once
#include <string>
#include <string_view>

namespace engine {
class Ads;
class Random;
struct AdEvent;
}  // namespace engine

namespace app {

// What the advertising listener does with a report of the service: when it has initialised,
// load a banner and an interstitial; when a banner has loaded, show it at the top. A loaded
// interstitial waits for a tab press (run_ad_policy). Other reports are ignored.
void on_ad_event(const engine::AdEvent& event, engine::Ads& ads, const std::string& banner_unit,
                 const std::string& interstitial_unit);

// The advertisement policy of every tab press: a draw of 1 to 3 on every platform; only a 1 on
// Android goes on, to show a loaded interstitial or else to ask for one. Returns the draw.
int run_ad_policy(engine::Random& random, std::string_view platform, engine::Ads& ads,
                  const std::string& interstitial_unit);

}  // namespace app
