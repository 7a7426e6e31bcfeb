// Synthesized sound effects (16-bit PCM WAV) and the tune "syrup" (Ogg
// Vorbis): a cheerful 64-bar piece at 120 beats a minute, exactly 128
// seconds, rendered as a loop (every note's tail and the echo wrap round to
// the start, so the end flows into the beginning without a click). Effects
// are levelled by loudness, not by peak, against the bands the loudness
// report checks; docs/sheets/sounds.png pictures every sound.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "gen.h"
#include "measure.h"

namespace ag {

namespace {

const int SR = 44100;

using Buf = std::vector<float>;

float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

float Peak(const Buf& b) {
    float m = 0;
    for (float s : b) m = std::max(m, std::fabs(s));
    return m;
}

struct OnePole {  // a simple low-pass; high-pass is the input minus it
    float y = 0, k;
    explicit OnePole(float cutoff) : k(1 - std::exp(-2 * kPi * cutoff / SR)) {}
    float Low(float x) { return y += k * (x - y); }
    float High(float x) { return x - Low(x); }
};

// A second-order filter (the usual cookbook forms), for shaping noise.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad Make(float f, float q, int type) {  // 0 low-pass, 1 high-pass, 2 band-pass (0 dB at f)
        float w = 2 * kPi * f / SR, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
        Biquad bq;
        if (type == 0) {
            bq.b0 = bq.b2 = (1 - c) / 2 / a0;
            bq.b1 = (1 - c) / a0;
        } else if (type == 1) {
            bq.b0 = bq.b2 = (1 + c) / 2 / a0;
            bq.b1 = -(1 + c) / a0;
        } else {
            bq.b0 = al / a0;
            bq.b2 = -al / a0;
        }
        bq.a1 = -2 * c / a0;
        bq.a2 = (1 - al) / a0;
        return bq;
    }
    float Run(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};
Biquad LowPass(float f, float q = 0.707f) { return Biquad::Make(f, q, 0); }
Biquad HighPass(float f, float q = 0.707f) { return Biquad::Make(f, q, 1); }
Biquad BandPass(float f, float q) { return Biquad::Make(f, q, 2); }

Buf Make(float seconds) { return Buf((size_t)(seconds * SR), 0.0f); }

// A struck mode: a sine from `at` seconds on, held for `hold` seconds, then
// decaying by e every tau seconds, added until it is 70 dB down. Starting at
// phase zero, it never clicks; a hold gives a short sound more body for its peak.
void Mode(Buf& b, float at, float f, float tau, float amp, float hold = 0) {
    size_t s0 = (size_t)(at * SR), n = (size_t)((hold + tau * 8.1f) * SR);
    float ph = 0;
    for (size_t i = 0; i < n && s0 + i < b.size(); i++) {
        float t = (float)i / SR;
        ph += 2 * kPi * f / SR;
        if (ph > 2 * kPi) ph -= 2 * kPi;
        b[s0 + i] += amp * std::sin(ph) * (t < hold ? 1.0f : std::exp(-(t - hold) / tau));
    }
}

// A burst of filtered noise from `at` seconds on, decaying by e every tau.
void Burst(Buf& b, float at, float tau, float amp, Biquad f, Rng& r) {
    size_t s0 = (size_t)(at * SR), n = (size_t)(tau * 8.1f * SR);
    for (size_t i = 0; i < n && s0 + i < b.size(); i++)
        b[s0 + i] += amp * f.Run(r.R(-1, 1)) * std::exp(-(float)i / SR / tau);
}

// ---- Effects ----

// A club striking the ball: a 10 ms crack centred near 2.5 kHz over a short
// woody body of a few inharmonic modes and a soft low knock.
Buf Thwack() {
    Buf b = Make(0.6f);
    Rng r(4);
    Biquad crack = BandPass(2500, 0.5f);
    for (size_t i = 0; i < (size_t)(0.012f * SR); i++) {
        float t = (float)i / SR;
        b[i] += crack.Run(r.R(-1, 1)) * (t < 0.004f ? 1.0f : std::exp(-(t - 0.004f) / 0.0025f)) * 0.5f;
    }
    Mode(b, 0, 520, 0.055f, 0.36f, 0.016f);
    Mode(b, 0, 1150, 0.04f, 0.28f, 0.004f);
    Mode(b, 0.0004f, 1790, 0.028f, 0.24f);
    Mode(b, 0.0008f, 2830, 0.014f, 0.16f);
    Mode(b, 0, 180, 0.04f, 0.22f);
    return b;
}

// The ball landing on turf: a soft thump at 150-400 Hz and a brush of grass.
Buf Land() {
    Buf b = Make(0.8f);
    Rng r(5);
    Biquad lp = LowPass(400, 0.9f);
    for (size_t i = 0; i < b.size(); i++) {
        float t = (float)i / SR;
        b[i] += lp.Run(r.R(-1, 1)) * std::exp(-t / 0.05f) * Smooth(0, 0.006f, t) * 1.0f;
    }
    Mode(b, 0, 205, 0.08f, 0.45f);
    Mode(b, 0.002f, 330, 0.05f, 0.3f);
    Burst(b, 0.002f, 0.02f, 0.06f, HighPass(2500), r);
    return b;
}

// A putter's tap: a damped, slightly noisy click.
Buf Putt() {
    Buf b = Make(0.45f);
    Rng r(6);
    Biquad click = BandPass(1900, 0.8f);
    for (size_t i = 0; i < (size_t)(0.008f * SR); i++) {
        float t = (float)i / SR;
        b[i] += click.Run(r.R(-1, 1)) * (t < 0.002f ? 1.0f : std::exp(-(t - 0.002f) / 0.0015f)) * 0.2f;
    }
    Mode(b, 0, 1380, 0.03f, 0.3f, 0.012f);
    Mode(b, 0.0004f, 2270, 0.018f, 0.14f);
    Mode(b, 0.0009f, 640, 0.04f, 0.22f, 0.004f);
    Burst(b, 0.001f, 0.02f, 0.04f, BandPass(3000, 1), r);
    return b;
}

// A bird's call by frequency modulation (modulator at the carrier's
// frequency, so the spectrum is harmonic and smooth): the pitch glides from
// f0 to f1, the index from i0 to i1, with a sharp attack and a falling tail.
void Call(Buf& b, float at, float len, float f0, float f1, float i0, float i1, float amp, float rasp) {
    size_t s0 = (size_t)(at * SR), n = (size_t)((len + 0.12f) * SR);
    float pc = 0, pm = 0;
    for (size_t i = 0; i < n && s0 + i < b.size(); i++) {
        float t = (float)i / SR, u = Clamp01(t / len);
        float f = f0 * std::pow(f1 / f0, u);
        pc += 2 * kPi * f / SR;
        pm += 2 * kPi * f / SR;
        float index = Lerp(i0, i1, u);
        float env = Smooth(0, 0.003f, t) * (t < len ? 1 - 0.35f * u : 0.65f * std::exp(-(t - len) / 0.015f));
        float am = 1 - rasp * 0.5f * (1 + std::sin(2 * kPi * 68 * t));  // throat roughness
        b[s0 + i] += amp * env * am * std::sin(pc + index * std::sin(pm));
    }
}

// A sweeping whistle: a sine with a touch of its octave, gliding f0 to f1.
void Chirp(Buf& b, float at, float len, float f0, float f1, float amp) {
    size_t s0 = (size_t)(at * SR), n = (size_t)((len + 0.06f) * SR);
    float ph = 0;
    for (size_t i = 0; i < n && s0 + i < b.size(); i++) {
        float t = (float)i / SR, u = Clamp01(t / len);
        ph += 2 * kPi * f0 * std::pow(f1 / f0, u) / SR;
        float env = t < len ? Lerp(1, 0.3f, u) * Smooth(0, 0.0015f, t) : 0.3f * std::exp(-(t - len) / 0.006f);
        b[s0 + i] += amp * env * (std::sin(ph) + 0.15f * std::sin(2 * ph));
    }
}

Buf Squawk() {  // a jay-like "kraa"
    Buf b = Make(0.45f);
    Call(b, 0, 0.24f, 1250, 880, 2.6f, 1.2f, 1, 0.35f);
    return b;
}

Buf DoubleChirp() {  // a small songbird: two rising chirps
    Buf b = Make(0.3f);
    Chirp(b, 0, 0.06f, 2700, 4100, 1);
    Chirp(b, 0.1f, 0.07f, 2900, 4600, 0.9f);
    return b;
}

Buf Caw() {  // a crow's low "caw", falling at the end
    Buf b = Make(0.5f);
    Rng r(3);
    Call(b, 0, 0.3f, 520, 360, 3.4f, 2.2f, 1, 0.5f);
    Burst(b, 0, 0.09f, 0.12f, BandPass(1600, 1.2f), r);
    return b;
}

// One knock of the ball on the cup: a click of noise at `clickF` and the
// cup's modes ringing, all scaled by amp.
struct Partial {
    float f, tau, amp;
};
void Knock(Buf& b, float at, float amp, float clickF, float clickTau, float clickAmp,
           std::initializer_list<Partial> modes, Rng& r) {
    Burst(b, at, clickTau, clickAmp * amp, BandPass(clickF, 1), r);
    for (const Partial& m : modes) Mode(b, at, m.f, m.tau, m.amp * amp);
}

// The ball dropping into the cup: a hollow clonk of the cup's modes and two
// smaller bounces.
Buf Drop() {
    Buf b = Make(1.5f);
    Rng r(10);
    const float at[3] = {0, 0.075f, 0.12f}, amp[3] = {1, 0.45f, 0.2f};
    for (int k = 0; k < 3; k++)
        Knock(b, at[k], amp[k], 900, 0.002f, 0.6f, {{470, 0.16f, 0.7f}, {1190, 0.08f, 0.35f}, {190, 0.045f, 0.45f}}, r);
    return b;
}

// The ball rattling against the rim: bright ticks closing up like a bounce.
Buf Rattle() {
    Buf b = Make(0.7f);
    Rng r(11);
    float t = 0, gap = 0.05f, a = 1;
    for (int k = 0; k < 9; k++) {
        Knock(b, t, a, 3800, 0.0012f, 0.9f, {{3150, 0.03f, 0.5f}, {4700, 0.015f, 0.3f}, {2260, 0.04f, 0.35f}}, r);
        t += gap;
        gap *= 0.85f;
        a *= 0.85f;
    }
    return b;
}

// The ball rolling round the cup's wall, then settling with a soft knock.
Buf RollDrop() {
    Buf b = Make(1.0f);
    Rng r(12);
    Biquad bp = BandPass(1100, 2.5f);
    for (size_t i = 0; i < (size_t)(0.38f * SR); i++) {
        float t = (float)i / SR;
        float env = Smooth(0, 0.04f, t) * (1 - Smooth(0.28f, 0.38f, t)) * (0.7f + 0.3f * std::sin(2 * kPi * 22 * t));
        b[i] += bp.Run(r.R(-1, 1)) * env * 1.6f;
    }
    Knock(b, 0.37f, 1, 1200, 0.002f, 0.3f, {{720, 0.07f, 0.5f}, {1640, 0.04f, 0.25f}}, r);
    return b;
}

// The ball coming to rest: two quick taps and the cup ringing briefly.
Buf Settle() {
    Buf b = Make(0.9f);
    Rng r(13);
    const float at[3] = {0, 0.05f, 0.085f}, amp[3] = {1, 0.6f, 0.35f};
    for (int k = 0; k < 3; k++)
        Knock(b, at[k], amp[k], 2200, 0.0015f, 0.5f, {{1720, 0.09f, 0.6f}, {2480, 0.05f, 0.3f}}, r);
    return b;
}

// A menu tick: a few milliseconds of a small hard click.
Buf Tick() {
    Buf b = Make(0.04f);
    Rng r(98);
    Burst(b, 0, 0.0008f, 0.15f, BandPass(3000, 1), r);
    Mode(b, 0, 2350, 0.004f, 0.5f, 0.008f);
    Mode(b, 0.0004f, 3900, 0.003f, 0.2f);
    Mode(b, 0.0008f, 1180, 0.004f, 0.15f);
    return b;
}

// A soft mallet note: the fundamental with a quickly fading overtone.
void Pling(Buf& b, float at, float f, float tau, float amp) {
    Mode(b, at, f, tau, amp);
    Mode(b, at, f * 2, tau * 0.4f, amp * 0.3f);
    Mode(b, at, f * 3.98f, tau * 0.15f, amp * 0.12f);
}

Buf Blip() {
    Buf b = Make(0.45f);
    Pling(b, 0, 880, 0.045f, 1);
    return b;
}

Buf Confirm() {  // two notes up a fifth
    Buf b = Make(0.65f);
    Pling(b, 0, 659.3f, 0.04f, 0.8f);
    Pling(b, 0.07f, 987.8f, 0.06f, 1);
    return b;
}

// A bell-like arpeggio: the jingle for the loading screen and the end of a game.
Buf Jingle() {
    Buf b = Make(2.3f);
    const float notes[5] = {72, 76, 79, 84, 88};
    const float at[5] = {0, 0.1f, 0.2f, 0.3f, 0.42f};
    for (int n = 0; n < 5; n++) {
        float f = Midi(notes[n]), tau = n == 4 ? 0.26f : 0.17f, amp = n == 4 ? 1.0f : 0.7f;
        Mode(b, at[n], f, tau, amp);
        Mode(b, at[n], f * 3, tau * 0.35f, amp * 0.3f);
        Mode(b, at[n], f * 4.2f, tau * 0.12f, amp * 0.1f);
    }
    return b;
}

// ---- Levels and the record for the sound sheet ----

struct Made {
    std::string file, what;
    Buf mono;  // what the pictures show (the tune mixed down)
    loudness::Levels levels;
};
std::vector<Made> gMade;

const loudness::Target& TargetOf(const std::string& rel) {
    for (const loudness::Target& t : loudness::Targets())
        if (rel == t.file) return t;
    std::fprintf(stderr, "no loudness band for %s\n", rel.c_str());
    std::exit(1);
}

// Every effect starts from zero; its end is cut where it has faded 70 dB
// below its peak and eased out over the last 2 ms.
void Ends(Buf& b) {
    float floor = Peak(b) * 0.000316f;
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < floor) end--;
    b.resize(std::min(b.size(), end + (size_t)(0.002f * SR)));
    size_t in = (size_t)(0.0003f * SR), out = (size_t)(0.002f * SR);
    for (size_t i = 0; i < in && i < b.size(); i++) b[i] *= (float)i / in;
    for (size_t i = 0; i < out && i < b.size(); i++) b[b.size() - 1 - i] *= (float)i / out;
}

