// Print Screen: the visual page as a PNG in the current directory.
#pragma once

// Writes the page on view, 640 by 350 with the palette applied, as vapora-NNN.png with the
// first free number. Prints the file's name on standard output, or why it failed on standard
// error.
void write_screenshot();
