// SPDX-License-Identifier: MIT
// The headless host: virtual time that advances a fixed step at every machine call that polls
// or reads time, input from a script, and PNG and WAV files out. The same script always gives
// the same bytes.
#pragma once

#include <memory>

#include "hosts/common/run_host.h"

namespace baize {

std::unique_ptr<RunHost> make_headless_host(Machine& machine, const HostOptions& options);

}  // namespace baize
