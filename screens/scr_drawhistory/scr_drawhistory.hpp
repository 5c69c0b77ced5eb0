#pragma once
#include <vector>

#include "data/catalogue.hpp"
#include "data/records.hpp"
#include "engine/core/geometry.hpp"
#include "engine/scene/scene.hpp"
#include "screens/kit/draw_row.hpp"

namespace engine {
class TableRow;
class TableView;
class TextNode;
}  // namespace engine

namespace screens::kit {
class GameSelector;
}

namespace screens::history {

// The Result tab: the past draws of one game at a time, newest first, under the selector of
// the seven games and the selected game's schedule line. Each game has its own list, all at
// the same place and only the selected one shown, so each keeps its scroll position while
// another is shown. A row is built when it comes into view, from the store as it is then; the
// row count is the store's when the screen was built, and a row past the end of a store
// replaced since by a shorter one stays empty. Built anew on every visit, on Powerball.
//
// The Analysis tab is this screen with columns added to every row (ResultAnalysisScene).
class DrawHistoryScene : public engine::Scene {
 public:
  void create(const engine::SceneParams& params) override;

  int selected() const;
  // Shows the game's list and schedule line, the highlight behind its logo (what a release
  // on the logo does).
  void select(const data::GameEntry& game);

 protected:
  // How the rows of a game's list are laid out, in a row `width` wide: the balls as large as
  // fit under the labels between the row's margins, up to the size of the Last Draw's.
  static kit::DrawRowLayout fitted_layout(const data::GameEntry& game, float width);
  // The balls `ball` units large with numbers of `font` points, `gap` apart across (and the
  // kit's gap down), their block in the middle of the room under the labels.
  static kit::DrawRowLayout sized_layout(const data::GameEntry& game, float width, float ball,
                                         float font, float gap);
  // The layout of a game's rows; the balls use the whole width here, and lines of a block
  // (Keno) are spread across it.
  virtual kit::DrawRowLayout row_layout(const data::GameEntry& game, float width) const;
  // Adds to a row once its draw is built; nothing here.
  virtual void add_to_row(engine::Group& row, const data::GameEntry& game,
                          const data::DrawRecord& record, const kit::DrawRowLayout& layout) const;

 private:
  void show_list(const data::GameEntry& game);
  void build_row(engine::TableRow& row, const data::GameEntry& game,
                 const kit::DrawRowLayout& layout) const;

  struct List {
    int draw_type;
    engine::TableView* view;
    engine::Node* empty = nullptr;  // what an empty list says over it
  };
  std::vector<List> lists_;
  kit::GameSelector* selector_ = nullptr;
  engine::TextNode* lottery_text_ = nullptr;
  engine::Rect banner_;  // where lottery_text is centred
};

}  // namespace screens::history
