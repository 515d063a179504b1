#include "menus/popup.h"

#include <cstring>

#include "display/graphics.h"
#include "platform/platform.h"
#include "shell/exit.h"

namespace {

constexpr uint8_t frameTopLeft = 0xC9;
constexpr uint8_t frameHorizontal = 0xCD;
constexpr uint8_t frameTopRight = 0xBB;
constexpr uint8_t frameVertical = 0xBA;
constexpr uint8_t frameBottomLeft = 0xC8;
constexpr uint8_t frameBottomRight = 0xBC;

void put_glyph(int row, int column, uint8_t glyph) {
    const char text = static_cast<char>(glyph);
    set_text_position(row, column);
    output_text_n(&text, 1);
}

// One frame row: the left corner, width horizontal bars, the right corner.
void put_frame_row(int row, int column, int width, uint8_t left, uint8_t right) {
    put_glyph(row, column, left);
    for (int k = 1; k <= width; ++k)
        put_glyph(row, column + k, frameHorizontal);
    put_glyph(row, column + width + 1, right);
}

} // namespace

void* box_open(int16_t column, int16_t row, int16_t width, int16_t height, int16_t colour) {
    // The frame's cells plus one pixel column on the right and one pixel row below.
    const int x1 = cellWidth * (column - 1);
    const int y1 = cellHeight * (row - 1);
    const int x2 = cellWidth * (column + width + 1);
    const int y2 = cellHeight * (row + height);
    void* image = dos_alloc(image_size(x1, y1, x2, y2));
    if (image == nullptr) program_exit(exitNoBoxMemory);
    get_image(x1, y1, x2, y2, image);

    set_colour(colourBlack); // left so for the caller
    fill_rectangle(x1, y1, x2, y2);

    set_text_colour(colour); // the caller's text follows in the frame's colour
    put_frame_row(row, column, width, frameTopLeft, frameTopRight);
    for (int r = row + 1; r <= row + height - 1; ++r) {
        put_glyph(r, column, frameVertical);
        put_glyph(r, column + width + 1, frameVertical);
    }
    put_frame_row(row + height, column, width, frameBottomLeft, frameBottomRight);
    return image;
}

void box_close(int16_t column, int16_t row, void* image) {
    put_image(cellWidth * (column - 1), cellHeight * (row - 1), image, putReplace);
    dos_free(image);
}

void message_box(const char* text) {
    const int16_t length = static_cast<int16_t>(std::strlen(text));
    void* image = box_open(38, 12, static_cast<int16_t>(length + 2), 5, colourLightGrey);
    output_text_at(14, 40, text);
    // The prompt's place is fixed; the program's messages are long enough to frame it.
    output_text_at(16, 52, "Press a key");
    console_read_byte();
    // Also swallows the second half of an extended key.
    while (console_key_waiting())
        console_read_byte();
    box_close(38, 12, image);
}

int read_dialog_key() {
    const int ch = console_read_byte();
    if (ch == 0) return console_read_byte();
    return fold_lower(ch);
}

void draw_editor_keys(int row, int column) {
    output_text_at(row, column, "Key \x18 \x19 to select parameter");
    output_text_at(row + 1, column, "Key \x1b \x1a to change value");
    output_text_at(row + 2, column, "Key \x11\xd9 to finish");
}
