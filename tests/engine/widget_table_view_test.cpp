#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display/node.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/table_view.hpp"
#include "tests/engine/widget_helpers.hpp"

using namespace engine;
using widget_test::send;

namespace {

constexpr float kW = 320, kH = 370, kRowH = 60;

// A table over a model of records "r0", "r1", ...: each row shows its record in its id, and
// the build callback counts how often it ran.
struct Fixture {
  Group stage;
  std::vector<std::string> records;
  TableView* table = nullptr;
  int renders = 0;

  // `uniform`: the source says every row has the same height, so the table keeps no heights.
  explicit Fixture(size_t rows, bool uniform = false, float row_h = kRowH) {
    for (size_t i = 0; i < rows; ++i) records.push_back("r" + std::to_string(i));
    table = &stage.add<TableView>(
        kW, kH,
        TableSource{[this] { return records.size(); }, [row_h](size_t) { return row_h; },
                    [this](TableRow& row) {
                      ++renders;
                      row.id = records.at(row.index());
                      row.add<RectNode>(kW, 10);
                    },
                    uniform ? row_h : 0.f});
    table->update();
  }
  ~Fixture() { flush_removed_nodes(); }

  // The record shown by the row drawn at a table-relative y.
  std::string shown_at(float y) const {
    for (TableRow* row : table->live_rows()) {
      if (row->y <= y && y < row->y + kRowH) return row->id;
    }
    return "";
  }
  void remove(size_t index) {
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
    table->rows_removed(index);
  }
};

// Every live row must be in index order, contiguous, cover the view, and reach at most
// the margin beyond it.
void expect_rows_cover_view(const TableView& table) {
  const auto& rows = table.live_rows();
  ASSERT_FALSE(rows.empty());
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i]->index(), rows[i - 1]->index() + 1);
  const float top = table.scroll_y(), bottom = top + kH;
  EXPECT_LE(table.row_top(rows.front()->index()), top);
  EXPECT_GE(table.row_top(rows.back()->index() + 1),
            std::min(bottom, table.row_top(table.row_count())));
  const float margin = TableView::kMarginRows * kRowH;
  EXPECT_GE(table.row_top(rows.front()->index() + 1), top - margin);
  EXPECT_LE(table.row_top(rows.back()->index()), bottom + margin);
  for (TableRow* row : rows) EXPECT_FLOAT_EQ(row->y, table.row_top(row->index()) - top);
}

}  // namespace

TEST(TableView, TenThousandRowsBuildOnlyWhatIsInViewPlusAMargin) {
  for (bool uniform : {false, true}) {
    SCOPED_TRACE(uniform ? "uniform heights" : "heights per row");
    Fixture f(10000, uniform);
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
    EXPECT_EQ(rows.front()->index(), 5000 - TableView::kMarginRows);
    EXPECT_EQ(f.shown_at(0), "r5000");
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
    EXPECT_EQ(f.table->live_rows().back()->index(), 9999u);
    expect_rows_cover_view(*f.table);
  }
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

// Each row holds a delete button that asks its row for its index when it is released, as a
// favourites list does. After a delete above it, a row's button must still act on its own record.
TEST(TableView, DeletingARowMovesTheRowsBelowUpStillBoundToTheirRecords) {
  for (size_t k : {0u, 3u, 5u}) {  // rows 0 to 7 exist; row k's button is in view
    SCOPED_TRACE(k);
    widget_test::RuntimeFixture rf;
    std::vector<std::string> records;
    for (char c = 'A'; c <= 'T'; ++c) records.emplace_back(1, c);
    TableView* table = nullptr;
    table = &rf.runtime.scene_layer().add<TableView>(
        kW, kH,
        TableSource{[&] { return records.size(); }, [](size_t) { return kRowH; },
                    [&](TableRow& row) {
                      row.id = records.at(row.index());
                      auto& del = row.add<ImageButton>("del.png", "del.png", 40, 40);
                      del.name = "delete";
                      del.x = 280;
                      del.y = kRowH / 2;
                      del.on_release = [&](ImageButton& b) {
                        const size_t i = TableRow::of(b)->index();
                        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
                        table->rows_removed(i);
                      };
                    }});
    rf.runtime.update_layout();
    auto tap_delete_at = [&](size_t index) {
      const Point p{280, table->row_top(index) - table->scroll_y() + kRowH / 2};
      rf.runtime.input().touch(TouchPhase::Began, p);
      rf.runtime.input().touch(TouchPhase::Ended, p);
      rf.runtime.update_layout();
    };
    const std::string deleted = records[k], next = records[k + 1], after = records[k + 2];
    tap_delete_at(k);
    ASSERT_EQ(table->row_count(), 19u);
    EXPECT_EQ(std::find(records.begin(), records.end(), deleted), records.end());
    // The row that showed the next record now stands in the deleted one's place, with its index.
    TableRow* moved = table->live_row(k);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->id, next);
    EXPECT_FLOAT_EQ(moved->y, table->row_top(k) - table->scroll_y());
    for (TableRow* row : table->live_rows()) EXPECT_EQ(row->id, records[row->index()]);

    // Its button deletes its own record, not the one below it.
    tap_delete_at(k);
    EXPECT_EQ(std::find(records.begin(), records.end(), next), records.end());
    EXPECT_NE(std::find(records.begin(), records.end(), after), records.end());
    EXPECT_EQ(table->live_row(k)->id, after);
    if (k > 0) {
      EXPECT_EQ(table->live_row(k - 1)->id, records[k - 1]);
    }
  }
}

