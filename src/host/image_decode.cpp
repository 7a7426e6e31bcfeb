// Image files decoded into 8-bit pixels for the graphics driver's surfaces.
#include "host/image_decode.h"

#include <stb/stb_image.h>

#include <cstdio>

#include "host/glfwgame.h"

unsigned char* bb_host_LoadImageFile(BBGame* host, const String& path, int* width, int* height, int* depth) {
    // A missing or damaged image is drawn as nothing, but the player hears
    // which file it is.
    FILE* file = host->OpenDataFile(path, u"image");
    if (!file) return nullptr;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_file(file, &w, &h, &channels, 0);
    std::fclose(file);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        host->DataFileBroken(path, u"image", bbStringFromUtf8(why ? why : "unknown reason"));
        return nullptr;
    }
    *width = w;
    *height = h;
    *depth = channels;
    return pixels;
}

unsigned char* BBGlfwGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
    return bb_host_LoadImageFile(this, path, width, height, depth);
}
