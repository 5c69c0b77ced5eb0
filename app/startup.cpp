#include "app/startup.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ads.hpp"
#include "app/build_settings.hpp"
#include "app/display_profile.hpp"
#include "app/exit_dialog.hpp"
#include "app/language.hpp"
#include "app/myapp.hpp"
#include "app/screens.hpp"
#include "app/tab_bar.hpp"
#include "app/translations.hpp"
#include "app/utility.hpp"
#include "data/cache.hpp"
#include "data/catalogue.hpp"
#include "data/database.hpp"
#include "data/feed_client.hpp"
#include "engine/core/log.hpp"
#include "engine/core/threads.hpp"
#include "engine/device/device.hpp"
#include "engine/render/font.hpp"
#include "engine/runtime.hpp"

namespace app {
namespace {

struct Setting {
  const char* flag;
  const char* built_in;
  std::string MyApp::*field;
};

const Setting kSettings[] = {
    {"feed-base", build::kFeedBase, &MyApp::feedBase},
    {"ad-app-id", build::kAdAppId, &MyApp::appID},
    {"banner-unit-id", build::kBannerUnitId, &MyApp::bannerUnitID},
    {"interstitial-unit-id", build::kInterstitialUnitId, &MyApp::interstitialUnitID},
    {"app-store-url", build::kAppStoreUrl, &MyApp::appStoreUrl},
    {"play-store-url", build::kPlayStoreUrl, &MyApp::playStoreUrl},
};

// The feeds of a kind in the order their caches are seeded and read: the results by file name,
// the others by code.
std::vector<data::FeedOf> in_load_order(data::FeedKind kind) {
  std::vector<data::FeedOf> order = data::feeds(kind);
  if (kind == data::FeedKind::results) {
    std::stable_sort(order.begin(), order.end(), [](const data::FeedOf& a, const data::FeedOf& b) {
      return a.feed().cache < b.feed().cache;
    });
  }
  return order;
}

template <class List, class Load>
void load_into(const engine::Folders& folders, std::string_view cache, List& store, Load load) {
  if (auto list = load(folders, cache))
    store = std::move(*list);
  else
    engine::log(std::string(cache) + ": no readable copy, the store stays empty");
}

// The results caches hold every draw: megabytes each with years of them. When there is that
// much to read, three helper threads read and decode them beside this one, each thread taking
// the next file, largest first, so that the longest starts at once (one file at a time each,
// so that memory stays near four files' worth; a helper's decoder is freed as it ends). What
// becomes of a file that did not decode is then settled here, in the caches' order, as one
// thread would have.
constexpr uintmax_t kShareFromBytes = 1 << 20;
constexpr size_t kResultsHelpers = 3;

void load_results_caches(const engine::Folders& folders, MyApp& app,
                         const std::vector<data::FeedOf>& order) {
  const size_t count = order.size();
  std::vector<uintmax_t> sizes(count);
  uintmax_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    std::error_code error;
    const uintmax_t size =
        std::filesystem::file_size(folders.documents / order[i].feed().cache, error);
    sizes[i] = error ? 0 : size;
    total += sizes[i];
  }
  std::vector<size_t> largest_first(count);
  std::iota(largest_first.begin(), largest_first.end(), size_t{0});
  std::stable_sort(largest_first.begin(), largest_first.end(),
                   [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });

