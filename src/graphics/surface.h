// Texture surfaces: the OpenGL texture of an image, rebuilt whenever the
// window is re-created, and the premultiplied pixels it is made from. A
// surface loaded from a file lets go of its pixels once they are in the
// texture and decodes the file again when a new window needs them; a surface
// written by the program keeps its copy.
//
// A big image whose sides are whole multiples of kCellSize is held as cells:
// each cell keeps its block of pixels, with its neighbours' nearest row and
// column, compressed, and gets its own texture the first time a frame inside
// it is drawn. The cell is sampled so that it gives the very texel the whole
// image's texture would (rounding included, and the neighbour's texel where a
// draw reaches a hair past the frame's edge), so only the drawn parts of the
// image take texture memory.
#pragma once

#include <vector>

#include "host/bb_runtime.h"

// Makes a texture of the given target and binds it, sampled nearest and
// clamped at its edges, as every texture of the driver is.
unsigned int gxtkNewTexture(int target);
// Allocates the bound 2D texture for width x height pixels, or at the next
// powers of two on a driver without other sizes; the size allocated goes to
// *tw, *th. False when neither allocation was taken.
bool gxtkAllocateTexture(int internalFormat, int format, int width, int height, int* tw, int* th);

class gxtkSurface {
public:
    gxtkSurface() {}
    virtual ~gxtkSurface();
    gxtkSurface(const gxtkSurface&) = delete;
    gxtkSurface& operator=(const gxtkSurface&) = delete;

    virtual int Discard();
    virtual int Width() { return width; }
    virtual int Height() { return height; }
    virtual bool Loaded() { return true; }
    virtual void OnUnsafeLoadComplete() { Bind(); }

    // Takes ownership of pixels (from malloc) and premultiplies them in place.
    void SetData(unsigned char* pixels, int width, int height, int depth);
    // Decodes the pixels from the surface's file again; false when that fails.
    bool Redecode();
    // Lets go of the texture of a surface loaded from a file; a later draw
    // makes it again from the file. Other surfaces keep theirs.
    void ReleaseTexture();
    // Writes a block of 0xAARRGGBB ints into an RGBA surface, premultiplied.
    void SetSubData(int x, int y, int w, int h, const int* src, int pitch);
    void Bind();
    // Undoes what Bind set up beyond the bound texture, after a draw.
    void Unbind();
    // The cell that draws the source rectangle (x, y, w, h) of this surface,
    // or null when the surface has no cells, the rectangle is not inside one
    // or the OpenGL driver cannot sample cells.
    gxtkSurface* CellFor(int x, int y, int w, int h);
    // Cuts the pixels into cells (see above) when the image is big enough;
    // false, with the pixels left as they are, otherwise.
    bool MakeCells();

    enum { kCellSize = 1024 };

    unsigned char* data = nullptr;
    // The image file the pixels came from, or empty for a surface whose
    // pixels exist only in memory.
    String file;
    int width = 0;
    int height = 0;
    int depth = 0;
    int format = 0;
    int seq = -1;
    unsigned int texture = 0;
    float uscale = 0;
    float vscale = 0;
    // Every texel fully covers what lies under it: drawn at full alpha, the
    // surface replaces pixels, which needs no blending.
    bool opaque = false;

private:
    bool RestorePixels();
    void DropCells();
    void BindCell();
    // A cell at the image's origin, in an image whose sides are powers of
    // two, needs no program: fixed-function texturing samples it exactly.
    bool FixedFunctionCell() const;

    // The cells of a big image, row by row; empty for others.
    std::vector<gxtkSurface*> cells;
    int cellColumns = 0;
    // In a cell: the image it belongs to, the image pixel at the top left of
    // its texture, and the texture's pixels, compressed.
    gxtkSurface* whole = nullptr;
    int cellX = 0;
    int cellY = 0;
    std::vector<char> packed;
};
