// The tune decoded slice by slice into a queue of OpenAL buffers.
#include "audio/music_stream.h"

#include <AL/al.h>
#include <stb/stb_vorbis.h>

#include "host/sound_decode.h"

// Close with source 0 skips stopping and detaching a source; it only deletes the buffers, the
// decoder and the file.
gxtkMusicStream::~gxtkMusicStream() { Close(0); }

bool gxtkMusicStream::Open(FILE* f, bool looping) {
    // Opening again first drops the previous tune's buffers, decoder and file.
    Close(0);
    vorbis = OpenOGG(f);
    stb_vorbis_info info = {};
    if (vorbis) info = stb_vorbis_get_info(vorbis);
    // More channels than OpenAL's stereo formats take go the whole-file way.
    if (!vorbis || info.channels < 1 || info.channels > 2) {
        if (vorbis) stb_vorbis_close(vorbis);
        vorbis = nullptr;
        // f is closed here on every failure path, including a null decoder.
        std::fclose(f);
        return false;
    }
    file = f;
    loop = looping;
    channels = info.channels;
    hertz = (int)info.sample_rate;
    return true;
}

bool gxtkMusicStream::Fill(unsigned int buffer) {
    if (!vorbis) return false;
    int got = 0;
    bool wrapped = false;
    while (got < SLICE_FRAMES) {
        // n counts frames, not shorts: the write offset and the space left are scaled by channels,
        // so a full stereo slice fills all 16384 shorts of pcm.
        int n = stb_vorbis_get_samples_short_interleaved(vorbis, channels, pcm + got * channels,
                                                         (SLICE_FRAMES - got) * channels);
        if (n > 0) {
            got += n;
            // Fresh data clears wrapped, so a tune shorter than a slice can start over several
            // times in one slice; two empty reads in a row end it.
            wrapped = false;
            continue;
        }
        // The end: a looping tune starts over, once per slice if it is empty.
        if (!loop || wrapped || !stb_vorbis_seek_start(vorbis)) break;
        wrapped = true;
    }
    // Nothing decoded leaves the buffer untouched and tells the caller not to queue it.
    if (got == 0) return false;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm,
                 got * channels * (int)sizeof(short), hertz);
    return true;
}

void gxtkMusicStream::Start(unsigned int source) {
    if (!vorbis) return;
    // Buffers are made on the first start and kept for later ones; Close zeroes them, so the start
    // after a Close makes new ones.
    if (!buffers[0]) alGenBuffers(BUFFERS, buffers);
    queuedOnce = 0;
    while (queuedOnce < FIRST_BUFFERS && buffers[queuedOnce] && Fill(buffers[queuedOnce]))
        alSourceQueueBuffers(source, 1, &buffers[queuedOnce++]);
}

void gxtkMusicStream::Pump(unsigned int source, bool playing) {
    if (!vorbis || !source) return;
    ALint played = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
    for (; played > 0; --played) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        // A buffer the tune has no more data for stays off the queue, so a tune that is not
        // looping drains to an empty queue.
        if (buffer && Fill(buffer)) alSourceQueueBuffers(source, 1, &buffer);
    }
    if (queuedOnce < BUFFERS && buffers[queuedOnce] && Fill(buffers[queuedOnce]))
        alSourceQueueBuffers(source, 1, &buffers[queuedOnce++]);
    ALint queued = 0, state = AL_STOPPED;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (playing && state == AL_STOPPED && queued > 0) alSourcePlay(source);
}

void gxtkMusicStream::Close(unsigned int source) {
    if (source) {
        alSourceStop(source);
        // Detaching the queue first lets alDeleteBuffers delete buffers that were queued on this
        // source.
        alSourcei(source, AL_BUFFER, 0);
    }
    if (buffers[0]) {
        alDeleteBuffers(BUFFERS, buffers);
        for (unsigned int& buffer : buffers) buffer = 0;
    }
    if (vorbis) stb_vorbis_close(vorbis);
    vorbis = nullptr;
    if (file) std::fclose(file);
    file = nullptr;
}
