// What the backdrop sheet (data/525/menu.png, 2048 x 2048) costs: decoding
// the file, loading it as a surface (decoding and cutting it into compressed
// cells), and the first draw of a frame, which unpacks and uploads its cell,
// beside a draw of a frame whose cell is already uploaded. Run under Xvfb
// from the build folder (the data folder sits next to the benchmark).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdlib>

#include "bench_support.h"
#include "graphics/render_batch.h"
#include "graphics/surface.h"
#include "host/bbgame.h"
#include "host/files.h"
#include "host/image_decode.h"

namespace {

class DataHost : public BBGame {
public:
    String PathToFilePath(const String& path) override { return bb_host_ResourceFilePath(path, u".", u"./internal"); }
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override {
        return bb_host_LoadImageFile(this, path, width, height, depth);
    }
};

const String kSheet = u"tarvik://data/525/menu.png";

void BM_DecodeBackdropFile(benchmark::State& state) {
    DataHost host;
    for (auto _ : state) {
        int w = 0, h = 0, d = 0;
        unsigned char* pixels = host.LoadImageData(kSheet, &w, &h, &d);
        if (!pixels) {
            state.SkipWithError("no data/525/menu.png next to the benchmark");
            break;
        }
        std::free(pixels);
    }
}
BENCHMARK(BM_DecodeBackdropFile)->Unit(benchmark::kMillisecond);

void BM_LoadBackdropSurface(benchmark::State& state) {
    DataHost host;
    if (!OpenBenchWindow()) {
        state.SkipWithError("no display");
        return;
    }
    gxtkGraphics gfx;
    for (auto _ : state) {
        gxtkSurface* surface = gfx.LoadSurface(kSheet);
        if (!surface) {
            state.SkipWithError("no data/525/menu.png next to the benchmark");
            break;
        }
        delete surface;
    }
}
BENCHMARK(BM_LoadBackdropSurface)->Unit(benchmark::kMillisecond);

// Draws a frame (second arg: 0 top left, 3 bottom right) at the menu's scale
// over the whole window: first arg 0 from its cell, 1 from its cell released
// before each draw (so each draw is a first one), 2 from one texture of the
// whole sheet.
void BM_DrawBackdropFrame(benchmark::State& state) {
    DataHost host;
    if (!OpenBenchWindow()) {
        state.SkipWithError("no display");
        return;
    }
    gxtkGraphics gfx;
    gxtkSurface* surface = nullptr;
    if (state.range(0) == 2) {
        surface = new gxtkSurface();
        if (gfx.LoadSurface__UNSAFE__(surface, kSheet)) {
            surface->Bind();
        } else {
            delete surface;
            surface = nullptr;
        }
    } else {
        surface = gfx.LoadSurface(kSheet);
    }
    if (!surface) {
        state.SkipWithError("no data/525/menu.png next to the benchmark");
        return;
    }
    const bool first = state.range(0) == 1;
    const int frame = (int)state.range(1);
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            surface->ReleaseTexture();
            glFinish();
            state.ResumeTiming();
        }
        gfx.BeginRender();
        gfx.SetMatrix(1.36f, 0, 0, 1.36f, -20.5f, -40.25f);
        gfx.DrawSurface2(surface, 0, 0, frame % 2 * 1024, frame / 2 * 1024, 1024, 1024);
        gfx.EndRender();
        glFinish();
    }
    delete surface;
}
BENCHMARK(BM_DrawBackdropFrame)
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({0, 3})
    ->Args({2, 3})
    ->Args({1, 0})
    ->Args({1, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
