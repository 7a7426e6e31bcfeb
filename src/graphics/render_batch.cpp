// The batching renderer: every primitive becomes vertices in one buffer that
// goes to OpenGL only when the kind of primitive or the texture changes, the
// buffer is full, blend or scissor change, pixels are read, or the frame ends.
#include "graphics/render_batch.h"

#include <GL/gl.h>

#include <cmath>

#include "graphics/surface.h"
#include "host/bbgame.h"

// Pixels are read and the window copied blue first, as the window holds
// them; WebGL knows only red first, so a page reads RGBA and swaps.
#ifdef __EMSCRIPTEN__
static const GLenum kReadLayout = GL_RGBA;
static const GLenum kCopyLayout = GL_RGB;
static inline int ReadPixel(int p) { return (p & (int)0xff00ff00) | (p >> 16 & 0xff) | (p & 0xff) << 16; }
#else
static const GLenum kReadLayout = GL_BGRA;
static const GLenum kCopyLayout = GL_BGRA;
static inline int ReadPixel(int p) { return p; }
#endif

gxtkGraphics::gxtkGraphics() {
    bbCurrentWindowSize(&width, &height);
    for (int q = 0; q < MAX_QUADS; ++q) {
        unsigned short* idx = quadIndices + q * 6;
        unsigned short first = (unsigned short)(q * 4);
        idx[0] = first;
        idx[1] = (unsigned short)(first + 1);
        idx[2] = (unsigned short)(first + 2);
        idx[3] = first;
        idx[4] = (unsigned short)(first + 2);
        idx[5] = (unsigned short)(first + 3);
    }
}

gxtkGraphics::~gxtkGraphics() {}

int gxtkGraphics::Width() { return width; }
int gxtkGraphics::Height() { return height; }

int gxtkGraphics::BeginRender() {
    bbCurrentWindowSize(&width, &height);
    // OpenGL's state for the frame is set at its first drawing, so that a
    // frame the shell keeps (nothing changed) costs the driver nothing.
    frameReady = false;
    blendMode = 0;
    scissored = false;
    primCount = 0;
    return 1;
}

void gxtkGraphics::ReadyFrame() {
    if (frameReady) return;
    frameReady = true;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].color);

    glEnable(GL_BLEND);
    ApplyBlend();
    ApplyScissor();
    glDisable(GL_TEXTURE_2D);
}

