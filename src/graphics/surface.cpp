// Texture surfaces.
#include "graphics/surface.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <lz4.h>

#include <cstdlib>
#include <cstring>

#include "graphics/render_batch.h"
#include "host/bbgame.h"

static const int kFormatByDepth[5] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};

// Images of up to 512 x 512 pixels decode in at most about 3 ms.
static const long long kDeferredTexturePixels = 512 * 512;

static int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

// The cells' fragment program: the coordinate of the whole image's texture
// in texels, multiplied exactly as the texture unit does, moved into the
// cell's texture; the rectangle texture's own nearest sampling then floors
// and clamps it. The move is exact: a coordinate that reaches the cell lies
// so close to its origin, a whole number, that their difference needs no
// rounding.
static const char kCellProgram[] =
    "!!ARBfp1.0\n"
    "PARAM size = program.local[0];\n"
    "PARAM origin = program.local[1];\n"
    "TEMP c, t;\n"
    "MUL c, fragment.texcoord[0], size;\n"
    "SUB c, c, origin;\n"
    "TEX t, c, texture[0], RECT;\n"
    "MUL result.color, t, fragment.color;\n"
    "END\n";

// Per window: whether it can draw cells, their program, and the program
// functions, which OpenGL 1.x has only as extensions.
static int cellWindowSeq = 0;
static bool cellsDrawable = false;
static GLuint cellProgram = 0;
static PFNGLGENPROGRAMSARBPROC genPrograms = nullptr;
static PFNGLBINDPROGRAMARBPROC bindProgram = nullptr;
static PFNGLPROGRAMSTRINGARBPROC programString = nullptr;
static PFNGLPROGRAMLOCALPARAMETER4FARBPROC programParameter = nullptr;

static bool HasExtension(const char* list, const char* name) {
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
    return false;
}

static bool CellsDrawable() {
    if (cellWindowSeq == _glfwGraphicsSeq) return cellsDrawable;
    cellWindowSeq = _glfwGraphicsSeq;
    cellsDrawable = false;
    const char* extensions = (const char*)glGetString(GL_EXTENSIONS);
    if (!extensions || !HasExtension(extensions, "GL_ARB_fragment_program") ||
        !HasExtension(extensions, "GL_ARB_texture_rectangle"))
        return false;
    genPrograms = (PFNGLGENPROGRAMSARBPROC)bbGLProcAddress("glGenProgramsARB");
    bindProgram = (PFNGLBINDPROGRAMARBPROC)bbGLProcAddress("glBindProgramARB");
    programString = (PFNGLPROGRAMSTRINGARBPROC)bbGLProcAddress("glProgramStringARB");
    programParameter = (PFNGLPROGRAMLOCALPARAMETER4FARBPROC)bbGLProcAddress("glProgramLocalParameter4fARB");
    if (!genPrograms || !bindProgram || !programString || !programParameter) return false;
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
    genPrograms(1, &cellProgram);
    bindProgram(GL_FRAGMENT_PROGRAM_ARB, cellProgram);
    programString(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, (GLsizei)(sizeof kCellProgram - 1),
                  kCellProgram);
    cellsDrawable = glGetError() == GL_NO_ERROR;
    return cellsDrawable;
}

unsigned int gxtkNewTexture(int target) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(target, texture);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

bool gxtkAllocateTexture(int internalFormat, int format, int width, int height, int* tw, int* th) {
    *tw = width;
    *th = height;
#ifdef __EMSCRIPTEN__
    // WebGL has textures of any size when clamped and unfiltered, as these
    // are, and asking it for an error waits for everything drawn before.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, *tw, *th, 0, format, GL_UNSIGNED_BYTE, nullptr);
    return true;
#endif
    // Only the allocation's own error may decide the retry, not one left
    // over from an earlier call.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, *tw, *th, 0, format, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() == GL_NO_ERROR) return true;
    // A driver without non-power-of-two textures: pixel coordinates stay
    // right because the scales follow the size actually allocated.
    *tw = nextPowerOfTwo(width);
    *th = nextPowerOfTwo(height);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, *tw, *th, 0, format, GL_UNSIGNED_BYTE, nullptr);
    return glGetError() == GL_NO_ERROR;
}

