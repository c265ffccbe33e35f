// SPDX-License-Identifier: MIT
#include "hosts/web/web_speech.h"

#include "hosts/web/web_imports.h"

namespace baize {

// Passes a sentence's text to the page, flagged 1 when assertive and 0 otherwise.
void web_say(const Sentence& sentence) {
  baize_web_say(sentence.text.c_str(), sentence.urgency == Urgency::kAssertive ? 1 : 0);
}

}  // namespace baize