// A look-ahead peak limiter: the gain reaches what the loudest sample needs
// over 1.5 ms before it and recovers over about 10 ms after, so only the
// first instant of a crack is turned down.
void Limit(Buf& b, float ceiling) {
    const size_t L = (size_t)(0.0015f * SR);
    size_t n = b.size();
    Buf need(n), g(n);
    for (size_t i = 0; i < n; i++) need[i] = std::min(1.0f, ceiling / std::max(1e-9f, std::fabs(b[i])));
    const float release = 1 - std::exp(-1.0f / (0.01f * SR));
    float prev = 1;
    for (size_t i = 0; i < n; i++) {
        float m = 1;
        for (size_t j = i > L ? i - L : 0; j <= i + L && j < n; j++) m = std::min(m, need[j]);
        prev = std::min(m, prev + (1 - prev) * release);
        g[i] = prev;
    }
    for (size_t i = 0; i < n; i++) {
        float sum = 0;
        int count = 0;
        for (size_t j = i > L / 2 ? i - L / 2 : 0; j <= i + L / 2 && j < n; j++) sum += g[j], count++;
        b[i] *= sum / count;
    }
}

// Holing sounds play three at once: each peaks at 9,730 at most (its true
// peak, between the samples) so that any three together, in step and
// resampled, stay under -1 dBFS at full volume.
const float kHolePeak = 0.297f;

