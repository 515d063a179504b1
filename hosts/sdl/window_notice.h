// The sign that something the user asked for was done or failed ("saved vapora-003.png",
// "picture not saved: disk full"): for three seconds in the title and, where the window or the
// full screen leaves a black margin beside the 4:3 picture, in that margin. Never on the page.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>

// Shows the message from nowUs (the host clock) for three seconds.
void notice_show(const char* message, int64_t nowUs);

// When the margin notice must go; INT64_MAX while none is shown.
int64_t notice_end_due_us();

// Ends the notice once its three seconds are over; true when it ended now (the margin must be
// drawn black again).
bool notice_end_if_due(int64_t nowUs);

// Draws the notice, if one is shown, into the 32-bit target, in the margin beside view, in the
// colour given; the caller has filled the margin black.
void notice_draw(SDL_Surface* target, const SDL_Rect& view, uint32_t colour);

// A failed save's cause in a few words for the notice: "disk full" for ENOSPC, ...
std::string save_failure_reason(int error);
