// SPDX-License-Identifier: MIT
// The craps table picture against the places that take bets, measured with the game's own hit
// test on the pictures of the data set, in both video kinds: every patch of cloth the layout
// draws takes one spot's bet everywhere, each spot's box fills the place where it takes bets
// and is centred on it, and each spot's lettering lies inside its box. Also what the chips
// show: they read against the cloth, and the pixels the table reads and redraws are as it
// expects.
#include <map>
#include <set>
#include <tuple>

#include "craps/craps_layout.h"
#include "dataset_fixture.h"

namespace baize::test {
namespace {

// A spot as the hit test names it: its row in the hit order and its StakeGrid cell.
using SpotId = std::tuple<int, int, int>;
const SpotId kNoSpot{0, 0, 0};

SpotId spot_at(int x, int y) {
  const CrapsSpot s = find_craps_spot(static_cast<int16_t>(x), static_cast<int16_t>(y));
  if (s.kind == CrapsSpotKind::kNoSpot) return kNoSpot;
  return {s.row, s.i, s.j};
}

std::string name_of(const SpotId& s) {
  return "row " + std::to_string(std::get<0>(s)) + " cell [" + std::to_string(std::get<1>(s)) +
         "][" + std::to_string(std::get<2>(s)) + "]";
}

// Every spot of the layout: the 22 rows of the hit order, the number, place and proposition
// rows split into their boxes; 48 in all.
std::set<SpotId> every_spot() {
  std::set<SpotId> s;
  const int fixed[][3] = {{1, 0, 0},  {2, 14, 0}, {7, 7, 0},  {10, 0, 2}, {11, 7, 2}, {12, 1, 2},
                          {13, 6, 2}, {14, 2, 2}, {15, 5, 2}, {16, 2, 3}, {17, 5, 3}, {18, 0, 3},
                          {19, 1, 3}, {20, 7, 3}, {21, 6, 3}, {22, 0, 5}};
  for (const auto& f : fixed) s.insert({f[0], f[1], f[2]});
  for (int k = 0; k < 6; ++k) {
    s.insert({3, k + 1, 0});   // number boxes, left
    s.insert({4, k, 12});      // place boxes, left
    s.insert({5, k + 8, 0});   // number boxes, right
    s.insert({6, k + 6, 12});  // place boxes, right
  }
  for (int g = 1; g <= 4; ++g) {
    s.insert({8, 3, g});
    s.insert({9, 4, g});
  }
  return s;
}

constexpr int kCloth = 0;  // the craps cloth is colour 0 in both kinds

// The table split into patches of cloth (4-connected pixels of the cloth colour).
struct Patches {
  std::vector<int> id;  // per pixel: patch number, or -1 where the pixel is not cloth
  std::vector<std::vector<std::pair<int, int>>> pixels;
};

class CrapsArtTest : public DataSetTest {
 protected:
  Patches cloth_patches() {
    Patches p;
    p.id.assign(320 * 200, -1);
    std::vector<uint8_t> seen(320 * 200, 0);
    auto cloth = [&](int x, int y) { return px(x, y) == kCloth; };
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (seen[y * 320 + x] || !cloth(x, y)) continue;
        const int n = static_cast<int>(p.pixels.size());
        p.pixels.emplace_back();
        flood({{x, y}}, seen, cloth, [&](int cx, int cy) {
          p.id[cy * 320 + cx] = n;
          p.pixels[n].push_back({cx, cy});
          return true;
        });
      }
    }
    return p;
  }

  // The pixels a patch holds (its lettering): not in the patch, with pixels of the patch to
  // their left and to their right on the same row.
  std::vector<std::pair<int, int>> held_by(const Patches& p, int n) {
    std::map<int, std::pair<int, int>> rows;  // y: the patch's leftmost and rightmost x
    for (auto [x, y] : p.pixels[n]) {
      auto [it, fresh] = rows.insert({y, {x, x}});
      if (!fresh) it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
    }
    std::vector<std::pair<int, int>> held;
    for (auto [y, span] : rows)
      for (int x = span.first + 1; x < span.second; ++x)
        if (p.id[y * 320 + x] != n) held.push_back({x, y});
    return held;
  }
};