void Save(const Out& o, const std::string& rel, Buf b) {
    const loudness::Target& t = TargetOf(rel);
    Ends(b);
    loudness::Sound s;
    s.samples = b;
    float cut = 0;
    if (t.kind == loudness::Kind::Hole) {
        float gain = kHolePeak / (float)loudness::TruePeak(s);
        for (float& v : b) v *= gain;
    } else {
        // Up to the middle of the band; a crack that would pass -1 dBFS there
        // is limited and the whole raised again, until both hold.
        const Buf before = b;
        float total = 1;
        for (int round = 0; round < 8; round++) {
            s.samples = b;
            float gain = (float)std::pow(10.0, ((t.low + t.high) / 2 - loudness::MomentaryMax(s)) / 20);
            for (float& v : b) v *= gain;
            total *= gain;
            if (Peak(b) <= 0.88f) break;
            Limit(b, 0.84f);
        }
        // The deepest cut, against the sound only raised.
        float floor = Peak(before) * 0.05f, least = 1;
        for (size_t i = 0; i < b.size(); i++)
            if (std::fabs(before[i]) > floor) least = std::min(least, b[i] / (before[i] * total));
        cut = -20 * std::log10(least);
    }
    // Much more limiting would flatten the attack: such a sound needs more
    // body, not more limiting.
    if (Peak(b) > 0.89f || cut > 8) {
        std::fprintf(stderr, "%s peaks at %.2f after %.1f dB of limiting; give it more body\n", rel.c_str(), Peak(b),
                     cut);
        std::exit(1);
    }
    if (!WriteWav16(o.data + "/" + rel, b, SR, 1)) {
        std::fprintf(stderr, "cannot write %s\n", rel.c_str());
        std::exit(1);
    }
    s.samples = b;
    gMade.push_back(Made{rel, t.what, b, loudness::Measure(s)});
    if (cut > 0)
        std::printf("  %s (peaks limited by %.1f dB)\n", rel.c_str(), cut);
    else
        std::printf("  %s\n", rel.c_str());
}

