// Image files decoded into 8-bit pixels for the graphics driver's surfaces.
#include "host/image_decode.h"

#include <stb/stb_image.h>

#include <cstdio>

#include "host/glfwgame.h"

unsigned char* bb_host_LoadImageFile(BBGame* host, const String& path, int* width, int* height, int* depth) {
    FILE* file = host->OpenFile(path, u"rb");
    if (!file) return nullptr;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_file(file, &w, &h, &channels, 0);
    std::fclose(file);
    if (!pixels) {
        // Drawn as nothing, but the player hears which file is damaged.
        const char* why = stbi_failure_reason();
        bbPrintError(u"Cannot decode the image " + host->PathToFilePath(path) + u": " +
                     bbStringFromUtf8(why ? why : "unknown reason"));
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
