#include "shell/zump_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/graphics.h"
#include "shell/zump_screen.h"

namespace {

// Pixels past a box's edges that drawing can still reach: a line's half-pixel
// offset and width, a rectangle's edge pixels, rounding of the vertices.
const float kEdge = 2;

// Records that may be inserted or dropped in one place before the comparison
// gives up pairing them and calls both sides changed (the golfer moving to
// another row of the scan moves its two records).
const int kLookAhead = 4;

// The damage grid: tiles of at least 16 pixels, at most 256 across and down.
const int kGridSide = 256;
unsigned char g_tiles[kGridSide * kGridSide];

struct Grid {
    int tile, columns, rows, width, height;
    int dirty, limit;  // tiles marked, and the count past which all is redrawn
};

bool SameRecord(const float* a, const float* b) { return std::memcmp(a, b, ZUMP_RECORD * sizeof(float)) == 0; }

void Extend(float* box, float x, float y) {
    box[0] = std::fmin(box[0], x);
    box[1] = std::fmin(box[1], y);
    box[2] = std::fmax(box[2], x);
    box[3] = std::fmax(box[3], y);
}

bool Finite(const float* box) {
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(box[k])) return false;
    return true;
}

// Marks the tiles under a box; false when the whole window is to be drawn.
bool Mark(Grid& grid, const float* box) {
    if (!Finite(box)) return false;
    if (box[2] <= 0 || box[3] <= 0 || box[0] >= (float)grid.width || box[1] >= (float)grid.height) return true;
    if (box[0] >= box[2] || box[1] >= box[3]) return true;  // draws nothing
    int x0 = box[0] < 0 ? 0 : (int)box[0] / grid.tile;
    int y0 = box[1] < 0 ? 0 : (int)box[1] / grid.tile;
    int x1 = box[2] >= (float)grid.width ? grid.columns - 1 : (int)box[2] / grid.tile;
    int y1 = box[3] >= (float)grid.height ? grid.rows - 1 : (int)box[3] / grid.tile;
    for (int y = y0; y <= y1; ++y) {
        unsigned char* row = g_tiles + y * grid.columns;
        for (int x = x0; x <= x1; ++x) {
            grid.dirty += row[x] == 0;
            row[x] = 1;
        }
    }
    return grid.dirty <= grid.limit;
}

// Pairs equal records in order; every record left unpaired on either side is
// damage. False once the damage is past the grid's limit.
bool MarkChanges(Grid& grid, const float* before, const float* beforeBoxes, int beforeCount, const float* after,
                 const float* afterBoxes, int afterCount) {
    int i = 0, j = 0;
    while (i < beforeCount && j < afterCount) {
        const float* b = before + i * ZUMP_RECORD;
        const float* a = after + j * ZUMP_RECORD;
        if (SameRecord(b, a)) {
            ++i;
            ++j;
            continue;
        }
        int dropped = 0, inserted = 0;
        for (int k = 1; k <= kLookAhead && !dropped && !inserted; ++k) {
            if (i + k < beforeCount && SameRecord(before + (i + k) * ZUMP_RECORD, a))
                dropped = k;
            else if (j + k < afterCount && SameRecord(b, after + (j + k) * ZUMP_RECORD))
                inserted = k;
        }
        if (!dropped && !inserted) dropped = inserted = 1;
        for (int k = 0; k < dropped; ++k)
            if (!Mark(grid, beforeBoxes + (i + k) * 4)) return false;
        for (int k = 0; k < inserted; ++k)
            if (!Mark(grid, afterBoxes + (j + k) * 4)) return false;
        i += dropped;
        j += inserted;
    }
    for (; i < beforeCount; ++i)
        if (!Mark(grid, beforeBoxes + i * 4)) return false;
    for (; j < afterCount; ++j)
        if (!Mark(grid, afterBoxes + j * 4)) return false;
    return true;
}

// Runs of marked tiles along each row of the grid, a run continuing one of
// the row above with the same columns growing that rectangle downwards.
int Rectangles(const Grid& grid, ZumpRect* rects) {
    int count = 0;
    int open[kGridSide], openCount = 0;  // rectangles that reach the row above
    for (int y = 0; y < grid.rows; ++y) {
        const unsigned char* row = g_tiles + y * grid.columns;
        int next[kGridSide], nextCount = 0;
        int top = y * grid.tile, bottom = std::min((y + 1) * grid.tile, grid.height);
        for (int x = 0; x < grid.columns;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < grid.columns && row[x]) ++x;
            int left = start * grid.tile, right = std::min(x * grid.tile, grid.width);
            int grown = -1;
            for (int k = 0; k < openCount && grown < 0; ++k) {
                ZumpRect& r = rects[open[k]];
                if (r.x == left && r.w == right - left) grown = open[k];
            }
            if (grown >= 0) {
                rects[grown].h = bottom - rects[grown].y;
            } else {
                if (count == ZUMP_DAMAGE_RECTS) return -1;
                rects[count] = {left, top, right - left, bottom - top};
                grown = count++;
            }
            next[nextCount++] = grown;
        }
        std::memcpy(open, next, (size_t)nextCount * sizeof(int));
        openCount = nextCount;
    }
    return count;
}

}  // namespace

