#pragma once
#include "data/records.hpp"

namespace data {

// Every store of the app, by the names the rest of the code uses. A store is replaced whole
// (by a feed answer or a cache load) and never edited in place; readers index it when they
// need a row and treat a row past the end as empty.
struct Stores {
  // Results, latest draw first.
  DrawList powerball_data_info, monwed_lotto_data_info, ozlotto_data_info, sat_lotto_data_info,
      super66_data_info, pool_data_info, keno_data_info;
  // Prize divisions of the draw last fetched.
  PrizeList powerball_data_prize_info, monwed_lotto_data_prize_info, ozlotto_data_prize_info,
      sat_lotto_data_prize_info, super66_data_prize_info, pool_data_prize_info;
  // Hot numbers, most often drawn first.
  HotList hot_powerball, hot_monwed, hot_ozlotto, hot_sat_lotto, hot_super66_lotto,
      hot_pool_lotto;
};

}  // namespace data
