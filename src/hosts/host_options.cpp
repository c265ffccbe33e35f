// SPDX-License-Identifier: MIT
#include "hosts/host_options.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "hosts/headless/headless_host.h"
#include "hosts/host_speech.h"
#ifdef __EMSCRIPTEN__
#include "hosts/web/web_host.h"
#else
#include "hosts/sdl/sdl_host.h"
#endif

namespace baize {

namespace {

// Turns a command line into HostOptions and runs a program on a machine built from them. One
// table, kOptions, drives the parser, the help text and the argument list for a child program, so
// each row pairs a setter with an optional writer of the same field. run_program() parses first,
// then sets up the machine, starts speech and the host, and attaches the host through a wrapper
// that turns signals into quit requests. After the program returns, it finishes the host, the
// speech and the event log in that order, and a failure in one of them turns a status of 0 into 2.
int drive_letter(const std::string& s) {
  if (s.size() != 1) return 0;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

// --- The options ------------------------------------------------------------------------------

// Sets the option from its value (empty for a flag); false with `error` set when the value is bad.
using Setter = bool (*)(HostOptions& o, const std::string& value, std::string& error);
// Appends the option, as given, when it is set.
using Passer = void (*)(const HostOptions& o, const char* name, std::vector<std::string>& args);

// The field is a template argument, so each instance is a plain function whose address fits the
// Setter column of the constexpr table.
template <bool HostOptions::*kField>
bool set_flag(HostOptions& o, const std::string&, std::string&) {
  o.*kField = true;
  return true;
}

template <bool HostOptions::*kField>
void pass_flag(const HostOptions& o, const char* name, std::vector<std::string>& args) {
  if (o.*kField) args.emplace_back(name);
}

template <std::string HostOptions::*kField>
bool set_file(HostOptions& o, const std::string& value, std::string&) {
  o.*kField = value;
  return true;
}

// An empty string stands for "not given". The value becomes an argument of its own, so spaces in a
// path need no quoting.
template <std::string HostOptions::*kField>
void pass_file(const HostOptions& o, const char* name, std::vector<std::string>& args) {
  if ((o.*kField).empty()) return;
  args.emplace_back(name);
  args.push_back(o.*kField);
}

// The directory is checked while parsing, so a bad path stops the run before it starts and not at
// the first screenshot. Passing an error_code keeps is_directory from throwing on a path that
// cannot be examined.
bool set_shot_dir(HostOptions& o, const std::string& value, std::string& error) {
  std::error_code ec;
  if (value.empty() || !std::filesystem::is_directory(value, ec)) {
    error = "--shot-dir " + value + ": not a directory; make it first or name another";
    return false;
  }
  o.shot_dir = value;
  return true;
}

bool set_time_of_day(HostOptions& o, const std::string& value, std::string& error) {
  DosTime t;
  if (!parse_dos_time(value, t)) {
    error = "--time-of-day wants HH:MM:SS (or HH:MM:SS.hh), not \"" + value + "\"";
    return false;
  }
  o.time_of_day = t;
  return true;
}

void pass_time_of_day(const HostOptions& o, const char* name, std::vector<std::string>& args) {
  if (!o.time_of_day) return;
  args.emplace_back(name);
  args.emplace_back(format_dos_time(*o.time_of_day));
}

// Splits at the first '=', so the directory may itself contain one: "B=/x=y" gives drive 2 and
// "/x=y". Without any '=' d is 0, and the range test fails before eq + 1 is looked at. "A=" is
// refused because nothing follows the sign.
bool set_drive(HostOptions& o, const std::string& value, std::string& error) {
  const auto eq = value.find('=');
  const int d = eq == std::string::npos ? 0 : drive_letter(value.substr(0, eq));
  if (d < 1 || d > 3 || eq + 1 >= value.size()) {
    error = "--drive wants X=DIR with X one of A, B, C, not \"" + value + "\"";
    return false;
  }
  const std::string dir = value.substr(eq + 1);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    // A path beyond the system's length limit gets a message with its length instead of its text;
    // every other failure counts as not a directory.
    error = ec == std::errc::filename_too_long
                ? "--drive " + value.substr(0, eq + 1) + "DIR: the path of DIR is " +
                      std::to_string(dir.size()) + " characters, longer than the system allows"
                : "--drive " + value + ": " + dir + " is not a directory";
    return false;
  }
  // Repeated options add up here, while the other setters overwrite; run_program() maps the drives
  // in this order.
  o.drives.emplace_back(d, dir);
  return true;
}

void pass_drives(const HostOptions& o, const char* name, std::vector<std::string>& args) {
  for (const auto& [d, dir] : o.drives) {
    args.emplace_back(name);
    // Reverses drive_letter(): drive 2 becomes 'A' + 2 - 1, which is 'B'.
    args.push_back(std::string(1, static_cast<char>('A' + d - 1)) + "=" + dir);
  }
}

bool set_start_drive(HostOptions& o, const std::string& value, std::string& error) {
  const int d = drive_letter(value);
  if (d < 1 || d > 3) {
    error = "--start-drive wants A, B or C, not \"" + value + "\"";
    return false;
  }
  o.start_drive = d;
  return true;
}

void pass_start_drive(const HostOptions& o, const char* name, std::vector<std::string>& args) {
  if (!o.start_drive) return;
  args.emplace_back(name);
  // Builds a string of one character from a count and a char.
  args.emplace_back(1, static_cast<char>('A' + *o.start_drive - 1));
}

// Keeps scale and scale_fit in step, so that the last --scale on the line wins whole: "--scale 3
// --scale fit" leaves 0 and true, the reverse leaves 3 and false.
bool set_scale(HostOptions& o, const std::string& value, std::string& error) {
  if (value == "fit") {
    o.scale = 0;  // the window starts at the size chosen from the desktop
    o.scale_fit = true;
    return true;
  }
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // *end is nonzero when text follows the digits, so "2x" is refused. An empty value parses as 0
  // and falls to the lower bound.
  if (!end || *end || n < 1 || n > 16) {
    error = "--scale wants a whole number from 1 to 16 or fit, not \"" + value + "\"";
    return false;
  }
  o.scale = static_cast<int>(n);
  o.scale_fit = false;
  return true;
}

void pass_scale(const HostOptions& o, const char* name, std::vector<std::string>& args) {
  // A scale of 0 without fit means the option was not given, as set_scale() accepts no 0 as a
  // number.
  if (o.scale == 0 && !o.scale_fit) return;
  args.emplace_back(name);
  args.push_back(o.scale_fit ? std::string("fit") : std::to_string(o.scale));
}

bool set_volume(HostOptions& o, const std::string& value, std::string& error) {
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // Zero is a valid volume, and strtol also returns 0 for an empty string, so emptiness needs its
  // own test here.
  if (value.empty() || !end || *end || n < 0 || n > 100) {
    error = "--volume wants a whole number from 0 to 100, not \"" + value + "\"";
    return false;
  }
  o.volume = static_cast<int>(n);
  return true;
}

void pass_volume(const HostOptions& o, const char* name, std::vector<std::string>& args) {
  // The optional is tested, not the number, so a volume of 0 is still passed on.
  if (!o.volume) return;
  args.emplace_back(name);
  args.push_back(std::to_string(*o.volume));
}

// One row of the option table. A non-null value makes the parser take the next argument as the
// option's value; set is called without a null check, so every row needs one, while pass may be
// null.
struct OptionSpec {
  const char* name;
  const char* value;  // what the value is, in the help; nullptr for a flag
  const char* help;
  Setter set;
  // Writes the option for a program this one starts; nullptr for the run's own outputs and
  // for what concerns this program only.
  Passer pass;
};

// Every host option, in the order of the help. What concerns the machine or the window is
// passed on to a program started by this one; this run's own outputs are not.
constexpr OptionSpec kOptions[] = {
    {"--headless", nullptr, "no window and no audio; virtual time",
     set_flag<&HostOptions::headless>, pass_flag<&HostOptions::headless>},
    {"--script", "FILE", "headless: the input script to play", set_file<&HostOptions::script>,
     nullptr},
    {"--shot", "FILE.png", "write the visible screen when the run ends",
     set_file<&HostOptions::shot>, nullptr},
    {"--record", "FILE", "window: write the session as a headless script",
     set_file<&HostOptions::record>, nullptr},
    {"--wav", "FILE.wav", "write the speaker output", set_file<&HostOptions::wav>, nullptr},
    {"--events", "FILE", "write one JSON line per game event", set_file<&HostOptions::events>,
     nullptr},
    {"--time-of-day", "HH:MM:SS", "the DOS time of day when the program starts", set_time_of_day,
     pass_time_of_day},
    {"--no-mouse", nullptr, "no mouse driver: keyboard and software pointer",
     set_flag<&HostOptions::no_mouse>, pass_flag<&HostOptions::no_mouse>},
    {"--pixel-arrows", nullptr, "the arrow keys move the pointer by pixels, not spot to spot",
     set_flag<&HostOptions::pixel_arrows>, pass_flag<&HostOptions::pixel_arrows>},
    {"--drive", "X=DIR", "map drive X: (A, B or C) to a directory", set_drive, pass_drives},
    {"--start-drive", "X", "the current drive at start (default C)", set_start_drive,
     pass_start_drive},
    {"--scale", "N|fit", "window: integer scale of the picture, or fit: fill the window", set_scale,
     pass_scale},
    {"--fullscreen", nullptr, "window: start in fullscreen (Alt+Enter toggles)",
     set_flag<&HostOptions::fullscreen>, pass_flag<&HostOptions::fullscreen>},
    {"--no-aspect", nullptr, "window: square pixels instead of the 4:3 picture",
     set_flag<&HostOptions::no_aspect>, pass_flag<&HostOptions::no_aspect>},
    {"--shot-dir", "DIR", "window: where F12 saves screenshots", set_shot_dir,
     pass_file<&HostOptions::shot_dir>},
    {"--mute", nullptr, "no sound", set_flag<&HostOptions::mute>, pass_flag<&HostOptions::mute>},
    {"--speak", nullptr, "window: say results, boxes and spots through speech-dispatcher",
     set_flag<&HostOptions::speak>, pass_flag<&HostOptions::speak>},
    {"--speech-log", "FILE", "write what the table says, one sentence a line",
     set_file<&HostOptions::speech_log>, nullptr},
    {"--quick", nullptr, "quick play: a shorter spin and roll; a key or click ends one",
     set_flag<&HostOptions::quick>, pass_flag<&HostOptions::quick>},
    {"--chip-marks", nullptr, "each chip value with a mark of its own, not only a colour",
     set_flag<&HostOptions::chip_marks>, pass_flag<&HostOptions::chip_marks>},
    {"--volume", "N", "the sound's volume, 0 to 100 % (F7/F8 change it, F9 mutes)", set_volume,
     pass_volume},
    {"--demo", nullptr, "baize-table: the demonstration screen instead of a table",
     set_flag<&HostOptions::demo>, nullptr},
};

// The option and its value take this many columns in the help, before the text.
constexpr size_t kUsageWidth = 22;

// Matches the whole name only: no abbreviations, and "--scale=2" is an unknown option because the
// value must be a separate argument.
const OptionSpec* find_option(const std::string& name) {
  for (const OptionSpec& spec : kOptions) {
    if (name == spec.name) return &spec;
  }
  return nullptr;
}

// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler; the real work waits for SignalAwareHost::pump().
volatile std::sig_atomic_t g_signalled = 0;

void on_signal(int) {
  g_signalled = 1;
}

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Wraps the chosen host so that the quit signals become quit requests at the next pump.
class SignalAwareHost : public Host {
 public:
  // Holds references only, so the machine and the inner host must outlive it. In run_program()
  // both are created before it and so are destroyed after it.
  SignalAwareHost(Machine& m, RunHost& inner) : machine_(m), inner_(inner) {}
  void pump(PumpReason reason) override {
    inner_.pump(reason);
    // Tested after the inner pump, so a signal that arrives during that pump is acted on at once.
    // The flag is not cleared here, so each later pump asks again.
    if (g_signalled) machine_.request_quit();
  }
  uint64_t now_us() const override { return inner_.now_us(); }

