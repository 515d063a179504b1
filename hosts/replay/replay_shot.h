// The replay driver's `shot` command: a page as a 640x350 PNG file.
#pragma once

// Page 0, 1 or replayVisualPage, replacing the file; 0, or the errno value of the step that
// failed.
int write_replay_shot(int page, const char* file);
