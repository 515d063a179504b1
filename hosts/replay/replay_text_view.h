// The `screen` and `colours` views of the replay driver: the text of a page decoded from its
// pixels (hosts/common/screen_text.h), 25 lines on standard output.
#pragma once

#include "hosts/common/screen_text.h"
#include "hosts/replay/replay_script.h"

// The page a command names: 0, 1, or the one the monitor shows.
int replay_page_number(int page);
// The 25 lines of a `screen` or `colours` command, on standard output.
void print_text_view(const ReplayCommand& command);
