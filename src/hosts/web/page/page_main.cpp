// SPDX-License-Identifier: MIT
// The page's program: the title menu, which runs the table in this same program. The page
// passes the host options (drive C: in the browser's storage) and is told the status when the
// program ends. The page's Download and Upload go through the player file of
// menu/player_bundle.h, on drive C: (/c), with the functions at the end.
#include <cstring>
#include <string>
#include <vector>

#include "hosts/host_options.h"
#include "menu/player_bundle.h"
#include "menu/title_menu.h"

extern "C" void baize_web_program_ended(int status);

int main(int argc, char** argv) {
  const int status = baize::run_program(argc, argv, baize::in_process_title_menu, "Baize");
  baize_web_program_ended(status);
  return status;
}

namespace {
std::vector<uint8_t> g_out;     // the last answer's bytes, for the page to copy
std::string g_text;             // the last answer's text
std::vector<uint8_t> g_offered;  // the file offered for upload
}  // namespace

extern "C" {

// The player of drive C: as one file (SCORES and HISTORY); its size, or -1 with the reason in
// baize_web_text(). The bytes are at baize_web_out().
int baize_web_export_player() {
  std::string error;
  const auto bytes = baize::export_player("/c", error);
  if (!bytes) {
    g_text = error;
    return -1;
  }
  g_out = *bytes;
  return static_cast<int>(g_out.size());
}

// A file offered for upload, `n` bytes at `p`: 1 and "name\tbankroll\tsessions or -1" in
// baize_web_text() when it is a player's (kept for baize_web_import_offered), 0 and the reason
// when it is not.
int baize_web_offer_player(const uint8_t* p, int n) {
  g_offered.assign(p, p + n);
  std::string why;
  const auto bundle = baize::read_player_file(g_offered, why);
  if (!bundle) {
    g_text = why;
    g_offered.clear();
    return 0;
  }
  const baize::PlayerSummary s = baize::summarize_player(*bundle);
  g_text = s.name + "\t" + std::to_string(s.bankroll) + "\t" +
           std::to_string(s.has_history ? s.history_sessions : -1);
  return 1;
}

// Puts the file offered last on drive C: in place of the player; 0, or -1 with the reason.
int baize_web_import_offered() {
  std::string why, error;
  const auto bundle = baize::read_player_file(g_offered, why);
  if (!bundle || !baize::import_player("/c", *bundle, error)) {
    g_text = bundle ? error : why;
    return -1;
  }
  return 0;
}

const uint8_t* baize_web_out() { return g_out.data(); }
const char* baize_web_text() { return g_text.c_str(); }
uint8_t* baize_web_buffer(int n) {
  static std::vector<uint8_t> in;
  in.assign(static_cast<size_t>(n), 0);
  return in.data();
}
}
