#include "hosts/common/sharp_scale.h"

#include <algorithm>
#include <cstring>

namespace {

// The source pixel that enlarged pixel p shows: the one under its centre, so that the blocks lie
// evenly about the places an even stretch would give them.
int64_t enlarged_source(int64_t p, int64_t sourceSize, int64_t enlargedSize) {
    return (2 * p + 1) * sourceSize / (2 * enlargedSize);
}

// One axis: source pixels, the enlarged size (whole blocks) and the target pixels.
void set_up_axis(ScaleAxis& axis, int sourceSize, int enlargedSize, int targetSize) {
    axis.source.assign(static_cast<size_t>(targetSize), 0);
    axis.share.assign(static_cast<size_t>(targetSize), 0);
    const int64_t e = enlargedSize, t = targetSize;
    for (int64_t j = 0; j < t; ++j) {
        // Target pixel j covers enlarged pixels [j * e / t, (j + 1) * e / t), at most one whole
        // pixel long because the target is never smaller than the enlarged picture.
        const int64_t begin = j * e, end = (j + 1) * e; // in units of 1/t enlarged pixels
        const int64_t block = begin / t;
        const int first = static_cast<int>(enlarged_source(block, sourceSize, e));
        int64_t share = 0;
        if (end > (block + 1) * t && block + 1 < e) {
            const int next = static_cast<int>(enlarged_source(block + 1, sourceSize, e));
            // The part of the target pixel over the next enlarged pixel, out of 256.
            if (next != first) share = ((end - (block + 1) * t) * 256 + e / 2) / e;
        }
        axis.source[j] = static_cast<uint16_t>(first);
        axis.share[j] = static_cast<uint16_t>(std::clamp<int64_t>(share, 0, 255));
    }
    axis.firstFrom.assign(static_cast<size_t>(sourceSize) + 1, targetSize);
    axis.firstShowing.assign(static_cast<size_t>(sourceSize) + 1, targetSize);
    int from = 0, showing = 0;
    for (int s = 0; s <= sourceSize; ++s) {
        while (from < targetSize && axis.source[from] < s)
            ++from;
        while (showing < targetSize && axis.source[showing] + (axis.share[showing] > 0 ? 1 : 0) < s)
            ++showing;
        axis.firstFrom[s] = from;
        axis.firstShowing[s] = showing;
    }
}

// a + (b - a) * share / 256 in each byte.
uint32_t blend(uint32_t a, uint32_t b, uint32_t share) {
    if (share == 0 || a == b) return a;
    const uint32_t keep = 256 - share;
    const uint32_t evenBytes = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * share) >> 8;
    const uint32_t oddBytes = ((a >> 8 & 0x00FF00FFu) * keep + (b >> 8 & 0x00FF00FFu) * share) >> 8;
    return (evenBytes & 0x00FF00FFu) | (oddBytes << 8 & 0xFF00FF00u);
}

} // namespace

void set_up_sharp_scale(SharpScale& scale, int sourceWidth, int sourceHeight, int width,
                        int height) {
    scale.sourceWidth = std::max(sourceWidth, 1);
    scale.sourceHeight = std::max(sourceHeight, 1);
    scale.width = std::max(width, 0);
    scale.height = std::max(height, 0);
    // The 4:3 unit is the source width by three quarters of it (640x480 for the page).
    const int unitWidth = scale.sourceWidth;
    const int unitHeight = scale.sourceWidth * 3 / 4;
    const int multiple = std::min(scale.width / unitWidth, scale.height / unitHeight);
    // Below one unit there is nothing to enlarge: nearest pixel straight to the target.
    const int enlargedWidth = multiple >= 1 ? unitWidth * multiple : scale.width;
    const int enlargedHeight = multiple >= 1 ? unitHeight * multiple : scale.height;
    set_up_axis(scale.columns, scale.sourceWidth, std::max(enlargedWidth, 1), scale.width);
    set_up_axis(scale.rows, scale.sourceHeight, std::max(enlargedHeight, 1), scale.height);
}

