#pragma once
// Queries over a driver dump (the JSON tree of `dump FILE`), for black-box tests: the same
// questions the engine's tree queries answer in process.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

using DumpNode = nlohmann::json;

// `node` and every node under it that satisfies `match`, in tree order.
std::vector<const DumpNode*> dump_find(const DumpNode& node,
                                       const std::function<bool(const DumpNode&)>& match);
// Every node under `node` (itself included) named `name`.
std::vector<const DumpNode*> dump_named(const DumpNode& node, std::string_view name);
// Every node under `node` whose text is exactly `text`.
std::vector<const DumpNode*> dump_with_text(const DumpNode& node, std::string_view text);
// The texts of the text nodes under `node`, in tree order.
std::vector<std::string> dump_texts_under(const DumpNode& node);
// The text of each node ("<none>" for a node without one).
std::vector<std::string> dump_texts(const std::vector<const DumpNode*>& nodes);
// The image path of the first image node under `node` (a ball's picture), "" when none.
std::string dump_image_in(const DumpNode& node);

// The stage's layers in a whole dump, bottom to top: scenes, the overlay, the top layer,
// dialogs.
const DumpNode& dump_scene_layer(const DumpNode& dump);
const DumpNode& dump_overlay_layer(const DumpNode& dump);
const DumpNode& dump_top_layer(const DumpNode& dump);
const DumpNode& dump_dialog_layer(const DumpNode& dump);

}  // namespace testing_support
