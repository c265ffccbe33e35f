// SPDX-License-Identifier: MIT
// The rules every run must keep, read from its event log and its player's file.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "soak/soak.h"

namespace baize::soak {

namespace {

struct Event {
  int line = 0;  // 1-based line of the log
  std::string kind;
  std::map<std::string, int64_t> numbers;
  bool has_error = false;

  // An absent field gives nullopt, which callers can tell apart from a field whose value is 0.
  std::optional<int64_t> get(const std::string& name) const {
    auto it = numbers.find(name);
    if (it == numbers.end()) return std::nullopt;
    return it->second;
  }
};

// The event kind and every integer field of one log line; false for a line that is not an
// event.
bool parse_event(const std::string& text, Event& e) {
  const std::string kind_key = "\"event\":\"";
  const size_t at = text.find(kind_key);
  // The empty test must come before front() and back(), which are undefined on an empty string.
  if (text.empty() || text.front() != '{' || text.back() != '}' || at == std::string::npos) {
    return false;
  }
  const size_t kind_end = text.find('"', at + kind_key.size());
  if (kind_end == std::string::npos) return false;
  e.kind = text.substr(at + kind_key.size(), kind_end - at - kind_key.size());
  e.has_error = text.find("\"error\":") != std::string::npos;
  // Each round takes one quoted string, and only one followed by a colon is a field name. In
  // {"event":"turn","table_total":50}, "event" has no number after its colon, "turn" has no colon,
  // and "table_total" stores 50.
  for (size_t q = text.find('"'); q != std::string::npos; q = text.find('"', q + 1)) {
    const size_t name_end = text.find('"', q + 1);
    if (name_end == std::string::npos) break;
    if (name_end + 1 < text.size() && text[name_end + 1] == ':') {
      const char* value = text.c_str() + name_end + 2;
      char* end = nullptr;
      const long long v = std::strtoll(value, &end, 10);
      if (end != value) e.numbers[text.substr(q + 1, name_end - q - 1)] = v;
    }
    // Continuing from the closing quote makes the next search find an opening one, so the quotes
    // stay paired.
    q = name_end;
  }
  return true;
}

std::string num(int64_t v) {
  return std::to_string(v);
}

// One turn event together with the bankroll changes logged after it. Losses and wins keep growing
// until the next turn or the exit event, so they are final only then.
struct Turn {
  int line = 0;
  int64_t result = 0;
  int64_t total = 0;
  int64_t losses = 0;  // the stakes collected from the table when it was settled
  int64_t wins = 0;    // what it paid
  bool held = false;   // a win held back at the ceiling: what it paid is not all known
};

}  // namespace

// Failures are collected and the checks go on, so one run can report several. The one early return
// is for a log without a start event in front, since the replay needs that event's bankroll.
Verdict check_run(const Plan& plan, const Record& record) {
  Verdict v;
  auto fail = [&](const std::string& what) { v.failures.push_back(what); };

  if (record.timed_out) fail("no rest: the run was killed after the time limit");
  if (record.status != 0) {
    std::string first = record.output.substr(0, record.output.find('\n'));
    fail("exit status " + num(record.status) + (first.empty() ? "" : ": " + first));
  }

  std::vector<Event> events;
  // A line that does not parse is reported and left out, but the numbers come from the log's own
  // index, so later events keep their true line numbers.
  for (size_t i = 0; i < record.events.size(); ++i) {
    Event e;
    e.line = static_cast<int>(i) + 1;
    if (!parse_event(record.events[i], e)) {
      fail("event line " + num(e.line) + " is not an event: " + record.events[i].substr(0, 80));
      continue;
    }
    events.push_back(e);
  }
  const auto starts =
      std::count_if(events.begin(), events.end(), [](const Event& e) { return e.kind == "start"; });
  const auto exits =
      std::count_if(events.begin(), events.end(), [](const Event& e) { return e.kind == "exit"; });
  if (starts != 1) fail(num(starts) + " start events (one expected)");
  if (exits != 1) fail(num(exits) + " exit events (one expected)");
  if (events.empty() || events.front().kind != "start") {
    fail("the log does not begin with the start event");
    return v;
  }
  if (events.back().kind != "exit") fail("the log does not end with the exit event");

  int64_t minimum = 0, maximum = 0;
  table_limits_for(plan.level, minimum, maximum);

  // The bankroll the table plays with: the player's, or the ceiling for a larger one.
  const int64_t initial = plan.bankroll;
  const int64_t start = events.front().get("bankroll").value_or(-1);
  // A bankroll above the ceiling must start at exactly the ceiling; any other must start
  // unchanged. A missing field counts as -1.
  if (start != initial && !(initial > kBankrollCeiling && start == kBankrollCeiling)) {
    fail("the start event's bankroll is " + num(start) + ", the player's file holds " +
         num(initial));
  }

  // This follows the bankroll the log states, not the one computed here, so a single wrong change
  // is reported once and not again at each later event. The separate sum still shows the
  // difference at the exit.
  int64_t running = start;  // each change's bankroll, as the log gives it
  int64_t sum = 0;          // the changes added up
  std::vector<Turn> turns;
  std::optional<int64_t> final_bankroll;
  // Must run before the next turn is pushed, while back() is still the turn whose losses are
  // complete.
  auto close_turn = [&] {
    if (turns.empty()) return;
    const Turn& t = turns.back();
    if (t.losses > t.total) {
      fail("turn " + num(static_cast<int64_t>(turns.size())) + " (event line " + num(t.line) +
           "): " + num(t.losses) + " collected from a table holding " + num(t.total));
    }
  };
  for (size_t k = 1; k < events.size(); ++k) {
    const Event& e = events[k];
    const std::string at = "event line " + num(e.line);
    if (e.kind == "bankroll_change") {
      const auto amount = e.get("amount"), bankroll = e.get("bankroll");
      if (!amount || !bankroll) {
        fail(at + ": a bankroll change without amount or bankroll");
        continue;
      }
      sum += *amount;
      if (turns.empty()) fail(at + ": a bankroll change before any turn");
      if (running + *amount != *bankroll) {
        const int64_t expected = running + *amount;
        // The sum is made in 64 bits, so it shows what 32 bits cannot hold: 2147483600 plus 100 is
        // 2147483700, above INT32_MAX. A bankroll that moves against the sign of the change also
        // counts as wrapped.
        const bool wrapped = expected > INT32_MAX || expected < INT32_MIN ||
                             (*amount > 0 && *bankroll < running) ||
                             (*amount < 0 && *bankroll > running);
        fail(at + ": bankroll " + num(*bankroll) + " after " + num(running) + " and a change of " +
             num(*amount) + (wrapped ? " (wrapped)" : ""));
      }
      // Only the step from zero or more to below zero is reported, so a bankroll that stays
      // negative does not repeat the message.
      if (*bankroll < 0 && running >= 0) {
        fail(at + ": the bankroll goes below zero: " + num(*bankroll));
      }
      // A bankroll already above the ceiling may stay where it is on a win, but may not grow.
      if (*amount > 0 && *bankroll > std::max(kBankrollCeiling, running)) {
        fail(at + ": a win takes the bankroll to " + num(*bankroll) + ", above " +
             num(kBankrollCeiling));
      }
      // The amount is negative here, so subtracting it adds the stake: a change of -20 raises the
      // losses by 20.
      if (*amount < 0 && !turns.empty()) turns.back().losses -= *amount;
      if (*amount > 0 && !turns.empty()) turns.back().wins += *amount;
      // At the ceiling a win may be logged smaller than it was, even as 0, so the turn's wins can
      // no longer be taken as the full payment.
      if (*amount >= 0 && *bankroll >= kBankrollCeiling && !turns.empty()) {
        turns.back().held = true;
      }
      running = *bankroll;
    } else if (e.kind == "turn") {
      close_turn();
      const auto total = e.get("table_total");
      if (!total) {
        fail(at + ": a turn event without table_total");
        continue;
      }
      turns.push_back({e.line, e.get("result").value_or(0), *total, 0, 0, false});
      const std::string turn = "turn " + num(static_cast<int64_t>(turns.size())) + " (" + at + ")";
      if (*total < minimum || *total > maximum) {
        fail(turn + ": played with " + num(*total) + " on the table, outside the limits " +
             num(minimum) + " to " + num(maximum));
      }
      // The turn's own changes come after its event, so this is still the bankroll from before the
      // turn was settled.
      if (*total > running) {
        fail(turn + ": played with " + num(*total) + " on the table and a bankroll of " +
             num(running));
      }
    } else if (e.kind == "exit") {
      // No further turn follows to close the last one, so the exit event does it.
      close_turn();
      final_bankroll = e.get("bankroll");
      if (e.has_error) fail(at + ": the exit event carries an error");
      if (e.get("status").value_or(-1) != 0) {
        fail(at + ": exit status " + num(e.get("status").value_or(-1)) + " in the exit event");
      }
      if (!final_bankroll || *final_bankroll != running) {
        fail(at + ": the exit bankroll " + num(final_bankroll.value_or(-1)) +
             " is not the last bankroll " + num(running));
      }
      // With a start of 1000, changes of -50 and +20 add up to -30, so the exit must say 970.
      if (final_bankroll && *final_bankroll - start != sum) {
        fail("the bankroll changes add up to " + num(sum) + ", the bankroll went from " +
             num(start) + " to " + num(*final_bankroll));
      }
    } else if (e.kind != "start") {
      fail(at + ": an event of an unknown kind '" + e.kind + "'");
    }
  }
  v.turns = static_cast<int>(turns.size());

  // Free plans: each respin against the turn before it, where the runs cut short after each
  // request tell which requests were played.
  if (!plan.tracked && record.turns_after.size() == plan.requests.size()) {
    // Gives the number of turns played once request j was made; before the first request that is
    // 0, which lets the loop look back two requests from j = 1.
    auto after = [&](int j) { return j < 0 ? 0 : record.turns_after[static_cast<size_t>(j)]; };
    for (int j = 1; j < static_cast<int>(plan.requests.size()); ++j) {
      const Request& r = plan.requests[static_cast<size_t>(j)];
      if (!r.respin || after(j - 2) < 0 || after(j - 1) < 0 || after(j) < 0) continue;
      const int before_played = after(j - 1) - after(j - 2);
      const int played = after(j) - after(j - 1);
      // A request plays one turn or none. Any other difference means the shortened runs do not
      // line up, so the respin is passed over and not reported.
      if (before_played < 0 || before_played > 1 || played < 0 || played > 1) continue;
      if (after(j) > static_cast<int>(turns.size())) continue;
      const std::string asked = "the respin at script line " + num(r.line);
      if (!before_played) {
        if (played) fail(asked + " was played; the same stakes were refused just before");
        continue;
      }
      // The count after the earlier request, less one, is the index of the turn it played. The
      // count is at least 1 because that request was played.
      const Turn& t = turns[static_cast<size_t>(after(j - 1) - 1)];
      const int64_t high = t.total - t.losses;
      const bool tie = !plan.roulette && ((t.result >> 8) & 0xFF) + (t.result & 0xFF) == 12;
      // The stakes left are known exactly only for roulette. Elsewhere some of the winnings may be
      // stakes taken off the table: a total of 60 with 20 lost and 30 won leaves 10 to 40. After a
      // tie or a held win the winnings give no bound, so the low end is 0.
      const int64_t low = plan.roulette ? high : tie || t.held ? 0 : high - t.wins;
      if (played) {
        const Turn& n = turns[static_cast<size_t>(after(j) - 1)];
        if (n.total > high || n.total < low) {
          fail(asked + " (turn " + num(after(j)) + ", event line " + num(n.line) +
               ") was played with a table total of " + num(n.total) + "; the turn before left " +
               (low == high ? num(high) : num(low) + " to " + num(high)) + " on the table");
        }
      } else if (low >= minimum && high <= maximum) {
        // A refusal is wrong only if the whole range lies within the limits. With limits of 5 to
        // 100, a respin of 10 to 40 had to be played, while one of 0 to 40 may have been refused
        // rightly.
        fail(asked + " was not played; the turn before left " +
             (low == high ? num(high) : num(low) + " to " + num(high)) + " on the table");
      }
    }
  }

  // The player's file: the exit bankroll in its field, every other byte as it was.
  if (record.scores_after.size() != 198) {
    fail("SCORES holds " + num(static_cast<int64_t>(record.scores_after.size())) +
         " bytes after the run, not 198");
  } else if (final_bankroll) {
    uint32_t raw = 0;
    // Goes from byte 185 down to 182 because the lowest byte is stored first: E8 03 00 00 gives
    // 1000. The cast to int32_t then restores the sign, so FF FF FF FF is -1.
    for (int k = 3; k >= 0; --k) raw = (raw << 8) | record.scores_after[182 + k];
    const int64_t saved = static_cast<int32_t>(raw);
    if (saved != *final_bankroll) {
      fail("SCORES holds a bankroll of " + num(saved) + ", the exit event " + num(*final_bankroll));
    }
    for (size_t i = 0; i < 198 && i < record.scores_before.size(); ++i) {
      // Only the bankroll's four bytes may differ; the level at 180 and 181 must stay as it was.
      if (i >= 182 && i < 186) continue;
      if (record.scores_after[i] != record.scores_before[i]) {
        fail("SCORES byte " + num(static_cast<int64_t>(i)) + " changed");
        break;
      }
    }
  }

  // Tracked stakes: each request is played exactly when its stakes lie within the limits,
  // and then with those stakes as the table total. A respin is asked with what the turn
  // before left: its total less what that turn collected.
  if (plan.tracked && !plan.requests.empty()) {
    // The index of the turn that the next played request must match. A refused request does not
    // advance it.
    size_t next = 0;
    bool in_step = true;
    int64_t stakes = 0;
    bool played = false;
    for (const Request& r : plan.requests) {
      if (!r.respin) {
        stakes = r.total;
      } else if (played) {
        // Since the last request was played, next is at least 1 and next - 1 is its turn. After a
        // refusal the stakes stay as they are. With limits of 5 to 100, a 60 that loses 20 makes
        // the respin 40; if that loses 38, the next asks for 2 and is refused, and so is each
        // respin after it.
        stakes = turns[next - 1].total - turns[next - 1].losses;
      }
      played = stakes >= minimum && stakes <= maximum;
      if (!played) continue;
      const std::string asked = "the request at script line " + num(r.line);
      if (next >= turns.size()) {
        fail(asked + " was not played, with " + num(stakes) + " on the table");
        in_step = false;
        break;
      }
      if (turns[next].total != stakes) {
        fail("turn " + num(static_cast<int64_t>(next) + 1) + " (event line " +
             num(turns[next].line) + ", " + asked + ") was played with a table total of " +
             num(turns[next].total) + "; the stakes on the table make " + num(stakes));
        // After one mismatch the later pairs of request and turn mean nothing, so the loop stops
        // and the final count is not compared either.
        in_step = false;
        break;
      }
      ++next;
    }
    // Catches turns left over after each request has been matched.
    if (in_step && next != turns.size()) {
      fail(num(static_cast<int64_t>(turns.size())) + " turns played, " +
           num(static_cast<int64_t>(next)) + " asked for within the limits");
    }
  }
  return v;
}

}  // namespace baize::soak
