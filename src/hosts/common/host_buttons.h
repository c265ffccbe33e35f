// SPDX-License-Identifier: MIT
// The mouse buttons a windowed host reports to the driver, with the quick-click rule: a button
// let go before the program has read the driver since it went down stays down until the
// program has read it once, so a click shorter than the program's polling is still seen.
#pragma once

#include <cstdint>

#include "machine/mouse.h"

namespace baize {

class HostButtons {
 public:
  explicit HostButtons(MouseDriver& mouse) : mouse_(mouse) {}

  // `bit`: 1 left, 2 right, 4 middle.
  void press(uint16_t bit) {
    buttons_ |= bit;
    deferred_ &= static_cast<uint16_t>(~bit);
    press_reads_ = mouse_.state_reads();
    mouse_.host_buttons(buttons_);
  }
  void release(uint16_t bit) {
    if ((buttons_ & bit) && mouse_.state_reads() == press_reads_) {
      deferred_ |= bit;  // the program has not read the press yet
    } else {
      buttons_ &= static_cast<uint16_t>(~bit);
    }
    mouse_.host_buttons(buttons_);
  }
  // At each pump: lets go of the buttons whose release waited, once the program has read them.
  void settle() {
    if (deferred_ && mouse_.state_reads() != press_reads_) {
      buttons_ &= static_cast<uint16_t>(~deferred_);
      deferred_ = 0;
      mouse_.host_buttons(buttons_);
    }
  }
  // Follows another source's buttons (the touch rule's, 1 left and 2 right): what `held` had
  // and `now` lacks is let go first, then what `now` adds is pressed; `held` becomes `now`.
  // Returns whether they changed.
  bool follow(uint16_t& held, uint16_t now) {
    for (uint16_t bit : {uint16_t{1}, uint16_t{2}}) {
      if ((held & bit) && !(now & bit)) release(bit);
    }
    for (uint16_t bit : {uint16_t{1}, uint16_t{2}}) {
      if (!(held & bit) && (now & bit)) press(bit);
    }
    const bool changed = now != held;
    held = now;
    return changed;
  }
  void release_all() {
    buttons_ = 0;
    deferred_ = 0;
    mouse_.host_buttons(0);
  }

 private:
  MouseDriver& mouse_;
  uint16_t buttons_ = 0;
  uint16_t deferred_ = 0;     // released, held until the program has read the press
  uint64_t press_reads_ = 0;  // the driver's read count when a button last went down
};

}  // namespace baize