void gxtkGraphics::ApplyBlend() {
    if (blendMode == 1)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void gxtkGraphics::ApplyScissor() {
    if (scissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void gxtkGraphics::EndRender() {
    if (primCount > 0) Flush();
}

void gxtkGraphics::DiscardGraphics() {}

gxtkGraphics::Vertex* gxtkGraphics::Reserve(int kind, int count, gxtkSurface* surface) {
    // An opaque texture at full alpha over the usual blend gives the source
    // unchanged (the destination is weighted by zero), so it is drawn without
    // blending, which costs the renderer less.
    bool replaces = surface && surface->opaque && (color >> 24) == 0xff && blendMode == 0;
    if (kind != primType || surface != primSurf || replaces != primReplaces || primCount + count > MAX_VERTICES) {
        if (primCount > 0) Flush();
        primType = kind;
        primSurf = surface;
        primReplaces = replaces;
    }
    Vertex* out = vertices + primCount;
    primCount += count;
    return out;
}

void gxtkGraphics::Flush() {
    if (primCount == 0) return;
    ReadyFrame();
    if (primSurf) {
        glEnable(GL_TEXTURE_2D);
        primSurf->Bind();
    }
    if (primReplaces) glDisable(GL_BLEND);
    switch (primType) {
    case 1:
        glDrawArrays(GL_POINTS, 0, primCount);
        ++_drawCalls;
        break;
    case 2:
        glDrawArrays(GL_LINES, 0, primCount);
        ++_drawCalls;
        break;
    case 3:
        glDrawArrays(GL_TRIANGLES, 0, primCount);
        ++_drawCalls;
        break;
    case 4:
        glDrawElements(GL_TRIANGLES, primCount / 4 * 6, GL_UNSIGNED_SHORT, quadIndices);
        ++_drawCalls;
        break;
    default:
        for (int first = 0; first < primCount; first += primType) {
            glDrawArrays(GL_TRIANGLE_FAN, first, primType);
            ++_drawCalls;
        }
        break;
    }
    if (primSurf) {
        glDisable(GL_TEXTURE_2D);
        primSurf->Unbind();
    }
    if (primReplaces) glEnable(GL_BLEND);
    primCount = 0;
    ++_flushes;
}

void gxtkGraphics::UpdateColor() {
    // Premultiplied by alpha, which the blend functions assume.
    unsigned red = (unsigned)(int)(r * alpha) & 0xff;
    unsigned green = (unsigned)(int)(g * alpha) & 0xff;
    unsigned blue = (unsigned)(int)(b * alpha) & 0xff;
    unsigned a = (unsigned)(int)(alpha * 255.0f) & 0xff;
    color = a << 24 | blue << 16 | green << 8 | red;
}

void gxtkGraphics::Put(Vertex* out, float x, float y, float u, float v) const {
    if (tformed) {
        out->x = x * ix + y * jx + tx;
        out->y = x * iy + y * jy + ty;
    } else {
        out->x = x;
        out->y = y;
    }
    out->u = u;
    out->v = v;
    out->color = color;
}

int gxtkGraphics::Cls(float r, float g, float b) {
    // Whatever is batched is dropped, not drawn.
    primCount = 0;
    ReadyFrame();
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return 0;
}

int gxtkGraphics::SetAlpha(float alpha) {
    this->alpha = alpha;
    UpdateColor();
    return 0;
}

int gxtkGraphics::SetColor(float r, float g, float b) {
    this->r = r;
    this->g = g;
    this->b = b;
    UpdateColor();
    return 0;
}

int gxtkGraphics::SetBlend(int blend) {
    if (primCount > 0) Flush();
    blendMode = blend;
    if (frameReady) ApplyBlend();
    return 0;
}

int gxtkGraphics::SetScissor(int x, int y, int w, int h) {
    if (primCount > 0) Flush();
    scissored = !(x == 0 && y == 0 && w == Width() && h == Height());
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    // OpenGL counts window rows from the bottom.
    scissorBox[0] = x;
    scissorBox[1] = Height() - y - h;
    scissorBox[2] = w;
    scissorBox[3] = h;
    if (frameReady) ApplyScissor();
    return 0;
}

int gxtkGraphics::SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
    this->ix = ix;
    this->iy = iy;
    this->jx = jx;
    this->jy = jy;
    this->tx = tx;
    this->ty = ty;
    tformed = !(ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0);
    return 0;
}

// Points and lines land on pixel centres; filled shapes do not need it.
int gxtkGraphics::DrawPoint(float x, float y) {
    Vertex* out = Reserve(1, 1, nullptr);
    Put(out, x, y, 0, 0);
    out->x += 0.5f;
    out->y += 0.5f;
    return 0;
}

int gxtkGraphics::DrawRect(float x, float y, float w, float h) {
    Vertex* out = Reserve(4, 4, nullptr);
    Put(out + 0, x, y, 0, 0);
    Put(out + 1, x + w, y, 0, 0);
    Put(out + 2, x + w, y + h, 0, 0);
    Put(out + 3, x, y + h, 0, 0);
    return 0;
}

int gxtkGraphics::DrawLine(float x0, float y0, float x1, float y1) {
    Vertex* out = Reserve(2, 2, nullptr);
    Put(out + 0, x0, y0, 0, 0);
    Put(out + 1, x1, y1, 0, 0);
    for (int i = 0; i < 2; ++i) {
        out[i].x += 0.5f;
        out[i].y += 0.5f;
    }
    return 0;
}

int gxtkGraphics::DrawOval(float x, float y, float w, float h) {
    float xr = w / 2, yr = h / 2;
    float cx = x + xr, cy = y + yr;
    // As many segments as the transformed radii are long, at least 12.
    float estimate = tformed ? std::sqrt((xr * ix) * (xr * ix) + (xr * iy) * (xr * iy)) +
                                   std::sqrt((yr * jx) * (yr * jx) + (yr * jy) * (yr * jy))
                             : std::fabs(xr) + std::fabs(yr);
    int n;
    if (estimate > (float)MAX_VERTICES)
        n = MAX_VERTICES;
    else if (!(estimate >= 12.0f))  // also catches NaN
        n = 12;
    else
        n = (int)estimate & ~3;
    Vertex* out = Reserve(n, n, nullptr);
    for (int i = 0; i < n; ++i) {
        float angle = (float)i * 6.2831855f / (float)n;
        Put(out + i, cx + std::cos(angle) * xr, cy - std::sin(angle) * yr, 0, 0);
    }
    return 0;
}

int gxtkGraphics::DrawPoly(const Array<float>& verts) {
    int n = (int)(verts.size() / 2);
    if (n == 0 || n > MAX_VERTICES) return 0;
    Vertex* out = Reserve(n, n, nullptr);
    for (int i = 0; i < n; ++i) Put(out + i, verts[i * 2], verts[i * 2 + 1], 0, 0);
    return 0;
}

int gxtkGraphics::DrawPoly2(const Array<float>& verts, gxtkSurface* surface, int srcx, int srcy) {
    int n = (int)(verts.size() / 4);
    if (n < 1 || n > MAX_VERTICES) return 0;
    // The scales are known once the texture exists (a surface loaded before
    // the window, or one from an older window, gets it here).
    if (surface->seq != _glfwGraphicsSeq) surface->Bind();
    Vertex* out = Reserve(n, n, surface);
    for (int i = 0; i < n; ++i) {
        const float* p = &verts[i * 4];
        Put(out + i, p[0], p[1], ((float)srcx + p[2]) * surface->uscale, ((float)srcy + p[3]) * surface->vscale);
    }
    return 0;
}

int gxtkGraphics::DrawSurface(gxtkSurface* surface, float x, float y) {
    if (surface->seq != _glfwGraphicsSeq) surface->Bind();
    float w = (float)surface->Width(), h = (float)surface->Height();
    float u = w * surface->uscale, v = h * surface->vscale;
    Vertex* out = Reserve(4, 4, surface);
    Put(out + 0, x, y, 0, 0);
    Put(out + 1, x + w, y, u, 0);
    Put(out + 2, x + w, y + h, u, v);
    Put(out + 3, x, y + h, 0, v);
    return 0;
}

int gxtkGraphics::DrawSurface2(gxtkSurface* surface, float x, float y, int srcx, int srcy, int srcw, int srch) {
    // A frame inside one cell of a big image is drawn from that cell, with
    // the very coordinates the whole image's texture would get.
    gxtkSurface* cell = surface->CellFor(srcx, srcy, srcw, srch);
    if (!cell && surface->seq != _glfwGraphicsSeq) surface->Bind();
    float w = (float)srcw, h = (float)srch;
    float u0 = (float)srcx * surface->uscale, v0 = (float)srcy * surface->vscale;
    float u1 = (float)(srcx + srcw) * surface->uscale, v1 = (float)(srcy + srch) * surface->vscale;
    Vertex* out = Reserve(4, 4, cell ? cell : surface);
    Put(out + 0, x, y, u0, v0);
    Put(out + 1, x + w, y, u1, v0);
    Put(out + 2, x + w, y + h, u1, v1);
    Put(out + 3, x, y + h, u0, v1);
    return 0;
}

int gxtkGraphics::ReadPixels(Array<int>& pixels, int x, int y, int w, int h, int offset, int pitch) {
    if (primCount > 0) Flush();
    if (w <= 0 || h <= 0) return 0;
    // Every destination row must lie inside the array.
    long long first = offset, last = (long long)offset + (long long)(h - 1) * pitch;
    if (first < 0 || last < 0 || (first > last ? first : last) + w > (long long)pixels.size()) return 0;
    Array<int> block((size_t)w * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, height - y - h, w, h, kReadLayout, GL_UNSIGNED_BYTE, block.data());
    // OpenGL gives rows bottom-up; the caller wants them top-down.
    for (int i = 0; i < h; ++i) {
        const int* src = block.data() + (size_t)(h - 1 - i) * w;
        int* dst = pixels.data() + offset + (long long)i * pitch;
        for (int j = 0; j < w; ++j) dst[j] = ReadPixel(src[j]);
    }
    return 0;
}

int gxtkGraphics::SaveWindow(int x, int y, int w, int h) {
    if (_glfwGraphicsSeq == 0 || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width || y + h > height) return 0;
    if (primCount > 0) Flush();
    if (copySeq != _glfwGraphicsSeq || copyWidth != width || copyHeight != height) {
        // A texture of an older window died with it; one of this window is
        // made again for the new size.
        if (copySeq == _glfwGraphicsSeq) glDeleteTextures(1, &copyTexture);
        copyTexture = gxtkNewTexture(GL_TEXTURE_2D);
        // Laid out like the window's own pixels (blue first), so that copying
        // into it is a plain copy for the renderer, with nothing to convert.
        int tw = 0, th = 0;
        if (!gxtkAllocateTexture(GL_RGB, kCopyLayout, width, height, &tw, &th)) {
            glDeleteTextures(1, &copyTexture);
            copySeq = -1;
            return 0;
        }
        copySeq = _glfwGraphicsSeq;
        copyWidth = width;
        copyHeight = height;
        copyU = (float)width / (float)tw;
        copyV = (float)height / (float)th;
    } else {
        glBindTexture(GL_TEXTURE_2D, copyTexture);
    }
    // OpenGL counts rows from the bottom, in the window and in the texture.
    int row = height - y - h;
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, row, x, row, w, h);
    return 1;
}

void gxtkGraphics::DropWindowCopy() {
    if (copySeq == _glfwGraphicsSeq && _glfwGraphicsSeq != 0) {
        glDeleteTextures(1, &copyTexture);
        ReleaseSampledTextures();
    }
    copySeq = -1;
}

void gxtkGraphics::ReleaseSampledTextures() {
    // A renderer may hold on to the textures its last drawing sampled until
    // it draws again (Mesa's llvmpipe does): a triangle the scissor box keeps
    // off every pixel makes it let go now, while the window rests, once the
    // drawing still queued with them is done.
    if (primCount > 0) Flush();
    ReadyFrame();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ApplyScissor();
    glFinish();
}

int gxtkGraphics::RestoreWindow() {
    if (_glfwGraphicsSeq == 0 || copySeq != _glfwGraphicsSeq || copyWidth != width || copyHeight != height) return 0;
    if (primCount > 0) Flush();
    ReadyFrame();
    // Texel for pixel: every pixel centre falls on the middle of its own texel,
    // which is drawn unblended at full white, so unchanged; drawn the way an
    // opaque image is, it needs no other shading of the renderer's.
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, copyTexture);
    Vertex* out = vertices;
    float w = (float)width, h = (float)height;
    out[0] = {0, 0, 0, copyV, 0xffffffffu};
    out[1] = {w, 0, copyU, copyV, 0xffffffffu};
    out[2] = {w, h, copyU, 0, 0xffffffffu};
    out[3] = {0, h, 0, 0, 0xffffffffu};
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, quadIndices);
    ++_drawCalls;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    return 1;
}
