// The drawing context: the state the game draws with, passed on to the
// graphics driver while a frame is being rendered, and images cut into frames.
#include "graphics/graphics.h"

#include <cmath>

#include "graphics/render_batch.h"
#include "graphics/surface.h"
#include "host/bbgame.h"
#include "host/files.h"

c_GraphicsContext* bb_graphics_context = nullptr;
gxtkGraphics* bb_graphics_device = nullptr;
gxtkGraphics* bb_graphics_renderDevice = nullptr;
int c_Image::m_DefaultFlags = 0;

// Degrees to radians, in single precision.
static const float D2R = 0.0174532924f;

// Surfaces by the file they were loaded from: a sheet loaded again (the same
// file cut into other frames) shares the surface of the first load.
struct LoadedSurface {
    String path;
    gxtkSurface* surface;
};
static Array<LoadedSurface> loadedSurfaces;

static gxtkSurface* loadSurfaceOnce(const String& file) {
    for (const LoadedSurface& loaded : loadedSurfaces)
        if (loaded.path == file) return loaded.surface;
    gxtkSurface* surface = bb_graphics_device->LoadSurface(file);
    if (surface) loadedSurfaces.push_back({file, surface});
    return surface;
}

// Creates the context on the first call only, then resets it to defaults on every call. It gives
// the matrix stack room for 32 matrices of six floats. A device must be set again before any image
// loads or any render begins.
void bb_graphics_Init() {
    if (!bb_graphics_context) bb_graphics_context = new c_GraphicsContext();
    *bb_graphics_context = c_GraphicsContext();
    bb_graphics_context->m_matrixStack.assign(192, 0.0f);
    bb_graphics_device = nullptr;
    bb_graphics_renderDevice = nullptr;
    c_Image::m_DefaultFlags = 0;
    loadedSurfaces.clear();
}

int bb_graphics_SetGraphicsDevice(gxtkGraphics* device) {
    bb_graphics_device = device;
    return 0;
}

// Sets the stack pointer back to zero, so matrices a previous frame pushed and never popped are
// dropped. The identity set here marks the matrix dirty, so the driver receives it at the first
// draw. Colour, alpha, blend and scissor are sent to the driver at once. This reads
// bb_graphics_device, which SetGraphicsDevice must already have set.
int bb_graphics_BeginRender() {
    c_GraphicsContext* ctx = bb_graphics_context;
    bb_graphics_renderDevice = bb_graphics_device;
    ctx->m_matrixSp = 0;
    bb_graphics_SetMatrix(1, 0, 0, 1, 0, 0);
    bb_graphics_SetColor(255, 255, 255);
    bb_graphics_SetAlpha(1);
    bb_graphics_SetBlend(0);
    // The whole render target, as the driver measured it for this frame.
    bb_graphics_SetScissor(0, 0, (float)bb_graphics_device->Width(), (float)bb_graphics_device->Height());
    return 0;
}

// From here until the next BeginRender, renderDevice is null. The setters and draw calls all go
// through it without checking it.
int bb_graphics_EndRender() {
    bb_graphics_renderDevice = nullptr;
    return 0;
}

int bb_graphics_Cls(float r, float g, float b) {
    bb_graphics_renderDevice->Cls(r, g, b);
    return 0;
}

// Colour, alpha, blend and scissor reach the driver as soon as they are set. Only the matrix waits
// for the next draw.
int bb_graphics_SetColor(float r, float g, float b) {
    c_GraphicsContext* ctx = bb_graphics_context;
    ctx->m_colorR = r;
    ctx->m_colorG = g;
    ctx->m_colorB = b;
    bb_graphics_renderDevice->SetColor(r, g, b);
    return 0;
}

int bb_graphics_SetAlpha(float alpha) {
    bb_graphics_context->m_alpha = alpha;
    bb_graphics_renderDevice->SetAlpha(alpha);
    return 0;
}

int bb_graphics_SetBlend(int blend) {
    bb_graphics_context->m_blend = blend;
    bb_graphics_renderDevice->SetBlend(blend);
    return 0;
}

