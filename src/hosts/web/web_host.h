// SPDX-License-Identifier: MIT
// The page's host: the picture on a canvas, keys and mouse from the page's events, the speaker
// through Web Audio, time from the page's clock (stopped while the page is hidden) and drive C:
// kept in the browser's storage. The program runs on the page's one thread: at every pump the
// host hands the picture and sound to the page and, when the program is only waiting, sleeps
// (the program's stack is put aside with Asyncify) until input, a timer tick or a frame is due.
#pragma once

#include <memory>

#include "hosts/common/run_host.h"

namespace baize {

std::unique_ptr<RunHost> make_web_host(Machine& machine, const HostOptions& options,
                                       const char* title);

}  // namespace baize
