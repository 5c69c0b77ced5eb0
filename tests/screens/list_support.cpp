/*
 * Seeds the `draw` table of a copied db.sqlite before a run and rebuilds lists from the JSON dump
 * as plain rows. The readers first narrow the dump to one layer and one named list through `only`,
 * so a missing or doubled list throws and cannot pass for an empty one. Texts and ids are copied
 * out, but `FavRow::node` and the references returned by `only` and `draw_list` point into the
 * dump, which must outlive them.
 */
#include "tests/screens/list_support.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

#include "tests/support/app_runner.hpp"
#include "tests/support/dump_query.hpp"
#include "tests/support/paths.hpp"

namespace list_support {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::dump_named;

fs::path documents_with(const std::vector<Fav>& favs, const std::string& extra_sql) {
  const fs::path dir = testing_support::make_temp_dir("lumbora-fav");
  fs::copy_file(testing_support::resource_dir() / "db.sqlite", dir / "db.sqlite");
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open((dir / "db.sqlite").c_str(), &db), SQLITE_OK);
  for (const Fav& fav : favs) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "insert into draw (draw_type, no1, no2, no3, no4, no5, no6, no7, "
                                 "no8, no9, no10) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    sqlite3_bind_int(stmt, 1, fav.draw_type);
    for (size_t i = 0; i < fav.numbers.size(); ++i) {
      // Parameter 1 is the game, so numbers[0] goes to parameter 2 and numbers[9] to the last, 11.
      // A parameter left unbound, by a nullopt or a short vector, is stored as NULL.
      if (fav.numbers[i]) sqlite3_bind_int(stmt, static_cast<int>(i) + 2, *fav.numbers[i]);
    }
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    // An unfinalized statement would make the sqlite3_close below fail with SQLITE_BUSY and leave
    // the file open.
    sqlite3_finalize(stmt);
  }
  if (!extra_sql.empty()) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, extra_sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << extra_sql;
    sqlite3_free(error);
  }
  sqlite3_close(db);
  return dir;
}

const json& only(const json& root, std::string_view name) {
  const auto nodes = dump_named(root, name);
  if (nodes.size() != 1) throw std::runtime_error("expected one " + std::string(name));
  return *nodes.front();
}

std::vector<FavRow> fav_rows(const json& dump) {
  std::vector<FavRow> rows;
  const json& list = only(testing_support::dump_scene_layer(dump), "list_fav");
  for (const json* row : dump_named(list, "row")) {
    FavRow r{testing_support::dump_image_in(only(*row, "logo")), {}, {}, row};
    for (const json* ball : dump_named(*row, "ball")) {
      r.fields.push_back((*ball)["id"]);
      r.numbers.push_back(testing_support::dump_texts_under(*ball).at(0));
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<std::vector<std::string>> fav_numbers(const json& dump) {
  std::vector<std::vector<std::string>> out;
  for (const FavRow& row : fav_rows(dump)) out.push_back(row.numbers);
  return out;
}

const json& draw_list(const json& dump) {
  return only(testing_support::dump_overlay_layer(dump), "tb_drawlist");
}

std::vector<ListRow> list_rows(const json& dump) {
  std::vector<ListRow> rows;
  for (const json* row : dump_named(draw_list(dump), "row")) {
    ListRow r;
    r.number = only(*row, "draw_number")["text"];
    r.date = only(*row, "draw_date")["text"];
    for (const json* ball : dump_named(*row, "ball")) {
      // Relies on the order of the ball's children, picture first and number second; `at` throws
      // when either is missing.
      const json& picture = (*ball)["children"].at(0);
      const json& number = (*ball)["children"].at(1);
      r.balls.push_back({(*ball)["id"], number["text"], picture["image"],
                         picture["alpha"].get<double>(), number["alpha"].get<double>()});
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<std::string> lit(const ListRow& row) {
  std::vector<std::string> out;
  for (const ListBall& b : row.balls) {
    // An exact comparison: a number at opacity 0.99 is already not lit, and the picture's opacity
    // plays no part.
    if (b.number == 1) out.push_back(b.field);
  }
  return out;
}

}  // namespace list_support