gxtkSurface::~gxtkSurface() { Discard(); }

int gxtkSurface::Discard() {
    DropCells();
    if (seq != -1 && seq == _glfwGraphicsSeq) {
        glDeleteTextures(1, &texture);
        seq = -1;
    }
    std::free(data);
    data = nullptr;
    return 0;
}

void gxtkSurface::SetData(unsigned char* pixels, int width, int height, int depth) {
    std::free(data);
    data = pixels;
    this->width = width;
    this->height = height;
    this->depth = depth;
    format = depth >= 1 && depth <= 4 ? kFormatByDepth[depth] : 0;
    // Premultiplied once here, so every blend can assume it.
    int n = width * height;
    unsigned coverage = 255;
    if (depth == 2) {
        for (unsigned char* p = pixels; n > 0; --n, p += 2) {
            p[0] = (unsigned char)(p[0] * p[1] / 255);
            coverage &= p[1];
        }
    } else if (depth == 4) {
        for (unsigned char* p = pixels; n > 0; --n, p += 4) {
            unsigned a = p[3];
            p[0] = (unsigned char)(p[0] * a / 255);
            p[1] = (unsigned char)(p[1] * a / 255);
            p[2] = (unsigned char)(p[2] * a / 255);
            coverage &= a;
        }
    }
    opaque = coverage == 255 && format != 0;
}

bool gxtkSurface::Redecode() {
    if (file.empty() || !BBGame::_game) return false;
    int w = 0, h = 0, d = 0;
    unsigned char* pixels = BBGame::_game->LoadImageData(file, &w, &h, &d);
    // The file may have changed under us: only the same shape will do.
    if (pixels && (w != width || h != height || d != depth)) {
        std::free(pixels);
        pixels = nullptr;
    }
    if (!pixels) return false;
    SetData(pixels, w, h, d);
    return true;
}

bool gxtkSurface::MakeCells() {
    if (!data || width <= 0 || height <= 0 || width % kCellSize || height % kCellSize ||
        (width == kCellSize && height == kCellSize))
        return false;
    std::vector<char> block((size_t)(kCellSize + 2) * (kCellSize + 2) * depth);
    std::vector<char> out(LZ4_compressBound((int)block.size()));
    for (int cy = 0; cy < height; cy += kCellSize) {
        for (int cx = 0; cx < width; cx += kCellSize) {
            // The cell's texture is the block of the image under it, with
            // the neighbours' nearest row and column where there are any;
            // at the image's edge the texture's own clamping stands in.
            int x0 = cx > 0 ? cx - 1 : 0, x1 = cx + kCellSize < width ? cx + kCellSize + 1 : width;
            int y0 = cy > 0 ? cy - 1 : 0, y1 = cy + kCellSize < height ? cy + kCellSize + 1 : height;
            size_t rowBytes = (size_t)(x1 - x0) * depth;
            int bytes = (int)(rowBytes * (y1 - y0));
            for (int y = y0; y < y1; ++y)
                std::memcpy(block.data() + (y - y0) * rowBytes, data + ((size_t)y * width + x0) * depth, rowBytes);
            int n = LZ4_compress_default(block.data(), out.data(), bytes, (int)out.size());
            if (n <= 0) {
                DropCells();
                return false;
            }
            gxtkSurface* cell = new gxtkSurface();
            cell->whole = this;
            cell->cellX = x0;
            cell->cellY = y0;
            cell->width = x1 - x0;
            cell->height = y1 - y0;
            cell->depth = depth;
            cell->format = format;
            cell->opaque = opaque;
            cell->packed.assign(out.data(), out.data() + n);
            cells.push_back(cell);
        }
    }
    cellColumns = width / kCellSize;
    // The scales of the whole image's texture, which the cells emulate.
    uscale = 1.0f / (float)width;
    vscale = 1.0f / (float)height;
    std::free(data);
    data = nullptr;
    return true;
}

void gxtkSurface::DropCells() {
    for (gxtkSurface* cell : cells) delete cell;
    cells.clear();
    cellColumns = 0;
}

