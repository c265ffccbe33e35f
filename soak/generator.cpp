// SPDX-License-Identifier: MIT
// The script generator: legal player input for the table program, drawn from a seeded
// generator of its own (so that a seed gives the same script on every machine and library).

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "soak/soak.h"

namespace baize::soak {

namespace {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
  }
  // An index into `weights`, each chosen in proportion to its weight.
  int weighted(const std::vector<int>& weights) {
    int sum = 0;
    for (int w : weights) sum += w;
    int r = below(sum);
    for (size_t i = 0; i < weights.size(); ++i) {
      if (r < weights[i]) return static_cast<int>(i);
      r -= weights[i];
    }
    return 0;
  }

 private:
  uint64_t state_;
};

struct Point {
  int x = 0, y = 0;
  bool operator<(const Point& o) const { return x != o.x ? x < o.x : y < o.y; }
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

struct Box {
  int x1, y1, x2, y2;
  bool contains(Point p) const { return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2; }
};

// Where things are on a table. Every y is even so that the keyboard pointer (which starts at
// (160, 100) and moves 2 or 20 rows at a time) reaches it exactly.
struct Geometry {
  Box turn_button, rack, layout;
  Point turn, neutral;  // the spin/roll button; a place outside every region
  int rack_x0, rack_y;

  Point rack_chip(int k) const { return {rack_x0 + 17 * k + 5, rack_y}; }
  Point rack_gap(int k) const { return {rack_x0 + 17 * k + 14, rack_y}; }
};

const Geometry kRoulette{
    {2, 2, 77, 41}, {154, 16, 234, 28}, {16, 44, 296, 187}, {40, 20}, {100, 30}, 154, 22};
const Geometry kCraps{{129, 130, 186, 168},
                      {211, 171, 291, 183},
                      {15, 1, 300, 149},
                      {158, 150},
                      {100, 160},
                      212,
                      178};

constexpr int kChips[5] = {1, 5, 25, 100, 500};

// The chip places of the roulette layout, one point inside each betting spot: the number grid
// (numbers, the lines and corners between them, the streets and six-lines on its edges), the
// zeros, the dozens, the bottom row and the columns.
std::vector<Point> roulette_spots() {
  std::vector<Point> v;
  auto even = [](int y) { return y + (y & 1); };
  for (int i = 1; i <= 24; ++i) {
    for (int j = 0; j <= 6; ++j) v.push_back({10 * i + 26, even(17 * j + 49)});
  }
  for (int y : {74, 100, 124}) v.push_back({26, y});
  for (int x : {76, 156, 236}) v.push_back({x, 162});
  for (int k = 0; k < 6; ++k) v.push_back({56 + 40 * k, 178});
  for (int y : {68, 102, 136}) v.push_back({286, y});
  return v;
}

// Places on the roulette table where no spot takes a chip: the strip between the number grid
// and the columns, the margin left of the zeros, right of the columns, and the rack.
const std::vector<Point> kRouletteGaps = {{277, 60}, {277, 104}, {277, 150}, {10, 100},
                                          {305, 90}, {305, 170}, {100, 30},  {193, 22}};

// A few craps spots by name, so that free play hits the bets that carry a point.
const std::vector<Point> kCrapsSpots = {
    {80, 144},  {83, 76},  {50, 44},   {63, 44},   {76, 44},   {89, 44},  {102, 44}, {115, 44},
    {235, 144}, {232, 76}, {265, 44},  {252, 44},  {239, 44},  {226, 44}, {213, 44}, {200, 44},
    {157, 20},  {157, 60}, {157, 100}, {140, 110}, {175, 110}, {60, 110}, {255, 110}};

// Craps spots that take a bet on every roll: place bets, the fields, any seven, any craps, Big 6,
// a proposition on each side.
const std::vector<Point> kCrapsAlwaysOpen = {{63, 10},   {89, 10},  {115, 10},  {226, 10},
                                             {252, 10},  {83, 106}, {233, 106}, {160, 40},
                                             {160, 116}, {36, 122}, {133, 60},  {182, 88}};

// The line bets of both ends: pass, don't pass, come, don't come.
const std::vector<Point> kCrapsLineBets = {{80, 144}, {239, 144}, {36, 90}, {280, 90},
                                           {83, 76},  {233, 76},  {28, 40}, {288, 40}};

class Writer {
 public:
  explicit Writer(Plan& plan) : plan_(plan) {}

