// The tune played in slices. Its Ogg Vorbis file stays open and is decoded a
// slice at a time into a short queue of OpenAL buffers on the music channel's
// source. Starting a tune decodes two slices instead of the whole tune; the
// queue then grows by a slice an update to eight (1.5 s at 44.1 kHz).
#pragma once

#include <cstdio>

struct stb_vorbis;

class gxtkMusicStream {
public:
    enum { BUFFERS = 8, FIRST_BUFFERS = 2, SLICE_FRAMES = 8192 };

    gxtkMusicStream() {}
    ~gxtkMusicStream();
    gxtkMusicStream(const gxtkMusicStream&) = delete;
    gxtkMusicStream& operator=(const gxtkMusicStream&) = delete;

    // Takes the file (positioned at the stream's start) and reads its
    // headers. False, with the file closed, when it is no mono or stereo Ogg
    // Vorbis stream.
    bool Open(FILE* file, bool loop);
    // Queues the first slices on a stopped source whose queue is empty.
    void Start(unsigned int source);
    // Refills the slices the source has played and adds one more while the
    // queue is short. A source that ran dry while the tune goes on (the loop
    // stalled) is started again when `playing`.
    void Pump(unsigned int source, bool playing);
    // Takes every buffer off the (stopped) source and closes the file.
    void Close(unsigned int source);

private:
    // Decodes the next slice into the buffer; false when the tune has ended.
    bool Fill(unsigned int buffer);

    FILE* file = nullptr;
    stb_vorbis* vorbis = nullptr;
    bool loop = false;
    int channels = 0;
    int hertz = 0;
    unsigned int buffers[BUFFERS] = {};
    int queuedOnce = 0;  // buffers put in the queue since the start
    short pcm[SLICE_FRAMES * 2] = {};
};
