/*
 * Lays a short text into the black margin and paints it there. lay_out_notice tries whole scales
 * from the largest down: notice_room turns the margin's pixels into character cells, wrap_notice
 * breaks the message to that many columns, and the first scale whose lines fit the rows wins.
 * draw_margin_notice then needs only the resulting MarginNotice and the pixels. Nothing is kept
 * between calls.
 */
#include "hosts/common/margin_notice.h"

#include <algorithm>

#include "display/font.h"
#include "display/graphics.h"

void notice_margin(int outputWidth, int outputHeight, int viewX, int viewY, int viewWidth,
                   int viewHeight, int& marginWidth, int& marginHeight) {
    const int side = outputWidth - viewWidth, band = outputHeight - viewHeight;
    // A tie goes to the left margin. For a 1440x1080 picture at x 240 on 1920x1080, side is 480
    // and band 0, which gives a margin of 240x1080.
    if (side >= band) {
        marginWidth = std::max(viewX, 0);
        marginHeight = outputHeight;
    } else {
        marginWidth = outputWidth;
        marginHeight = std::max(viewY, 0);
    }
}

MarginNotice notice_room(int marginWidth, int marginHeight, int scale) {
    MarginNotice room;
    if (scale < 1) return room;
    const int padding = cellWidth / 2 * scale;
    const int columns = (marginWidth - 2 * padding) / (cellWidth * scale);
    const int rows = (marginHeight - 2 * padding) / (cellHeight * scale);
    // With 8x14 cells, a 240 pixel wide margin at scale 3 holds (240 - 24) / 24 = 9 columns, too
    // few; at scale 2 it holds (240 - 16) / 16 = 14 and passes. A margin smaller than its padding
    // comes out at zero or less and fails here too.
    if (columns < noticeLeastColumns || rows < 1) return room;
    room.scale = scale;
    room.x = padding;
    room.y = padding;
    room.columns = std::min(columns, noticeMostColumns);
    room.rows = rows;
    return room;
}

std::vector<std::string> wrap_notice(const std::string& message, int columns) {
    std::vector<std::string> lines;
    if (columns < 1) return lines;
    const size_t width = static_cast<size_t>(columns);
    std::string line;
    size_t at = 0;
    while (at < message.size()) {
        if (message[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = message.find(' ', at);
        if (end == std::string::npos) end = message.size();
        std::string word = message.substr(at, end - at);
        at = end;
        while (!word.empty()) {
            // The extra 1 is the joining space; the clamp keeps the unsigned subtraction from
            // wrapping round when the line is full.
            const size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
            if (word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                break;
            }
            if (!line.empty() && word.size() <= width) {
                lines.push_back(line);
                line.clear();
                continue;
            }
            // A word too long for a line breaks after a hyphen ("vapora-run-" / "000.csv").
            size_t piece = 0;
            for (size_t p = 0; p < word.size() && p < room; ++p)
                if (word[p] == '-') piece = p + 1;
            if (piece == 0 && !line.empty()) {
                lines.push_back(line);
                line.clear();
                continue;
            }
            // The line is empty here, so room is the full width, at least 1: the word gets shorter
            // and the loop ends.
            if (piece == 0) piece = room;
            line += (line.empty() ? "" : " ") + word.substr(0, piece);
            word.erase(0, piece);
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

MarginNotice lay_out_notice(int marginWidth, int marginHeight, const std::string& message) {
    for (int scale = noticeLargestScale; scale >= 1; --scale) {
        MarginNotice notice = notice_room(marginWidth, marginHeight, scale);
        if (notice.scale == 0) continue;
        notice.lines = wrap_notice(message, notice.columns);
        if (static_cast<int>(notice.lines.size()) <= notice.rows) return notice;
    }
    return MarginNotice{};
}

void draw_margin_notice(const MarginNotice& notice, uint32_t* pixels, int pitch, int width,
                        int height, uint32_t colour) {
    const int scale = notice.scale;
    for (size_t line = 0; line < notice.lines.size(); ++line)
        for (size_t i = 0; i < notice.lines[line].size(); ++i) {
            const uint8_t* glyph = font_glyph(static_cast<uint8_t>(notice.lines[line][i]));
            const int left = notice.x + static_cast<int>(i) * cellWidth * scale;
            const int top = notice.y + static_cast<int>(line) * cellHeight * scale;
            for (int row = 0; row < cellHeight * scale; ++row)
                for (int column = 0; column < cellWidth * scale; ++column) {
                    // Bit 0x80 is the glyph's leftmost column; dividing by scale repeats each font
                    // pixel in both directions. Unlit pixels keep what was there.
                    if (!(glyph[row / scale] & (0x80 >> (column / scale)))) continue;
                    const int x = left + column, y = top + row;
                    if (x >= 0 && x < width && y >= 0 && y < height)
                        pixels[static_cast<size_t>(y) * pitch + x] = colour;
                }
        }
}