// ---- The tune ----

struct Mix2 {  // a stereo loop buffer; everything written past the end wraps to the start
    Buf l, r;
    explicit Mix2(size_t n) : l(n, 0.0f), r(n, 0.0f) {}
    void Add(size_t i, float s, float pan) {  // pan -1 left .. 1 right
        size_t k = i % l.size();
        l[k] += s * std::sqrt(0.5f * (1 - pan));
        r[k] += s * std::sqrt(0.5f * (1 + pan));
    }
};

const float kBeat = 0.5f;  // 120 beats a minute
const float kEighth = kBeat / 2;
const int kBars = 64;

struct Note {
    int pitch;    // MIDI, -1 rest
    int eighths;  // length
};
using Line = std::vector<std::vector<Note>>;  // eight bars

// The tune's melodies, eight bars each, and their chords (one a bar).
const Line kLineA = {
    {{76, 2}, {79, 2}, {84, 3}, {79, 1}},
    {{81, 2}, {79, 1}, {76, 1}, {72, 4}},
    {{77, 2}, {81, 2}, {84, 2}, {81, 1}, {79, 1}},
    {{79, 3}, {77, 1}, {76, 2}, {74, 2}},
    {{76, 2}, {79, 2}, {84, 3}, {86, 1}},
    {{88, 2}, {86, 1}, {84, 1}, {81, 4}},
    {{77, 1}, {79, 1}, {81, 1}, {84, 1}, {86, 2}, {84, 2}},
    {{83, 4}, {79, 2}, {-1, 2}},
};
const Line kLineB = {
    {{81, 1}, {84, 1}, {81, 1}, {77, 1}, {81, 4}},
    {{79, 1}, {83, 1}, {79, 1}, {74, 1}, {79, 4}},
    {{76, 1}, {79, 1}, {83, 1}, {79, 1}, {76, 2}, {71, 2}},
    {{72, 2}, {76, 2}, {81, 4}},
    {{77, 2}, {81, 2}, {84, 2}, {89, 2}},
    {{88, 2}, {86, 2}, {83, 2}, {79, 2}},
    {{84, 3}, {79, 1}, {76, 2}, {79, 2}},
    {{84, 6}, {-1, 2}},
};
const Line kLineC = {
    // leads back to the start
    {{74, 2}, {77, 2}, {81, 2}, {77, 2}},          {{79, 2}, {83, 2}, {86, 2}, {83, 2}},
    {{84, 1}, {83, 1}, {84, 1}, {86, 1}, {88, 4}}, {{81, 2}, {84, 2}, {88, 2}, {86, 1}, {84, 1}},
    {{86, 3}, {84, 1}, {81, 2}, {77, 2}},          {{79, 3}, {81, 1}, {83, 2}, {86, 2}},
    {{84, 2}, {79, 2}, {76, 2}, {72, 2}},          {{74, 4}, {79, 2}, {71, 2}},
};
const Line kLineBreak = {
    // long notes over A minor, F, C, G
    {{76, 6}, {-1, 2}},          {{77, 2}, {76, 2}, {72, 4}},          {{79, 6}, {-1, 2}},
    {{74, 4}, {71, 4}},          {{72, 2}, {76, 2}, {81, 4}},          {{81, 2}, {77, 2}, {72, 4}},
    {{76, 2}, {79, 2}, {84, 4}}, {{83, 2}, {86, 2}, {79, 2}, {-1, 2}},
};

