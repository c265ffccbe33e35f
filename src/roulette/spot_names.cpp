// SPDX-License-Identifier: MIT
#include "roulette/spot_names.h"

#include <vector>

#include "roulette/layout.h"
#include "roulette/roulette_spots.h"

namespace baize {

namespace {

// A result code as the layout writes it: 1 "00", 2 "0", n + 2 the number n.
std::string number_name(int16_t code) {
  if (code == 1) return "00";
  if (code == 2) return "0";
  return std::to_string(code - 2);
}

// "a, b and c".
std::string listed(const std::vector<int16_t>& codes) {
  std::string out;
  for (size_t k = 0; k < codes.size(); ++k) {
    // The last of several codes is joined by "and", the earlier ones by commas; a single code gets
    // no separator.
    if (k > 0) out += k + 1 == codes.size() ? " and " : ", ";
    out += number_name(codes[k]);
  }
  return out;
}

}  // namespace

std::string roulette_spot_name(int16_t i, int16_t j) {
  for (const RouletteBand& band : kRouletteBands) {
    if (!band.owns(i, j)) continue;
    // Even-money bets are named by position and leave before the covered numbers are gathered.
    if (band.cover == RouletteCover::kEvenMoney) {
      static constexpr const char* kNames[] = {"1 to 18", "odd",  "red",
                                               "black",   "even", "19 to 36"};
      const int k = i - band.i_first;
      return k >= 0 && k < 6 ? kNames[k] : "";
    }
    std::vector<int16_t> codes;
    // Codes are tried in rising order, so 00 and 0 come before the numbers and front and back are
    // the lowest and highest.
    for (int16_t code = 1; code <= 38; ++code) {
      if (roulette_cell_covers(i, j, code)) codes.push_back(code);
    }
    // The second dozen covers codes 15 to 26, which gives "13 to 24".
    const std::string span =
        codes.empty() ? "" : number_name(codes.front()) + " to " + number_name(codes.back());
    if (band.cover == RouletteCover::kColumns) return "column " + span;
    if (band.cover == RouletteCover::kDozens) return "dozen " + span;
    // For the remaining bands the count of covered codes decides the kind of bet.
    switch (codes.size()) {
      case 1:
        return number_name(codes[0]);
      case 2:
        return "split " + listed(codes);
      case 3:
        return "street " + listed(codes);
      case 4:
        return "corner " + listed(codes);
      case 6:
        return "line " + span;
      default:
        // A bet on five numbers has no word of its own and is simply listed; a cell covering
        // nothing gets an empty name.
        return codes.empty() ? "" : listed(codes);
    }
  }
  // No band owns the cell, so it is no spot.
  return "";
}

}  // namespace baize
