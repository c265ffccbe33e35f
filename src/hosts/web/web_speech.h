// SPDX-License-Identifier: MIT
// Speech on the page: the spoken table's sentences put into the page's live regions beside the
// canvas, polite for what the table says, assertive for a box, for the visitor's screen reader.
#pragma once

#include "hosts/common/speech_text.h"

namespace baize {

void web_say(const Sentence& sentence);

}  // namespace baize
