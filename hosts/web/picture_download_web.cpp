// The page's "Save picture": the page on view at 1280x960, as Print Screen saves it in the
// window, handed to the browser as a PNG download.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "display/graphics.h"
#include "hosts/common/page_picture.h"

EM_JS(void, web_picture_download, (const uint8_t* bytes, int size, const char* name), {
    Module.vaporaDownload(new Blob([HEAPU8.slice(bytes, bytes + size)], {type : "image/png"}),
                          UTF8ToString(name));
});

namespace {
int savedPictures = 0; // downloads so far on this page, for the names
} // namespace

// Called by the page's button between the program's waits. 1 when the picture was offered, 0
// when it could not be made.
extern "C" EMSCRIPTEN_KEEPALIVE int vapora_save_picture() {
    std::vector<uint8_t> png;
    if (!page_picture_png(graphics.visualPage, png)) return 0;
    char name[32] = {};
    std::snprintf(name, sizeof name, "vapora-%03d.png", savedPictures++);
    web_picture_download(png.data(), static_cast<int>(png.size()), name);
    return 1;
}