ScaleArea sharp_scale_area(const SharpScale& scale, int x1, int y1, int x2, int y2) {
    x1 = std::clamp(x1, 0, scale.sourceWidth);
    x2 = std::clamp(x2, 0, scale.sourceWidth);
    y1 = std::clamp(y1, 0, scale.sourceHeight);
    y2 = std::clamp(y2, 0, scale.sourceHeight);
    if (x2 <= x1 || y2 <= y1) return ScaleArea{};
    ScaleArea area;
    area.x = scale.columns.firstShowing[x1];
    area.y = scale.rows.firstShowing[y1];
    area.w = scale.columns.firstFrom[x2] - area.x;
    area.h = scale.rows.firstFrom[y2] - area.y;
    if (area.w <= 0 || area.h <= 0) return ScaleArea{};
    return area;
}

namespace {

// Target columns [left, right) of one page row, blended across, into out[0, right - left).
void scale_row(const ScaleAxis& columns, const uint8_t* row, const uint32_t* colours, int left,
               int right, uint32_t* out) {
    for (int x = left; x < right; ++x) {
        const int column = columns.source[x];
        const uint32_t share = columns.share[x];
        const int next = share ? column + 1 : column;
        out[x - left] = blend(colours[row[column] & 15], colours[row[next] & 15], share);
    }
}

// The page rows last scaled across, in two slots (an even and an odd row), so that each page
// row is scaled once however many target rows show it.
struct ScaledRows {
    std::vector<uint32_t> pixels; // two rows of the area's width
    int row[2] = {-1, -1};
};

const uint32_t* scaled_row(ScaledRows& rows, const SharpScale& scale, const uint8_t* source,
                           int sourceStride, const uint32_t* colours, int sourceRow, int left,
                           int right) {
    const int slot = sourceRow & 1;
    uint32_t* out = rows.pixels.data() + static_cast<size_t>(slot) * (right - left);
    if (rows.row[slot] != sourceRow) {
        scale_row(scale.columns, source + static_cast<size_t>(sourceRow) * sourceStride, colours,
                  left, right, out);
        rows.row[slot] = sourceRow;
    }
    return out;
}

} // namespace

void sharp_scale_draw(const SharpScale& scale, const uint8_t* source, int sourceStride,
                      const uint32_t* colours, uint32_t* target, int targetStride, ScaleArea area) {
    const int right = std::min(area.x + area.w, scale.width);
    const int bottom = std::min(area.y + area.h, scale.height);
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    if (right <= left || bottom <= top) return;
    const int lastSourceRow = scale.sourceHeight - 1;
    const size_t rowBytes = sizeof(uint32_t) * static_cast<size_t>(right - left);
    ScaledRows rows;
    rows.pixels.resize(2 * static_cast<size_t>(right - left));
    for (int y = top; y < bottom; ++y) {
        const int sourceRow = scale.rows.source[y];
        const uint32_t rowShare = scale.rows.share[y];
        uint32_t* out = target + static_cast<size_t>(y) * targetStride + left;
        // A row that shows the same single page row as the one above is a copy of it: most rows
        // are, since each page row becomes a block of two or more.
        if (y > top && rowShare == 0 && scale.rows.share[y - 1] == 0 &&
            scale.rows.source[y - 1] == sourceRow) {
            std::memcpy(out, out - targetStride, rowBytes);
            continue;
        }
        const uint32_t* upper =
            scaled_row(rows, scale, source, sourceStride, colours, sourceRow, left, right);
        if (rowShare == 0) {
            std::memcpy(out, upper, rowBytes);
            continue;
        }
        const uint32_t* lower = scaled_row(rows, scale, source, sourceStride, colours,
                                           std::min(sourceRow + 1, lastSourceRow), left, right);
        for (int x = 0; x < right - left; ++x)
            out[x] = blend(upper[x], lower[x], rowShare);
    }
}
