// The page's program: the title menu, which runs the table in this same program. The page
// passes the host options (drive C: in the browser's storage) and is told the status when the
// program ends.
#include "hosts/host_options.h"
#include "menu/title_menu.h"

extern "C" void baize_web_program_ended(int status);

int main(int argc, char** argv) {
  const int status = baize::run_program(argc, argv, baize::in_process_title_menu, "Baize");
  baize_web_program_ended(status);
  return status;
}
