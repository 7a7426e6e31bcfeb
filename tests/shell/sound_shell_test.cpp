// The shell's effects and tunes on the real driver over OpenAL Soft's silent
// device, loading the game's own sound files.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "support/sound_test_host.h"

#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "shell/zump_random.h"
#include "startup.h"

using audiotest::CloseDriver;
using audiotest::SourceInt;

namespace {

// Every test begins from bbInit's state with game number 525, which names the game's sound folder,
// and a LoggingAudio driver that records each file path it is asked to load.
class SoundTest : public testing::Test {
protected:
    SoundDataHost host;
    LoggingAudio* driver = nullptr;

    // OpenAL Soft reads ALSOFT_DRIVERS when a device opens; "null" picks its silent backend, which
    // still mixes in real time with no sound hardware.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

    void SetUp() override {
        bbInit();
        bb_zump_ZUMP_GameNum = 525;
        driver = new LoggingAudio();
        bb_audio_SetAudioDevice(driver);
        // Without a context, every source query below would fail, so the test stops here.
        ASSERT_NE(driver->alcContext, nullptr);
    }
    void TearDown() override {
        // The shell's sound state is reset before its driver is closed, so the next test's bbInit
        // starts clean.
        bb_zump_sound_Init();
        CloseDriver(driver);
    }

