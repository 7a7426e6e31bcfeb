// Reads a sound through the game's own decoders, so the figures describe
// exactly what the game plays.
#include <cstdint>
#include <cstdlib>

#include "host/sound_decode.h"
#include "measure.h"
#include "platform/platform.h"

namespace loudness {

bool ReadSound(const std::string& path, Sound& out) {
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* data =
        LoadAudioFile(plat_OpenFile(path, "rb"), bbStringFromUtf8(path), &length, &channels, &format, &hertz);
    if (!data) return false;
    out.channels = channels;
    out.rate = hertz;
    out.samples.resize((size_t)length * channels);
    for (size_t i = 0; i < out.samples.size(); i++)
        out.samples[i] = format == 2 ? (int16_t)(data[2 * i] | data[2 * i + 1] << 8) / 32768.0f
                                     : (data[i] - 128) / 128.0f;  // 8-bit samples are unsigned
    std::free(data);
    return length > 0 && channels > 0 && hertz > 0;
}

}  // namespace loudness
