// The replay driver's `shot` and `shot43` commands: a page as a PNG file, 640x350 as it is, or
// at 1280x960 as the window's Print Screen saves it.
#pragma once

// Page 0, 1 or replayVisualPage, replacing the file; 0, or the errno value of the step that
// failed.
int write_replay_shot(int page, const char* file);
int write_replay_shot43(int page, const char* file);
