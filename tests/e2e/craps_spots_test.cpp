// SPDX-License-Identifier: MIT
// Every drawn craps box takes the bet it shows: tests/scripts/craps_spots.txt drops chips on the
// middle and on the lettering of each box, in both video kinds, through the table program run
// headless, and takes a picture after each drop. The picture's name says which spot the drop
// is for, the spot's chip place and the chip; the chip place must show that chip, exactly as
// the rack shows it.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/play_fixture.h"

namespace baize::test {
namespace {

constexpr int32_t kBankroll = 100000;

struct Drop {
  std::string shot, spot;
  int x, y, value;
};

// The drops of the script, from its picture lines.
std::vector<Drop> script_drops() {
  std::vector<Drop> drops;
  const std::regex shot(R"(^shot (drop-\d+_([A-Za-z0-9-]+)_x(\d+)y(\d+)_(\d+)\.png))");
  for (const std::string& line : file_lines(kScripts / "craps_spots.txt")) {
    std::smatch m;
    if (std::regex_search(line, m, shot)) {
      drops.push_back({m[1], m[2], std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
    }
  }
  return drops;
}

// The empty table of a data file as RGB, and the colour numbers of the chip mask.
struct EmptyTable {
  std::vector<uint32_t> rgb;
  std::vector<bool> mask;  // 11 x 10: true where a chip covers the table
};

EmptyTable empty_table(bool ega) {
  EmptyTable t;
  if (ega) {
    t.rgb = empty_ega_table("CRAP.EGC");
  } else {
    const auto bytes = file_bytes(kDataSet / "CRAP.CGC");
    std::vector<uint8_t> pic;
    for (size_t at = 0; at + 1 < bytes.size() && pic.size() < 16004; at += 2) {
      const int n = static_cast<int8_t>(bytes[at]);
      for (int k = 0; k < n && pic.size() < 16004; ++k) pic.push_back(bytes[at + 1]);
    }
    pic.resize(16004, 0);
    t.rgb.resize(320 * 200);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int c = (pic[4 + y * 80 + x / 4] >> (6 - 2 * (x % 4))) & 3;
        t.rgb[y * 320 + x] = Video::cga_colour_rgb(static_cast<uint8_t>(c));
      }
    }
  }
  const auto textpart = file_bytes(kDataSet / "TEXTPART");
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 11; ++c) {
      int v = 0;
      if (ega) {
        for (int p = 0; p < 4; ++p)
          v |= (textpart[564 + 4 + r * 8 + p * 2 + c / 8] >> (7 - c % 8)) & 1;
      } else {
        v = (textpart[1715 + 4 + r * 3 + c / 4] >> (6 - 2 * (c % 4))) & 3;
      }
      t.mask.push_back(v == 0);
    }
  }
  return t;
}

struct Kind {
  const char* name;
  const char* video;
  const char* time_of_day;  // the first roll gives a point, the second a 6
};

void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.name;
}

class CrapsSpots : public ::testing::TestWithParam<Kind> {};

TEST_P(CrapsSpots, AChipDroppedOnTheMiddleOrTheLetteringOfABoxIsPlacedOnItsSpot) {
  const Kind& kind = GetParam();
  const std::vector<Drop> drops = script_drops();
  ASSERT_GE(drops.size(), 90u) << "the script's picture lines";
  const PlayRun r = play_script(std::string("spots_") + kind.name, "q", kind.video,
                                "craps_spots.txt", kind.time_of_day, false, 3, kBankroll);
  expect_consistent_run(r, kBankroll);
  const auto rolls = r.turns();
  ASSERT_EQ(rolls.size(), 2u) << r.output;
  const int first = static_cast<int>(rolls[0] / 256 + rolls[0] % 256);
  const int second = static_cast<int>(rolls[1] / 256 + rolls[1] % 256);
  ASSERT_TRUE(first != 7 && first != 11 && first != 2 && first != 3 && first != 12)
      << "the come-out roll gives no point (" << first << ")";
  ASSERT_EQ(second, 6) << "the second roll must move the come bets to the 6";

  const EmptyTable empty = empty_table(kind.video[0] == 'e');
  const int rack_x[5] = {212, 229, 246, 263, 280};
  const int values[5] = {1, 5, 25, 100, 500};
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.shot);
    Picture shot;
    ASSERT_TRUE(read_picture(r.dir / d.shot, shot));
    const int k = static_cast<int>(std::find(values, values + 5, d.value) - values);
    ASSERT_LT(k, 5);
    int differ = 0;
    for (int row = 0; row < 10; ++row) {
      for (int c = 0; c < 11; ++c) {
        if (!empty.mask[row * 11 + c]) continue;
        const uint32_t want = empty.rgb[(173 + row) * 320 + rack_x[k] + c];
        differ += shot.at(d.x - 5 + c, d.y - 5 + row) != want;
      }
    }
    EXPECT_EQ(differ, 0) << d.spot << ": its chip place does not show the " << d.value << " chip";
  }
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(r.dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrapsSpots,
                         ::testing::Values(Kind{"ega", "e", "10:12:07"},
                                           Kind{"cga", "c", "11:03:42"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace baize::test