int bb_graphics_SetScissor(float x, float y, float w, float h) {
    c_GraphicsContext* ctx = bb_graphics_context;
    ctx->m_scissorX = x;
    ctx->m_scissorY = y;
    ctx->m_scissorWidth = w;
    ctx->m_scissorHeight = h;
    // The context keeps the float values, but the driver gets them truncated; for example, x =
    // 10.7 reaches it as 10.
    bb_graphics_renderDevice->SetScissor((int)x, (int)y, (int)w, (int)h);
    return 0;
}

int bb_graphics_SaveWindow(int x, int y, int w, int h) { return bb_graphics_renderDevice->SaveWindow(x, y, w, h); }

int bb_graphics_RestoreWindow() { return bb_graphics_renderDevice->RestoreWindow(); }

int bb_graphics_DropWindowCopy() {
    bb_graphics_renderDevice->DropWindowCopy();
    return 0;
}

// A null font selects the default font, and the firstChar given is ignored: frame i of the 96
// frames draws character 32 + i. The default font is loaded on first use and kept. If it fails to
// load, it stays null and the next call tries again.
int bb_graphics_SetFont(c_Image* font, int firstChar) {
    c_GraphicsContext* ctx = bb_graphics_context;
    if (!font) {
        if (!ctx->m_defaultFont) ctx->m_defaultFont = bb_graphics_LoadImage(u"pexa_font.png", 96, c_Image::PadX);
        font = ctx->m_defaultFont;
        firstChar = 32;
    }
    ctx->m_font = font;
    ctx->m_firstChar = firstChar;
    return 0;
}

// Transform

// The current transform as six floats: ix, iy, jx, jy, tx, ty.
static void copyMatrix(const c_GraphicsContext* ctx, float* out) {
    out[0] = ctx->m_ix;
    out[1] = ctx->m_iy;
    out[2] = ctx->m_jx;
    out[3] = ctx->m_jy;
    out[4] = ctx->m_tx;
    out[5] = ctx->m_ty;
}

// Any array of six or more is accepted; the elements after the sixth are ignored.
static void checkMatrixArray(const Array<float>& m) {
    if (m.size() < 6) bbError(u"Array index out of range");
}

int bb_graphics_SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
    c_GraphicsContext* ctx = bb_graphics_context;
    ctx->m_ix = ix;
    ctx->m_iy = iy;
    ctx->m_jx = jx;
    ctx->m_jy = jy;
    ctx->m_tx = tx;
    ctx->m_ty = ty;
    // Exact float comparison: even a rotation by 360 degrees leaves a tiny sine, so m_tformed
    // stays true.
    ctx->m_tformed = !(ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0);
    ctx->m_matDirty = true;
    return 0;
}

int bb_graphics_SetMatrix2(const Array<float>& m) {
    checkMatrixArray(m);
    return bb_graphics_SetMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
}

Array<float> bb_graphics_GetMatrix() {
    Array<float> m(6);
    bb_graphics_GetMatrix2(m);
    return m;
}

int bb_graphics_GetMatrix2(Array<float>& m) {
    checkMatrixArray(m);
    copyMatrix(bb_graphics_context, m.data());
    return 0;
}

// The given matrix applies first, then the current one.
int bb_graphics_Transform(float a, float b, float c, float d, float e, float f) {
    const c_GraphicsContext* ctx = bb_graphics_context;
    float ix = ctx->m_ix, iy = ctx->m_iy, jx = ctx->m_jx, jy = ctx->m_jy;
    // Worked example: the current transform is Scale(2, 2), so ix = jy = 2. Translate(3, 4) then
    // gives tx = 3 * 2 = 6 and ty = 4 * 2 = 8. The offset is scaled by the transform that was
    // already in place.
    return bb_graphics_SetMatrix(a * ix + b * jx, a * iy + b * jy, c * ix + d * jx, c * iy + d * jy,
                                 e * ix + f * jx + ctx->m_tx, e * iy + f * jy + ctx->m_ty);
}

