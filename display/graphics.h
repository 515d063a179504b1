// A software EGA in its 640 by 350, 16-colour mode with two pages: the graphics operations every
// drawing of the program goes through. Hosts only read the visual page and the palette.
#pragma once

#include <cstdint>

constexpr int screenWidth = 640;
constexpr int screenHeight = 350;
constexpr int textRows = 25;
constexpr int textColumns = 80;
constexpr int cellWidth = 8;
constexpr int cellHeight = 14;

// The sixteen colour numbers of the EGA's default palette.
constexpr int colourBlack = 0;
constexpr int colourBlue = 1;
constexpr int colourGreen = 2;
constexpr int colourCyan = 3;
constexpr int colourRed = 4;
constexpr int colourMagenta = 5;
constexpr int colourBrown = 6;
constexpr int colourLightGrey = 7;
constexpr int colourDarkGrey = 8;
constexpr int colourLightBlue = 9;
constexpr int colourLightGreen = 10;
constexpr int colourLightCyan = 11;
constexpr int colourLightRed = 12;
constexpr int colourLightMagenta = 13;
constexpr int colourYellow = 14;
constexpr int colourWhite = 15;

// put_image actions
constexpr int putOr = 0;      // ORs colour numbers
constexpr int putInvert = 2;  // draws colour c as 15 - c (the highlight)
constexpr int putReplace = 3; // PSET: replaces every pixel

constexpr long backgroundBlack = 0;
constexpr long backgroundBlue = 0x2A0000; // BGR order of the graphics library: EGA blue

struct GraphicsState {
    uint8_t pages[2][screenHeight][screenWidth] = {}; // colour numbers 0..15
    int activePage = 0;
    int visualPage = 0;
    int videoMode = -1;       // -1 until mode 16 is set, -1 again at the end
    int colour = colourWhite; // lines and fills
    int textColour = colourWhite;
    uint16_t lineStyle = 0xFFFF;
    bool fillMaskOn = false;
    uint8_t fillMask[8] = {};
    int currentX = 0, currentY = 0; // the graphics position, in viewport co-ordinates
    int viewX1 = 0, viewY1 = 0, viewX2 = screenWidth - 1, viewY2 = screenHeight - 1;
    int textRow = 1, textColumn = 1;
    long background = backgroundBlack;
    uint32_t changeCount = 0; // grows whenever what the monitor shows may have changed
};
extern GraphicsState graphics;

void graphics_reset(); // everything back to the power-on state (tests, start-up)

void set_video_mode(int mode); // 16: the EGA mode, pages cleared; -1: the start-up mode
void set_active_page(int page);
void set_visual_page(int page);
void set_colour(int colour);
void set_text_colour(int colour);
void set_line_style(uint16_t mask);
void set_fill_mask(const uint8_t* mask); // eight bytes aligned to the screen; nullptr for none
void move_to(int x, int y);
void line_to(int x, int y); // draws both end points and moves the position there
void draw_line(int x1, int y1, int x2, int y2);      // move_to then line_to
void fill_rectangle(int x1, int y1, int x2, int y2); // corners included, through the fill mask
void set_viewport(int x1, int y1, int x2, int y2);   // clips later drawing, moves the origin
void clear_screen(int area);             // 0 the whole active page, 1 the viewport, to colour 0
void set_background_colour(long colour); // backgroundBlack or backgroundBlue
void set_text_position(int row, int column);
void output_text(const char* text); // 8x14 cells, background painted
void output_text_n(const char* text, int length);
void output_text_at(int row, int column, const char* text); // set_text_position, output_text
uint32_t image_size(int x1, int y1, int x2, int y2);
void get_image(int x1, int y1, int x2, int y2, void* buffer);
void put_image(int x, int y, const void* buffer, int action);

// RGB (0xRRGGBB) of colour number c as shown now: entry 0 follows the background colour.
uint32_t palette_rgb(int c);
uint8_t pixel_at(int page, int x, int y);
// The page as 640x350 RGB bytes, row by row, palette applied: 3 x 640 x 350 bytes at rgb.
void page_rgb(int page, uint8_t* rgb);