 private:
  Machine& machine_;
  RunHost& inner_;
};

}  // namespace

std::string host_options_help() {
  std::string help =
      "Host options (may stand anywhere; every other argument goes to the program):\n";
  for (const OptionSpec& spec : kOptions) {
    std::string usage = spec.name;
    if (spec.value) usage += std::string(" ") + spec.value;
    help += option_help_line(usage, spec.help);
  }
  return help;
}

std::string option_help_line(const std::string& usage, const std::string& text) {
  std::string padded = usage;
  // Pads but never cuts: "--time-of-day HH:MM:SS" is exactly 22 characters, and a longer usage
  // would push its text to the right.
  padded.resize(std::max<size_t>(padded.size(), kUsageWidth), ' ');
  return "  " + padded + "  " + text + "\n";
}

// Stops at the first bad option. A request for help also returns nothing, with error set to the
// word "help", which run_program() recognises.
std::optional<HostOptions> parse_host_options(int argc, char** argv, std::string& error) {
  HostOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Only a leading "--" marks a host option, so "-x" goes to the program as a positional
    // argument.
    if (a.rfind("--", 0) != 0) {
      o.positional.push_back(a);
      continue;
    }
    if (a == "--help") {
      error = "help";
      return std::nullopt;
    }
    const OptionSpec* spec = find_option(a);
    if (!spec) {
      error = "unknown option " + a;
      return std::nullopt;
    }
    std::string value;
    if (spec->value) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like, even one that begins with "--", and moves
      // i past it so that it is not parsed again.
      value = argv[++i];
    }
    if (!spec->set(o, value, error)) return std::nullopt;
  }
  // The checks between options wait until the loop is done, because the options may come in any
  // order.
  if (!o.headless && !o.script.empty()) {
    error = "--script needs --headless";
    return std::nullopt;
  }
  if (o.headless && !o.record.empty()) {
    error = "--record needs a window (a headless run plays its script and records nothing)";
    return std::nullopt;
  }
  // Drive 3, C, is accepted without a mapping, as it is the default; A and B need a --drive of
  // their own.
  if (o.start_drive && *o.start_drive != 3) {
    bool mapped = false;
    for (auto& [d, dir] : o.drives) mapped |= d == *o.start_drive;
    if (!mapped) {
      error = "--start-drive " + std::string(1, char('A' + *o.start_drive - 1)) +
              " needs --drive " + std::string(1, char('A' + *o.start_drive - 1)) + "=DIR";
      return std::nullopt;
    }
  }
  return o;
}

