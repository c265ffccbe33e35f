// SPDX-License-Identifier: MIT
#include "hosts/common/speech_text.h"

#include <cstdlib>
#include <utility>

namespace baize {

namespace {

// The helpers are kept out of line: the page's code stays small.

// Reads a JSON string at s[k] (its opening quote) into `out`; returns the place after its
// closing quote, or npos for a string that does not end.
size_t read_string(std::string_view s, size_t k, std::string& out) {
  out.clear();
  for (++k; k < s.size(); ++k) {
    const char c = s[k];
    if (c == '"') return k + 1;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++k >= s.size()) break;
    const char e = s[k];
    if (e == 'u') {
      // The fourth hex digit sits at k + 4, so a text that stops before it counts as a string that
      // does not end.
      if (k + 4 >= s.size()) break;
      const std::string hex(s.substr(k + 1, 4));
      out += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16) & 0xFF);
      k += 4;
    } else if (e == 'n') {
      out += '\n';
    } else if (e == 't') {
      out += '\t';
    } else {
      out += e;
    }
  }
  return std::string_view::npos;
}

// The first of two equal keys wins. The pointer leads into `m` and is good only while `m` lives
// unchanged; null lets a caller tell a missing member from an empty one or a 0.
[[gnu::noinline]] const std::string* find_member(const EventMembers& m, std::string_view key) {
  for (const auto& [k, v] : m) {
    if (k == key) return &v;
  }
  return nullptr;
}

// A missing member, or text that does not start with a number, reads as 0. Where that must differ
// from a real 0, as with the pointer's stake, hear() asks find_member first.
[[gnu::noinline]] int64_t number_of(const EventMembers& m, std::string_view key) {
  const std::string* v = find_member(m, key);
  return v ? std::strtoll(v->c_str(), nullptr, 10) : 0;
}

[[gnu::noinline]] std::string text_of(const EventMembers& m, std::string_view key) {
  const std::string* v = find_member(m, key);
  return v ? *v : std::string();
}

// "Seven" for 7: a craps total in words, capitalised to open a sentence.
[[gnu::noinline]] std::string total_word(int64_t total) {
  static constexpr const char* kWords[] = {"Two",   "Three", "Four", "Five",   "Six",   "Seven",
                                           "Eight", "Nine",  "Ten",  "Eleven", "Twelve"};
  // The table starts at 2, so 7 reads kWords[5]; a total outside 2 to 12 would index outside it
  // and is given in digits.
  if (total < 2 || total > 12) return std::to_string(total);
  return kWords[total - 2];
}

// Each of the bar-separated pieces of `s`, empty ones too.
[[gnu::noinline]] std::vector<std::string> pieces(const std::string& s) {
  // The result has at least one piece: "a||b" yields a, an empty piece and b, and an empty text
  // yields one empty piece.
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t bar = s.find('|', from);
    out.push_back(s.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return out;
    from = bar + 1;
  }
}

// The line as a sentence: trimmed, with a full stop unless it ends in one of its own.
[[gnu::noinline]] std::string as_sentence(std::string line) {
  const size_t first = line.find_first_not_of(' ');
  // A blank line ends here, so back() below has a character to read and callers can take an empty
  // result as nothing to say.
  if (first == std::string::npos) return "";
  line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  const char last = line.back();
  if (last != '.' && last != '?' && last != '!' && last != ':') line += '.';
  return line;
}

[[gnu::noinline]] std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace

// Walks the members with k on the next unread character. A malformed line returns an empty list,
// not the members read so far, so hear() finds no event in it and says nothing.
EventMembers read_event_line(std::string_view s) {
  EventMembers members;
  size_t k = s.find_first_not_of(" \t\r\n");
  if (k == std::string_view::npos || s[k] != '{') return {};
  ++k;
  for (;;) {
    while (k < s.size() && (s[k] == ' ' || s[k] == ',')) ++k;
    if (k >= s.size()) return {};
    if (s[k] == '}') return members;
    if (s[k] != '"') return {};
    std::string key;
    k = read_string(s, k, key);
    if (k == std::string_view::npos || k >= s.size() || s[k] != ':') return {};
    ++k;
    std::string value;
    if (k < s.size() && s[k] == '"') {
      k = read_string(s, k, value);
      if (k == std::string_view::npos) return {};
    } else {
      const size_t end = s.find_first_of(",}", k);
      if (end == std::string_view::npos) return {};
      value = std::string(s.substr(k, end - k));
      // k stays on the comma or brace: the loop's start skips the one and ends on the other.
      k = end;
    }
    members.emplace_back(std::move(key), std::move(value));
  }
}