// The groove changes with the section: a light one with the drums out, the
// standard one, a full one with busier drums and doubled lines, and a
// breakdown that thins to pads and builds back with a snare roll.
enum Groove { kLight, kStandard, kFull, kBreakdown };
struct Section {
    const Line* line;
    const char* chords;
    Groove groove;
    bool marimbaLead;  // the marimba carries the tune (else it doubles it, or rests)
};
const Section kForm[8] = {
    {&kLineA, "CAFGCAFG", kStandard, false},       // A
    {&kLineB, "FGEAFGCC", kStandard, false},       // B
    {&kLineA, "CAFGCAFG", kLight, true},           // A, light
    {&kLineC, "DGCADGCG", kStandard, false},       // C
    {&kLineBreak, "AFCGAFCG", kBreakdown, false},  // breakdown
    {&kLineB, "FGEAFGCC", kFull, false},           // B, full
    {&kLineA, "CAFGCAFG", kFull, false},           // A, full
    {&kLineC, "DGCADGCG", kStandard, false},       // C, back to the start
};

struct Chord {
    int root;      // bass note
    int tones[3];  // pluck voicing
};

Chord ChordOf(char name) {
    switch (name) {
    case 'C':
        return {48, {60, 64, 67}};
    case 'A':
        return {45, {57, 60, 64}};
    case 'F':
        return {41, {57, 60, 65}};
    case 'G':
        return {43, {55, 59, 62}};
    case 'E':
        return {40, {55, 59, 64}};
    default:
        return {50, {57, 62, 65}};  // D minor
    }
}

// A plucked string (Karplus-Strong): noise in a delay line that averages itself down.
void Pluck(Mix2& m, size_t at, float f, float len, float gain, float pan, uint32_t seed) {
    Rng r(seed);
    int p = std::max(2, (int)std::lround(SR / f));
    Buf line(p);
    for (float& s : line) s = r.R(-1, 1);
    size_t n = (size_t)(len * SR);
    float prev = 0;
    for (size_t i = 0; i < n; i++) {
        int k = (int)(i % p);
        float s = line[k];
        float nx = line[(k + 1) % p];
        line[k] = 0.5f * (s + nx) * 0.996f;
        float out = 0.6f * s + 0.4f * prev;  // soften the top a little
        prev = s;
        float env = std::min(1.0f, (float)i / 40) * (i > n - 400 ? (float)(n - i) / 400 : 1.0f);
        m.Add(at + i, out * gain * env, pan);
    }
}

void Whistle(Mix2& m, size_t at, float f, float len, float gain, float pan) {
    size_t n = (size_t)((len + 0.06f) * SR);
    float ph = 0;
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / SR;
        float vib = 1 + 0.006f * std::sin(2 * kPi * 5.5f * t) * Smooth(0.1f, 0.3f, t);
        ph += 2 * kPi * f * vib / SR;
        float env =
            Smooth(0, 0.018f, t) * (t > len ? std::exp(-(t - len) * 60) : 1.0f) * (1 - 0.25f * Clamp01(t / 1.5f));
        float s = std::sin(ph) + 0.18f * std::sin(2 * ph) + 0.07f * std::sin(3 * ph);
        m.Add(at + i, s * env * gain, pan);
    }
}

void Marimba(Mix2& m, size_t at, float f, float gain, float pan) {
    size_t n = (size_t)(0.5f * SR);
    float p1 = 0, p2 = 0;
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / SR;
        p1 += 2 * kPi * f / SR;
        p2 += 2 * kPi * f * 3.9f / SR;
        float s = std::sin(p1) * std::exp(-t * 9) + 0.35f * std::sin(p2) * std::exp(-t * 30);
        m.Add(at + i, s * gain * std::min(1.0f, t * 800), pan);
    }
}

void Bass(Mix2& m, size_t at, float f, float len, float gain) {
    size_t n = (size_t)(len * SR);
    float ph = 0;
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / SR;
        ph += 2 * kPi * f / SR;
        float tri = 2 / kPi * std::asin(std::sin(ph));
        float s = 0.7f * tri + 0.5f * std::sin(ph) + 0.15f * std::sin(2 * ph);
        float env = std::min(1.0f, t * 300) * std::exp(-t * 3) * std::min(1.0f, (len - t) * 80);
        m.Add(at + i, s * env * gain, 0);
    }
}

void Kick(Mix2& m, size_t at, float gain) {
    size_t n = (size_t)(0.25f * SR);
    float ph = 0;
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / SR;
        ph += 2 * kPi * (48 + 110 * std::exp(-t * 35)) / SR;
        m.Add(at + i, std::sin(ph) * std::exp(-t * 14) * gain * std::min(1.0f, t * 2000), 0);
    }
}

void Snare(Mix2& m, size_t at, float gain, Rng& r) {
    size_t n = (size_t)(0.2f * SR);
    OnePole hp(1200);
    float ph = 0;
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / SR;
        ph += 2 * kPi * 190 / SR;
        float s = hp.High(r.R(-1, 1)) * std::exp(-t * 22) + 0.5f * std::sin(ph) * std::exp(-t * 30);
        m.Add(at + i, s * gain * std::min(1.0f, t * 2000), 0.1f);
    }
}

