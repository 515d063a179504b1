// The body model's line on the trend page (text row 4, blank in the classic model): the
// breathing system, its fresh gas flow and the liquid agent used so far.
#pragma once

void draw_body_system_line();