int bb_graphics_Transform2(const Array<float>& m) {
    checkMatrixArray(m);
    return bb_graphics_Transform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

int bb_graphics_Translate(float x, float y) { return bb_graphics_Transform(1, 0, 0, 1, x, y); }

int bb_graphics_Scale(float x, float y) { return bb_graphics_Transform(x, 0, 0, y, 0, 0); }

// The radians are rounded to single precision before cos and sin are taken in double. Rotate(90)
// therefore leaves c at about -4.4e-8, not 0.
int bb_graphics_Rotate(float degrees) {
    float r = degrees * D2R;
    float c = (float)std::cos((double)r);
    float s = (float)std::sin((double)r);
    return bb_graphics_Transform(c, -s, s, c, 0, 0);
}

// Six floats are stored at m_matrixSp. When the next six do not fit, the stack doubles in size; a
// stack smaller than six becomes 192.
int bb_graphics_PushMatrix() {
    c_GraphicsContext* ctx = bb_graphics_context;
    Array<float>& stack = ctx->m_matrixStack;
    if ((size_t)ctx->m_matrixSp + 6 > stack.size()) stack.resize(stack.size() < 6 ? 192 : stack.size() * 2);
    copyMatrix(ctx, stack.data() + ctx->m_matrixSp);
    ctx->m_matrixSp += 6;
    return 0;
}

// Popping with fewer than six floats on the stack is an error. The restore goes through SetMatrix,
// so the driver is sent the restored transform at the next draw.
int bb_graphics_PopMatrix() {
    c_GraphicsContext* ctx = bb_graphics_context;
    if (ctx->m_matrixSp < 6) bbError(u"Array index out of range");
    ctx->m_matrixSp -= 6;
    const float* top = ctx->m_matrixStack.data() + ctx->m_matrixSp;
    return bb_graphics_SetMatrix(top[0], top[1], top[2], top[3], top[4], top[5]);
}

// Drawing

// The driver hears of a transform change only right before something is drawn.
static void validateMatrix() {
    c_GraphicsContext* ctx = bb_graphics_context;
    if (!ctx->m_matDirty) return;
    bb_graphics_renderDevice->SetMatrix(ctx->m_ix, ctx->m_iy, ctx->m_jx, ctx->m_jy, ctx->m_tx, ctx->m_ty);
    ctx->m_matDirty = false;
}

// Frame numbers run from 0 to m_frames.size() - 1. Any other number is an error, even for an image
// with no frames.
static const c_Frame& frameOf(const c_Image* image, int frame) {
    if (frame < 0 || frame >= (int)image->m_frames.size()) bbError(u"Array index out of range");
    return image->m_frames[frame];
}

// Draws one frame with its top-left corner at (x, y) in the current transform.
static void drawFrame(const c_Image* image, float x, float y, const c_Frame& f) {
    // A FullSurface image draws its whole surface. Any other image draws the rectangle of m_width
    // by m_height at the frame's offset.
    if (image->m_flags & c_Image::FullSurface)
        bb_graphics_renderDevice->DrawSurface(image->m_surface, x, y);
    else
        bb_graphics_renderDevice->DrawSurface2(image->m_surface, x, y, f.m_x, f.m_y, image->m_width, image->m_height);
}

int bb_graphics_DrawRect(float x, float y, float w, float h) {
    validateMatrix();
    bb_graphics_renderDevice->DrawRect(x, y, w, h);
    return 0;
}

int bb_graphics_DrawLine(float x0, float y0, float x1, float y1) {
    validateMatrix();
    bb_graphics_renderDevice->DrawLine(x0, y0, x1, y1);
    return 0;
}

int bb_graphics_DrawOval(float x, float y, float w, float h) {
    validateMatrix();
    bb_graphics_renderDevice->DrawOval(x, y, w, h);
    return 0;
}

int bb_graphics_DrawPoly(const Array<float>& verts) {
    validateMatrix();
    bb_graphics_renderDevice->DrawPoly(verts);
    return 0;
}

// A missing image (a file that failed to load) draws nothing.
int bb_graphics_DrawPoly2(const Array<float>& verts, c_Image* image, int frame) {
    if (!image) return 0;
    const c_Frame& f = frameOf(image, frame);
    validateMatrix();
    bb_graphics_renderDevice->DrawPoly2(verts, image->m_surface, f.m_x, f.m_y);
    return 0;
}

int bb_graphics_DrawImage(c_Image* image, float x, float y, int frame) {
    if (!image) return 0;
    const c_Frame& f = frameOf(image, frame);
    validateMatrix();
    // The handle is subtracted from the position; for example, a 32x32 image with its handle at
    // the centre, drawn at (100, 100), starts at (84, 84).
    drawFrame(image, x - image->m_tx, y - image->m_ty, f);
    return 0;
}

int bb_graphics_DrawImage2(c_Image* image, float x, float y, float rotation, float scaleX, float scaleY, int frame) {
    if (!image) return 0;
    const c_Frame& f = frameOf(image, frame);
    // Each step applies before the transform already in place. So the handle offset is scaled
    // first, then rotated, then moved to (x, y). PopMatrix restores the caller's transform.
    bb_graphics_PushMatrix();
    bb_graphics_Translate(x, y);
    bb_graphics_Rotate(rotation);
    bb_graphics_Scale(scaleX, scaleY);
    bb_graphics_Translate(-image->m_tx, -image->m_ty);
    validateMatrix();
    drawFrame(image, 0, 0, f);
    bb_graphics_PopMatrix();
    return 0;
}

// Fills box with minimum x, minimum y, maximum x and maximum y. Without rotation the box is exact,
// and a negative scale is handled by fmin and fmax. With any rotation it is a square around (x,
// y). For example, a 20x10 image with a centre handle and scale 1 gets reach = hypot(10, 5), about
// 11.18.
bool bb_graphics_ImageBounds(const c_Image* image, float x, float y, float rotation, float scaleX, float scaleY,
                             float* box) {
    if (!image) return false;
    float w = (float)image->m_width, h = (float)image->m_height;
    if ((image->m_flags & c_Image::FullSurface) && image->m_surface) {
        w = (float)image->m_surface->Width();
        h = (float)image->m_surface->Height();
    }
    float x0 = -image->m_tx * scaleX, x1 = (w - image->m_tx) * scaleX;
    float y0 = -image->m_ty * scaleY, y1 = (h - image->m_ty) * scaleY;
    if (rotation == 0) {
        box[0] = x + std::fmin(x0, x1);
        box[1] = y + std::fmin(y0, y1);
        box[2] = x + std::fmax(x0, x1);
        box[3] = y + std::fmax(y0, y1);
        return true;
    }
    // Turned any way, no corner gets farther from the handle than this.
    float reach = std::hypot(std::fmax(std::fabs(x0), std::fabs(x1)), std::fmax(std::fabs(y0), std::fabs(y1)));
    box[0] = x - reach;
    box[1] = y - reach;
    box[2] = x + reach;
    box[3] = y + reach;
    return true;
}

// Images

// Cuts the frames of a loaded file. A file too small for its frames ends the
// game with the error naming the file, so that the damaged one among the
// data files can be found. The surface stays with the list of loaded files.
template <typename Cut>
static c_Image* cutImage(const String& path, Cut cut) {
    // If the cut throws, the half-made image is deleted. The error is raised again with the file's
    // path appended, mapped through the game's PathToFilePath when a game exists.
    c_Image* image = new c_Image();
    try {
        return cut(image);
    } catch (const bbRuntimeError& error) {
        delete image;
        bbError(error.message + u": " + (BBGame::_game ? BBGame::_game->PathToFilePath(path) : path));
    }
}

// Returns null when there is no device or the file does not load. The path is fixed before the
// lookup, so the surface cache is keyed on fixed paths.
c_Image* bb_graphics_LoadImage(const String& path, int frameCount, int flags) {
    if (!bb_graphics_device) return nullptr;
    String file = bb_data_FixDataPath(path);
    gxtkSurface* surface = loadSurfaceOnce(file);
    if (!surface) return nullptr;
    return cutImage(file, [&](c_Image* image) { return image->p_Init(surface, frameCount, flags); });
}

c_Image* bb_graphics_LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount, int flags) {
    if (!bb_graphics_device) return nullptr;
    String file = bb_data_FixDataPath(path);
    gxtkSurface* surface = loadSurfaceOnce(file);
    if (!surface) return nullptr;
    return cutImage(file, [&](c_Image* image) {
        return image->p_Init2(surface, 0, 0, frameWidth, frameHeight, frameCount, flags, nullptr, 0, 0,
                              surface->Width(), surface->Height());
    });
}