void Hat(Mix2& m, size_t at, float gain, float len, Rng& r) {
    size_t n = (size_t)(len * SR);
    OnePole hp(7000);
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / SR;
        // Down 60 dB by the end of its length.
        m.Add(at + i, hp.High(r.R(-1, 1)) * std::exp(-t * 6.9f / len) * gain * std::min(1.0f, t * 3000), 0.3f);
    }
}

// A hand clap: three quick bursts of band-passed noise and a short tail.
void Clap(Mix2& m, size_t at, float gain, Rng& r) {
    Biquad bp = BandPass(1500, 1.2f);
    size_t n = (size_t)(0.18f * SR);
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / SR, env = std::exp(-t / 0.03f);
        for (float k : {0.0f, 0.011f, 0.022f})
            if (t >= k && t < k + 0.01f) env = std::max(env, std::exp(-(t - k) / 0.003f));
        m.Add(at + i, bp.Run(r.R(-1, 1)) * env * gain, -0.15f);
    }
}

// A soft pad: three slightly detuned sines per note, swelling in and out.
void Pad(Mix2& m, size_t at, const Chord& c, float len, float gain) {
    size_t n = (size_t)(len * SR);
    for (int k = 0; k < 3; k++) {
        float f = Midi((float)c.tones[k]);
        float p0 = 0, p1 = 0, p2 = 0;
        for (size_t i = 0; i < n; i++) {
            float t = (float)i / SR;
            p0 += 2 * kPi * f / SR;
            p1 += 2 * kPi * f * 1.004f / SR;
            p2 += 2 * kPi * f * 0.996f / SR;
            float env = Smooth(0, 0.4f, t) * (1 - Smooth(len - 0.4f, len, t));
            float s = std::sin(p0) + 0.5f * std::sin(p1) + 0.5f * std::sin(p2);
            m.Add(at + i, s * env * gain, k == 0 ? -0.5f : (k == 1 ? 0.0f : 0.5f));
        }
    }
}

void Tune(Mix2& m) {
    auto at = [](int bar, float eighth) { return (size_t)((bar * 8 + eighth) * kEighth * SR); };
    Rng dr(77);
    for (int bar = 0; bar < kBars; bar++) {
        const Section& sec = kForm[bar / 8];
        int inBar = bar % 8;
        Groove g = sec.groove;
        Chord c = ChordOf(sec.chords[inBar]);
        bool build = g == kBreakdown && inBar >= 6;  // the last two bars of the breakdown
        float root = Midi((float)c.root);
        // Bass: root, octave bounce, fifth; whole notes in the light part and
        // the breakdown.
        if (g == kLight || (g == kBreakdown && !build)) {
            Bass(m, at(bar, 0), root, 1.9f, 0.46f);
        } else {
            Bass(m, at(bar, 0), root, 0.45f, 0.42f);
            Bass(m, at(bar, 3), root * 2, 0.2f, 0.3f);
            Bass(m, at(bar, 4), root * 1.4983f, 0.45f, 0.38f);
            Bass(m, at(bar, 6), root, 0.2f, 0.36f);
            Bass(m, at(bar, 7), root * 2, 0.2f, 0.28f);
        }
        // Plucked chords on the off-beats (pads instead in the breakdown);
        // the full groove doubles them an octave up.
        if (g == kBreakdown) {
            Pad(m, at(bar, 0), c, 2.0f, 0.045f);
        } else {
            float pg = g == kLight ? 0.16f : 0.17f;
            for (int e = 1; e < 8; e += 2)
                for (int k = 0; k < 3; k++) {
                    uint32_t seed = (uint32_t)(bar * 97 + e * 13 + k);
                    Pluck(m, at(bar, (float)e) + k * 220, Midi((float)c.tones[k]), 0.5f, pg, -0.35f + k * 0.1f, seed);
                    if (g == kFull)
                        Pluck(m, at(bar, (float)e) + k * 220 + 110, Midi((float)c.tones[k] + 12), 0.35f, 0.1f,
                              0.35f - k * 0.1f, seed + 5000);
                }
        }
        // Drums.
        if (g == kStandard || g == kFull) {
            float kg = g == kFull ? 0.7f : 0.62f;
            Kick(m, at(bar, 0), kg);
            Kick(m, at(bar, 4), kg - 0.07f);
            if (g == kFull || bar % 2) Kick(m, at(bar, 5), 0.3f);
            if (g == kFull) Kick(m, at(bar, 3), 0.28f);
            Snare(m, at(bar, 2), 0.3f, dr);
            Snare(m, at(bar, 6), 0.3f, dr);
            if (g == kFull) {
                Clap(m, at(bar, 2), 0.22f, dr);
                Clap(m, at(bar, 6), 0.22f, dr);
            }
            if (inBar == 7) {
                Snare(m, at(bar, 7), 0.22f, dr);
                Snare(m, at(bar, 7.5f), 0.18f, dr);
            }
            for (int e = 0; e < 8; e++) Hat(m, at(bar, (float)e), e % 2 ? 0.1f : 0.06f, 0.05f, dr);
            if (g == kFull)
                for (int e = 1; e < 8; e += 2) {
                    Hat(m, at(bar, e + 0.5f), 0.04f, 0.04f, dr);
                    Hat(m, at(bar, (float)e), 0.05f, 0.2f, dr);  // open hat on the off-beats
                }
        } else if (g == kLight) {
            // A shaker in sixteenths, leaning on the off-beats.
            for (int s = 0; s < 16; s++) Hat(m, at(bar, s * 0.5f), s % 4 == 2 ? 0.1f : 0.05f, 0.06f, dr);
        } else if (build) {
            // A snare roll growing from eighths to sixteenths into the full part.
            int hits = inBar == 6 ? 8 : 16;
            for (int h = 0; h < hits; h++) {
                float pos = h * 8.0f / hits, rise = (inBar - 6 + pos / 8) / 2;
                Snare(m, at(bar, pos), 0.08f + 0.2f * rise, dr);
            }
            Kick(m, at(bar, 0), 0.5f);
        } else {
            Kick(m, at(bar, 0), 0.45f);
            Hat(m, at(bar, 4), 0.04f, 0.3f, dr);
        }
        // Melody: whistled, or on the marimba in the light part.
        float pos = 0;
        for (const Note& n : (*sec.line)[inBar]) {
            if (n.pitch > 0) {
                float len = n.eighths * kEighth * 0.92f, f = Midi((float)n.pitch);
                if (sec.marimbaLead) {
                    Marimba(m, at(bar, pos), f, 0.34f, -0.1f);
                } else {
                    Whistle(m, at(bar, pos), f, len, g == kBreakdown ? 0.18f : 0.22f, 0.1f);
                    // A marimba doubles the tune an octave down in the later parts.
                    if (bar >= 24 && g != kBreakdown) Marimba(m, at(bar, pos), f / 2, 0.16f, -0.2f);
                    if (g == kFull) Whistle(m, at(bar, pos) + 441, f / 2, len, 0.12f, -0.3f);
                }
            }
            pos += n.eighths;
        }
        // Marimba sparkles: the chord tones going up, in the B parts and the light part.
        if (sec.line == &kLineB || g == kLight)
            for (int e = 0; e < 8; e++)
                Marimba(m, at(bar, (float)e), Midi((float)c.tones[e % 3] + 12 + (e >= 3 ? 12 : 0) * (e % 2)),
                        g == kLight ? 0.05f : 0.07f, 0.4f);
    }
}

