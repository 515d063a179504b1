// Console character output on the graphics page, as a terminal does it: carriage return, line
// feed, wrapping at column 80 and scrolling at row 25. Only the help viewer uses it.
#pragma once

void console_put_char(char ch);
void console_put_text(const char* text);
void console_home(); // the console text starts again at row 1, column 1