  std::vector<data::CacheRead<data::DrawList>> reads(count);
  std::atomic<size_t> next{0};
  std::mutex failure_mutex;
  std::exception_ptr failure;  // the first thing thrown on any thread, thrown here afterwards
  auto read_next = [&] {
    try {
      for (size_t n; (n = next++) < count;) {
        const size_t i = largest_first[n];
        reads[i] = data::read_draw_cache(folders, order[i].feed().cache);
      }
    } catch (...) {
      std::lock_guard lock(failure_mutex);
      if (!failure) failure = std::current_exception();
    }
  };
  const size_t helpers = total < kShareFromBytes ? 0 : kResultsHelpers;
  std::vector<std::thread> threads;
  for (size_t h = 0; h < helpers; ++h) {
    try {
      threads.push_back(engine::start_beside(read_next));
    } catch (const std::system_error&) {
      break;  // without another thread to be had, those started read the rest
    }
  }
  read_next();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
  for (size_t i = 0; i < count; ++i) {
    load_into(folders, order[i].feed().cache, app.results(*order[i].game),
              [&](const engine::Folders& f, std::string_view name) {
                return data::settle_draw_cache(f, name, std::move(reads[i]));
              });
  }
}

void load_caches(engine::Runtime& rt, MyApp& app) {
  const engine::Folders& folders = rt.folders();
  std::vector<data::FeedOf> results = in_load_order(data::FeedKind::results);
  for (const data::FeedOf& f : results) setup_FILE(f.feed().cache);
  std::erase_if(results, [](const data::FeedOf& f) { return !f.feed().loaded; });
  load_results_caches(folders, app, results);
  const std::vector<data::FeedOf> prizes = in_load_order(data::FeedKind::prizes);
  for (const data::FeedOf& f : prizes) setup_FILE(f.feed().cache);
  for (const data::FeedOf& f : prizes) {
    if (f.feed().loaded)
      load_into(folders, f.feed().cache, app.prizes(*f.game), data::load_prize_cache);
  }
  const std::vector<data::FeedOf> hot = in_load_order(data::FeedKind::hot);
  for (const data::FeedOf& f : hot) setup_FILE(f.feed().cache);
  for (const data::FeedOf& f : hot) {
    if (f.feed().loaded) load_into(folders, f.feed().cache, app.hot(*f.game), data::load_hot_cache);
  }
  // The decoder's buffers, sized for the largest cache, go now rather than stay for the whole
  // run; a later decode on this thread takes what it needs anew.
  data::release_decoder_memory();
}

void open_database(engine::Runtime& rt, MyApp& app) {
  setup_FILE("db.sqlite");
  data::OpenedFavourites favourites = data::open_favourites(rt.folders());
  app.db = std::move(favourites.db);
  if (!app.db) engine::log("db.sqlite: cannot open the favourites database");
  // The player's saved sets are out of sight: say so once, now that the file is kept aside.
  if (favourites.kept_as) app.ShowAlert(tr("Favourites Damaged"));
}

// A run that died while replacing a file leaves its temporary copy beside it.
void remove_stale_temporaries(const std::filesystem::path& documents) {
  std::vector<std::string_view> names = {"db.sqlite"};
  for (auto kind : {data::FeedKind::results, data::FeedKind::prizes, data::FeedKind::hot}) {
    for (const data::FeedOf& f : data::feeds(kind)) names.push_back(f.feed().cache);
  }
  for (const std::string& removed : engine::remove_stale_temporaries(documents, names))
    engine::log("removed a temporary file left by an earlier run: " + removed);
}

void dump_state(nlohmann::json& out) {
  const MyApp& app = myapp();
  out["lang"] = lang;
  auto& display = out["display"];
  display["W"] = app.W;
  display["H"] = app.H;
  display["ox"] = app.ox;
  display["oy"] = app.oy;
  display["isTablet"] = isTablet;
  display["GUIScale"] = std::round(GUIScale * 1000) / 1000.0;  // 0.7, not 0.699999988
}

}  // namespace

std::vector<std::string> setting_names() {
  std::vector<std::string> names;
  for (const Setting& s : kSettings) names.emplace_back(s.flag);
  return names;
}

void start(engine::Runtime& rt) {
  reset_state();
  // What holds on to the runtime's services goes before they do.
  rt.at_end([] { myapp().close(); });
  MyApp& app = myapp();
  const engine::DeviceInfo& device = rt.device();

  rt.system_ui().hide_status_bar();
  rt.scenes().set_recycle_on_change(true);
  // The particle emitter and the dialog kit are part of the engine: nothing to load.

  DisplayProfile profile = display_profile(device.model, device.pixel_w, device.pixel_h);
  rt.display().set_content_size(profile.W, profile.H);
  app.W = rt.display().W();
  app.H = rt.display().H();
  app.ox = rt.display().ox();
  app.oy = rt.display().oy();

  if (device.platform == "Android" && device.api_level < 19)
    rt.system_ui().set_system_bars("lowProfile");
  else
    rt.system_ui().set_system_bars("immersiveSticky");

  isTablet = is_tablet(screen_pixels(app.W, app.H, app.ox, app.oy, rt.display().content_scale()));
  GUIScale = gui_scale(isTablet);

  app.fontBold = "Droid Sans Bold";
  for (const Setting& s : kSettings) {
    auto it = rt.options().settings.find(s.flag);
    app.*s.field = it != rt.options().settings.end() ? it->second : s.built_in;
  }

  rt.system_ui().set_audio_mix("ambient");
  install_back_key(rt);

  apply_language(app.loc_lang, engine::preferred_language(device));
  // No text has been measured yet: the one face the run opens is chosen for this language.
  using engine::render::HanForms;
  if (!engine::render::use_han_forms(lang == "zh-Hans" ? HanForms::Simplified
                                                       : HanForms::Traditional))
    engine::log("font: the face was chosen before the language; Chinese keeps its forms");

  rt.ads().init(
      app.appID,
      [&rt](const engine::AdEvent& ev) {
        on_ad_event(ev, rt.ads(), myapp().bannerUnitID, myapp().interstitialUnitID);
      },
      /*test_mode=*/false);

  remove_stale_temporaries(rt.folders().documents);
  // The loading scene's first frame needs neither the favourites nor the caches: they are
  // opened once it is out, before anything (a tab, the move to Last Draw, an answer) reads them.
  rt.after_first_frame([&rt] {
    open_database(rt, myapp());
    load_caches(rt, myapp());
  });

  app.feed =
      std::make_unique<data::FeedClient>(rt.http(), app, rt.folders().documents, app.feedBase);
  rt.dump_extra = dump_state;

  // The loading scene's first frame shows the tab bar: its icons are read here, while the
  // font is still being found, rather than once the frame's texts are ready.
  for (const TabEntry& tab : kTabs) rt.preload_image(tab.image);
  register_scenes(rt.scenes());
  rt.scenes().go_to("scene_play");
}

}  // namespace app
