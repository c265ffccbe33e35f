// SPDX-License-Identifier: MIT
// The timer chip and the speaker as a program drives them: the clock rates, the I/O ports and
// the bits in them, by the names the hardware gives them.
#pragma once

#include <cstdint>

namespace baize {

// The programmable interval timer.
namespace pit {

// The chip's input clock (the 14.31818 MHz system crystal over 12); channel 0 divides it into
// the BIOS ticks, channel 2 into the speaker's square wave.
constexpr uint32_t kClockHz = 1193182;
// The clock the program works its tone divisors from: the timer clock rounded down to
// 1,193,180, as the program's own arithmetic has it. Every tone's divisor depends on it.
constexpr uint32_t kToneClockHz = 1193180;
// A divisor of 0 counts the whole 16-bit range; channel 0 is left at it, so a BIOS tick is
// 65,536 clocks (about 18.2065 ticks a second).
constexpr uint32_t kFullCount = 65536;

constexpr uint16_t kChannel2Port = 0x42;  // channel 2's count, as the control word says
constexpr uint16_t kControlPort = 0x43;   // the control word

// Control word: bits 7-6 select the channel, 5-4 the access, 3-1 the mode, bit 0 BCD counting.
constexpr uint8_t kSelectMask = 0xC0;
constexpr uint8_t kSelectChannel2 = 0x80;
constexpr uint8_t kAccessLowThenHigh = 0x30;  // the count in two writes, low byte first
constexpr uint8_t kModeSquareWave = 0x06;     // mode 3
// Channel 2, low byte then high byte, square wave, binary: how a tone is set up.
constexpr uint8_t kChannel2SquareWave = kSelectChannel2 | kAccessLowThenHigh | kModeSquareWave;

}  // namespace pit

// Port B of the system controller at 0x61; its two low bits drive the speaker.
namespace port_b {

constexpr uint16_t kPort = 0x61;
constexpr uint8_t kTimer2Gate = 0x01;   // lets channel 2 count
constexpr uint8_t kSpeakerData = 0x02;  // connects channel 2's output to the speaker
constexpr uint8_t kSpeakerBits = kTimer2Gate | kSpeakerData;  // both: the speaker sounds

}  // namespace port_b

}  // namespace baize
