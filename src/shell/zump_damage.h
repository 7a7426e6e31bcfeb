// What changed between two pictures. Drawn with the same images, scale and
// background, two lists of draw records give the same colour at every pixel
// that no differing record can touch: the records over such a pixel are the
// same, in the same order. The damage is the window area those differing
// records can touch, as a few disjoint rectangles.
#pragma once

class c_Image;

struct ZumpRect {
    int x, y, w, h;  // window pixels from the top-left
};

enum { ZUMP_DAMAGE_RECTS = 128 };

// The image a draw record shows, or null when the record is not an image
// record, or names a slot that failed to load or a frame its image lacks (such
// a record draws nothing).
c_Image* bb_zump_RecordImage(const float* record);

// The window box (left, top, right, bottom) that holds every pixel the record
// touches when drawn at this scale; an empty box at the origin for a record
// that draws nothing, and a NaN left edge when an operand is not finite.
void bb_zump_RecordBox(const float* record, float scale, float* box);

// Compares the records drawn last with the records to draw, each list with
// its window boxes (4 floats a record, from bb_zump_RecordBox), and fills
// rects with the damage. Answers the number of rectangles, 0 when nothing
// differs, or -1 when so much differs that drawing the whole window is the
// cheaper way, or a record's box cannot be known.
int bb_zump_Damage(const float* before, const float* beforeBoxes, int beforeCount, const float* after,
                   const float* afterBoxes, int afterCount, int width, int height, ZumpRect* rects);

// Whether a window box reaches into a rectangle.
bool bb_zump_BoxMeetsRect(const float* box, const ZumpRect& rect);
