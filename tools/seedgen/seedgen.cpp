// Writes the cache files of every feed of the app's catalogue: the draws of every game, the
// prize divisions of each game's latest draw and the hot numbers counted from the draws, each
// game as its entry's seed history says.
//
//   lumbora-seedgen OUT_DIR [--newer N] [--draws M]
//
// Without --newer it writes the seeds shipped with the app (the draws up to Saturday
// 24 March 2018, when all seven games still had the shapes the app knows). With --newer N the
// same history runs N draws further (Keno four times as many), as a results server a few
// draws ahead of the seeds would answer. With --draws M every game keeps its newest M draws
// (the history reaching further back), as years of results would fill the caches. The output
// depends on nothing but the arguments.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data/catalogue.hpp"

namespace {

using namespace std::chrono;

// splitmix64: small, fast, and the same on every platform (unlike std's distributions).
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int between(int lo, int hi) {  // inclusive
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
};

struct Draw {
  int64_t number;
  std::string date;
  std::vector<int> main, supps;
};

// A game as the generator reads its catalogue entry.
struct Game {
  const data::GameEntry& entry;
  int count;               // draws in the seed
  int64_t latest_seed_no;  // draw number of the seed's latest draw
};

const sys_days kSeedEnd = sys_days{2018y / March / 24};

std::string iso(sys_days d) {
  year_month_day ymd{d};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

bool is_draw_day(const Game& g, sys_days d) {
  weekday w{d};
  return std::find(g.entry.seed.days.begin(), g.entry.seed.days.end(), w) !=
         g.entry.seed.days.end();
}

// Draw dates, oldest first: `count` up to the seed's end and `newer` after it.
std::vector<std::string> draw_dates(const Game& g, int newer) {
  std::vector<std::string> dates;
  if (g.entry.seed.days.empty()) {
    // A draw every few minutes (Keno), the last of the seeds' day at 23:57.
    const auto end = sys_seconds{kSeedEnd} + hours(23) + minutes(57);
    for (int i = -(g.count - 1); i <= newer; ++i) {
      auto t = end + seconds(g.entry.seed.seconds_apart) * i;
      auto day = floor<days>(t);
      hh_mm_ss hms{t - day};
      char buf[32];
      std::snprintf(buf, sizeof buf, "%s %02d:%02d", iso(day).c_str(),
                    static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()));
      dates.emplace_back(buf);
    }
    return dates;
  }
  std::vector<sys_days> before;
  for (sys_days d = kSeedEnd; static_cast<int>(before.size()) < g.count; d -= days(1))
    if (is_draw_day(g, d)) before.push_back(d);
  for (auto it = before.rbegin(); it != before.rend(); ++it) dates.push_back(iso(*it));
  int added = 0;
  for (sys_days d = kSeedEnd + days(1); added < newer; d += days(1))
    if (is_draw_day(g, d)) dates.push_back(iso(d)), ++added;
  return dates;
}

std::vector<int> pick_distinct(Rng& rng, int n, int lo, int hi, std::vector<int> taken = {}) {
  std::vector<int> out;
  while (static_cast<int>(out.size()) < n) {
    int v = rng.between(lo, hi);
    if (std::find(out.begin(), out.end(), v) == out.end() &&
        std::find(taken.begin(), taken.end(), v) == taken.end())
      out.push_back(v);
  }
  return out;
}

// Oldest first.
std::vector<Draw> history(const Game& g, int newer) {
  Rng rng{0x4C554D42ull * 131 + static_cast<uint64_t>(g.entry.draw_type)};
  std::vector<std::string> dates = draw_dates(g, newer);
  std::vector<Draw> draws;
  const int64_t first_no = g.latest_seed_no - (g.count - 1);
  for (size_t i = 0; i < dates.size(); ++i) {
    Draw d{first_no + static_cast<int64_t>(i), dates[i], {}, {}};
    const data::SeedHistory& s = g.entry.seed;
    if (g.entry.digits) {
      for (int k = 0; k < g.entry.main_count; ++k)
        d.main.push_back(rng.between(s.lowest, s.highest));
    } else {
      d.main = pick_distinct(rng, g.entry.main_count, s.lowest, s.highest);
      std::sort(d.main.begin(), d.main.end());
      // A barrel of their own (the Powerball's, 1 to 20), or what is left in the main barrel.
      if (s.supps_highest > 0) {
        for (int k = 0; k < g.entry.supps_count; ++k)
          d.supps.push_back(rng.between(1, s.supps_highest));
      } else {
        d.supps = pick_distinct(rng, g.entry.supps_count, s.lowest, s.highest, d.main);
      }
    }
    draws.push_back(std::move(d));
  }
  return draws;
}

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}
std::string quoted(int64_t v) {
  return quoted(std::to_string(v));
}

std::string money(int64_t cents) {
  std::string whole = std::to_string(cents / 100);
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, ",");
  char frac[8];
  std::snprintf(frac, sizeof frac, ".%02d", static_cast<int>(cents % 100));
  return whole + frac;
}

