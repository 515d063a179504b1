// The page's text, decoded from the pixels of the page on view as the replay driver's `screen`
// decodes them, for the page's read-aloud mirror.
#include <emscripten.h>

#include <string>

#include "display/graphics.h"
#include "hosts/common/screen_text.h"

namespace {
std::string shownText; // kept until the next call, for the page to read
} // namespace

// The 25 lines of the page on view in UTF-8, each ended by a line feed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vapora_screen_text() {
    shownText.clear();
    for (int row = 0; row < textRows; ++row) {
        shownText += screen_line(graphics.visualPage & 1, row);
        shownText += '\n';
    }
    return shownText.c_str();
}

// Grows with every change of what the monitor may show: the page reads the text again only then.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned vapora_screen_changes() {
    return graphics.changeCount;
}