int bb_graphics_ReleaseImageTexture(c_Image* image) {
    if (image && image->m_surface) image->m_surface->ReleaseTexture();
    return 0;
}

// Cuts the frames side by side, using integer division. For example, a 100-pixel surface with 3
// frames gives frames of width 33 at x = 0, 33 and 66. A frame count below 1 is an error, which
// keeps the division away from zero.
c_Image* c_Image::p_Init(gxtkSurface* surface, int frameCount, int flags) {
    if (m_surface) bbError(u"Image already initialized");
    if (frameCount < 1) bbError(u"Image frame outside surface");
    m_surface = surface;
    m_width = surface->Width() / frameCount;
    m_height = surface->Height();
    m_frames.assign(frameCount, c_Frame());
    for (int i = 0; i < frameCount; ++i) m_frames[i].m_x = i * m_width;
    p_ApplyFlags(flags);
    return this;
}

// Frames are cut left to right inside the srcw-wide source and wrap to the next row when one would
// overrun it. For example, with srcw = 100 and a frame width of 30, frames start at x = 0, 30 and
// 60, and the fourth starts a new row. It is an error if a frame is wider than the source or a row
// runs past srch. A frame count of 0 or less gives no frames.
c_Image* c_Image::p_Init2(gxtkSurface* surface, int x, int y, int frameWidth, int frameHeight, int frameCount,
                          int flags, c_Image* source, int srcx, int srcy, int srcw, int srch) {
    if (m_surface) bbError(u"Image already initialized");
    m_surface = surface;
    m_source = source;
    m_width = frameWidth;
    m_height = frameHeight;
    m_frames.assign(frameCount > 0 ? frameCount : 0, c_Frame());
    for (c_Frame& f : m_frames) {
        if (x + frameWidth > srcw) {
            if (frameWidth > srcw) bbError(u"Image frame outside surface");
            x = 0;
            y += frameHeight;
        }
        if (y + frameHeight > srch) bbError(u"Image frame outside surface");
        f.m_x = srcx + x;
        f.m_y = srcy + y;
        x += frameWidth;
    }
    p_ApplyFlags(flags);
    return this;
}

void c_Image::p_ApplyFlags(int flags) {
    // Replaces every earlier flag, including a FullSurface flag from an earlier call.
    m_flags = flags;
    // Padding drops a one-pixel border on each side of every frame. A padded single frame can
    // therefore never become FullSurface.
    if (m_flags & PadX) {
        for (c_Frame& f : m_frames) f.m_x += 1;
        m_width -= 2;
    }
    if (m_flags & PadY) {
        for (c_Frame& f : m_frames) f.m_y += 1;
        m_height -= 2;
    }
    if (m_flags & CenterHandle) {
        m_tx = (float)m_width * 0.5f;
        m_ty = (float)m_height * 0.5f;
        // CenterHandle is turned into handle values and cleared, so it never stays in m_flags.
        m_flags &= ~CenterHandle;
    }
    if (m_frames.size() == 1 && m_frames[0].m_x == 0 && m_frames[0].m_y == 0 && m_width == m_surface->Width() &&
        m_height == m_surface->Height())
        m_flags |= FullSurface;
}

void c_Image::p_SetHandle(float tx, float ty) {
    m_tx = tx;
    m_ty = ty;
    m_flags &= ~CenterHandle;
}
