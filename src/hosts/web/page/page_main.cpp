// The page's program. The page passes the host options (drive C: in the browser's storage)
// and the table's command line; the page is told the status when the program ends.
#include "hosts/host_options.h"
#include "startup/startup.h"

extern "C" void baize_web_program_ended(int status);

int main(int argc, char** argv) {
  const int status = baize::run_program(argc, argv, baize::table_main, "Baize");
  baize_web_program_ended(status);
  return status;
}
