// SPDX-License-Identifier: MIT
// One run of the table program on a plan: its directory (the data set, the player's file, the
// menu's program, the script), the program started headless with a time limit, and the
// check of what it left.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "soak/soak.h"

extern char** environ;

namespace baize::soak {

namespace fs = std::filesystem;

namespace {

const char* const kDataFiles[] = {"ROULETTE.EGC", "ROULETTE.CGC", "CRAP.EGC", "CRAP.CGC", "WHEEL1",
                                  "TORVADAT.EGA", "TORVADAT.CGC", "TEXTPART", "DICEPART"};

std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<std::string> arguments(const Plan& plan, const fs::path& program) {
  std::vector<std::string> a = {program.string(),
                                plan.roulette ? "r" : "q",
                                "x",
                                plan.ega ? "e" : "c",
                                "--headless",
                                "--script",
                                "script.txt",
                                "--events",
                                "events.jsonl",
                                "--time-of-day",
                                plan.time_of_day};
  if (plan.keyboard) a.push_back("--no-mouse");
  return a;
}

// Starts the program in `dir` with its output in out.txt and waits for it, at most
// `timeout_s` seconds; a program still running then is killed.
void spawn_and_wait(const std::vector<std::string>& args, const fs::path& dir, double timeout_s,
                    Record& record) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    record.status = -1;
    record.output = "cannot start " + args[0];
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  int wstatus = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      record.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  record.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

void write_script(const fs::path& p, const Plan& plan, size_t lines) {
  std::ofstream script(p);
  script << "# " << plan.describe() << ", seed " << plan.seed << "\n";
  for (size_t k = 0; k < lines && k < plan.script.size(); ++k) script << plan.script[k] << "\n";
}

int turn_events(const fs::path& events) {
  std::ifstream in(events);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += l.find("\"event\":\"turn\"") != std::string::npos;
  return n;
}

// The turns played by the end of each request a respin looks back on (the request before it
// and the one before that), from the same run cut short there: the same input gives the same
// run up to its end. -1 for the others.
std::vector<int> turns_after_requests(const Plan& plan, const fs::path& dir,
                                      std::vector<std::string> args, const Setup& setup) {
  std::vector<int> after(plan.requests.size(), -1);
  std::vector<bool> needed(plan.requests.size(), false);
  for (size_t j = 0; j < plan.requests.size(); ++j) {
    if (!plan.requests[j].respin) continue;
    for (size_t d = 0; d <= 2 && d <= j; ++d) needed[j - d] = true;
  }
  const fs::path cut = dir / "cut";
  fs::create_directories(cut);
  for (const char* f : kDataFiles) fs::create_symlink(dir / f, cut / f);
  fs::copy_file(dir / "TITLE.EXE", cut / "TITLE.EXE");
  for (size_t j = 0; j < plan.requests.size(); ++j) {
    if (!needed[j]) continue;
    write_bytes(cut / "SCORES", player_file(plan.level, plan.bankroll));
    write_script(cut / "script.txt", plan, plan.requests[j].end);
    fs::remove(cut / "events.jsonl");
    Record r;
    spawn_and_wait(args, cut, setup.timeout_s, r);
    if (!r.timed_out) after[j] = turn_events(cut / "events.jsonl");
  }
  fs::remove_all(cut);
  return after;
}

}  // namespace

Outcome run_plan(const Plan& plan, const Setup& setup) {
  Outcome o;
  o.dir = setup.work / ("run-" + std::to_string(plan.seed));
  fs::remove_all(o.dir);
  fs::create_directories(o.dir);
  for (const char* f : kDataFiles) fs::copy_file(setup.dataset / f, o.dir / f);
  Record record;
  record.scores_before = player_file(plan.level, plan.bankroll);
  write_bytes(o.dir / "SCORES", record.scores_before);
  write_bytes(o.dir / "SCORES.before", record.scores_before);
  write_bytes(o.dir / "TITLE.EXE", {'#', '!', '\n'});
  write_script(o.dir / "script.txt", plan, plan.script.size());

  const std::vector<std::string> args = arguments(plan, setup.program);
  std::string command;
  for (const std::string& a : args) command += (command.empty() ? "" : " ") + quoted(a);
  o.replay = "cd " + quoted(o.dir.string()) + " && cp SCORES.before SCORES && " + command;

  spawn_and_wait(args, o.dir, setup.timeout_s, record);
  if (!plan.tracked) record.turns_after = turns_after_requests(plan, o.dir, args, setup);
  const auto out = read_bytes(o.dir / "out.txt");
  record.output.assign(out.begin(), out.end());
  {
    std::ifstream in(o.dir / "events.jsonl");
    for (std::string l; std::getline(in, l);) record.events.push_back(l);
  }
  record.scores_after = read_bytes(o.dir / "SCORES");

  // The script has a comment line first, so its lines are one further down the file.
  Plan shifted = plan;
  for (Request& r : shifted.requests) ++r.line;
  o.verdict = check_run(shifted, record);
  if (o.verdict.failures.empty() && !setup.keep_all) {
    fs::remove_all(o.dir);
    o.dir.clear();
  }
  return o;
}

}  // namespace baize::soak
