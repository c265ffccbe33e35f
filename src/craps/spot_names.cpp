// SPDX-License-Identifier: MIT
#include "craps/spot_names.h"

#include "craps/craps_rules.h"
#include "craps/craps_spots.h"

namespace baize {

// Compares the cell with one bet after another and returns at the first match: the named table
// first, then the two single bets, the propositions and the twelve numbered slots. If a cell
// matched two entries, the earlier one would give the name.
std::string craps_cell_name(int16_t i, int16_t j) {
  struct Named {
    // The reference keeps the array size in its type, so only a bet given as exactly two cells
    // fits this table.
    const CrapsCell (&cells)[2];
    const char* name;
  };
  const Named kEnds[] = {{kPassLineCell, "pass line"},
                         {kPassOddsCell, "pass line odds"},
                         {kDontPassCell, "don't pass"},
                         {kComeCell, "come"},
                         {kDontComeBarCell, "don't come"},
                         {kFieldCell, "field"},
                         {kBig6Cell, "big 6"},
                         {kBig8Cell, "big 8"}};
  for (const Named& n : kEnds) {
    if (is_cell(n.cells, i, j)) return n.name;
  }
  if (is_cell(kAnySevenCell, i, j)) return "any seven";
  if (is_cell(kAnyCrapsCell, i, j)) return "any craps";
  // Indexed by column, then by g - 1 because g counts from 1: column 1 with g = 2 reads "hard 8".
  static constexpr const char* kPropositions[2][4] = {{"hard 4", "hard 6", "2", "3"},
                                                      {"hard 10", "hard 8", "12", "11"}};
  for (int16_t column = 0; column < 2; ++column) {
    for (int16_t g = 1; g <= 4; ++g) {
      if (is_cell(proposition_cell(column, g), i, j)) return kPropositions[column][g - 1];
    }
  }
  for (int16_t slot = 0; slot < 12; ++slot) {
    // Both boxes of a slot share this number, and only the prefix tells them apart: 6 gives "place
    // 6" or "odds on come 6".
    const std::string number = std::to_string(slot_number(slot));
    if (is_cell(place_box_cell(slot), i, j)) return "place " + number;
    if (is_cell(number_box_cell(slot), i, j)) return "odds on come " + number;
  }
  return "";
}

}  // namespace baize