  void line(const std::string& s) { plan_.script.push_back(s); }
  int next_line() const { return static_cast<int>(plan_.script.size()) + 1; }
  void settle() {
    line("wait 100");
    line("idle");
  }
  void key(const std::string& name) {
    line("key " + name);
    settle();
  }

  // Puts the pointer on p: the mouse moves there, or the pointer keys take it there.
  void point_at(Point p) {
    if (!plan_.keyboard) {
      // A key waiting in the buffer keeps the table from reading the mouse, so the move is
      // given time to be seen before anything else comes.
      line("mouse " + std::to_string(p.x) + " " + std::to_string(p.y));
      line("wait 20");
      return;
    }
    std::vector<std::string> keys;
    int dx = p.x - at_.x, dy = p.y - at_.y;
    for (; dx >= 10; dx -= 10) keys.push_back("O");
    for (; dx <= -10; dx += 10) keys.push_back("U");
    // The fine keys (the arrow keys step from target to target).
    for (; dx > 0; --dx) keys.push_back("o");
    for (; dx < 0; ++dx) keys.push_back("u");
    for (; dy >= 20; dy -= 20) keys.push_back("K");
    for (; dy <= -20; dy += 20) keys.push_back("*");
    for (; dy > 0; dy -= 2) keys.push_back("k");
    for (; dy < 0; dy += 2) keys.push_back("8");
    // Eight keys at a time, so the 15-key keyboard buffer never overflows.
    for (size_t k = 0; k < keys.size(); ++k) {
      line("key " + keys[k]);
      if (k % 8 == 7 || k + 1 == keys.size()) line("wait 20");
    }
    at_ = p;
  }

  // Press at `from`, carry to `to`, let go: a chip from the rack or a stack on the layout.
  void drag(Point from, Point to) {
    point_at(from);
    if (plan_.keyboard) {
      line("key enter");
      line("wait 20");
      point_at(to);
      line("key enter");
    } else {
      line("down left");
      line("wait 20");
      line("mouse " + std::to_string((from.x + to.x) / 2) + " " +
           std::to_string((from.y + to.y) / 2));
      point_at(to);
      line("wait 20");
      line("up left");
    }
    settle();
  }

  // A press and release on p (with the keyboard: Enter, Enter).
  void click(Point p) {
    point_at(p);
    if (plan_.keyboard) {
      line("key enter");
      line("wait 20");
      line("key enter");
    } else {
      line("click left");
    }
    settle();
  }

  // Asks for the turn the last request stands for: Ctrl+S with the pointer at `rest`, or a
  // click on the turn button. The request's line is that of the key or the click.
  void ask_turn(bool by_key, Point rest, Point button) {
    point_at(by_key ? rest : button);
    plan_.requests.back().line = next_line();
    if (by_key) {
      key("ctrl+s");
    } else {
      click(button);
    }
  }

  // The right button on p (with the keyboard: Del).
  void take_back(Point p) {
    point_at(p);
    line(plan_.keyboard ? "key del" : "click right");
    settle();
  }

  // Closes an alert box known to be open: its button lies under (150, 111) whatever its text.
  void close_box() {
    if (plan_.keyboard) {
      key("enter");
    } else {
      line("mouse 150 111");
      line("click left");
      settle();
    }
  }

  // Closes an alert box that may or may not be open, leaving the table answering either way.
  // With the mouse: a click on the box's button, and a second one for a box one line taller;
  // on the table such a click lifts the stack there and puts it back. With the keyboard, on
  // the layout or a rack chip: Enter (closes the box, or presses the select button: nothing,
  // or a stack or chip taken up) and Del (takes back the stack under the pointer, or puts down
  // what is carried). Elsewhere (never on the spin button): Enter (closes the box, or presses
  // the button, which is then held), Ctrl+L (opens the limits box, or is eaten while the button
  // is held), Enter (closes that box, or lets the button go).
  void close_any_box(bool on_layout) {
    if (plan_.keyboard) {
      key("enter");
      if (on_layout) {
        key("del");
      } else {
        key("ctrl+l");
        key("enter");
      }
    } else {
      for (int y : {111, 123}) {
        line("mouse 150 " + std::to_string(y));
        line("click left");
        settle();
      }
    }
  }