c_Image* bb_zump_RecordImage(const float* r) {
    if (r[9] != 1) return nullptr;
    float slot = std::floor(r[10]);
    if (!(slot >= 0 && slot < ZUMP_IMAGE_SLOTS)) return nullptr;
    c_Image* image = bb_zump_ZUMP_Img[(int)slot];
    float frame = std::floor(r[13]);
    if (!image || !(frame >= 0 && frame < (float)image->p_Frames())) return nullptr;
    return image;
}

void bb_zump_RecordBox(const float* r, float scale, float* box) {
    float code = r[9];
    // The operands that place each kind of record: an image its position,
    // rotation and scale; a triangle its three corners; the others two points.
    static const int kImage[] = {11, 12, 6, 4, 5}, kTriangle[] = {11, 12, 13, 14, 15, 16}, kBox[] = {11, 12, 13, 14};
    const int* operands = code == 1 ? kImage : (code == 4 ? kTriangle : kBox);
    int operandCount = code == 1 ? 5 : (code == 4 ? 6 : 4);
    box[0] = box[1] = INFINITY;
    box[2] = box[3] = -INFINITY;
    if (code == 1) {
        c_Image* image = bb_zump_RecordImage(r);
        float local[4];
        if (image && bb_graphics_ImageBounds(image, r[11], r[12], r[6], r[4], r[5], local)) {
            Extend(box, local[0], local[1]);
            Extend(box, local[2], local[3]);
        }
    } else if (code == 2 || code == 3) {  // a rectangle or an oval spans its size
        Extend(box, r[11], r[12]);
        Extend(box, r[11] + r[13], r[12] + r[14]);
    } else if (code == 5) {  // a line runs to its end point
        Extend(box, r[11], r[12]);
        Extend(box, r[13], r[14]);
    } else if (code == 4) {
        for (int k = 0; k < 3; ++k) Extend(box, r[11 + 2 * k], r[12 + 2 * k]);
    }
    if (box[0] > box[2]) {  // draws nothing
        box[0] = box[1] = box[2] = box[3] = 0;
        return;
    }
    box[0] = box[0] * scale - kEdge;
    box[1] = box[1] * scale - kEdge;
    box[2] = box[2] * scale + kEdge;
    box[3] = box[3] * scale + kEdge;
    // Past an infinite or NaN operand the sums above tell nothing: such a
    // record's box is unknown.
    for (int k = 0; k < operandCount; ++k)
        if (!std::isfinite(r[operands[k]])) box[0] = NAN;
}

bool bb_zump_BoxMeetsRect(const float* box, const ZumpRect& rect) {
    return box[0] < (float)(rect.x + rect.w) && box[2] > (float)rect.x && box[1] < (float)(rect.y + rect.h) &&
           box[3] > (float)rect.y;
}

int bb_zump_Damage(const float* before, const float* beforeBoxes, int beforeCount, const float* after,
                   const float* afterBoxes, int afterCount, int width, int height, ZumpRect* rects) {
    if (width <= 0 || height <= 0) return -1;
    for (int j = 0; j < afterCount; ++j)
        if (!Finite(afterBoxes + j * 4)) return -1;
    Grid grid;
    grid.tile = 16;
    while ((width + grid.tile - 1) / grid.tile > kGridSide || (height + grid.tile - 1) / grid.tile > kGridSide)
        grid.tile *= 2;
    grid.columns = (width + grid.tile - 1) / grid.tile;
    grid.rows = (height + grid.tile - 1) / grid.tile;
    grid.width = width;
    grid.height = height;
    grid.dirty = 0;
    // Past half the window, starting from the last picture saves little.
    grid.limit = grid.columns * grid.rows / 2;
    std::memset(g_tiles, 0, (size_t)grid.columns * grid.rows);
    if (!MarkChanges(grid, before, beforeBoxes, beforeCount, after, afterBoxes, afterCount)) return -1;
    return Rectangles(grid, rects);
}