TEST(TableView, RowsComingIntoViewAfterADeleteAreBuiltForTheirNewIndex) {
  Fixture f(20);
  f.remove(2);
  f.table->scroll_to(10 * kRowH);
  f.table->update();
  const auto& rows = f.table->live_rows();
  ASSERT_FALSE(rows.empty());
  for (TableRow* row : rows) EXPECT_EQ(row->id, f.records[row->index()]);
  EXPECT_EQ(f.shown_at(0), "r11");
}

TEST(TableView, RowsInsertedAboveShiftTheRowsBelowWithTheirRecords) {
  Fixture f(20);
  f.records.insert(f.records.begin() + 1, "new");
  f.table->rows_inserted(1);
  f.table->update();
  EXPECT_EQ(f.table->row_count(), 21u);
  for (TableRow* row : f.table->live_rows()) EXPECT_EQ(row->id, f.records[row->index()]);
  EXPECT_EQ(f.shown_at(f.table->row_top(1)), "new");
  EXPECT_EQ(f.shown_at(f.table->row_top(2)), "r1");
  expect_rows_cover_view(*f.table);
}

TEST(TableView, DeletingNearTheEndClampsTheScrollAndBadIndicesDoNothing) {
  for (bool uniform : {false, true}) {
    SCOPED_TRACE(uniform ? "uniform heights" : "heights per row");
    Fixture f(10, uniform);  // 600 units of rows, 230 of scroll
    f.table->scroll_to(1e9f);
    f.table->update();
    f.table->rows_removed(99);
    EXPECT_EQ(f.table->row_count(), 10u);
    f.remove(9);
    f.remove(8);
    f.table->update();
    EXPECT_FLOAT_EQ(f.table->scroll_y(), 8 * kRowH - kH);
    expect_rows_cover_view(*f.table);

    f.records.clear();
    f.table->reload();
    f.table->update();
    EXPECT_EQ(f.table->row_count(), 0u);
    EXPECT_TRUE(f.table->live_rows().empty());
    EXPECT_FLOAT_EQ(f.table->scroll_y(), 0);
    f.records.push_back("only");
    f.table->rows_inserted(0);
    f.table->update();
    ASSERT_EQ(f.table->live_rows().size(), 1u);
    EXPECT_EQ(f.table->live_rows()[0]->id, "only");
  }
}

// Room below the last row lengthens the scroll by as much, with one height per row or with a
// uniform one, and the last row then stands that far above the table's bottom.
TEST(TableView, RoomBelowTheLastRowScrollsItThatFarUp) {
  for (bool uniform : {false, true}) {
    SCOPED_TRACE(uniform ? "uniform" : "one height per row");
    Group stage;
    size_t rows = 20;
    TableSource source{.row_count = [&rows] { return rows; },
                       .row_height = [](size_t) { return kRowH; },
                       .build_row = [](TableRow& row) { row.add<RectNode>(kW, kRowH); },
                       .uniform_row_height = uniform ? kRowH : 0.f,
                       .room_below = 45};
    auto& table = stage.add<TableView>(kW, kH, std::move(source));
    EXPECT_FLOAT_EQ(table.max_scroll(), 20 * kRowH + 45 - kH);
    table.scroll_to(table.max_scroll());
    table.update();
    TableRow* last = table.live_row(19);
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->y + kRowH, kH - 45);

    rows = 3;  // fewer rows than fill the view: no scroll, room or not
    table.reload();
    EXPECT_FLOAT_EQ(table.max_scroll(), 0);
    flush_removed_nodes();
  }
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
