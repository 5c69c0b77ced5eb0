/*
 * Tests searches over a node tree and the functions that place nodes by their bounds. The search
 * half uses repeated names and a hidden branch, so that order and visibility both matter to the
 * result. The layout half sends two nodes with different origins through the same calls and
 * compares the bounds with sums worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/display/layout.hpp"
#include "engine/display/node.hpp"
#include "engine/display/query.hpp"

using namespace engine;

TEST(TreeQuery, FindsByNameAndIdInTreeOrderAndKnowsEachNodesPlace) {
  Group root;
  auto& row1 = root.add<Group>();
  row1.name = "row";
  auto& ball = row1.add<Group>();
  ball.name = "ball";
  ball.id = "no1";
  auto& row2 = root.add<Group>();
  row2.name = "row";
  // Hides hidden_ball too, though its own flag stays set; the visible_only search below relies on
  // that.
  row2.visible = false;
  auto& hidden_ball = row2.add<Group>();
  hidden_ball.name = "ball";
  hidden_ball.id = "no2";
  auto& label = hidden_ball.add<TextNode>("7", 14);

  // Fields left out of the query do not restrict it, and hidden nodes count unless visible_only is
  // set.
  EXPECT_EQ(find_node(root, {.name = "ball"}), &ball);
  EXPECT_EQ(find_node(root, {.name = "ball", .id = "no2"}), &hidden_ball);
  EXPECT_EQ(find_node(root, {.id = "no3"}), nullptr);
  EXPECT_EQ(find_nodes(root, {.name = "row"}), (std::vector<Node*>{&row1, &row2}));
  EXPECT_EQ(find_nodes(root, {.name = "ball", .visible_only = true}), std::vector<Node*>{&ball});
  EXPECT_EQ(find_as<TextNode>(root, {}), &label);
  // Type and name must hold for the same node: the nodes called "ball" are groups, and the text
  // node has no such name.
  EXPECT_EQ(find_as<TextNode>(root, {.name = "ball"}), nullptr);

  EXPECT_EQ(index_in_parent(row2), 1u);
  EXPECT_EQ(index_in_parent(ball), 0u);
  EXPECT_FALSE(index_in_parent(root).has_value());
  // The nearest ancestor of the type wins, not row2 or the root further up.
  EXPECT_EQ(enclosing<Group>(label), &hidden_ball);
}

TEST(Layout, PlacesBoundsWhateverTheAnchorAndFillsGridsInReadingOrder) {
  Group parent;
  // A centred image and a group whose children start away from its origin are placed alike.
  auto& image = parent.add<ImageNode>("a.png", 30, 30);  // anchor (0.5, 0.5)
  auto& group = parent.add<Group>();
  auto& inside = group.add<RectNode>(10, 20);
  inside.anchor_x = inside.anchor_y = 0;
  inside.x = 5;
  inside.y = 7;

  place_top_left(image, 10, 20);
  EXPECT_FLOAT_EQ(image.local_bounds().x, 10);
  EXPECT_FLOAT_EQ(image.local_bounds().y, 20);
  // The group's content is 10 by 20. End puts its right edge at 100 + 50, and Center puts its top
  // at 100 + (40 - 20) / 2 = 110.
  place_in(group, {100, 100, 50, 40}, Align::End, Align::Center);
  EXPECT_FLOAT_EQ(group.local_bounds().right(), 150);
  EXPECT_FLOAT_EQ(group.local_bounds().y, 110);

  // Ten to a line, 31 apart across and 40 down: cell 12 is on the second line, third column.
  const Grid pad{{5, 50}, 10, {30, 30}, {1, 10}};
  EXPECT_FLOAT_EQ(pad.cell_rect(12).x, 5 + 2 * 31);
  EXPECT_FLOAT_EQ(pad.cell_rect(12).y, 50 + 40);
  EXPECT_FLOAT_EQ(pad.extent(80).w, 10 * 30 + 9 * 1);
  EXPECT_FLOAT_EQ(pad.extent(80).h, 8 * 30 + 7 * 10);
  EXPECT_FLOAT_EQ(pad.extent(3).w, 3 * 30 + 2 * 1);

  Node* nodes[] = {&image, &group};
  // Two cells of 40 and a gap of 10 make 90, so the row starts at 160 - 45 = 115 and the second
  // cell at 165.
  lay_out(nodes, Grid::centred_row(2, {40, 40}, 10, 160, 0));
  EXPECT_FLOAT_EQ(image.local_bounds().x, 160 - 45 + 5);  // 30 wide in a 40 cell
  EXPECT_FLOAT_EQ(group.local_bounds().x + group.local_bounds().w / 2, 160 + 5 + 20);

  // Spread evenly: equal gaps between the cells and half a gap at each end.
  const Grid spread = Grid::spread_row(4, {50, 40}, 0, 320, 0);
  // Four cells of 50 leave 120 of the 320 free, which is 30 for each cell: 15 on either side of
  // it.
  EXPECT_FLOAT_EQ(spread.cell_rect(0).x, 15);
  EXPECT_FLOAT_EQ(spread.cell_rect(3).right(), 305);
  flush_removed_nodes();
}
