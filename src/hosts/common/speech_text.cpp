#include "hosts/common/speech_text.h"

#include <cstdlib>
#include <utility>

namespace baize {

namespace {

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

int64_t number_of(const std::map<std::string, std::string>& m, const std::string& key) {
  const auto it = m.find(key);
  return it == m.end() ? 0 : std::strtoll(it->second.c_str(), nullptr, 10);
}

std::string text_of(const std::map<std::string, std::string>& m, const std::string& key) {
  const auto it = m.find(key);
  return it == m.end() ? std::string() : it->second;
}

// "Seven" for 7: a craps total in words, capitalised to open a sentence.
std::string total_word(int64_t total) {
  static constexpr const char* kWords[] = {"Two",   "Three", "Four", "Five",   "Six",   "Seven",
                                           "Eight", "Nine",  "Ten",  "Eleven", "Twelve"};
  if (total < 2 || total > 12) return std::to_string(total);
  return kWords[total - 2];
}

// Each of the bar-separated pieces of `s`, empty ones too.
std::vector<std::string> pieces(const std::string& s) {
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
std::string as_sentence(std::string line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  const char last = line.back();
  if (last != '.' && last != '?' && last != '!' && last != ':') line += '.';
  return line;
}

std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace

std::map<std::string, std::string> read_event_line(std::string_view s) {
  std::map<std::string, std::string> members;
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
      k = end;
    }
    members[key] = value;
  }
}

std::string grouped(int64_t n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  if (n < 0) out += '-';
  for (size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

std::vector<Sentence> SpeechText::hear(std::string_view line) {
  const auto m = read_event_line(line);
  const std::string event = text_of(m, "event");
  std::vector<Sentence> out;
  auto say = [&out](std::string text, Urgency urgency = Urgency::kPolite) {
    if (!text.empty()) out.push_back({std::move(text), urgency});
  };
  if (event == "start") {
    say(capitalised(text_of(m, "game")) + ", level " + std::to_string(number_of(m, "table_level")) +
        ". Bankroll " + grouped(number_of(m, "bankroll")) + ".");
  } else if (event == "spin") {
    const std::string colour = text_of(m, "colour");
    say(text_of(m, "number") + (colour.empty() ? "" : " " + colour) + ".");
  } else if (event == "roll") {
    const int64_t first = number_of(m, "first"), second = number_of(m, "second");
    say(total_word(first + second) + ", " + std::to_string(first) + " and " +
        std::to_string(second) + ".");
  } else if (event == "point") {
    const int64_t point = number_of(m, "point");
    say(point == 0 ? "The point is off." : "The point is " + std::to_string(point) + ".");
  } else if (event == "bet") {
    bet_ = text_of(m, "spot");
  } else if (event == "bankroll_change") {
    const int64_t amount = number_of(m, "amount");
    const std::string on = bet_.empty() ? "" : " on " + bet_;
    std::string what;
    if (amount > 0) {
      what = "Won " + grouped(amount) + on + ".";
    } else if (amount < 0) {
      what = "Lost " + grouped(-amount) + on + ".";
    } else {
      what = bet_.empty() ? "A tie." : "A tie" + on + ".";
    }
    bet_.clear();
    say(what + " Bankroll " + grouped(number_of(m, "bankroll")) + ".");
  } else if (event == "box") {
    // The box shows its lines up to the first empty one.
    std::string text;
    for (const std::string& piece : pieces(text_of(m, "lines"))) {
      const std::string sentence = as_sentence(piece);
      if (sentence.empty()) break;
      if (!text.empty()) text += ' ';
      text += sentence;
    }
    const std::vector<std::string> buttons = pieces(text_of(m, "buttons"));
    std::string names;
    for (const std::string& b : buttons) {
      const std::string name = as_sentence(b);
      if (name.empty()) continue;
      if (!names.empty()) names += ", ";
      names.append(name, 0, name.size() - 1);
    }
    if (!names.empty()) {
      if (!text.empty()) text += ' ';
      text += buttons.size() == 1 ? "Button " : "Buttons ";
      text += names;
      text += '.';
    }
    say(text, Urgency::kAssertive);
  } else if (event == "pointer") {
    std::string text = text_of(m, "spot");
    if (m.count("stake")) {
      const int64_t stake = number_of(m, "stake");
      text += stake == 0 ? ", no stake" : ", your stake " + grouped(stake);
    }
    say(text);
  } else if (event == "menu_focus") {
    const std::string button = text_of(m, "button");
    if (button != menu_focus_) say(as_sentence(button));
    menu_focus_ = button;
  } else if (event == "figure") {
    say(text_of(m, "label") + " " + text_of(m, "value") + ".");
  } else if (event == "say") {
    say(as_sentence(text_of(m, "text")));
  }
  if (event != "menu_focus" && event != "say") {
    menu_focus_
        .clear();  // back at the menu (from a table, the career page), its focus is said again
  }
  return out;
}

SpokenTable::~SpokenTable() {
  if (!sinks_.empty()) log_.set_listener(nullptr, nullptr);
}

void SpokenTable::add_sink(Sink sink) {
  sinks_.push_back(std::move(sink));
  log_.set_listener(&SpokenTable::listen, this);
}

void SpokenTable::listen(void* self, const std::string& line) {
  auto* table = static_cast<SpokenTable*>(self);
  for (const Sentence& s : table->text_.hear(line)) {
    for (const Sink& sink : table->sinks_) sink(s);
  }
}

}  // namespace baize
