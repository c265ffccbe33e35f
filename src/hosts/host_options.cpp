#include "hosts/host_options.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "hosts/headless/headless_host.h"
#ifdef __EMSCRIPTEN__
#include "hosts/web/web_host.h"
#else
#include "hosts/sdl/sdl_host.h"
#endif

namespace baize {

namespace {

bool parse_time(const std::string& s, DosTime& t) {
  int h = 0, m = 0, sec = 0, hh = 0;
  char tail = 0;
  const int n = std::sscanf(s.c_str(), "%d:%d:%d%c", &h, &m, &sec, &tail);
  if (n == 4 && tail == '.') {
    if (std::sscanf(s.c_str(), "%d:%d:%d.%d", &h, &m, &sec, &hh) != 4) return false;
  } else if (n != 3) {
    return false;
  }
  if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59 || hh < 0 || hh > 99) return false;
  t = DosTime{h, m, sec, hh};
  return true;
}

int drive_letter(const std::string& s) {
  if (s.size() != 1) return 0;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

volatile std::sig_atomic_t g_signalled = 0;

void on_signal(int) {
  g_signalled = 1;
}

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Wraps the chosen host so that the quit signals become quit requests at the next pump.
class SignalAwareHost : public Host {
 public:
  SignalAwareHost(Machine& m, RunHost& inner) : machine_(m), inner_(inner) {}
  void pump(PumpReason reason) override {
    inner_.pump(reason);
    if (g_signalled) machine_.request_quit();
  }
  uint64_t now_us() const override { return inner_.now_us(); }

 private:
  Machine& machine_;
  RunHost& inner_;
};

}  // namespace

std::string host_options_help() {
  return "Host options (may stand anywhere; every other argument goes to the program):\n"
         "  --headless              no window and no audio; virtual time\n"
         "  --script FILE           headless: the input script to play\n"
         "  --shot FILE.png         headless: write the visible screen when the run ends\n"
         "  --wav FILE.wav          write the speaker output\n"
         "  --events FILE           write one JSON line per game event\n"
         "  --time-of-day HH:MM:SS  the DOS time of day when the program starts\n"
         "  --no-mouse              no mouse driver: keyboard and software pointer\n"
         "  --drive X=DIR           map drive X: (A, B or C) to a directory\n"
         "  --start-drive X         the current drive at start (default C)\n"
         "  --scale N               window: integer scale of the picture\n"
         "  --fullscreen            window: start in fullscreen (Alt+Enter toggles)\n"
         "  --no-aspect             window: square pixels instead of the 4:3 picture\n"
         "  --mute                  no sound\n"
         "  --demo                  baize-table: the demonstration screen instead of a table\n";
}

std::optional<HostOptions> parse_host_options(int argc, char** argv, std::string& error) {
  HostOptions o;
  auto value = [&](int& i, const std::string& name) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      error = "option " + name + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--", 0) != 0) {
      o.positional.push_back(a);
      continue;
    }
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-mouse") {
      o.no_mouse = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--no-aspect") {
      o.no_aspect = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--script" || a == "--shot" || a == "--wav" || a == "--events") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      (a == "--script" ? o.script : a == "--shot" ? o.shot : a == "--wav" ? o.wav : o.events) = *v;
    } else if (a == "--time-of-day") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      DosTime t;
      if (!parse_time(*v, t)) {
        error = "--time-of-day wants HH:MM:SS (or HH:MM:SS.hh), not \"" + *v + "\"";
        return std::nullopt;
      }
      o.time_of_day = t;
    } else if (a == "--drive") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      const auto eq = v->find('=');
      const int d = eq == std::string::npos ? 0 : drive_letter(v->substr(0, eq));
      if (d < 1 || d > 3 || eq + 1 >= v->size()) {
        error = "--drive wants X=DIR with X one of A, B, C, not \"" + *v + "\"";
        return std::nullopt;
      }
      std::error_code ec;
      if (!std::filesystem::is_directory(v->substr(eq + 1), ec)) {
        const std::string dir = v->substr(eq + 1);
        error = ec == std::errc::filename_too_long
                    ? "--drive " + v->substr(0, eq + 1) + "DIR: the path of DIR is " +
                          std::to_string(dir.size()) + " characters, longer than the system allows"
                    : "--drive " + *v + ": " + dir + " is not a directory";
        return std::nullopt;
      }
      o.drives.emplace_back(d, v->substr(eq + 1));
    } else if (a == "--start-drive") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      const int d = drive_letter(*v);
      if (d < 1 || d > 3) {
        error = "--start-drive wants A, B or C, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.start_drive = d;
    } else if (a == "--scale") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      char* end = nullptr;
      const long n = std::strtol(v->c_str(), &end, 10);
      if (!end || *end || n < 1 || n > 16) {
        error = "--scale wants a whole number from 1 to 16, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.scale = static_cast<int>(n);
    } else if (a == "--help") {
      error = "help";
      return std::nullopt;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (!o.headless && !o.script.empty()) {
    error = "--script needs --headless";
    return std::nullopt;
  }
  if (!o.headless && !o.shot.empty()) {
    error = "--shot needs --headless (in a window, F12 saves a screenshot)";
    return std::nullopt;
  }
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

int run_program(int argc, char** argv, const Program& program, const char* title,
                const Program& demo) {
  std::string error;
  auto options = parse_host_options(argc, argv, error);
  if (options && options->demo && !demo) {
    options.reset();
    error = "unknown option --demo";
  }
  if (!options) {
    if (error == "help") {
      std::fputs(host_options_help().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(), host_options_help().c_str());
    return 2;
  }
  Machine m;
  install_machine(&m);
  for (auto& [d, dir] : options->drives) m.dos.map_drive(d, dir);
  if (options->start_drive) m.dos.set_current_drive(*options->start_drive);
  m.mouse.set_installed(!options->no_mouse);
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
  if (!host->finish(error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    if (status == 0) status = 2;
  }
  m.attach_host(nullptr);
  m.events.close();
  if (m.events.failed()) {
    std::fprintf(stderr, "%s: the event log %s could not be written: %s\n", argv[0],
                 options->events.c_str(), m.events.error().c_str());
    if (status == 0) status = 2;
  }
  install_machine(nullptr);
  return status;
}

}  // namespace baize
