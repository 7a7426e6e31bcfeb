// Loudness and level measures of the game's sounds, shared by the loudness
// report, the test that keeps the generated sounds in their bands and the
// asset generator, which sets each effect's level by them. Loudness follows
// ITU-R BS.1770: K-weighting, 400 ms blocks, and for the integrated figure
// the absolute (-70 LUFS) and relative (-10 LU) gates. A mono file counts as
// one channel, which is what a centred mono effect adds to a stereo mix.
#pragma once

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace loudness {

// Interleaved samples, full scale at +-1.
struct Sound {
    std::vector<float> samples;
    int channels = 1;
    int rate = 44100;
    size_t Frames() const { return channels > 0 ? samples.size() / (size_t)channels : 0; }
};

struct Levels {
    double seconds = 0;
    double peak = 0;          // loudest sample, dBFS
    double truePeak = 0;      // loudest point between samples (4x oversampled), dBTP
    double momentaryMax = 0;  // loudest 400 ms, LUFS
    double integrated = 0;    // gated over the whole sound, LUFS
    double above8k = 0;       // energy above 8 kHz against all energy, dB
    double tail = 0;          // the last 5 ms against the loudest 5 ms, dB
};

// Levels are floored at -120 (silence).
const double kSilence = -120;

double Db(double amplitude);        // 20 log10, floored at kSilence
double SamplePeak(const Sound& s);  // linear
double TruePeak(const Sound& s);    // linear
double MomentaryMax(const Sound& s);
double Integrated(const Sound& s);
Levels Measure(const Sound& s);

// In-place radix-2 FFT; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& a);

// A mono sound played at a pitch rate, as the mixer resamples it (linear
// interpolation; rate 1.3 plays 1.3 times faster and higher).
std::vector<float> Resample(const std::vector<float>& mono, double rate);

// The holing plays three of the hole sounds at once, each drawn with
// replacement and each at its own rate from 0.7 to 1.3, all at one gain.
struct Stack {
    double worstPeak = 0;  // dBFS: the loudest file's true peak three times over (three in step)
    double quietest = 0, median = 0, loudest = 0;  // momentary max over the stacks tried, LUFS
    int tried = 0;
};
// Tries every choice of three files (order ignored) at every mix of the
// rates 0.7, 1 and 1.3.
Stack HolingStack(const std::vector<std::vector<float>>& monoFiles, int rate, double gain);

// Where each of the game's sounds belongs, by its path under the data folder.
enum class Kind {
    Effect,  // heard on its own: momentary max inside the band
    Hole,    // one of the four holing sounds: the stack of three is in the band
    Tune,    // integrated loudness inside the band
};
struct Target {
    const char* file;
    const char* what;
    Kind kind;
    double low, high;  // LUFS
};
const std::vector<Target>& Targets();
// The four holing sounds, the gain they play at full volume, and the band
// for their stack; the stack's worst peak stays below kStackCeiling dBFS.
extern const char* const kHoleFiles[4];
const double kFullVolume = 0.99;
const double kStackLow = -19, kStackHigh = -16, kStackCeiling = -1;

// Reads a WAV or Ogg file into floats; false when it cannot be read or decoded.
bool ReadSound(const std::string& path, Sound& out);

}  // namespace loudness
