/*
 * Computes level and loudness figures for sounds: sample peak, 4x-oversampled true peak,
 * K-weighted momentary maximum and gated integrated loudness, the share of energy above 8 kHz, and
 * how the final 5 ms compares with the loudest 5 ms. The loudness figures pass through
 * WeightedPower, which filters each channel and sums the squared output per frame, then through
 * Windows, which turns that power into block means, then through Lufs. Measure gathers every
 * figure for one Sound. HolingStack reuses Resample, TruePeak and MomentaryMax to rate mixes of
 * three hole sounds, and Targets and kHoleFiles hold the bands that the figures are checked
 * against.
 */
#include "measure.h"

#include <algorithm>
#include <cmath>

namespace loudness {

namespace {

const double kPi = 3.14159265358979323846;

// A second-order recursive section with coefficients normalised so that a0 is 1. z1 and z2 carry
// state from call to call, so each channel needs a fresh Biquad and must feed its samples in
// order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    // Only two state values are kept. Each output depends on the z1 left by the previous call, so
    // skipping or reordering samples changes every later output.
    double Run(double x) {  // transposed direct form II
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages (a high shelf of about +4 dB above 1.7 kHz and
// a high-pass near 38 Hz), derived for any sample rate.
void KFilters(int rate, Biquad& shelf, Biquad& highPass) {
    // k is the prewarped bilinear-transform term tan(pi*f/rate), which keeps the corner at the
    // same frequency for any sample rate; at 48000 Hz it is about 0.11.
    double k = std::tan(kPi * 1681.974450955533 / rate), q = 0.7071752369554196;
    // vh is the shelf's high-frequency gain as a linear factor, about 1.585 for +4 dB; vb is close
    // to its square root, about 1.259.
    double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    shelf = {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(kPi * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, which gives the high-pass zero gain at DC.
    highPass = {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// K-weighted power summed over the channels, frame by frame, with `before`
// and `after` frames of silence around the sound so that short effects fill
// whole blocks and the filters' ring is counted.
std::vector<double> WeightedPower(const Sound& s, size_t before, size_t after) {
    size_t n = s.Frames();
    // The output is before+after frames longer than the sound, and the padding frames are fed
    // zeros, so the filters' output after the sound ends is still summed.
    std::vector<double> p(before + n + after, 0.0);
    for (int c = 0; c < s.channels; c++) {
        // Filters are made fresh for each channel, so no state carries from one channel into the
        // next.
        Biquad shelf, hp;
        KFilters(s.rate, shelf, hp);
        for (size_t i = 0; i < p.size(); i++) {
            // Output frame i maps to input frame i-before. Samples are interleaved, so channel c
            // of frame j is at index j*channels+c.
            double x = i >= before && i < before + n ? s.samples[(i - before) * s.channels + c] : 0.0;
            double y = hp.Run(shelf.Run(x));
            p[i] += y * y;
        }
    }
    return p;
}

double Lufs(double meanSquare) {
    // The result is -0.691 + 10 log10(mean square), floored at kSilence; zero power goes straight
    // to the floor and never reaches log10(0). A mean square of 1 gives -0.691.
    return meanSquare > 0 ? std::max(kSilence, -0.691 + 10 * std::log10(meanSquare)) : kSilence;
}

// Mean power of every window of `len` frames starting each `step` frames.
std::vector<double> Windows(const std::vector<double>& p, size_t len, size_t step) {
    // sum[i] holds the total of p[0..i-1], so each window's sum is one subtraction and overlapping
    // windows cost O(n) in all.
    std::vector<double> sum(p.size() + 1, 0.0);
    for (size_t i = 0; i < p.size(); i++) sum[i + 1] = sum[i] + p[i];
    std::vector<double> w;
    // Only whole windows are taken. A tail shorter than len is dropped, and if p is shorter than
    // len the result is empty. Example: 10 frames with len 4 and step 3 give windows starting at
    // 0, 3 and 6.
    for (size_t i = 0; i + len <= p.size(); i += step) w.push_back((sum[i + len] - sum[i]) / len);
    return w;
}

}  // namespace

// An amplitude of 1 gives 0 dB and 0.5 gives about -6.02; zero or negative input returns kSilence.
double Db(double amplitude) { return amplitude > 0 ? std::max(kSilence, 20 * std::log10(amplitude)) : kSilence; }

// Largest absolute sample over all channels, as a linear value; 0 for an empty sound.
double SamplePeak(const Sound& s) {
    double m = 0;
    for (float v : s.samples) m = std::max(m, (double)std::fabs(v));
    return m;
}

// 4x oversampling through a 48-tap windowed-sinc interpolator (12 taps per phase).
double TruePeak(const Sound& s) {
    // Only phases 1 to 3 are computed below. Phase 0 falls on the samples themselves, which
    // SamplePeak already covers.
    const int kPhases = 4, kTaps = 12;
    double h[kPhases][kTaps];
    for (int ph = 0; ph < kPhases; ph++)
        for (int t = 0; t < kTaps; t++) {
            double x = (t - kTaps / 2 + 1) - (double)ph / kPhases;  // distance from the point in input samples
            double n = x * kPhases + kTaps * kPhases / 2.0;         // position in the whole filter
            // A Blackman window over the full 48-tap span tapers the truncated sinc.
            double win = 0.42 - 0.5 * std::cos(2 * kPi * n / (kTaps * kPhases)) +
                         0.08 * std::cos(4 * kPi * n / (kTaps * kPhases));
            // x is zero only at phase 0, where the limit 1 of sin(x)/x replaces a division by
            // zero.
            h[ph][t] = (x == 0 ? 1 : std::sin(kPi * x) / (kPi * x)) * win;
        }
    // Starting from the sample peak means the result is never below it.
    double m = SamplePeak(s);
    long n = (long)s.Frames();
    for (int c = 0; c < s.channels; c++)
        for (long i = 0; i < n; i++)
            for (int ph = 1; ph < kPhases; ph++) {
                double v = 0;
                for (int t = 0; t < kTaps; t++) {
                    // Taps reach from 5 frames before frame i to 6 frames after it; frames beyond
                    // either end count as zero.
                    long j = i + t - kTaps / 2 + 1;
                    if (j >= 0 && j < n) v += h[ph][t] * s.samples[(size_t)j * s.channels + c];
                }
                m = std::max(m, std::fabs(v));
            }
    return m;
}

double MomentaryMax(const Sound& s) {
    // The 400 ms block in frames, for example 17640 at 44100 Hz.
    size_t block = (size_t)(0.4 * s.rate);
    // One block of silence on each side lets windows that cover the sound only partly be measured,
    // so an effect shorter than 400 ms still fills a whole block. The step is 1 ms (44 frames at
    // 44100 Hz) and never less than one frame.
    std::vector<double> w = Windows(WeightedPower(s, block, block), block, std::max<size_t>(1, s.rate / 1000));
    double m = 0;
    for (double v : w) m = std::max(m, v);
    // The maximum is taken on mean power before conversion, which gives the same answer because
    // Lufs rises with power.
    return Lufs(m);
}

double Integrated(const Sound& s) {
    size_t block = (size_t)(0.4 * s.rate), n = s.Frames();
    // after pads the power so that windows cover the whole sound. A sound shorter than a block is
    // topped up to exactly one block; a longer one is topped up to the next quarter-block boundary
    // past the first block. At 44100 Hz, 20000 frames leave 2360 past the first block, so 2050
    // frames are added and the last window ends at 22050.
    size_t after = n < block ? block - n : (block / 4 - (n - block) % (block / 4)) % (block / 4);
    // Blocks step by a quarter block, so they overlap by 75%.
    std::vector<double> w = Windows(WeightedPower(s, 0, after), block, block / 4);
    double sum = 0;
    int count = 0;
    for (double v : w)
        if (Lufs(v) > -70) sum += v, count++;
    // If no block passed, as with silence, the result is kSilence instead of a division by zero.
    if (count == 0) return kSilence;
    // The relative gate sits 10 LU below the power mean of the blocks that passed, with the mean
    // taken as power rather than as LUFS.
    double gate = Lufs(sum / count) - 10;
    sum = 0;
    count = 0;
    for (double v : w)
        if (Lufs(v) > gate) sum += v, count++;
    // count is nonzero here. The loudest block that passed the first gate is no quieter than the
    // mean, so it lies above the gate.
    return Lufs(sum / count);
}

// Iterative radix-2 transform. It first reorders elements into bit-reversed index order, then
// merges butterflies of sizes 2, 4, up to n. The output is the unscaled forward transform.
void Fft(std::vector<std::complex<double>>& a) {
    size_t n = a.size();
    // j tracks the bit-reversal of i step by step: adding one to a reversed number clears set bits
    // from the top down until it meets a zero bit, which it then sets. The i<j test swaps each
    // pair only once.
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        // step is the root of unity e^(-2πi/len); the negative exponent makes this the forward
        // transform.
        std::complex<double> step = std::polar(1.0, -2 * kPi / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; k++, w *= step) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

namespace {

// Energy above 8 kHz against all energy, from Hann-windowed frames of 4096.
double Above8k(const Sound& s) {
    const size_t kN = 4096;
    // first is the lowest bin at or above 8 kHz. At 44100 Hz, ceil(8000*4096/44100) = ceil(743.04)
    // = 744.
    size_t n = s.Frames(), first = (size_t)std::ceil(8000.0 * kN / s.rate);
    double high = 0, all = 0;
    std::vector<std::complex<double>> a(kN);
    for (int c = 0; c < s.channels; c++)
        for (size_t start = 0; start < n; start += kN / 2) {
            for (size_t i = 0; i < kN; i++) {
                double x = start + i < n ? s.samples[(start + i) * s.channels + c] : 0.0;
                a[i] = x * (0.5 - 0.5 * std::cos(2 * kPi * i / kN));
            }
            Fft(a);
            // Only bins 1 to kN/2-1 are counted: DC is skipped, and for real input the upper half
            // mirrors the lower.
            for (size_t k = 1; k < kN / 2; k++) {
                double e = std::norm(a[k]);
                all += e;
                if (k >= first) high += e;
            }
        }
    // The ratio in dB, floored. No energy at all, or none above 8 kHz, gives kSilence.
    return all > 0 && high > 0 ? std::max(kSilence, 10 * std::log10(high / all)) : kSilence;
}

// The last 5 ms against the loudest 5 ms (mean power over the channels).
double Tail(const Sound& s) {
    // len is 5 ms in frames: 220 at 44100 Hz, truncated from 220.5.
    size_t n = s.Frames(), len = (size_t)(0.005 * s.rate);
    // A sound shorter than one window reports 0 dB.
    if (n < len) return 0;
    std::vector<double> p(n, 0.0);
    for (size_t i = 0; i < n; i++)
        for (int c = 0; c < s.channels; c++)
            p[i] += (double)s.samples[i * s.channels + c] * s.samples[i * s.channels + c];
    // A step of 1 checks every 5 ms window, and w.back() is the window that ends on the last
    // frame.
    std::vector<double> w = Windows(p, len, 1);
    double loudest = *std::max_element(w.begin(), w.end());
    // The result is at most 0 dB, since the last window is among those compared. A tail at a
    // hundredth of the loudest power gives -20.
    return loudest > 0 && w.back() > 0 ? std::max(kSilence, 10 * std::log10(w.back() / loudest)) : kSilence;
}

}  // namespace

Levels Measure(const Sound& s) {
    Levels l;
    // Duration is frames divided by rate, so a stereo sound counts frames, not samples.
    l.seconds = (double)s.Frames() / s.rate;
    l.peak = Db(SamplePeak(s));
    l.truePeak = Db(TruePeak(s));
    l.momentaryMax = MomentaryMax(s);
    l.integrated = Integrated(s);
    l.above8k = Above8k(s);
    l.tail = Tail(s);
    return l;
}

std::vector<float> Resample(const std::vector<float>& mono, double rate) {
    std::vector<float> out;
    if (mono.empty()) return out;
    // pos advances through the input by rate, giving about (size-1)/rate outputs: a 1000-sample
    // input at 1.3 yields 769. Stopping before the last index keeps mono[i+1] in range.
    for (double pos = 0; pos < mono.size() - 1; pos += rate) {
        size_t i = (size_t)pos;
        // f is the fractional part of pos. A pos of 2.25 gives 0.75*mono[2] + 0.25*mono[3].
        double f = pos - i;
        out.push_back((float)(mono[i] * (1 - f) + mono[i + 1] * f));
    }
    return out;
}

Stack HolingStack(const std::vector<std::vector<float>>& files, int rate, double gain) {
    const double kRates[3] = {0.7, 1.0, 1.3};
    Stack st;
    std::vector<double> loudness;
    size_t nf = files.size();
    // The same file three times in step adds up to three times its peak; its
    // true peak, so that no resampler can go past it.
    double worst = 0;
    for (const std::vector<float>& f : files) {
        Sound s;
        s.samples = f;
        s.rate = rate;
        worst = std::max(worst, 3 * gain * TruePeak(s));
    }
    // Each file at each rate, resampled once.
    std::vector<std::vector<float>> at(nf * 3);
    for (size_t f = 0; f < nf; f++)
        for (int r = 0; r < 3; r++) at[f * 3 + r] = Resample(files[f], kRates[r]);
    // b starts at a and c starts at b, so each choice of three files, repeats included, is tried
    // once regardless of order. Four files give 20 choices, times 27 rate mixes, for 540 stacks.
    for (size_t a = 0; a < nf; a++)
        for (size_t b = a; b < nf; b++)
            for (size_t c = b; c < nf; c++)
                for (int ra = 0; ra < 3; ra++)
                    for (int rb = 0; rb < 3; rb++)
                        for (int rc = 0; rc < 3; rc++) {
                            const std::vector<float>* parts[3] = {&at[a * 3 + ra], &at[b * 3 + rb], &at[c * 3 + rc]};
                            Sound mix;
                            mix.rate = rate;
                            for (const std::vector<float>* p : parts) {
                                // The mix is as long as its longest part; shorter parts simply end
                                // while the others keep playing.
                                if (p->size() > mix.samples.size()) mix.samples.resize(p->size(), 0.0f);
                                // Gain is applied to each part before summing.
                                for (size_t i = 0; i < p->size(); i++) mix.samples[i] += (float)((*p)[i] * gain);
                            }
                            loudness.push_back(MomentaryMax(mix));
                        }
    // With no files there are no stacks, and the Stack is returned at its zero defaults.
    if (loudness.empty()) return st;
    std::sort(loudness.begin(), loudness.end());
    st.worstPeak = Db(worst);
    st.quietest = loudness.front();
    // For an even count this is the higher of the two middle values: with 540 stacks, index 270.
    st.median = loudness[loudness.size() / 2];
    st.loudest = loudness.back();
    st.tried = (int)loudness.size();
    return st;
}

}  // namespace loudness

namespace loudness {

// Gameplay effects sit a little under the tune so they read over it without
// jumping out; menu sounds sit well under both; the jingle is no louder than
// the tune.
const std::vector<Target>& Targets() {
    // Built once, on the first call, and shared by every caller until the program exits.
    static const std::vector<Target> t = {
        {"525/sfx/001.wav", "creature cry (squawk)", Kind::Effect, -19, -16},
        {"525/sfx/002.wav", "creature cry (chirps)", Kind::Effect, -19, -16},
        {"525/sfx/003.wav", "creature cry (caw)", Kind::Effect, -19, -16},
        {"525/sfx/004.wav", "thwack", Kind::Effect, -19, -16},
        {"525/sfx/005.wav", "ball lands", Kind::Effect, -19, -16},
        {"525/sfx/006.wav", "putt", Kind::Effect, -19, -16},
        {"525/sfx/010.wav", "holing: drop", Kind::Hole, kStackLow, kStackHigh},
        {"525/sfx/011.wav", "holing: rattle", Kind::Hole, kStackLow, kStackHigh},
        {"525/sfx/012.wav", "holing: roll and drop", Kind::Hole, kStackLow, kStackHigh},
        {"525/sfx/013.wav", "holing: settle", Kind::Hole, kStackLow, kStackHigh},
        {"common/095.wav", "loading blip", Kind::Effect, -24, -22},
        {"common/096.wav", "jingle", Kind::Effect, -20, -16},
        {"common/098.wav", "menu move", Kind::Effect, -24, -22},
        {"common/099.wav", "menu confirm", Kind::Effect, -24, -22},
        {"525/sfx/syrup.ogg", "tune", Kind::Tune, -17, -15},
    };
    return t;
}

// These four paths are the Kind::Hole entries in Targets.
const char* const kHoleFiles[4] = {"525/sfx/010.wav", "525/sfx/011.wav", "525/sfx/012.wav", "525/sfx/013.wav"};

}  // namespace loudness
