// The screen as a modal part of the program (a dialog, the help viewer) shows it while it waits
// for a key.
#pragma once

// Runs modal with the keys queued so far until it waits for one more; true when it did, and then
// graphics holds the screen as it was at that wait. The test host ends the process when the
// program waits for a key that is not queued, so modal runs in a child process whose exit handler
// sends the graphics state back through a pipe.
bool screen_at_key_wait(void (*modal)());
