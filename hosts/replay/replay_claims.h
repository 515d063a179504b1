// The claims of a lesson's expect lines, checked against the running program: the levels the
// bars draw, the per-cent readouts above the bar columns as the pixels show them, the text on
// the screen.
#pragma once

#include <string>

#include "lessons/lesson_file.h"

// Whether the claim holds now; seen is what was found (such as "3.2 %" or "0.41 MAC").
bool replay_claim_holds(const LessonClaim& claim, std::string& seen);
