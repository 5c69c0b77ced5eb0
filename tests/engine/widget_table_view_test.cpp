#include <gtest/gtest.h>

#include <string>

#include "engine/display/node.hpp"
#include "engine/widgets/table_view.hpp"
#include "tests/engine/widget_helpers.hpp"

using namespace engine;
using widget_test::send;

namespace {

constexpr float kW = 320, kH = 370, kRowH = 60;

// A table whose rows record which index they were built for (in the row's id) and count
// how often the render callback ran.
struct Fixture {
  Group stage;
  TableView* table = nullptr;
  int renders = 0;

  explicit Fixture(size_t rows, float row_h = kRowH) {
    table = &stage.add<TableView>(kW, kH, [this](size_t index, Group& row) {
      ++renders;
      row.id = std::to_string(index);
      row.add<RectNode>(kW, 10);
    });
    for (size_t i = 0; i < rows; ++i) table->insert_row(row_h);
    table->update();
  }
  ~Fixture() { flush_removed_nodes(); }

  // The id (the index it was built for) of the row group drawn at a table-relative y.
  std::string shown_at(float y) const {
    for (auto& [index, row] : table->live_rows()) {
      if (row->y <= y && y < row->y + kRowH) return row->id;
    }
    return "";
  }
};

// Every live row must be in index order, contiguous, cover the view, and reach at most
// the margin beyond it.
void expect_rows_cover_view(const TableView& table) {
  auto rows = table.live_rows();
  ASSERT_FALSE(rows.empty());
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].first, rows[i - 1].first + 1);
  const float top = table.scroll_y(), bottom = top + kH;
  EXPECT_LE(table.row_top(rows.front().first), top);
  EXPECT_GE(table.row_top(rows.back().first + 1),
            std::min(bottom, table.row_top(table.row_count())));
  const float margin = TableView::kMarginRows * kRowH;
  EXPECT_GE(table.row_top(rows.front().first + 1), top - margin);
  EXPECT_LE(table.row_top(rows.back().first), bottom + margin);
  for (auto& [index, row] : rows) EXPECT_FLOAT_EQ(row->y, table.row_top(index) - top);
}

}  // namespace

TEST(TableView, TenThousandRowsBuildOnlyWhatIsInViewPlusAMargin) {
  Fixture f(10000);
  // 370 / 60 shows parts of 7 rows; one margin row below (none above the first row).
  const size_t in_view = 7;
  EXPECT_EQ(f.table->live_rows().size(), in_view + TableView::kMarginRows);
  EXPECT_EQ(f.renders, static_cast<int>(in_view + TableView::kMarginRows));
  expect_rows_cover_view(*f.table);

  // Far down the list: only the rows around the new place exist, and the tree holds only them.
  f.table->scroll_to(5000 * kRowH + 30);
  f.table->update();
  expect_rows_cover_view(*f.table);
  auto rows = f.table->live_rows();
  EXPECT_LE(rows.size(), in_view + 1 + 2 * TableView::kMarginRows);
  EXPECT_EQ(rows.front().first, 5000 - TableView::kMarginRows);
  EXPECT_EQ(f.shown_at(0), "5000");
  size_t groups_in_tree = 0;
  for (const auto& child : f.table->children()) {
    if (auto* content = dynamic_cast<Group*>(child.get())) groups_in_tree += content->size();
  }
  EXPECT_EQ(groups_in_tree, rows.size());

  // A small scroll builds only the row that came in; an update with nothing new builds none.
  int before = f.renders;
  f.table->scroll_to(f.table->scroll_y() + kRowH);
  f.table->update();
  EXPECT_EQ(f.renders, before + 1);
  f.table->update();
  EXPECT_EQ(f.renders, before + 1);
  expect_rows_cover_view(*f.table);

  // The end of the list: the last row's bottom meets the view's bottom.
  f.table->scroll_to(1e9f);
  f.table->update();
  EXPECT_FLOAT_EQ(f.table->scroll_y(), 10000 * kRowH - kH);
  EXPECT_EQ(f.table->live_rows().back().first, 9999u);
  expect_rows_cover_view(*f.table);
}

