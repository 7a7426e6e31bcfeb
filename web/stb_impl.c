/* The page has no libstb: the image decoder is compiled in (the Ogg Vorbis
 * decoder comes with the music stream's source). */
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
