/* The page keeps big images whole: WebGL can draw no cells of them (it has
 * neither rectangle textures nor fragment programs), so there is nothing to
 * pack. A compressor that always declines makes the surface code keep the
 * image as it is. */
#pragma once

static inline int LZ4_compressBound(int size) { return size > 0 ? 1 : 0; }
static inline int LZ4_compress_default(const char* src, char* dst, int srcSize, int dstCapacity) {
    (void)src, (void)dst, (void)srcSize, (void)dstCapacity;
    return 0;
}
static inline int LZ4_decompress_safe(const char* src, char* dst, int srcSize, int dstCapacity) {
    (void)src, (void)dst, (void)srcSize, (void)dstCapacity;
    return -1;
}