// A short stereo echo, run twice round the loop so its tail wraps in too.
void Echo(Mix2& m) {
    size_t n = m.l.size(), d = (size_t)(0.375f * SR);
    Buf el(n, 0.0f), er(n, 0.0f);
    for (int pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < n; i++) {
            size_t j = (i + n - d) % n;
            el[i] = (m.r[j] + er[j] * 0.35f) * 0.5f;  // ping-pong
            er[i] = (m.l[j] + el[j] * 0.35f) * 0.5f;
        }
    for (size_t i = 0; i < n; i++) {
        m.l[i] += el[i] * 0.22f;
        m.r[i] += er[i] * 0.22f;
    }
}

bool WriteOgg(const std::string& path, const Mix2& m) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, SR, 0.1f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "syrup");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x53595250);  // a fixed serial number keeps the file identical run to run
    std::vector<uint8_t> out;
    auto flushPages = [&](bool force) {
        ogg_page og;
        while (force ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.insert(out.end(), og.header, og.header + og.header_len);
            out.insert(out.end(), og.body, og.body + og.body_len);
        }
    };
    ogg_packet hdr, hdrComm, hdrCode;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdrComm);
    ogg_stream_packetin(&os, &hdrCode);
    flushPages(true);
    size_t n = m.l.size(), pos = 0;
    for (;;) {
        size_t chunk = std::min<size_t>(4096, n - pos);
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, (int)chunk);
            for (size_t i = 0; i < chunk; i++) {
                buf[0][i] = m.l[pos + i];
                buf[1][i] = m.r[pos + i];
            }
            vorbis_analysis_wrote(&vd, (int)chunk);
            pos += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                flushPages(false);
            }
        }
        if (chunk == 0) break;
    }
    flushPages(true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return WriteFile(path, out);
}

void MakeTune(const Out& o) {
    Mix2 m((size_t)(kBars * 8 * kEighth * SR));
    Tune(m);
    Echo(m);
    loudness::Sound s;
    s.channels = 2;
    s.samples.resize(m.l.size() * 2);
    for (size_t i = 0; i < m.l.size(); i++) {
        s.samples[2 * i] = m.l[i];
        s.samples[2 * i + 1] = m.r[i];
    }
    const loudness::Target& t = TargetOf("525/sfx/syrup.ogg");
    float k = (float)std::pow(10.0, ((t.low + t.high) / 2 - loudness::Integrated(s)) / 20);
    for (float& v : s.samples) v *= k;
    // Leave room for the encoder's small overshoots.
    if (loudness::SamplePeak(s) > 0.8) {
        std::fprintf(stderr, "the tune would peak at %.2f at its loudness\n", loudness::SamplePeak(s));
        std::exit(1);
    }
    Buf mono(m.l.size());
    for (size_t i = 0; i < m.l.size(); i++) {
        m.l[i] = s.samples[2 * i];
        m.r[i] = s.samples[2 * i + 1];
        mono[i] = (m.l[i] + m.r[i]) / 2;
    }
    if (!WriteOgg(o.data + "/525/sfx/syrup.ogg", m)) {
        std::fprintf(stderr, "cannot write the tune\n");
        std::exit(1);
    }
    gMade.push_back(Made{t.file, t.what, mono, loudness::Measure(s)});
    std::printf("  525/sfx/syrup.ogg\n");
}

// ---- The sound sheet: a waveform and a spectrogram of every sound ----

