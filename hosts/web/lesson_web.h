// The page's side of a lesson (hosts/web/lesson_web.cpp), called by the browser host.
#pragma once

// Starts the lesson the page's address names, if any; false (with a line on the console) when
// it cannot be read.
bool web_start_lesson();
// Hands the band to the page, or hides it.
void web_show_band();
// Re-start and Back during a lesson: loads the page afresh with the lesson's place in its
// address; false when no lesson plays.
bool web_lesson_restart();
// Wakes the program from its wait (defined by the browser host).
void web_wake_program();
