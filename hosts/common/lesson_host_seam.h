// What a host lends to the lesson it plays (hosts/common/lesson_host.h), defined by each host
// that plays lessons: its own clock, its event pump and its wait, and the sign that the lesson's
// band must be shown again.
#pragma once

#include <cstdint>

int64_t lesson_seam_now_us();                // the host's own clock, microseconds from start
void lesson_seam_pump();                     // takes the host's events, presents when due
void lesson_seam_wait_until(int64_t nowUs);  // sleeps until an event, a present or that time
void lesson_seam_band_changed();             // the band shows something else now
void lesson_seam_restart();                  // host_exec_self: the program afresh, for Back
