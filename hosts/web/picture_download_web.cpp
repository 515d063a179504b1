// The page's "Save picture": the page on view at 1280x960, as Print Screen saves it in the
// window, handed to the browser as a PNG download. The rows are laid out as the window's encoder
// lays them out (a palette at the smallest bit depth) and deflated by the browser's own zlib
// (CompressionStream), so the download is as small as the window's picture with no encoder in
// the module. Compression runs on after the call returns; the download follows when it ends,
// and the program never waits for it.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "display/graphics.h"
#include "hosts/common/page_picture.h"
#include "hosts/common/png_rows.h"

// The chunks around the deflated rows are made here too, with their CRC-32s. The rows and the
// palette are copied out of the module's memory before this returns.
EM_JS(void, web_picture_download,
      (int width, int height, int bitDepth, int colourType, const uint8_t* palette,
       int paletteCount, const uint8_t* rows, int rowsSize, const char* nameText),
      {
          var name = UTF8ToString(nameText);
          var paletteBytes = HEAPU8.slice(palette, palette + paletteCount * 3);
          var data = HEAPU8.slice(rows, rows + rowsSize);
          if (!Module.vaporaCrcTable) {
              var table = new Int32Array(256);
              for (var n = 0; n < 256; n++) {
                  var c = n;
                  for (var k = 0; k < 8; k++)
                      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
                  table[n] = c;
              }
              Module.vaporaCrcTable = table;
          }
          var crcTable = Module.vaporaCrcTable;
          function chunk(type, body) {
              var bytes = new Uint8Array(12 + body.length);
              var view = new DataView(bytes.buffer);
              view.setUint32(0, body.length);
              for (var i = 0; i < 4; i++)
                  bytes[4 + i] = type.charCodeAt(i);
              bytes.set(body, 8);
              var crc = -1;
              for (var j = 4; j < 8 + body.length; j++)
                  crc = crcTable[(crc ^ bytes[j]) & 0xff] ^ (crc >>> 8);
              view.setUint32(8 + body.length, (crc ^ -1) >>> 0);
              return bytes;
          }
          var header = new Uint8Array(13);
          var headerView = new DataView(header.buffer);
          headerView.setUint32(0, width);
          headerView.setUint32(4, height);
          header[8] = bitDepth;
          header[9] = colourType; // compression, filter method and interlace stay 0
          var signature = new Uint8Array([ 137, 80, 78, 71, 13, 10, 26, 10 ]);
          var deflated = new Blob([data]).stream().pipeThrough(new CompressionStream("deflate"));
          new Response(deflated).arrayBuffer().then(
              function(idat) {
                  var parts = [ signature, chunk("IHDR", header) ];
                  if (paletteCount > 0) parts.push(chunk("PLTE", paletteBytes));
                  parts.push(chunk("IDAT", new Uint8Array(idat)), chunk("IEND", new Uint8Array(0)));
                  Module.vaporaDownload(new Blob(parts, {type : "image/png"}), name);
              },
              function(failure) {
                  console.error("vapora: the picture could not be made: " + failure);
              });
      });

namespace {
int savedPictures = 0; // downloads so far on this page, for the names
} // namespace

// Called by the page's button between the program's waits. 1 when the picture was handed to the
// browser to finish, 0 when it could not be made (no memory, or a browser with no
// CompressionStream).
extern "C" EMSCRIPTEN_KEEPALIVE int vapora_save_picture() {
    if (!EM_ASM_INT({ return typeof CompressionStream == "function" ? 1 : 0; })) return 0;
    std::vector<uint8_t> rgb;
    const std::unique_ptr<PngRows> rows(new (std::nothrow) PngRows);
    if (!rows) return 0;
    try {
        rgb.resize(static_cast<size_t>(pictureWidth) * pictureHeight * 3);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    page_picture_rgb(graphics.visualPage, pictureWidth, pictureHeight, rgb.data());
    if (!png_rows_make(rgb.data(), pictureWidth, pictureHeight, *rows)) return 0;
    char name[32] = {};
    std::snprintf(name, sizeof name, "vapora-%03d.png", savedPictures++);
    web_picture_download(rows->width, rows->height, rows->bitDepth, rows->colourType, rows->palette,
                         rows->paletteCount, rows->data.data(), static_cast<int>(rows->data.size()),
                         name);
    return 1;
}