std::string grouped(int64_t n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  if (n < 0) out += '-';
  for (size_t k = 0; k < digits.size(); ++k) {
    // A comma goes before a digit when the digits left, that one included, are a multiple of
    // three: 1035 gets it at k = 1, with three left. The test on k keeps 100 from starting with
    // one.
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

// A sentence put together piece by piece (appends, no temporaries: the page's code stays small).
class Words {
 public:
  Words& operator<<(std::string_view piece) {
    text_.append(piece.data(), piece.size());
    return *this;
  }
  Words& operator<<(int64_t n) { return *this << std::string_view(grouped(n)); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// The branches gather their words in `w`, and the end turns them into one Sentence or, when there
// are none, an empty list.
std::vector<Sentence> SpeechText::hear(std::string_view line) {
  const EventMembers m = read_event_line(line);
  const std::string event = text_of(m, "event");
  Words w;
  Urgency urgency = Urgency::kPolite;
  if (event == "start") {
    w << capitalised(text_of(m, "game")) << ", level " << number_of(m, "table_level")
      << ". Bankroll " << number_of(m, "bankroll") << ".";
  } else if (event == "spin") {
    const std::string colour = text_of(m, "colour");
    w << text_of(m, "number") << (colour.empty() ? "" : " ") << colour << ".";
  } else if (event == "roll") {
    const int64_t first = number_of(m, "first"), second = number_of(m, "second");
    w << total_word(first + second) << ", " << first << " and " << second << ".";
  } else if (event == "point") {
    const int64_t point = number_of(m, "point");
    if (point == 0) {
      w << "The point is off.";
    } else {
      w << "The point is " << point << ".";
    }
  } else if (event == "bet") {
    // Says nothing yet: the spot waits here for the next bankroll change, which names it after the
    // amount.
    bet_ = text_of(m, "spot");
  } else if (event == "bankroll_change") {
    const int64_t amount = number_of(m, "amount");
    if (amount > 0) {
      w << "Won " << amount;
    } else if (amount < 0) {
      w << "Lost " << -amount;
    } else {
      w << "A tie";
    }
    if (!bet_.empty()) w << " on " << bet_;
    w << ". Bankroll " << number_of(m, "bankroll") << ".";
    // Dropped once said, or a later change with no bet line before it would name the old spot.
    bet_.clear();
  } else if (event == "box") {
    // The box shows its lines up to the first empty one.
    for (const std::string& piece : pieces(text_of(m, "lines"))) {
      const std::string sentence = as_sentence(piece);
      if (sentence.empty()) break;
      if (!w.text().empty()) w << " ";
      w << sentence;
    }
    const std::vector<std::string> buttons = pieces(text_of(m, "buttons"));
    bool first = true;
    for (const std::string& b : buttons) {
      const std::string name = as_sentence(b);
      if (name.empty()) continue;
      if (first) {
        if (!w.text().empty()) w << " ";
        w << (buttons.size() == 1 ? "Button " : "Buttons ");
      } else {
        w << ", ";
      }
      first = false;
      // as_sentence left a closing mark on the name; it is cut so that Yes|No becomes "Buttons
      // Yes, No." with one stop at the end.
      w << std::string_view(name).substr(0, name.size() - 1);
    }
    if (!first) w << ".";
    urgency = Urgency::kAssertive;
  } else if (event == "pointer") {
    w << text_of(m, "spot");
    if (find_member(m, "stake")) {
      const int64_t stake = number_of(m, "stake");
      if (stake == 0) {
        w << ", no stake";
      } else {
        w << ", your stake " << stake;
      }
    }
  } else if (event == "placed") {
    // A chip or stack put down or taken back: the spot's stake now and the table's total.
    if (find_member(m, "spot")) {
      w << text_of(m, "spot");
      const int64_t stake = number_of(m, "stake");
      if (stake == 0) {
        w << ", no stake. ";
      } else {
        w << ", your stake " << stake << ". ";
      }
    }
    w << "Bet " << number_of(m, "total") << ".";
  } else if (event == "menu_focus") {
    const std::string button = text_of(m, "button");
    if (button != menu_focus_) w << as_sentence(button);
    menu_focus_ = button;
  } else if (event == "figure") {
    w << text_of(m, "label") << " " << text_of(m, "value") << ".";
  } else if (event == "say") {
    w << as_sentence(text_of(m, "text"));
  }
  // A `say` line leaves the memory alone, so the same button focused again after it is not
  // repeated.
  if (event != "menu_focus" && event != "say") {
    menu_focus_
        .clear();  // back at the menu (from a table, the career page), its focus is said again
  }
  std::vector<Sentence> out;
  if (!w.text().empty()) out.push_back({std::move(w.text()), urgency});
  return out;
}

SpokenTable::~SpokenTable() {
  // With no sink the table never attached itself, so the log's listener is left as it is.
  if (!sinks_.empty()) log_.set_listener(nullptr, nullptr);
}

void SpokenTable::add_sink(Sink sink, void* user) {
  sinks_.emplace_back(sink, user);
  log_.set_listener(&SpokenTable::listen, this);
}

void SpokenTable::listen(void* self, const std::string& line) {
  auto* table = static_cast<SpokenTable*>(self);
  // hear() runs once a line, outside the sink loop, because it changes what is remembered: a
  // second call would find the bet already cleared and the menu button already said.
  for (const Sentence& s : table->text_.hear(line)) {
    for (const auto& [sink, user] : table->sinks_) sink(user, s);
  }
}

}  // namespace baize
