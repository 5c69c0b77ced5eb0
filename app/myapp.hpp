#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/language.hpp"
#include "app/number_ball.hpp"
#include "data/stores.hpp"
#include "engine/core/lifetime.hpp"

namespace data {
class Database;
class FeedClient;
}  // namespace data
namespace engine {
class FolderClaim;
}  // namespace engine

namespace app {

// The one shared state of the app, created empty when first asked for and emptied by
// reset_state() at the start of each run. It holds the stores (by their own names:
// myapp().results("powerball_data_info"), ...).
struct MyApp : data::Stores {
  // Content metrics of the display profile and the letterbox margins, content units.
  float W = 0, H = 0, ox = 0, oy = 0;
  std::string fontBold;  // "Droid Sans Bold"

  // The open favourites database (null until start-up opens it, or after it is closed).
  std::unique_ptr<data::Database> db;
  // The results server's client (set up at start-up).
  std::unique_ptr<data::FeedClient> feed;
  // This run's share of the documents folder, which another instance may be using too.
  std::unique_ptr<engine::FolderClaim> documents_claim;

  // The results server's base address (scheme and host).
  std::string feedBase;
  // Advertising settings.
  std::string appID, bannerUnitID, interstitialUnitID;
  // Store links (share).
  std::string appStoreUrl, playStoreUrl;
  // The device's preferred UI language as reported ("" when it reports none).
  std::string loc_lang;

  // The selection grids: the checking screen's number pad and digit rows, and the same shapes
  // rebuilt from a saved favourite for its check list.
  SelectionGrid lotto_no, super66_row1, super66_row2, super66_row3, super66_row4, super66_row5,
      super66_row6;
  SelectionGrid lotto_no_fav, super66_fav_row1, super66_fav_row2, super66_fav_row3,
      super66_fav_row4, super66_fav_row5, super66_fav_row6;

  // The confirm dialog: title "Lumbora", the text, one button "Okay". Returns at once; the
  // button only closes it unless `on_close` is given, which then runs after the close while
  // its owner lasts (by default the scene in charge, see engine::resolve_owner).
  void ShowAlert(const std::string& text, std::function<void()> on_close = {},
                 engine::Guard owner = {});

  // Closes the feed client, then the database, then gives up the documents folder.
  void close();

  MyApp();
  ~MyApp();
  MyApp& operator=(MyApp&&) noexcept;
};

// The state of the current run; it stays at one address for the whole process.
MyApp& myapp();

// Globals beside myapp.
inline bool isTablet = false;
inline float GUIScale = 1;

// Starts the app's state afresh, as a run begins: closes the feed client, then the database,
// empties myapp() (stores, grids, settings, metrics) and puts lang, isTablet and GUIScale back
// to their first values. Start-up begins with it; tests use it between runs.
void reset_state();

}  // namespace app
