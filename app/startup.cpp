#include "app/startup.hpp"

#include <cmath>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ads.hpp"
#include "app/app_font.hpp"
#include "app/build_settings.hpp"
#include "app/display_profile.hpp"
#include "app/exit_dialog.hpp"
#include "app/language.hpp"
#include "app/myapp.hpp"
#include "app/screens.hpp"
#include "app/translations.hpp"
#include "app/utility.hpp"
#include "data/cache_loader.hpp"
#include "data/catalogue.hpp"
#include "data/database.hpp"
#include "data/feed_client.hpp"
#include "engine/core/log.hpp"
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

void open_database(engine::Runtime& rt, MyApp& app) {
  setup_FILE("db.sqlite");
  data::OpenedFavourites favourites = data::open_favourites(rt.folders());
  app.db = std::move(favourites.db);
  if (!app.db) engine::log("db.sqlite: cannot open the favourites database");
  // The player's saved sets are out of sight: say so once, now that the file is kept aside;
  // or, with none to be had at all, that saving will not keep them.
  if (favourites.kept_as)
    app.ShowAlert(tr("Favourites Damaged"));
  else if (!app.db)
    app.ShowAlert(tr("Favourites Unavailable"));
}

// A run that died while replacing a file leaves its temporary copy beside it.
void remove_stale_temporaries(const std::filesystem::path& documents) {
  std::vector<std::string_view> names = {"db.sqlite"};
  for (data::FeedKind kind : data::kFeedKinds) {
    for (const data::FeedOf& f : data::feeds(kind)) names.push_back(f.feed().cache);
  }
  for (const std::string& removed : engine::remove_stale_temporaries(documents, names))
    engine::log("removed a temporary file left by an earlier run: " + removed);
}

void use_font(engine::Runtime& rt) {
  const AppFont font = app_font(rt.folders().resources, lang);
  if (!engine::render::use_app_face(font.file, font.forms))
    engine::log("font: the faces were chosen before the language; the app's face is not used");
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
  // No text has been measured yet: the run's face is the one shipped for this language.
  use_font(rt);

  rt.ads().init(
      app.appID,
      [&rt](const engine::AdEvent& ev) {
        on_ad_event(ev, rt.ads(), myapp().bannerUnitID, myapp().interstitialUnitID);
      },
      /*test_mode=*/false);

  // Another instance may be writing in the same documents folder: only a run that has it to
  // itself clears what an earlier one left behind.
  app.documents_claim =
      std::make_unique<engine::FolderClaim>(engine::FolderClaim::take(rt.folders().documents));
  if (app.documents_claim->alone())
    remove_stale_temporaries(rt.folders().documents);
  else if (app.documents_claim->failure().empty())
    engine::log("another run uses the documents folder: temporary files are left alone");
  else
    engine::log("documents folder: " + app.documents_claim->failure() +
                "; temporary files are left alone");
  // The loading scene's first frame needs neither the favourites nor the caches: they are
  // opened once it is out, before anything (a tab, the move to Last Draw, an answer) reads them.
  rt.after_first_frame([&rt] {
    open_database(rt, myapp());
    data::load_caches(rt.folders(), myapp());
  });

  app.feed =
      std::make_unique<data::FeedClient>(rt.http(), app, rt.folders().documents, app.feedBase);
  rt.dump_extra = dump_state;

  register_scenes(rt.scenes());
  rt.scenes().go_to("scene_play");
}

}  // namespace app