gxtkSurface* gxtkSurface::CellFor(int x, int y, int w, int h) {
    if (cells.empty() || x < 0 || y < 0 || w <= 0 || h <= 0) return nullptr;
    int cx = x / kCellSize, cy = y / kCellSize;
    if (x + w > (cx + 1) * kCellSize || y + h > (cy + 1) * kCellSize || y + h > height || x + w > width) return nullptr;
    if (!CellsDrawable()) return nullptr;
    return cells[(size_t)cy * cellColumns + cx];
}

bool gxtkSurface::RestorePixels() {
    if (cells.empty()) return Redecode();
    unsigned char* pixels = (unsigned char*)std::malloc((size_t)width * height * depth);
    char* block = (char*)std::malloc((size_t)(kCellSize + 2) * (kCellSize + 2) * depth);
    bool ok = pixels && block;
    for (size_t i = 0; ok && i < cells.size(); ++i) {
        const gxtkSurface* cell = cells[i];
        int bytes = cell->width * cell->height * depth;
        ok = LZ4_decompress_safe(cell->packed.data(), block, (int)cell->packed.size(), bytes) == bytes;
        // The cell's own pixels start after the neighbours' column and row.
        int ox = cell->cellX > 0 ? 1 : 0, oy = cell->cellY > 0 ? 1 : 0;
        for (int y = 0; ok && y < kCellSize; ++y)
            std::memcpy(pixels + ((size_t)(cell->cellY + oy + y) * width + cell->cellX + ox) * depth,
                        block + ((size_t)(y + oy) * cell->width + ox) * depth, (size_t)kCellSize * depth);
    }
    std::free(block);
    if (!ok) {
        std::free(pixels);
        return false;
    }
    // The cells hold premultiplied pixels already.
    std::free(data);
    data = pixels;
    return true;
}

void gxtkSurface::BindCell() {
    if (seq == _glfwGraphicsSeq) {
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    } else {
        seq = _glfwGraphicsSeq;
        texture = gxtkNewTexture(GL_TEXTURE_RECTANGLE_ARB);
        // Uploaded with the allocation, so the driver does not clear it first.
        const int bytes = width * height * depth;
        char* pixels = (char*)std::malloc(bytes);
        if (pixels && LZ4_decompress_safe(packed.data(), pixels, (int)packed.size(), bytes) != bytes) {
            std::free(pixels);
            pixels = nullptr;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
        std::free(pixels);
    }
    if (FixedFunctionCell()) {
        // The texture matrix scales the coordinate into texels, exactly as
        // the texture unit would, since the scale is a power of two.
        glEnable(GL_TEXTURE_RECTANGLE_ARB);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScalef((float)whole->width, (float)whole->height, 1);
        glMatrixMode(GL_MODELVIEW);
        return;
    }
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    bindProgram(GL_FRAGMENT_PROGRAM_ARB, cellProgram);
    programParameter(GL_FRAGMENT_PROGRAM_ARB, 0, (float)whole->width, (float)whole->height, 0, 0);
    programParameter(GL_FRAGMENT_PROGRAM_ARB, 1, (float)cellX, (float)cellY, 0, 0);
}

bool gxtkSurface::FixedFunctionCell() const {
    auto powerOfTwo = [](int n) { return (n & (n - 1)) == 0; };
    return cellX == 0 && cellY == 0 && powerOfTwo(whole->width) && powerOfTwo(whole->height);
}

void gxtkSurface::Unbind() {
    if (!whole) return;
    if (FixedFunctionCell()) {
        glDisable(GL_TEXTURE_RECTANGLE_ARB);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    } else {
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    }
}

void gxtkSurface::ReleaseTexture() {
    for (gxtkSurface* cell : cells) cell->ReleaseTexture();
    // Only a texture that can be made again may go: one from a file or a cell.
    if ((file.empty() && !whole) || seq == -1 || seq != _glfwGraphicsSeq) return;
    glDeleteTextures(1, &texture);
    seq = -1;
}

void gxtkSurface::SetSubData(int x, int y, int w, int h, const int* src, int pitch) {
    if (format != GL_RGBA) return;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) return;
    // Written pixels exist nowhere else: from now on the surface keeps its copy.
    if (!data) RestorePixels();
    DropCells();
    file.clear();
    opaque = false;
    if (!data) data = (unsigned char*)std::calloc((size_t)width * height, 4);
    if (!data) return;
    for (int i = 0; i < h; ++i) {
        const unsigned* row = (const unsigned*)src + (size_t)i * pitch;
        unsigned char* out = data + ((size_t)(y + i) * width + x) * 4;
        for (int j = 0; j < w; ++j, out += 4) {
            unsigned argb = row[j];
            unsigned a = argb >> 24;
            out[0] = (unsigned char)(((argb >> 16) & 0xff) * a / 255);
            out[1] = (unsigned char)(((argb >> 8) & 0xff) * a / 255);
            out[2] = (unsigned char)((argb & 0xff) * a / 255);
            out[3] = (unsigned char)a;
        }
    }
    // A texture of an older context is rebuilt from the copy by the next Bind.
    if (seq == -1 || seq != _glfwGraphicsSeq) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (w == width) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, h, format, GL_UNSIGNED_BYTE, data + (size_t)y * width * 4);
    } else {
        for (int i = 0; i < h; ++i)
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + i, w, 1, format, GL_UNSIGNED_BYTE,
                            data + ((size_t)(y + i) * width + x) * 4);
    }
}