Col Heat(float v) {  // 0..1: night blue, violet, orange, pale yellow
    const Col stops[5] = {Rgb(8, 10, 30), Rgb(60, 20, 110), Rgb(190, 50, 90), Rgb(250, 150, 40), Rgb(255, 250, 200)};
    v = Clamp01(v) * 4;
    int i = std::min(3, (int)v);
    return Mix(stops[i], stops[i + 1], v - i);
}

const int kPanelW = 620, kPanelH = 84;

void Waveform(Canvas& cv, int x0, int y0, const Buf& b) {
    for (int x = 0; x < kPanelW; x++) {
        size_t a = b.size() * x / kPanelW, z = std::max(a + 1, b.size() * (x + 1) / kPanelW);
        float lo = 0, hi = 0;
        for (size_t i = a; i < z && i < b.size(); i++) lo = std::min(lo, b[i]), hi = std::max(hi, b[i]);
        int mid = y0 + kPanelH / 2;
        for (int y = mid - (int)(hi * kPanelH / 2); y <= mid - (int)(lo * kPanelH / 2); y++)
            cv.Blend(x0 + x, y, Rgb(120, 220, 140), 1);
        cv.Blend(x0 + x, mid, Rgb(70, 80, 90), 1);
    }
}

// Frequency runs up on a log scale from 40 Hz to 20 kHz; colour is the level
// from -100 to -10 dB of full scale. Effects use short frames, so a click
// stays narrow; the tune long ones.
void Spectrogram(Canvas& cv, int x0, int y0, const Buf& b) {
    const size_t kN = b.size() < (size_t)SR * 4 ? 512 : 2048;
    std::vector<std::complex<double>> a(kN);
    for (int x = 0; x < kPanelW; x++) {
        long centre = (long)((double)b.size() * (x + 0.5) / kPanelW);
        for (size_t i = 0; i < kN; i++) {
            long j = centre - (long)kN / 2 + (long)i;
            double w = 0.5 - 0.5 * std::cos(2 * kPi * i / kN);
            a[i] = j >= 0 && j < (long)b.size() ? b[(size_t)j] * w : 0.0;
        }
        loudness::Fft(a);
        for (int y = 0; y < kPanelH; y++) {
            double f0 = 40 * std::pow(500.0, (double)(kPanelH - 1 - y) / kPanelH);
            double f1 = 40 * std::pow(500.0, (double)(kPanelH - y) / kPanelH);
            size_t k0 = (size_t)(f0 * kN / SR), k1 = std::max(k0 + 1, (size_t)(f1 * kN / SR));
            double e = 0;
            for (size_t k = k0; k < k1 && k < kN / 2; k++) e = std::max(e, std::abs(a[k]));
            double db = loudness::Db(e * 4 / kN);  // a full-scale sine reads 0 dB
            cv.Blend(x0 + x, y0 + y, Heat((float)((db + 100) / 90)), 1);
        }
    }
}

std::string Fixed(double v, int decimals) {
    char s[32];
    std::snprintf(s, sizeof s, "%.*f", decimals, v);
    return s;
}

void SoundSheet(const Out& o) {
    const int gap = 8, label = 22, row = label + kPanelH + gap, header = 40;
    Canvas cv(kPanelW * 2 + gap * 3, header + row * (int)gMade.size() + gap);
    cv.Fill(Rgb(40, 44, 52));
    DrawLabel(cv, gap, 8, "Sounds: waveform (left) and spectrogram, 40 Hz - 20 kHz on a log scale (right)",
              Rgb(255, 255, 255), 2);
    for (size_t i = 0; i < gMade.size(); i++) {
        const Made& m = gMade[i];
        const loudness::Levels& l = m.levels;
        int y = header + row * (int)i;
        std::string text = m.file + "  " + m.what + "  " + Fixed(l.seconds, 2) + " s   peak " + Fixed(l.peak, 1) +
                           " dBFS   momentary max " + Fixed(l.momentaryMax, 1) + " LUFS   integrated " +
                           Fixed(l.integrated, 1) + " LUFS";
        DrawLabel(cv, gap, y + 4, text, Rgb(255, 230, 140), 1);
        Waveform(cv, gap, y + label, m.mono);
        Spectrogram(cv, gap * 2 + kPanelW, y + label, m.mono);
    }
    if (!WritePng(o.sheets + "/sounds.png", cv, false)) {
        std::fprintf(stderr, "cannot write the sound sheet\n");
        std::exit(1);
    }
    std::printf("  sheets/sounds.png\n");
}

}  // namespace

void MakeSounds(const Out& o) {
    gMade.clear();
    Save(o, "525/sfx/001.wav", Squawk());
    Save(o, "525/sfx/002.wav", DoubleChirp());
    Save(o, "525/sfx/003.wav", Caw());
    Save(o, "525/sfx/004.wav", Thwack());
    Save(o, "525/sfx/005.wav", Land());
    Save(o, "525/sfx/006.wav", Putt());
    Save(o, "525/sfx/010.wav", Drop());
    Save(o, "525/sfx/011.wav", Rattle());
    Save(o, "525/sfx/012.wav", RollDrop());
    Save(o, "525/sfx/013.wav", Settle());
    Save(o, "common/095.wav", Blip());
    Save(o, "common/096.wav", Jingle());
    Save(o, "common/098.wav", Tick());
    Save(o, "common/099.wav", Confirm());
    MakeTune(o);
    SoundSheet(o);
}

}  // namespace ag
