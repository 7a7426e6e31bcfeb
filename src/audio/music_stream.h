// The tune played in slices. Its Ogg Vorbis file stays open and is decoded a
// slice at a time into a short queue of OpenAL buffers on the music channel's
// source, so starting a tune costs a few slices instead of the whole tune,
// and a playing tune holds four slices (3/4 s at 44.1 kHz) of samples.
#pragma once

#include <cstdio>

struct stb_vorbis;

class gxtkMusicStream {
public:
    enum { BUFFERS = 4, SLICE_FRAMES = 8192 };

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
    // Refills the slices the source has played. A source that ran dry while
    // the tune goes on (the loop stalled) is started again when `playing`.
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
    short pcm[SLICE_FRAMES * 2] = {};
};
