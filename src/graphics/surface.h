// Texture surfaces: the OpenGL texture of an image, rebuilt whenever the
// window is re-created, and the premultiplied pixels it is made from. A
// surface loaded from a file lets go of its pixels once they are in the
// texture and decodes the file again when a new window needs them; a surface
// written by the program keeps its copy.
#pragma once

#include "host/bb_runtime.h"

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
};
