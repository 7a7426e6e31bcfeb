// Image file decoding, the host's side of loading surfaces.
#pragma once

#include "host/bb_runtime.h"

class BBGame;

// Decodes an image file at its own channel count (1 grey, 2 grey and alpha,
// 3 RGB, 4 RGBA). The file is opened through the host, so resource paths work;
// null when it cannot be opened or decoded. Pixels come from malloc.
unsigned char* bb_host_LoadImageFile(BBGame* host, const String& path, int* width, int* height, int* depth);