TEST(TableView, KeepsItsScrollPositionAndRowsWhileHidden) {
  Fixture f(200);
  f.table->scroll_to(1234);
  f.table->update();
  auto shown = f.table->live_rows();
  int renders = f.renders;

  f.table->visible = false;
  // Layout and frame walks reaching a hidden table build nothing and move nothing.
  f.table->update();
  f.table->advance(16.7);
  EXPECT_EQ(f.renders, renders);

  f.table->visible = true;
  f.table->update();
  EXPECT_FLOAT_EQ(f.table->scroll_y(), 1234);
  EXPECT_EQ(f.table->live_rows(), shown);
  EXPECT_EQ(f.renders, renders);
}

TEST(TableView, HidingStopsAFlingWhereItIs) {
  Fixture f(200);
  Point p{100, 300};
  send(*f.table, TouchPhase::Began, p, p);
  for (int i = 0; i < 5; ++i) {
    p.y -= 20;
    send(*f.table, TouchPhase::Moved, p, {100, 300});
    f.table->advance(16.7);
  }
  send(*f.table, TouchPhase::Ended, p, {100, 300});
  f.table->advance(16.7);
  float at_hide = f.table->scroll_y();
  ASSERT_GT(at_hide, 100);
  f.table->visible = false;
  for (int i = 0; i < 60; ++i) f.table->advance(16.7);
  f.table->visible = true;
  for (int i = 0; i < 60; ++i) f.table->advance(16.7);
  EXPECT_FLOAT_EQ(f.table->scroll_y(), at_hide);
}

TEST(TableView, DeletingARowMovesTheRowsBelowUp) {
  for (size_t k : {0u, 3u, 6u}) {  // rows 0 to 7 exist, so row k + 1 is a built one
    SCOPED_TRACE(k);
    Fixture f(20);
    f.table->delete_row(k);
    f.table->update();
    EXPECT_EQ(f.table->row_count(), 19u);
    // The row that was k + 1 now stands where k stood, still showing what it was built with.
    EXPECT_EQ(f.shown_at(f.table->row_top(k)), std::to_string(k + 1));
    // Rows above are untouched.
    if (k > 0) {
      EXPECT_EQ(f.shown_at(f.table->row_top(k - 1)), std::to_string(k - 1));
    }
    expect_rows_cover_view(*f.table);
  }
}

TEST(TableView, RowsComingIntoViewAfterADeleteAreBuiltForTheirNewIndex) {
  Fixture f(20);
  f.table->delete_row(2);
  f.table->scroll_to(10 * kRowH);
  f.table->update();
  auto rows = f.table->live_rows();
  ASSERT_FALSE(rows.empty());
  for (auto& [index, row] : rows) EXPECT_EQ(row->id, std::to_string(index));
}

TEST(TableView, DeletingNearTheEndClampsTheScrollAndBadIndicesDoNothing) {
  Fixture f(10);  // 600 units of rows, 230 of scroll
  f.table->scroll_to(1e9f);
  f.table->update();
  f.table->delete_row(99);
  EXPECT_EQ(f.table->row_count(), 10u);
  f.table->delete_row(9);
  f.table->delete_row(8);
  f.table->update();
  EXPECT_FLOAT_EQ(f.table->scroll_y(), 8 * kRowH - kH);
  expect_rows_cover_view(*f.table);

  f.table->delete_all_rows();
  f.table->update();
  EXPECT_EQ(f.table->row_count(), 0u);
  EXPECT_TRUE(f.table->live_rows().empty());
  EXPECT_FLOAT_EQ(f.table->scroll_y(), 0);
  f.table->insert_row(kRowH);
  f.table->update();
  ASSERT_EQ(f.table->live_rows().size(), 1u);
  EXPECT_EQ(f.table->live_rows()[0].second->id, "0");
}

TEST(TableView, ClipsToItsAreaAndKeepsTheMask) {
  Fixture f(100);
  f.table->set_mask("assets/mask-320x370.png");
  EXPECT_EQ(f.table->mask(), "assets/mask-320x370.png");
  ASSERT_TRUE(f.table->clip.has_value());
  EXPECT_FLOAT_EQ(f.table->clip->w, kW);
  EXPECT_FLOAT_EQ(f.table->clip->h, kH);
  // The table's own area is what a finger hits, whatever rows exist.
  f.table->x = 10;
  f.table->y = 40;
  Rect b = f.table->stage_bounds();
  EXPECT_FLOAT_EQ(b.y, 40);
  EXPECT_FLOAT_EQ(b.h, kH);
}