    // Channels index the driver's own array: 0 to 31 carry effects and 32 carries music.
    unsigned int Source(int channel) { return driver->channels[channel].source; }
    unsigned int Buffer(int slot) { return bb_zump_ZUMP_SFX[slot]->m_sample->al_buffer; }
};

TEST_F(SoundTest, EffectFilesAreNamedBySlotOrNumber) {
    struct Case {
        int slot, number;
        const char* path;  // nullptr: nothing is asked for
        bool loads;
    };
    // Slots below 70 load "525/sfx/NNN.wav" and slots from 70 load "common/NNN.wav". A given
    // number chooses the file in place of the slot, so 7 with 96 reads common/096. Files 069 and
    // 070 are asked for but missing, and slot 100 or slot -1 asks for nothing.
    const Case cases[] = {
        {3, -1, "525/sfx/003.wav", true},  {12, -1, "525/sfx/012.wav", true}, {69, -1, "525/sfx/069.wav", false},
        {70, -1, "common/070.wav", false}, {98, -1, "common/098.wav", true},  {7, 96, "common/096.wav", true},
        {8, 5, "525/sfx/005.wav", true},   {100, -1, nullptr, false},         {-1, 3, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + "/" + std::to_string(c.number));
        driver->loads.clear();
        bb_zump_LoadSFX(c.slot, c.number);
        if (c.path) {
            ASSERT_EQ(driver->loads.size(), 1u);
            EXPECT_EQ(driver->loads[0], c.path);
            EXPECT_EQ(bb_zump_ZUMP_SFX[c.slot] != nullptr, c.loads);
        } else {
            EXPECT_TRUE(driver->loads.empty());
        }
    }
}

TEST_F(SoundTest, LoadingEmptiesTheSlotFirst) {
    bb_zump_LoadSFX(5);
    ASSERT_NE(bb_zump_ZUMP_SFX[5], nullptr);
    // Number 100 asks for no file, yet slot 5 is still emptied.
    bb_zump_LoadSFX(5, 100);
    EXPECT_EQ(bb_zump_ZUMP_SFX[5], nullptr) << "number 100 loads nothing but still empties the slot";
    bb_zump_LoadSFX(5);
    bb_zump_LoadSFX(5, 69);
    EXPECT_EQ(bb_zump_ZUMP_SFX[5], nullptr) << "a missing file leaves the slot empty";
}

TEST_F(SoundTest, EffectsGoRoundTheChannelsFromOne) {
    bb_zump_LoadSFX(5);
    ASSERT_NE(bb_zump_ZUMP_SFX[5], nullptr);
    // Plays take channels 1 to 31 and then wrap to 0, so the 32nd effect uses channel 0 and the
    // 33rd uses channel 1 again.
    for (int n = 1; n <= 33; ++n) {
        bb_zump_PlaySFX(5);
        int expected = n % 32;
        ASSERT_EQ(bb_zump_ZUMP_LChan, expected) << "effect " << n;
        EXPECT_EQ(driver->channels[expected].state, 1);
        EXPECT_EQ(SourceInt(Source(expected), AL_BUFFER), (int)Buffer(5));
        EXPECT_EQ(SourceInt(Source(expected), AL_LOOPING), 0);
    }
    EXPECT_EQ(driver->channels[32].state, 0) << "effects never touch the music channel";
}

TEST_F(SoundTest, RateVolumeAndPanAreClampedAndScaledBySetting) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        int slot;
        float rate, volume, pan;
        int setting;
        float pitch;  // -1: drawn from the generator
        float gain, panned;
        int stored;
        bool draws;
    };
    // Gain is volume times setting / 10 with volume capped at 0.99, so 0.99 at setting 7 gives
    // 0.693. Rate is kept within 0.4 to 3, and NaN gives 0.4. Pan is kept within -1 to 1. The
    // setting is clamped to 0 to 10 and stored back. Only the default rate -1 draws a random
    // number, even for slots 91 and 98, which then keep pitch 1.
    const Case cases[] = {
        {"game effect, random pitch", 5, -1, 0.99f, 0, 7, -1, 0.99f * 0.7f, 0, 7, true},
        {"slot 90 still varies", 90, -1, 0.99f, 0, 7, -1, 0.99f * 0.7f, 0, 7, true},
        {"menu sound keeps its pitch", 98, -1, 0.99f, 0, 7, 1, 0.99f * 0.7f, 0, 7, true},
        {"slot 91 keeps its pitch", 91, -1, 0.99f, 0, 7, 1, 0.99f * 0.7f, 0, 7, true},
        {"fast rate", 5, 5, 0.99f, 0, 7, 3, 0.99f * 0.7f, 0, 7, false},
        {"slow rate", 5, 0.1f, 0.99f, 0, 7, 0.4f, 0.99f * 0.7f, 0, 7, false},
        {"bad rate", 5, nan, 0.5f, 0, 10, 0.4f, 0.5f, 0, 10, false},
        {"loud", 5, 1, 2, 0, 10, 1, 0.99f, 0, 10, false},
        {"negative volume", 5, 1, -1, 0, 10, 1, 0, 0, 10, false},
        {"far right", 5, 1, 0.5f, 3, 10, 1, 0.5f, 1, 10, false},
        {"far left", 5, 1, 0.5f, -2, 10, 1, 0.5f, -1, 10, false},
        {"half left", 5, 1, 0.5f, -0.5f, 10, 1, 0.5f, -0.5f, 10, false},
        {"setting above 10", 5, 1, 0.99f, 0, 12, 1, 0.99f, 0, 10, false},
        {"effects off", 5, 1, 0.99f, 0, 0, 1, 0, 0, 0, false},
        {"setting below 0", 98, -1, 0.99f, 0, -4, 1, 0, 0, 0, true},
    };
    for (int slot : {5, 90, 91, 98}) bb_zump_LoadSFX(slot, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bb_zump_ZUMP_Set[SET_EFFECTS_VOLUME] = c.setting;
        // Draws once to learn the value and the seed that follow one draw, then restores the seed
        // so PlaySFX makes that same draw.
        uint32_t seed = bb_random_Seed;
        float r = bb_random_Rnd();
        uint32_t oneDraw = bb_random_Seed;
        bb_random_Seed = seed;

        bb_zump_PlaySFX(c.slot, c.rate, c.volume, c.pan);

        EXPECT_EQ(bb_random_Seed, c.draws ? oneDraw : seed);
        EXPECT_EQ(bb_zump_ZUMP_Set[SET_EFFECTS_VOLUME], c.stored);
        unsigned int src = Source(bb_zump_ZUMP_LChan);
        // A drawn pitch maps the generator's value r onto 0.7 to 1.3; for example, r = 0.5 gives
        // 1.0.
        float pitch = c.pitch == -1 ? 0.7f + r * (1.3f - 0.7f) : c.pitch;
        EXPECT_FLOAT_EQ(SourceFloat(src, AL_PITCH), pitch);
        EXPECT_NEAR(SourceFloat(src, AL_GAIN), c.gain, 1e-6);
        // The position is prefilled with 9s so that a call which writes nothing fails the checks.
        // Pan p places the source at (sin p, 0, -cos p) on a unit circle.
        float pos[3] = {9, 9, 9};
        alGetSourcefv(src, AL_POSITION, pos);
        EXPECT_NEAR(pos[0], std::sin(c.panned), 1e-6);
        EXPECT_NEAR(pos[1], 0, 1e-6);
        EXPECT_NEAR(pos[2], -std::cos(c.panned), 1e-6);
    }
}

TEST_F(SoundTest, EmptyOrUnknownSlotPlaysNothingButStillDrawsItsPitch) {
    // Slot 40 was never loaded, and -3, 100 and 150 lie outside the slots. Each still advances the
    // seed by exactly one draw.
    for (int slot : {40, -3, 100, 150}) {
        SCOPED_TRACE(slot);
        uint32_t seed = bb_random_Seed;
        bb_random_Rnd();
        uint32_t oneDraw = bb_random_Seed;
        bb_random_Seed = seed;
        bb_zump_PlaySFX(slot);
        EXPECT_EQ(bb_random_Seed, oneDraw);
        EXPECT_EQ(bb_zump_ZUMP_LChan, 0) << "no channel is used";
    }
    for (const gxtkChannel& chan : driver->channels) EXPECT_EQ(chan.state, 0);
}

