// SPDX-License-Identifier: MIT
// The desktop host: an SDL2 window showing the displayed page crisply at 4:3, the speaker as
// a band-limited square wave, keys and mouse turned into the machine's input, and real time.
#pragma once

#include <memory>

#include "hosts/common/run_host.h"

namespace baize {

std::unique_ptr<RunHost> make_sdl_host(Machine& machine, const HostOptions& options,
                                       const char* title);

}  // namespace baize
