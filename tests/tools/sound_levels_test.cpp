// The generated sounds stay where they were levelled: each effect's loudest
// 400 ms and the tune's whole length inside their bands, every effect's tail
// faded out, and the holing's three sounds at once under -1 dBFS at full
// volume. The measures themselves are checked on signals whose loudness is known.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "measure.h"

using namespace loudness;

namespace {

const double kTwoPi = 6.283185307179586;

Sound Sine(double freq, double amp, double seconds, double phase = 0, int rate = 48000) {
    Sound s;
    s.rate = rate;
    for (int i = 0; i < (int)(seconds * rate); i++)
        s.samples.push_back((float)(amp * std::sin(kTwoPi * freq * i / rate + phase)));
    return s;
}

TEST(SoundLevels, MeasuresReadKnownSignalsRight) {
    // A 997 Hz sine at -20 dBFS in one channel reads -23 LUFS, momentary and
    // integrated, at either sample rate.
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        Sound tone = Sine(997, 0.1, 3, 0, rate);
        EXPECT_NEAR(Integrated(tone), -23.0, 0.1);
        EXPECT_NEAR(MomentaryMax(tone), -23.0, 0.1);
    }
    // The gates leave silence out of the integrated figure (ungated, 6 s of
    // silence after 3 s of tone would read -27.8; the blocks across the edge
    // still count), but a short sound's loudest 400 ms counts the silence
    // around it.
    Sound gated = Sine(997, 0.1, 3);
    gated.samples.resize(gated.samples.size() * 3, 0.0f);
    EXPECT_NEAR(Integrated(gated), -23.0, 0.3);
    EXPECT_NEAR(MomentaryMax(Sine(997, 0.1, 0.1)), -23.0 + 10 * std::log10(0.25), 0.2);
    // A quarter-rate sine sampled 45 degrees off its crests: every sample at
    // 0.707, the wave itself at 1.
    Sound off = Sine(12000, 1, 0.1, kTwoPi / 8);
    EXPECT_NEAR(Db(SamplePeak(off)), -3.0, 0.05);
    EXPECT_NEAR(Db(TruePeak(off)), 0.0, 0.3);
    // A tone cut off mid-note has a loud tail; one that has died away has none.
    Sound cut = Sine(997, 0.5, 0.2), faded = cut;
    for (size_t i = 0; i < faded.samples.size(); i++) faded.samples[i] *= (float)std::exp(-50.0 * i / faded.rate);
    EXPECT_GT(Measure(cut).tail, -1);
    EXPECT_LT(Measure(faded).tail, -60);
    // Pitch: twice the rate, half the length, the same peak.
    std::vector<float> ramp = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Resample(ramp, 2), (std::vector<float>{0, 2, 4, 6}));
    EXPECT_EQ(Resample(ramp, 0.5).size(), 16u);
}

TEST(SoundLevels, EverySoundSitsInItsBandAndFadesOut) {
    for (const Target& t : Targets()) {
        SCOPED_TRACE(t.file);
        Sound s;
        ASSERT_TRUE(ReadSound(std::string("data/") + t.file, s));
        Levels l = Measure(s);
        EXPECT_LT(l.truePeak, -0.5) << "no headroom";
        if (t.kind == Kind::Tune) {
            EXPECT_GE(l.integrated, t.low);
            EXPECT_LE(l.integrated, t.high);
            continue;
        }
        EXPECT_LT(l.tail, -60) << "ends before it has faded";
        if (t.kind == Kind::Effect) {
            EXPECT_GE(l.momentaryMax, t.low);
            EXPECT_LE(l.momentaryMax, t.high);
        }
    }
}

TEST(SoundLevels, HolingStackStaysUnderTheCeilingAndLandsInTheBand) {
    std::vector<std::vector<float>> holes;
    int rate = 0;
    for (const char* file : kHoleFiles) {
        Sound s;
        ASSERT_TRUE(ReadSound(std::string("data/") + file, s)) << file;
        ASSERT_EQ(s.channels, 1) << file;
        holes.push_back(s.samples);
        rate = s.rate;
    }
    Stack st = HolingStack(holes, rate, kFullVolume);
    EXPECT_EQ(st.tried, 20 * 27);
    EXPECT_LT(st.worstPeak, kStackCeiling);
    EXPECT_GE(st.median, kStackLow);
    EXPECT_LE(st.median, kStackHigh);
}

}  // namespace