TEST_F(SoundTest, TuneLoopsOnTheMusicChannelAtTheMusicSetting) {
    // Music gain is setting times 0.0999, so 7 gives 0.6993. A second argument of 1 sets the music
    // channel's loop flag.
    bb_zump_ZUMP_Set[SET_MUSIC_VOLUME] = 7;
    bb_zump_PlayTune(u"syrup", 1);
    ASSERT_EQ(driver->loads, std::vector<std::string>{"525/sfx/syrup.ogg"});
    EXPECT_EQ(bb_zump_ZUMP_LastTune, u"syrup");
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 1);
    EXPECT_EQ(driver->MusicState(), 1);
    EXPECT_EQ(driver->channels[32].flags, 1);
    EXPECT_NEAR(SourceFloat(Source(32), AL_GAIN), 7 * 0.0999f, 1e-6);

    // Settings 12 and 10 store 10, and -2 stores 0. A second argument of 0 clears the loop flag.
    for (int setting : {12, -2, 10}) {
        bb_zump_ZUMP_Set[SET_MUSIC_VOLUME] = setting;
        bb_zump_PlayTune(u"syrup", 0);
        int stored = setting < 0 ? 0 : 10;
        EXPECT_EQ(bb_zump_ZUMP_Set[SET_MUSIC_VOLUME], stored);
        EXPECT_NEAR(SourceFloat(Source(32), AL_GAIN), stored * 0.0999f, 1e-6);
        EXPECT_EQ(driver->channels[32].flags, 0);
    }
}

TEST_F(SoundTest, ReplayingTheLastTuneStartsItAgainFromTheTop) {
    bb_zump_PlayTune(u"syrup", 1);
    // Waiting 250 ms lets the offset grow, so the drop after a replay can be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    float before = SourceFloat(Source(32), AL_SEC_OFFSET);
    ASSERT_GT(before, 0.1f) << "the silent device plays in real time";

    // "-1" names the last tune, which is loaded again (a second load) and restarts at a smaller
    // offset.
    bb_zump_PlayTune(u"-1", 1);
    EXPECT_EQ(driver->loads.back(), "525/sfx/syrup.ogg");
    EXPECT_EQ(driver->loads.size(), 2u);
    EXPECT_LT(SourceFloat(Source(32), AL_SEC_OFFSET), before);
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 1);
}

TEST_F(SoundTest, TuneNamesWithoutAFile) {
    // An empty name asks for no file and leaves the playing flag at 0.
    bb_zump_PlayTune(u"", 1);
    EXPECT_TRUE(driver->loads.empty());
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 0) << "an empty name does nothing";

    // With no tune played yet "-1" is taken as a name; the file is missing,
    // which is the driver's concern: the shell still counts it as playing.
    bb_zump_PlayTune(u"-1", 1);
    EXPECT_EQ(driver->loads, std::vector<std::string>{"525/sfx/-1.ogg"});
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 1);
    EXPECT_EQ(driver->MusicState(), 0);
    bb_zump_PauseTune();
    bb_zump_ResumeTune();
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 1);
}

TEST_F(SoundTest, PauseAndResumeFollowThePlayingFlag) {
    enum Op { Play, Replay, Pause, Resume, Stop };
    struct Step {
        Op op;
        int flag, channel;
    };
    // The flag is 0 when stopped, 1 when playing and 2 when paused. Pause and resume change
    // nothing from 0, a second pause or resume changes nothing, a replay from pause plays, and the
    // channel state matches the flag at every step.
    const Step steps[] = {
        {Pause, 0, 0}, {Resume, 0, 0}, {Play, 1, 1}, {Pause, 2, 2},  {Pause, 2, 2}, {Resume, 1, 1}, {Resume, 1, 1},
        {Pause, 2, 2}, {Replay, 1, 1}, {Stop, 0, 0}, {Resume, 0, 0}, {Pause, 0, 0}, {Play, 1, 1},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        switch (s.op) {
        case Play:
            bb_zump_PlayTune(u"syrup", 1);
            break;
        case Replay:
            bb_zump_PlayTune(u"-1", 1);
            break;
        case Pause:
            bb_zump_PauseTune();
            break;
        case Resume:
            bb_zump_ResumeTune();
            break;
        case Stop:
            bb_zump_StopTune();
            break;
        }
        EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, s.flag);
        EXPECT_EQ(driver->MusicState(), s.channel);
    }
}

TEST_F(SoundTest, WithoutADriverEverythingIsQuiet) {
    // With no device, LoadSFX leaves the slot empty and no file is asked for, yet PlaySFX still
    // draws its pitch and the tune functions still move the flag through 1, 2 and 0.
    bb_audio_SetAudioDevice(nullptr);
    bb_zump_LoadSFX(3);
    EXPECT_EQ(bb_zump_ZUMP_SFX[3], nullptr);
    uint32_t seed = bb_random_Seed;
    bb_zump_PlaySFX(3);
    EXPECT_NE(bb_random_Seed, seed);
    bb_zump_PlayTune(u"syrup", 1);
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 1);
    bb_zump_PauseTune();
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 2);
    bb_zump_ResumeTune();
    bb_zump_ApplyMusicVolume();
    bb_zump_StopTune();
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 0);
    EXPECT_TRUE(driver->loads.empty());
}

}  // namespace