void gxtkSurface::Bind() {
    if (_glfwGraphicsSeq == 0) return;
    if (whole) {
        BindCell();
        return;
    }
    if (seq == _glfwGraphicsSeq) {
        glBindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    // No texture yet, or one of a context that no longer exists: that name
    // died with its context, so it is abandoned, not deleted.
    seq = _glfwGraphicsSeq;
    texture = gxtkNewTexture(GL_TEXTURE_2D);
    int tw = 0, th = 0;
    gxtkAllocateTexture(format, format, width, height, &tw, &th);
    uscale = 1.0f / (float)tw;
    vscale = 1.0f / (float)th;
    // A file that can no longer be read leaves the texture empty.
    if (!data) RestorePixels();
    if (data) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
    }
    if (!file.empty()) {
        std::free(data);
        data = nullptr;
    }
    // The margin past the pixels of a padded texture holds nothing known.
    if (tw != width || th != height) opaque = false;
}

// Surface operations of the driver.

gxtkSurface* gxtkGraphics::LoadSurface(const String& path) {
    gxtkSurface* surface = new gxtkSurface();
    if (!LoadSurface__UNSAFE__(surface, path)) {
        delete surface;
        return nullptr;
    }
    surface->file = path;
    // A big image's cells get their textures when drawn.
    if (surface->MakeCells()) return surface;
    // With a window, a small image gets its texture the first time it is
    // drawn: many are only drawn on screens the player may never open, and
    // decoding one again then costs a millisecond or two. A big one is
    // uploaded now, so that no frame waits for its decoding.
    if (_glfwGraphicsSeq != 0 && (long long)surface->width * surface->height <= kDeferredTexturePixels) {
        std::free(surface->data);
        surface->data = nullptr;
    } else {
        surface->Bind();
    }
    return surface;
}

bool gxtkGraphics::LoadSurface__UNSAFE__(gxtkSurface* surface, const String& path) {
    if (!BBGame::_game) return false;
    int w = 0, h = 0, depth = 0;
    unsigned char* pixels = BBGame::_game->LoadImageData(path, &w, &h, &depth);
    if (!pixels) return false;
    surface->SetData(pixels, w, h, depth);
    return true;
}

gxtkSurface* gxtkGraphics::CreateSurface(int width, int height) {
    gxtkSurface* surface = new gxtkSurface();
    surface->width = width > 0 ? width : 0;
    surface->height = height > 0 ? height : 0;
    surface->depth = 4;
    surface->format = GL_RGBA;
    surface->Bind();
    return surface;
}

int gxtkGraphics::WritePixels2(gxtkSurface* surface, const Array<int>& pixels, int x, int y, int w, int h, int offset,
                               int pitch) {
    if (surface->format != GL_RGBA || w <= 0 || h <= 0) return 0;
    // Every source row must lie inside the array.
    long long first = offset, last = (long long)offset + (long long)(h - 1) * pitch;
    if (first < 0 || last < 0 || (first > last ? first : last) + w > (long long)pixels.size()) return 0;
    surface->SetSubData(x, y, w, h, pixels.data() + offset, pitch);
    return 0;
}
