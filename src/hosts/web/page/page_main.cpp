// The page's program. The page passes the host options (drive C: in the browser's storage)
// and the table's command line; the page is told the status when the program ends.
#include <cstdio>

#include "hosts/host_options.h"
#include "startup/scores.h"
#include "startup/startup.h"

extern "C" void baize_web_program_ended(int status);

// A new player's SCORES on drive C: (the page's form, before the table starts). 1 when written.
extern "C" int baize_web_new_player(const char* name) {
  const auto bytes = baize::new_player_scores(name ? name : "");
  std::FILE* f = std::fopen("/c/SCORES", "wb");
  if (!f) return 0;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok ? 1 : 0;
}

int main(int argc, char** argv) {
  const int status = baize::run_program(argc, argv, baize::table_main, "Baize");
  baize_web_program_ended(status);
  return status;
}