TEST_F(CrapsArtTest, EveryPatchOfClothTakesOneSpotAndEachBoxFillsItsPlace) {
  // Where each spot takes bets, as the game's hit test says.
  std::map<SpotId, std::vector<std::pair<int, int>>> region;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (spot_at(x, y) != kNoSpot) region[spot_at(x, y)].push_back({x, y});
  ASSERT_EQ(region.size(), every_spot().size());

  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    show_table(Table::kCraps, kind);
    const Patches patches = cloth_patches();
    // The box of each spot: its patches of cloth and the lettering they hold.
    std::map<SpotId, std::set<std::pair<int, int>>> box, lettering;
    for (size_t n = 0; n < patches.pixels.size(); ++n) {
      std::set<SpotId> taken;
      for (auto [x, y] : patches.pixels[n]) taken.insert(spot_at(x, y));
      // A patch that takes no bet anywhere is open cloth; one that takes a bet takes the same
      // bet in every pixel, so there is no dead or shared corner in any drawn box.
      if (taken == std::set<SpotId>{kNoSpot}) continue;
      ASSERT_EQ(taken.size(), 1u) << "the patch of cloth at " << patches.pixels[n][0].first << ","
                                  << patches.pixels[n][0].second << " takes "
                                  << name_of(*taken.begin()) << " and " << name_of(*taken.rbegin());
      const SpotId s = *taken.begin();
      box[s].insert(patches.pixels[n].begin(), patches.pixels[n].end());
      for (auto [x, y] : held_by(patches, static_cast<int>(n))) {
        EXPECT_EQ(spot_at(x, y), s)
            << "lettering at " << x << "," << y << " in the box of " << name_of(s);
        lettering[s].insert({x, y});
        box[s].insert({x, y});
      }
    }
    for (const SpotId& s : every_spot()) {
      SCOPED_TRACE(name_of(s));
      ASSERT_TRUE(box.count(s)) << "no box is drawn for it";
      // The box covers most of the place that takes the bet (the rest is its line)...
      EXPECT_GE(box[s].size() * 10, region[s].size() * 8)
          << box[s].size() << " of " << region[s].size() << " pixels";
      // ...lies where it does: its bounding box is that of the place, give or take its line...
      const Extent b = extent_of(box[s]), r = extent_of(region[s]);
      EXPECT_TRUE(std::abs(b.x1 - r.x1) <= 2 && std::abs(b.y1 - r.y1) <= 2 &&
                  std::abs(b.x2 - r.x2) <= 2 && std::abs(b.y2 - r.y2) <= 2)
          << "box " << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2 << ", place " << r.x1
          << "," << r.y1 << " - " << r.x2 << "," << r.y2;
      // ...and holds the spot's lettering.
      EXPECT_GE(lettering[s].size(), 5u);
    }
  }
}

TEST_F(CrapsArtTest, ChipsReadOnTheClothAndKeepTheColoursTheTableReadsAndRedraws) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    const bool ega = kind == VIDEO_EGA;
    const std::vector<uint8_t> mask = chip_mask(kind);
    auto covers = [&](int c, int r) {
      return c >= 0 && r >= 0 && c < 11 && r < 10 && picture_pixel(mask, ega, c, r) == 0;
    };
    show_table(Table::kCraps, kind);
    const int cloth = px(45, 15);  // where the point puck is laid: plain cloth
    EXPECT_EQ(cloth, kCloth);
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE("chip " + std::to_string(k));
      const int x0 = 212 + 17 * k, y0 = 173;  // the rack chip
      auto chip = [&](int c, int r) { return px(x0 + c, y0 + r); };
      // The outline (chip pixels next to the outside of the chip) never has the cloth's
      // colour, so the chip stands out wherever it is put down.
      int outline = 0;
      for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 11; ++c) {
          if (!covers(c, r)) continue;
          if (covers(c - 1, r) && covers(c + 1, r) && covers(c, r - 1) && covers(c, r + 1))
            continue;
          ++outline;
          EXPECT_NE(chip(c, r), cloth) << "outline pixel " << c << "," << r;
        }
      }
      EXPECT_GE(outline, 24);
      // The edge pixels of the middle rows are what the table redraws from a neighbour chip's
      // centre: EGA the centre colour; CGA 0 and 3 give 3, 1 gives 1, 2 gives 2 when the pixel
      // below the centre is 1 and 3 otherwise.
      const int centre = chip(5, 5), below = chip(5, 6);
      int want = centre;
      if (kind == VIDEO_CGA) want = centre == 1 ? 1 : centre == 2 && below == 1 ? 2 : 3;
      for (int r : {4, 5}) {
        EXPECT_EQ(chip(0, r), want) << "left edge, row " << r;
        EXPECT_EQ(chip(10, r), want) << "right edge, row " << r;
      }
    }
  }
}

}  // namespace
}  // namespace baize::test
