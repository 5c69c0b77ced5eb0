#pragma once
#include "screens/scr_drawhistory/scr_drawhistory.hpp"

namespace screens::history {

// The Analysis tab: the Result tab's lists with every row's total and its even/odd mark added
// at the right ("Total" over the total, "Even Number" over the mark), clear of the balls;
// Keno's single column stands right of its block of balls. Every game's balls are one size,
// a little smaller than the Result tab's: a long line closes its gaps, and the headings take
// a smaller type where even that leaves too little room for them. A row whose numbers cannot
// be totalled (one missing or not a number) shows neither.
class ResultAnalysisScene : public DrawHistoryScene {
 public:
  void create(const engine::SceneParams& params) override;

 protected:
  kit::DrawRowLayout row_layout(const data::GameEntry& game, float width) const override;
  void add_to_row(engine::Group& row, const data::GameEntry& game, const data::DrawRecord& record,
                  const kit::DrawRowLayout& layout) const override;

 private:
  // The columns' sizes in the current language, measured once per visit.
  struct Columns {
    float heading_size = 0;         // of "Total" and "Even Number"
    float total_w = 0, even_w = 0;  // the total's and the mark's columns
    float heading_h = 0;            // "Total", "Even Number"
    float value_h = 0;              // a total or a mark
    float block_w = 0;              // the single column beside a block of balls
    float block_total_h = 0;        // its total, in larger type
  };
  // The columns measured with headings of `heading_size` points.
  static Columns measure(float heading_size);
  // The room a line of balls leaves for the columns at the right.
  float reserved(const data::GameEntry& game) const;
  void add_line_columns(engine::Group& row, const data::GameEntry& game,
                        const data::DrawRecord& record, const kit::DrawRowLayout& layout) const;
  void add_block_column(engine::Group& row, const data::GameEntry& game,
                        const data::DrawRecord& record, const kit::DrawRowLayout& layout) const;
  Columns columns_;
};

}  // namespace screens::history
