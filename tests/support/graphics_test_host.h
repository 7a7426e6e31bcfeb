// Helpers shared by the drawing-context tests: a host that loads images from
// a scratch data folder, and PNG fixtures.
#pragma once

#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "graphics/graphics.h"
#include "graphics/surface.h"
#include "host/bbgame.h"
#include "host/files.h"
#include "host/image_decode.h"

// Images a test loaded, freed with their surfaces when it ends (images cut
// from one file share its surface).
inline std::vector<c_Image*>& LoadedImages() {
    static std::vector<c_Image*> images;
    return images;
}

inline c_Image* Keep(c_Image* image) {
    if (image) LoadedImages().push_back(image);
    return image;
}

inline void FreeLoadedImages() {
    std::set<gxtkSurface*> surfaces;
    for (c_Image* image : LoadedImages()) {
        surfaces.insert(image->m_surface);
        delete image;
    }
    for (gxtkSurface* surface : surfaces) delete surface;
    LoadedImages().clear();
}

class ImageHost : public BBGame {
public:
    ImageHost() {
        char pattern[] = "/tmp/bramblewick-images-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / "data");
    }
    ~ImageHost() override { std::filesystem::remove_all(root); }
    String PathToFilePath(const String& path) override {
        String dir = bbStringFromUtf8(root.string());
        return bb_host_ResourceFilePath(path, dir, dir + u"/internal");
    }
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override {
        return bb_host_LoadImageFile(this, path, width, height, depth);
    }
    // A PNG in the data folder; pixel (x, y) channel c holds fill(x, y, c).
    template <typename Fill>
    void WritePng(const std::string& name, int w, int h, int channels, Fill fill) {
        std::string px((size_t)w * h * channels, '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) px[((size_t)y * w + x) * channels + c] = (char)fill(x, y, c);
        stbi_write_png((root / "data" / name).string().c_str(), w, h, channels, px.data(), w * channels);
    }
    void WritePng(const std::string& name, int w, int h) {
        WritePng(name, w, h, 4, [](int, int, int) { return 255; });
    }
    std::filesystem::path root;
};