void write(const std::filesystem::path& file, const std::vector<std::string>& records) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "[\n";
  for (size_t i = 0; i < records.size(); ++i)
    out << records[i] << (i + 1 < records.size() ? ",\n" : "\n");
  out << "]\n";
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string draw_json(const Draw& d) {
  std::string s = "{\"draw_no\":" + quoted(d.number) + ",\"draw_date\":" + quoted(d.date);
  for (size_t i = 0; i < d.main.size(); ++i)
    s += ",\"no" + std::to_string(i + 1) + "\":" + quoted(d.main[i]);
  for (size_t i = 0; i < d.supps.size(); ++i)
    s += ",\"supps" + std::to_string(i + 1) + "\":" + quoted(d.supps[i]);
  return s + "}";
}

void write_game(const Game& g, int newer, const std::filesystem::path& out) {
  std::vector<Draw> all = history(g, newer);
  // The newest `count` draws, latest first.
  std::vector<Draw> shown(all.end() - g.count, all.end());
  std::reverse(shown.begin(), shown.end());

  std::vector<std::string> records;
  for (const Draw& d : shown) records.push_back(draw_json(d));
  write(out / g.entry.results.cache, records);

  if (g.entry.has_prizes()) {
    Rng rng{static_cast<uint64_t>(shown.front().number) * 7919 +
            static_cast<uint64_t>(g.entry.draw_type)};
    records.clear();
    int64_t above = 0;  // the dividend of the last division above that paid out
    for (size_t i = 0; i < g.entry.seed.divisions.size(); ++i) {
      const data::SeedDivision& div = g.entry.seed.divisions[i];
      int winners =
          i == 0 ? rng.between(0, 2) : div.winners_scale / 2 + rng.between(0, div.winners_scale);
      int64_t prize =
          div.prize_cents / 4 * 3 +
          static_cast<int64_t>(rng.next() % static_cast<uint64_t>(div.prize_cents / 2 + 1));
      if (i == 0 && winners == 0) prize = 0;
      // Typical dividends of neighbouring divisions overlap; a lower division never pays more.
      if (above > 0 && prize >= above) prize = above * 3 / 4;
      if (prize > 0) above = prize;
      int sa = winners / 12 + (winners > 0 && rng.between(0, 3) == 0 ? 1 : 0);
      std::string s = "{\"draw_no\":" + quoted(shown.front().number) +
                      ",\"prize_index\":" + quoted(static_cast<int64_t>(i + 1)) +
                      ",\"div_prize\":" + quoted(money(prize)) + ",\"winners\":" + quoted(winners) +
                      ",\"comb_win\":" + quoted(sa) +
                      ",\"comb_sign\":" + quoted(std::string(div.sign));
      if (!div.supps.empty()) s += ",\"comb_supps\":" + quoted(std::string(div.supps));
      records.push_back(s + "}");
    }
    write(out / g.entry.prizes.cache, records);
  }

  if (g.entry.has_hot_numbers()) {
    // Every number of the game's range, most often drawn first (ties: the smaller number).
    const int lo = g.entry.seed.lowest, hi = g.entry.seed.highest;
    std::vector<std::pair<int, int>> counts;  // number, times
    for (int n = lo; n <= hi; ++n) counts.emplace_back(n, 0);
    for (const Draw& d : shown)
      for (int n : d.main) counts[static_cast<size_t>(n - lo)].second++;
    std::stable_sort(counts.begin(), counts.end(),
                     [](auto& a, auto& b) { return a.second > b.second; });
    records.clear();
    for (auto [n, times] : counts)
      records.push_back("{\"numbers\":" + quoted(n) + ",\"total\":" + quoted(times) + "}");
    write(out / g.entry.hot.cache, records);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // N is a count of draws: whole, not negative, and small enough to stay in the calendar.
  auto count = [](const std::string& n, int& out, int most) {
    if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos)
      return false;
    out = std::stoi(n);
    return out <= most;
  };
  int newer = 0, draws = 0;
  bool ok = argc % 2 == 0;
  for (int i = 2; ok && i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    ok = flag == "--newer"   ? count(argv[i + 1], newer, 9999)
         : flag == "--draws" ? count(argv[i + 1], draws, 20000) && draws > 0
                             : false;
  }
  if (!ok) {
    std::cerr << "usage: lumbora-seedgen OUT_DIR [--newer N] [--draws M]\n"
                 "  N: 0 to 9999 newer draws; M: 1 to 20000 draws kept per game (default: the "
                 "seeds' own counts)\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  try {
    std::filesystem::create_directories(out);
    for (const data::GameEntry& entry : data::games()) {
      Game g{entry, entry.seed.draws, entry.seed.latest_draw_no};
      if (draws > 0) {
        // A longer (or shorter) history that ends where the seeds end, numbered from the same
        // first draw so that every draw number stays positive.
        g.latest_seed_no += std::max(0, draws - g.count);
        g.count = draws;
      }
      write_game(g, newer * entry.seed.newer_factor, out);
    }
  } catch (const std::exception& e) {
    std::cerr << "lumbora-seedgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
