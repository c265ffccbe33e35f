// SPDX-License-Identifier: MIT
// WAV files of the speaker: 16-bit mono PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/speaker.h"

namespace baize {

// The 44-byte header of a 16-bit mono PCM file holding `samples` samples.
std::vector<uint8_t> wav_header(uint32_t samples, int rate);

// Writes the samples as a whole file. False with a message naming the file on failure.
bool write_wav(const std::string& path, const int16_t* samples, size_t count, int rate,
               std::string& error);

// Renders a speaker record (machine time 0 to end_us) with SpeakerSynth and writes it, a
// piece at a time so that a long run needs little memory.
bool write_speaker_wav(const std::string& path, const std::vector<SpeakerChange>& changes,
                       uint64_t end_us, int rate, std::string& error);

}  // namespace baize
