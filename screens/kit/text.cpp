/*
 * Makes the kit's text nodes and turns draw records into the strings that screens show. A null
 * record, an absent field or an index out of range gives an empty value, so a caller can pass the
 * result of latest or record_at straight on without testing it. Those two return pointers into the
 * store, which hold only as long as the store is neither changed nor replaced.
 */
#include "screens/kit/text.hpp"

#include <algorithm>

#include "app/translations.hpp"
#include "engine/display/layout.hpp"
#include "screens/kit/style.hpp"

namespace screens::kit {
namespace {

constexpr float kEmptyNoteMargin = 24;  // from the list's sides to an empty list's note

}  // namespace

engine::TextNode& add_text(engine::Group& parent, std::string text, float size, engine::Color color,
                           std::string name, float left, float top) {
  auto& node = parent.add<engine::TextNode>(std::move(text), size, color);
  node.name = std::move(name);
  // Without this, left and top would not mean the text's top-left corner.
  node.anchor_x = node.anchor_y = 0;
  node.x = left;
  node.y = top;
  return node;
}

const data::DrawRecord* latest(const data::DrawList& store) {
  return record_at(store, 0);
}

const data::DrawRecord* record_at(const data::DrawList& store, size_t index) {
  return index < store.size() ? &store[index] : nullptr;
}

std::string text_of(const std::optional<data::Number>& number) {
  return number ? number->text : std::string();
}

std::string text_of(const std::optional<std::string>& text) {
  return text.value_or("");
}

// With no record the label still stands, with nothing after it.
std::string draw_number_line(const data::DrawRecord* record) {
  return app::tr("Draw Number:") + (record ? text_of(record->draw_no) : std::string());
}

std::string draw_date_line(const data::DrawRecord* record) {
  return app::tr("Draw Date:") + (record ? text_of(record->draw_date) : std::string());
}

std::string main_number(const data::DrawRecord* record, int index) {
  // The size is cast to int so that index is compared as a signed number.
  if (!record || index < 0 || index >= static_cast<int>(record->no.size())) return {};
  return text_of(record->no[index]);
}

std::string supps_number(const data::DrawRecord* record, int index) {
  if (!record || index < 0 || index >= static_cast<int>(record->supps.size())) return {};
  return text_of(record->supps[index]);
}

std::string without_spaces(std::string_view text) {
  std::string out(text);
  // remove only shifts the kept characters forward; erase then cuts off the leftover tail.
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

engine::TextNode& add_empty_note(engine::Group& parent, std::string_view key, engine::Rect list) {
  auto& note = add_text(parent, app::tr(key), style.text, style.black, "empty_message");
  note.align = engine::TextAlign::Center;
  // Wrapping comes before placing because it changes the size to be centred. A list narrower than
  // the two margins (48) gets 0, not a negative width.
  note.set_wrap_width(std::max(0.f, list.w - 2 * kEmptyNoteMargin));
  engine::place_in(note, {list.x, list.y, list.w, list.h / 2});
  return note;
}

}  // namespace screens::kit
