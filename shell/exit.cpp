#include "shell/exit.h"

#include "display/graphics.h"
#include "platform/platform.h"

namespace {

// The line on standard error for a code; nullptr for exitQuit.
const char* exit_cause(int16_t code) {
    switch (code) {
    case exitQuit:
        return nullptr;
    case exitNoListMemory:
        return "no memory for a list box's saved screen area or its working line";
    case exitNoBarMemory:
        return "no memory for a list's selection bar";
    case exitNoBoxMemory:
        return "no memory for a box's saved screen area";
    case exitNoInspiredHistory:
        return "no memory for the history of the inspired trace";
    case exitNoArterialHistory:
        return "no memory for an arterial history";
    case exitNoBrainHistory:
        return "no memory for a brain history";
    case exitNoMuscleHistory:
        return "no memory for a muscle history";
    case exitNoFatHistory:
        return "no memory for a fat history";
    case exitNoDigitContents:
        return "no memory for the contents of the digit file test.tst";
    case exitBadDigitFile:
        return "the digit file test.tst could not be opened or does not hold the ten digit "
               "images, or there was no memory for a digit image";
    default:
        return "ended with an unlisted code";
    }
}

// Page 0 on view and the text mode back, as the next program expects the screen.
void leave_screen() {
    set_active_page(0);
    set_visual_page(0);
    set_video_mode(-1);
}

} // namespace

void program_wind_up() {
    leave_screen();
    // An Esc typed into the simulator must not reach the next program as an Esc.
    keyboard_convert_escapes();
}

void program_exit(int16_t code) {
    program_wind_up();
    dos_exit(code & 0xFF, exit_cause(code));
}

void program_restart() {
    leave_screen();
    dos_exec_self();
    // The program file could not be run: end quietly, leaving the keyboard buffer as it is.
    dos_exit(0, nullptr);
}