// Rebuilds arguments from the fields in table order, not in the order given. From "--mute --wav
// f.wav --drive A=/x" comes "--drive", "A=/x", "--mute"; --wav is left out because its pass is
// null.
std::vector<std::string> HostOptions::for_child() const {
  std::vector<std::string> args;
  for (const OptionSpec& spec : kOptions) {
    if (spec.pass) spec.pass(*this, spec.name, args);
  }
  return args;
}

int run_program(int argc, char** argv, const Program& program, const char* title,
                const Program& demo) {
  std::string error;
  auto options = parse_host_options(argc, argv, error);
  // Dropping the options sends a program without a demo down the same path as any parse error.
  // Past this point, demo is callable whenever options->demo is set.
  if (options && options->demo && !demo) {
    options.reset();
    error = "unknown option --demo";
  }
  if (!options) {
    // Requested help goes to stdout with status 0; an error goes to stderr, followed by the same
    // help, with status 2.
    if (error == "help") {
      std::fputs(host_options_help().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(), host_options_help().c_str());
    return 2;
  }
  // Joins the whole line with single spaces, host options included, and cuts the program's path to
  // its file name: "/opt/t --mute x" becomes "t --mute x".
  for (int i = 0; i < argc; ++i) {
    if (i > 0) options->command_line += ' ';
    options->command_line += i == 0 ? std::filesystem::path(argv[0]).filename().string() : argv[i];
  }
  Machine m;
  install_machine(&m);
  for (auto& [d, dir] : options->drives) m.dos.map_drive(d, dir);
  if (options->start_drive) m.dos.set_current_drive(*options->start_drive);
  m.mouse.set_installed(!options->no_mouse);
  m.port.quick_play = options->quick;
  m.port.pixel_arrows = options->pixel_arrows;
  m.port.chip_marks = options->chip_marks;
  // volume_given tells an explicit volume, even 0, from none at all.
  if (options->volume) {
    m.port.volume = static_cast<int16_t>(*options->volume);
    m.port.volume_given = true;
  }
  m.port.speak = options->speak;
  // A time on the command line wins in every mode; otherwise a headless run starts at noon and
  // other runs at the local time, in whole seconds.
  if (options->time_of_day) {
    m.dos.set_start_time(*options->time_of_day);
  } else if (options->headless) {
    m.dos.set_start_time(DosTime{12, 0, 0, 0});  // reproducible runs
  } else {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m.dos.set_start_time(DosTime{local.tm_hour, local.tm_min, local.tm_sec, 0});
  }
  if (!options->events.empty() && !m.events.open(options->events)) {
    std::fprintf(stderr, "%s: cannot write the event log %s\n", argv[0], options->events.c_str());
    return 2;
  }
  if (!options->wav.empty()) m.speaker.set_recording(true);
  // Declared after the machine, whose events it refers to, so it is destroyed first; its
  // destructor closes the log on the early returns below.
  HostSpeech speech(m);
  if (!speech.start(*options, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    install_machine(nullptr);
    return 2;
  }

#ifdef __EMSCRIPTEN__
  std::unique_ptr<RunHost> host =
      options->headless ? make_headless_host(m, *options) : make_web_host(m, *options, title);
#else
  std::unique_ptr<RunHost> host =
      options->headless ? make_headless_host(m, *options) : make_sdl_host(m, *options, title);
#endif
  if (!host || !host->start(error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0],
                 error.empty() ? "cannot start the host" : error.c_str());
    install_machine(nullptr);
    return 2;
  }
  SignalAwareHost guard(m, *host);
  m.attach_host(&guard);
  // Cleared before the handlers go in, so a signal from an earlier run in the same process cannot
  // end this one.
  g_signalled = 0;
  for (int sig : kQuitSignals) std::signal(sig, on_signal);

  int status = 0;
  try {
    status = (options->demo ? demo : program)(options->positional);
  } catch (const QuitRequest&) {
    status = 0;  // the program let a quit end it without tidying up; nothing more to do
  }
  // The signal handlers stay: the program has finished (and written its files), and a late
  // signal must not turn its status into a death by signal.
  m.attach_host(host.get());
  // The bare host is attached by now, so a signal that has already set the flag raises no quit
  // request while the output files are written.
  if (!host->finish(error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    // A nonzero status from the program is kept; the failure is then seen only in the message.
    if (status == 0) status = 2;
  }
  m.attach_host(nullptr);
  if (!speech.finish(error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    if (status == 0) status = 2;
  }
  m.events.close();
  if (m.events.failed()) {
    std::fprintf(stderr, "%s: the event log %s could not be written: %s\n", argv[0],
                 options->events.c_str(), m.events.error().c_str());
    if (status == 0) status = 2;
  }
  // The machine is a local about to be destroyed, so it is uninstalled first.
  install_machine(nullptr);
  return status;
}

}  // namespace baize