  // A rack chip carried from `from` to `to` with a key pressed on the way, which means nothing
  // while a chip is carried.
  void drag_with_key(Point from, Point to, const std::string& name) {
    point_at(from);
    line(plan_.keyboard ? "key enter" : "down left");
    line("wait 20");
    point_at({(from.x + to.x) / 2, (from.y + to.y) / 2 + ((from.y + to.y) / 2 & 1)});
    line("key " + name);
    line("wait 20");
    point_at(to);
    line(plan_.keyboard ? "key enter" : "up left");
    settle();
  }

  void leave_no() {
    key("ctrl+q");
    click_confirm({190, 120});
  }
  void leave_yes() {
    key("ctrl+q");
    click_confirm({130, 120});
  }

 private:
  void click_confirm(Point p) {
    point_at(p);
    line(plan_.keyboard ? "key enter" : "click left");
    settle();
  }

  Plan& plan_;
  Point at_{160, 100};  // where the keyboard pointer is
};

int chip_for_level(Random& rng, int64_t maximum) {
  // Mostly chips that let a few of them fit the table maximum, now and then the largest.
  std::vector<int> weights = {30, 30, maximum >= 250 ? 25 : 12, maximum >= 250 ? 12 : 6, 3};
  return rng.weighted(weights);
}

// --- Tracked roulette -----------------------------------------------------------------------

void tracked_plan(Plan& plan, Random& rng, int requests) {
  Writer w(plan);
  const Geometry& g = kRoulette;
  int64_t minimum = 0, maximum = 0;
  table_limits_for(plan.level, minimum, maximum);

  const std::vector<Point> all = roulette_spots();
  std::vector<Point> pool;
  const int pool_size = rng.between(4, 9);
  while (static_cast<int>(pool.size()) < pool_size) {
    const Point p = rng.pick(all);
    if (std::find(pool.begin(), pool.end(), p) == pool.end()) pool.push_back(p);
  }
  std::map<Point, int64_t> stakes;  // what lies on each place of the pool
  std::vector<Point> maybe;         // places that may hold a stack after a turn
  bool known = true;                // whether `stakes` is exact
  int last_chip = 0;
  auto total = [&] {
    int64_t t = 0;
    for (const auto& [p, s] : stakes) t += s;
    return t;
  };
  auto staked = [&] {
    std::vector<Point> v;
    for (const auto& [p, s] : stakes) {
      if (s > 0) v.push_back(p);
    }
    return v;
  };

  w.line("idle");
  for (int r = 0; r < requests; ++r) {
    if (!known && r > 0 && rng.chance(35)) {
      // The same stakes again: whatever the last turn left on the table.
      w.point_at(g.neutral);
      plan.requests.push_back({true, 0, w.next_line()});
      w.key("ctrl+s");
      w.close_any_box(false);
      plan.requests.back().end = plan.script.size();
      continue;
    }
    if (!known) {
      // Every stack back, so that the table is known to be empty.
      for (const Point& p : maybe) w.take_back(p);
      maybe.clear();
      stakes.clear();
      known = true;
    }
    const int moves = rng.between(1, 6);
    for (int m = 0; m < moves; ++m) {
      const std::vector<Point> on = staked();
      switch (rng.weighted({34, 6, 4, 14, 4, 12, 10, 5, 3, 3, 3, 2, 2})) {
        case 0: {  // a rack chip onto a place
          const int k = chip_for_level(rng, maximum);
          const Point p = rng.pick(pool);
          w.drag(g.rack_chip(k), p);
          stakes[p] += kChips[k];
          last_chip = kChips[k];
          break;
        }
        case 1: {  // a rack chip dropped where no spot takes it
          const int k = chip_for_level(rng, maximum);
          w.drag(g.rack_chip(k), rng.pick(kRouletteGaps));
          break;
        }
        case 2:  // a press on a gap of the rack, carried onto a place
          w.drag(g.rack_gap(rng.below(4)), rng.pick(pool));
          break;
        case 3: {  // B over a place, once or a few times
          const Point p = rng.pick(pool);
          w.point_at(p);
          for (int n = rng.between(1, 3); n > 0; --n) {
            w.key("b");
            stakes[p] += last_chip;
          }
          break;
        }
        case 4:  // B where no spot is
          w.point_at(rng.pick(kRouletteGaps));
          w.key("b");
          break;
        case 5: {  // a stack moved onto another place (or back onto its own)
          if (on.empty()) break;
          const Point from = rng.pick(on);
          const Point to = rng.pick(pool);
          w.drag(from, to);
          const int64_t s = stakes[from];
          stakes[from] = 0;
          stakes[to] += s;
          break;
        }
        case 6: {  // a stack taken back, by the button or by dragging it off the layout
          if (on.empty()) break;
          const Point from = rng.pick(on);
          if (rng.chance(50)) {
            w.take_back(from);
          } else {
            w.drag(from, rng.pick(kRouletteGaps));
          }
          stakes[from] = 0;
          break;
        }
        case 7: {  // the value of a place or of a rack chip
          if (rng.chance(30)) {
            w.point_at(g.rack_chip(rng.below(5)));
            w.key("ctrl+v");
            w.close_box();
          } else {
            const Point p = rng.pick(pool);
            w.point_at(p);
            w.key("ctrl+v");
            if (stakes[p] > 0) w.close_box();
          }
          break;
        }
        case 8:  // the payoff of a place
          w.point_at(rng.pick(pool));
          w.key("ctrl+o");
          w.close_box();
          break;
        case 9:  // the limits
          w.key("ctrl+l");
          w.close_box();
          break;
        case 10:  // the last results
          w.key("ctrl+r");
          w.key("space");
          break;
        case 11:  // asks to leave, answers No
          w.leave_no();
          break;
        default:  // a stack taken back from a place that holds none
          if (on.size() == pool.size()) break;
          for (const Point& p : pool) {
            if (stakes[p] == 0) {
              w.take_back(p);
              break;
            }
          }
          break;
      }
    }
    // Mostly a total within the limits, so that most requests are played; now and then what
    // the moves left, so that the limit boxes come up too.
    if (rng.chance(85)) {
      while (total() < minimum) {
        int k = 0;
        while (k < 4 && kChips[k + 1] <= maximum - total() && rng.chance(60)) ++k;
        const Point p = rng.pick(pool);
        w.drag(g.rack_chip(k), p);
        stakes[p] += kChips[k];
        last_chip = kChips[k];
      }
      while (total() > maximum) {
        const Point p = rng.pick(staked());
        w.take_back(p);
        stakes[p] = 0;
      }
    }
    const int64_t t = total();
    const bool box = t < minimum || t > maximum;
    plan.requests.push_back({false, t, 0});
    const bool by_key = rng.chance(50);
    w.ask_turn(by_key, by_key ? (rng.chance(50) ? g.neutral : rng.pick(pool)) : g.turn, g.turn);
    if (box) w.close_box();
    plan.requests.back().end = plan.script.size();
    if (!box) {
      known = false;
      for (const Point& p : staked()) {
        if (std::find(maybe.begin(), maybe.end(), p) == maybe.end()) maybe.push_back(p);
      }
    }
  }
  w.leave_yes();
}

// --- Free play ------------------------------------------------------------------------------

void free_plan(Plan& plan, Random& rng, int requests) {
  const Geometry& g = plan.roulette ? kRoulette : kCraps;
  Writer w(plan);
  int64_t minimum = 0, maximum = 0;
  table_limits_for(plan.level, minimum, maximum);

  // Any point of the layout away from the spin button, inside what the keyboard pointer
  // reaches.
  auto somewhere = [&] {
    for (;;) {
      Point p{rng.between(std::max(g.layout.x1, 10), std::min(g.layout.x2, 305)),
              rng.between(std::max(g.layout.y1, 10), std::min(g.layout.y2, 182))};
      p.y += p.y & 1;
      if (!g.turn_button.contains(p)) return p;
    }
  };
  auto a_spot = [&] {
    if (plan.roulette) {
      static const std::vector<Point> spots = roulette_spots();
      return rng.chance(60) ? rng.pick(spots) : somewhere();
    }
    const int r = rng.below(100);
    return r < 35 ? rng.pick(kCrapsLineBets) : r < 65 ? rng.pick(kCrapsSpots) : somewhere();
  };
  auto off_layout = [&] {
    static const std::vector<Point> roulette_off = {{10, 100}, {305, 90}, {100, 30}, {193, 22}};
    static const std::vector<Point> craps_off = {{100, 160}, {305, 100}, {250, 178}, {10, 60}};
    return rng.pick(plan.roulette ? roulette_off : craps_off);
  };
  // Whether Enter and Del close a box there: on the layout and on a rack chip (see
  // close_any_box).
  auto takes_del = [&](Point p) {
    const bool on_chip = g.rack.contains(p) && (p.x - g.rack_x0) % 17 <= 12;
    return on_chip || (g.layout.contains(p) && !g.turn_button.contains(p));
  };
  std::vector<Point> dropped;  // where chips went, for drags and take-backs
  auto a_stack = [&] { return dropped.empty() || rng.chance(15) ? a_spot() : rng.pick(dropped); };

  // A key pressed while a chip is carried, in one run in five.
  const int probe_at = rng.chance(20) ? rng.below(requests) : -1;
  // The smallest chip that meets the table minimum on its own.
  const int filler = minimum <= 5 ? 1 : 2;

  w.line("idle");
  bool respin = false;
  for (int r = 0; r < requests; ++r) {
    if (respin) {
      // Asked again at once: with the mouse where the pointer is (on the layout, away from
      // the spin button), with the keyboard at the neutral place the last request left it.
      plan.requests.push_back({true, 0, w.next_line()});
      w.key("ctrl+s");
      w.close_any_box(false);
      plan.requests.back().end = plan.script.size();
      respin = rng.chance(40);
      continue;
    }
    if (r == probe_at) {
      w.drag_with_key(g.rack_chip(chip_for_level(rng, maximum)), a_spot(),
                      rng.chance(50) ? "b" : "ctrl+v");
    }
    const int moves = rng.between(0, 6);
    for (int m = 0; m < moves; ++m) {
      switch (rng.weighted({30, 6, 4, 12, 10, 10, 4, 3, 3, 3, 2})) {
        case 0: {  // a rack chip onto the layout
          const Point p = a_spot();
          w.drag(g.rack_chip(chip_for_level(rng, maximum)), p);
          dropped.push_back(p);
          break;
        }
        case 1:  // a rack chip dropped off the layout
          w.drag(g.rack_chip(chip_for_level(rng, maximum)), off_layout());
          break;
        case 2:  // a press on a gap of the rack
          w.drag(g.rack_gap(rng.below(4)), a_spot());
          break;
        case 3: {  // B, in a burst, on one place or on several
          const bool one_place = rng.chance(60);
          Point p = a_stack();
          for (int n = rng.between(1, 8); n > 0; --n) {
            if (!one_place) p = a_stack();
            w.point_at(p);
            w.key("b");
            dropped.push_back(p);
          }
          break;
        }
        case 4:  // a stack taken back
          w.take_back(a_stack());
          break;
        case 5: {  // a stack dragged onto another place or off the layout
          const Point from = a_stack();
          const Point to = rng.chance(75) ? a_spot() : off_layout();
          w.drag(from, to);
          dropped.push_back(to);
          // With the keyboard the press may have found no stack there, and the Enter meant to
          // put it down taken one up: Del puts that down again (or takes back the stack
          // dropped).
          if (plan.keyboard) w.key("del");
          break;
        }
        case 6: {  // the value of what is under the pointer
          const Point p = rng.chance(25) ? g.rack_chip(rng.below(5)) : a_stack();
          w.point_at(p);
          w.key("ctrl+v");
          w.close_any_box(takes_del(p));
          break;
        }
        case 7: {  // the payoff of what is under the pointer
          const Point p = a_stack();
          w.point_at(p);
          w.key("ctrl+o");
          w.close_any_box(takes_del(p));
          break;
        }
        case 8:  // the limits
          w.point_at(g.neutral);
          w.key("ctrl+l");
          w.close_any_box(false);
          break;
        case 9:  // the last results
          w.key("ctrl+r");
          w.key("space");
          break;
        default:  // asks to leave, answers No
          w.leave_no();
          break;
      }
    }
    if (rng.chance(60)) {
      // A chip that brings most tables up to the minimum, on a spot that is always open.
      const Point p = plan.roulette ? rng.pick(roulette_spots()) : rng.pick(kCrapsAlwaysOpen);
      w.drag(g.rack_chip(filler), p);
      dropped.push_back(p);
    }
    plan.requests.push_back({false, 0, 0});
    const bool by_key = plan.keyboard || rng.chance(50);
    w.ask_turn(by_key, by_key ? (plan.keyboard ? g.neutral : a_spot()) : g.turn, g.turn);
    w.close_any_box(false);
    plan.requests.back().end = plan.script.size();
    respin = rng.chance(40);
  }
  w.leave_yes();
}

std::string two(int v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

}  // namespace

std::string Plan::describe() const {
  return std::string(roulette ? "roulette" : "craps") + (ega ? " EGA" : " CGA") +
         (keyboard ? " keyboard only" : " mouse") + ", level " + std::to_string(level) +
         ", bankroll " + std::to_string(bankroll) + ", " + time_of_day +
         (tracked ? ", tracked stakes" : ", free play");
}

Plan make_plan(uint64_t seed, int requests) {
  Random rng(seed);
  Plan plan;
  plan.seed = seed;
  plan.tracked = rng.chance(45);
  plan.roulette = plan.tracked || rng.chance(50);
  plan.ega = rng.chance(50);
  plan.keyboard = rng.chance(40);
  plan.time_of_day = two(rng.below(24)) + ":" + two(rng.below(60)) + ":" + two(rng.below(60)) +
                     "." + two(rng.below(100));
  if (plan.tracked) {
    // Levels 1..3, now and then one outside them (played with the nearest level's limits);
    // a bankroll that no run of losses can bring near the stakes.
    static const std::vector<int16_t> levels = {1, 1, 2, 2, 3, 3, 0, 4};
    static const std::vector<int32_t> bankrolls = {50'000, 100'000, 1'234'567, 20'000'000};
    plan.level = rng.pick(levels);
    plan.bankroll = rng.pick(bankrolls);
    tracked_plan(plan, rng, requests);
  } else {
    static const std::vector<int16_t> levels = {1, 1, 2, 2, 3, 3, 0, 4, -3, 9};
    // Nothing, a few dollars, a new player's 1,000, and bankrolls near the largest the table
    // holds and near the largest a 32-bit number holds.
    static const std::vector<int32_t> bankrolls = {
        0, 4, 20, 60, 150, 400, 1000, 5000, 20000, 999'999'900, 2'147'483'000};
    static const std::vector<int> weights = {1, 1, 2, 2, 2, 2, 4, 3, 2, 2, 2};
    plan.level = rng.pick(levels);
    plan.bankroll = bankrolls[static_cast<size_t>(rng.weighted(weights))];
    free_plan(plan, rng, requests);
  }
  return plan;
}

std::vector<uint8_t> player_file(int16_t level, int32_t bankroll) {
  std::vector<uint8_t> b(198);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13 + 1);
  const auto l = static_cast<uint16_t>(level);
  b[180] = static_cast<uint8_t>(l & 0xFF);
  b[181] = static_cast<uint8_t>(l >> 8);
  for (int k = 0; k < 4; ++k)
    b[182 + k] = static_cast<uint8_t>(static_cast<uint32_t>(bankroll) >> (8 * k));
  return b;
}

void table_limits_for(int16_t level, int64_t& minimum, int64_t& maximum) {
  // Level 1: 5 to 100; level 2: 15 to 250; level 3: 25 to 500.
  if (level <= 1) {
    minimum = 5;
    maximum = 100;
  } else if (level == 2) {
    minimum = 15;
    maximum = 250;
  } else {
    minimum = 25;
    maximum = 500;
  }
}

}  // namespace baize::soak
