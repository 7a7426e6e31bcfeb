// Channel rules of the audio driver on OpenAL Soft's null device, which mixes
// in real time without a sound card.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/music_stream.h"
#include "startup.h"
#include "support/audio_test_util.h"

using namespace audiotest;

namespace {

// Each test gets a fresh driver, installed as the module's device. TearDown deletes every sample
// loaded through Load before it closes the driver.
class AudioDriverTest : public testing::Test {
protected:
    // Runs once for the suite. It chooses the null backend before any device opens and writes the
    // three WAV files that all tests share. The FileHost is static so it outlives every test.
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 1);
        static FileHost host;
        shortWav = WriteFile("short.wav", Wav(1, 16, 22050, 441));      // 20 ms
        longWav = WriteFile("long.wav", Wav(2, 16, 44100, 44100 * 5));  // 5 s
        // Five seconds of 8-bit mono at 11025 Hz, differing from longWav in channels, bits and
        // rate.
        otherWav = WriteFile("other.wav", Wav(1, 8, 11025, 11025 * 5, 660.0));
    }

    void SetUp() override {
        bbInit();
        driver = new gxtkAudio();
        bb_audio_SetAudioDevice(driver);
        // A null context means no device opened; a fatal failure here keeps the test body from
        // running.
        ASSERT_NE(driver->alcContext, nullptr);
    }

    void TearDown() override {
        // Samples are deleted while the driver and its context still exist.
        for (gxtkSample* s : samples) delete s;
        CloseDriver(driver);
    }

    // Records every successful load so TearDown frees it; a failed load returns null and nothing
    // is recorded.
    gxtkSample* Load(const std::string& path) {
        gxtkSample* s = driver->LoadSample(Text(path));
        if (s) samples.push_back(s);
        return s;
    }

    // Reads the channel's OpenAL source name directly; 0 means the channel has none yet.
    ALuint Source(int channel) { return driver->channels[channel].source; }

    // Polls until the condition holds or two seconds have passed.
    template <typename F>
    static bool Eventually(F condition) {
        // 400 polls of 5 ms make up the two seconds.
        for (int i = 0; i < 400; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last check after the final sleep, so a condition met during that sleep still counts.
        return condition();
    }

    static std::string shortWav, longWav, otherWav;
    gxtkAudio* driver = nullptr;
    std::vector<gxtkSample*> samples;
};

std::string AudioDriverTest::shortWav, AudioDriverTest::longWav, AudioDriverTest::otherWav;

// A new driver registers itself as gxtkAudio::audio and creates only the music channel's source,
// at index 32. The 32 sound channels get theirs on first use, and every stored state starts at 0.
TEST_F(AudioDriverTest, StartsWithMusicSourceOnlyAndNoDistanceFading) {
    EXPECT_EQ(gxtkAudio::audio, driver);
    EXPECT_NE(Source(32), 0u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Source(i), 0u) << i;
    for (const gxtkChannel& chan : driver->channels) EXPECT_EQ(chan.state, 0);
    // With AL_NONE the source position only steers direction; distance never lowers the gain.
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_NONE);
}

TEST_F(AudioDriverTest, LoadsEveryPlayableFormatIntoOneBuffer) {
    struct Case {
        int channels, bits, hertz;
    } cases[] = {{1, 8, 8000}, {2, 8, 11025}, {1, 16, 22050}, {2, 16, 44100}};
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit");
        gxtkSample* s = Load(WriteFile("fmt.wav", Wav(c.channels, c.bits, c.hertz, 100)));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(alIsBuffer(s->al_buffer));
        EXPECT_EQ(BufferInt(s->al_buffer, AL_CHANNELS), c.channels);
        EXPECT_EQ(BufferInt(s->al_buffer, AL_BITS), c.bits);
        EXPECT_EQ(BufferInt(s->al_buffer, AL_FREQUENCY), c.hertz);
        // Size is frames × channels × bytes per sample, e.g. 100 × 2 × 16/8 = 400 bytes for 16-bit
        // stereo.
        EXPECT_EQ(BufferInt(s->al_buffer, AL_SIZE), 100 * c.channels * c.bits / 8);
    }
    // Three channels decode but no buffer format fits: loaded, and silent.
    gxtkSample* odd = Load(WriteFile("three.wav", Wav(3, 16, 8000, 100)));
    ASSERT_NE(odd, nullptr);
    // The buffer exists but holds 0 bytes.
    EXPECT_EQ(BufferInt(odd->al_buffer, AL_SIZE), 0);

    EXPECT_EQ(Load(TempPath("missing.wav")), nullptr);
    // The bytes are a valid WAV, yet a .mp3 name is refused.
    EXPECT_EQ(Load(WriteFile("noise.mp3", Wav(1, 8, 8000, 100))), nullptr);
}

TEST_F(AudioDriverTest, NonLoopingSoundEndsAndItsChannelReportsStopped) {
    gxtkSample* s = Load(shortWav);
    // A successful play returns 0; the channel records the sample and reports 1 (playing) at once.
    ASSERT_EQ(driver->PlaySample(s, 3, 0), 0);
    EXPECT_EQ(driver->channels[3].sample, s);
    EXPECT_EQ(driver->ChannelState(3), 1);
    EXPECT_EQ(SourceInt(Source(3), AL_BUFFER), (ALint)s->al_buffer);
    EXPECT_EQ(SourceInt(Source(3), AL_LOOPING), AL_FALSE);
    // The 20 ms sound ends on its own and ChannelState then reports 0 without any stop call, so it
    // reads the source rather than only the stored state.
    EXPECT_TRUE(Eventually([&] { return driver->ChannelState(3) == 0; }));
}

TEST_F(AudioDriverTest, LoopingSoundPlaysUntilStopped) {
    gxtkSample* s = Load(shortWav);
    ASSERT_EQ(driver->PlaySample(s, 0, 1), 0);
    // At 20 ms a pass, the sound has wrapped about seven times by now, so a playing state shows
    // AL_LOOPING took effect.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // several lengths of the sound
    EXPECT_EQ(driver->ChannelState(0), 1);
    EXPECT_EQ(SourceInt(Source(0), AL_SOURCE_STATE), AL_PLAYING);
    driver->StopChannel(0);
    // StopChannel makes both the channel and its source report stopped at once.
    EXPECT_EQ(driver->ChannelState(0), 0);
    EXPECT_EQ(SourceInt(Source(0), AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(AudioDriverTest, PlayRestartsChannelWithNewSampleKeepingGainPitchAndPan) {
    gxtkSample* first = Load(longWav);
    gxtkSample* second = Load(otherWav);
    driver->SetVolume(5, 0.25f);
    driver->SetRate(5, 1.5f);
    driver->SetPan(5, (float)(M_PI / 2));
    // Only properties were set, yet channel 5 already has a source, which must be nonzero here.
    ALuint src = Source(5);
    ASSERT_NE(src, 0u);

    ASSERT_EQ(driver->PlaySample(first, 5, 1), 0);
    // Waits until more than 4410 frames (0.1 s at 44100 Hz) have played, so a restart can be told
    // apart from carrying on.
    EXPECT_TRUE(Eventually([&] { return SourceInt(src, AL_SAMPLE_OFFSET) > 4410; }));
    ASSERT_EQ(driver->PlaySample(second, 5, 0), 0);

    EXPECT_EQ(Source(5), src);  // a channel keeps its source
    EXPECT_EQ(SourceInt(src, AL_BUFFER), (ALint)second->al_buffer);
    EXPECT_EQ(SourceInt(src, AL_LOOPING), AL_FALSE);
    // Below 4410 means the new sound started from the beginning instead of keeping the old offset.
    EXPECT_LT(SourceInt(src, AL_SAMPLE_OFFSET), 4410);  // from the beginning again
    // Flags are 0 after the non-looping replay, even though the previous play looped.
    EXPECT_EQ(driver->channels[5].flags, 0);
    ALfloat gain = 0, pitch = 0, pos[3] = {0, 0, 0};
    alGetSourcef(src, AL_GAIN, &gain);
    alGetSourcef(src, AL_PITCH, &pitch);
    alGetSourcefv(src, AL_POSITION, pos);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    // A pan of π/2 puts the source at x = sin(π/2) = 1, z = −cos(π/2) = 0.
    EXPECT_NEAR(pos[0], 1.0f, 1e-6);
    EXPECT_NEAR(pos[2], 0.0f, 1e-6);
}

TEST_F(AudioDriverTest, PanTurnsTheSoundAroundTheListener) {
    struct Case {
        float pan, x, z;
    } cases[] = {{0.0f, 0.0f, -1.0f}, {(float)(M_PI / 2), 1.0f, 0.0f}, {-1.0f, -0.841471f, -0.540302f}};
    for (Case c : cases) {
        driver->SetPan(7, c.pan);
        // Filled with 9s so that a call which wrote nothing fails the check.
        ALfloat pos[3] = {9, 9, 9};
        alGetSourcefv(Source(7), AL_POSITION, pos);
        EXPECT_NEAR(pos[0], c.x, 1e-5) << c.pan;
        EXPECT_EQ(pos[1], 0.0f);
        EXPECT_NEAR(pos[2], c.z, 1e-5) << c.pan;
    }
}

TEST_F(AudioDriverTest, PauseAndResumeFollowTheChannelStates) {
    gxtkSample* s = Load(longWav);
    driver->PlaySample(s, 2, 0);
    driver->PauseChannel(2);
    // State 2 is paused, and the source agrees.
    EXPECT_EQ(driver->ChannelState(2), 2);
    EXPECT_EQ(SourceInt(Source(2), AL_SOURCE_STATE), AL_PAUSED);
    driver->ResumeChannel(2);
    EXPECT_EQ(driver->ChannelState(2), 1);
    EXPECT_EQ(SourceInt(Source(2), AL_SOURCE_STATE), AL_PLAYING);

    // A sound that has just ended is stopped, not paused, and stays so.
    gxtkSample* blip = Load(shortWav);
    driver->PlaySample(blip, 4, 0);
    ASSERT_TRUE(Eventually([&] { return SourceInt(Source(4), AL_SOURCE_STATE) == AL_STOPPED; }));
    // The source has stopped, but the stored state still says playing because nothing has asked
    // the channel since.
    EXPECT_EQ(driver->channels[4].state, 1);  // not noticed yet
    // Pausing notices the ended sound and stores 0 instead of pausing.
    driver->PauseChannel(4);
    EXPECT_EQ(driver->channels[4].state, 0);
    // Resume does not restart a stopped channel.
    driver->ResumeChannel(4);
    EXPECT_EQ(driver->ChannelState(4), 0);
    EXPECT_EQ(SourceInt(Source(4), AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(AudioDriverTest, SuspendPausesBelowTheChannelStatesAndResumeContinues) {
    gxtkSample* s = Load(longWav);
    driver->PlaySample(s, 0, 1);
    driver->PlaySample(s, 1, 1);
    // Paused by the game before the suspend, to show that Resume leaves it paused.
    driver->PauseChannel(1);  // paused by the game
    ASSERT_TRUE(driver->PlayMusic(Text(FixturePath("tone_stereo_44100.ogg")), 1) == 0);
    // Waits for 2000 frames so the offset comparison after Suspend means something.
    ASSERT_TRUE(Eventually([&] { return SourceInt(Source(0), AL_SAMPLE_OFFSET) > 2000; }));

    // Suspend pauses the playing sources, music included, but channel states and MusicState keep
    // their values: 1 for playing, 2 for the game's pause.
    driver->Suspend();
    ALint offset = SourceInt(Source(0), AL_SAMPLE_OFFSET);
    EXPECT_EQ(SourceInt(Source(0), AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_EQ(SourceInt(Source(32), AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_EQ(driver->ChannelState(0), 1);
    EXPECT_EQ(driver->MusicState(), 1);
    EXPECT_EQ(driver->ChannelState(1), 2);

    driver->Resume();
    EXPECT_EQ(SourceInt(Source(0), AL_SOURCE_STATE), AL_PLAYING);
    // An offset at or past the suspended one shows the source went on from where it paused.
    EXPECT_GE(SourceInt(Source(0), AL_SAMPLE_OFFSET), offset);  // continues, not restarted
    EXPECT_EQ(SourceInt(Source(32), AL_SOURCE_STATE), AL_PLAYING);
    // Resume skips channel 1, whose own state is paused.
    EXPECT_EQ(SourceInt(Source(1), AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_EQ(driver->ChannelState(1), 2);
}

TEST_F(AudioDriverTest, MusicPlaysOnItsOwnChannelAndAMissingTuneStopsIt) {
    ALuint musicSource = Source(32);
    ASSERT_EQ(driver->PlayMusic(Text(FixturePath("tone_mono_22050.ogg")), 1), 0);
    EXPECT_EQ(driver->MusicState(), 1);
    EXPECT_EQ(Source(32), musicSource);
    // An Ogg tune is streamed: it loops in the decoder, not in the source.
    EXPECT_EQ(driver->channels[32].flags, 1);
    EXPECT_EQ(SourceInt(musicSource, AL_LOOPING), AL_FALSE);
    // The stream object exists and the source is AL_STREAMING with buffers queued, since the tune
    // is fed in slices.
    ASSERT_NE(driver->musicStream, nullptr);
    EXPECT_EQ(SourceInt(musicSource, AL_SOURCE_TYPE), AL_STREAMING);
    EXPECT_GT(SourceInt(musicSource, AL_BUFFERS_QUEUED), 0);

    driver->SetMusicVolume(0.5f);
    ALfloat gain = 0;
    alGetSourcef(musicSource, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    driver->PauseMusic();
    EXPECT_EQ(driver->MusicState(), 2);
    driver->ResumeMusic();
    EXPECT_EQ(driver->MusicState(), 1);

    // A missing tune returns −1 and also stops the tune that was playing, leaving MusicState 0 and
    // the source stopped.
    EXPECT_EQ(driver->PlayMusic(Text(TempPath("nothing.ogg")), 1), -1);
    EXPECT_EQ(driver->MusicState(), 0);
    EXPECT_EQ(SourceInt(musicSource, AL_SOURCE_STATE), AL_STOPPED);
}

// A tune that is not Ogg Vorbis is decoded whole into one sample.
TEST_F(AudioDriverTest, ReplacedTuneBufferIsDeletedOnceTheSourceLetsGo) {
    // longWav is a WAV, so it takes the whole-sample path rather than the stream.
    std::string tunePath = longWav;
    driver->PlayMusic(Text(tunePath), 1);
    // Each PlayMusic of a WAV gives a new sample with a fresh buffer, even for the same path.
    ALuint old = driver->channels[32].sample->al_buffer;
    driver->PlayMusic(Text(tunePath), 1);
    ALuint now = driver->channels[32].sample->al_buffer;
    EXPECT_NE(now, old);
    // Still attached to the stopped source during the new load, so it waits
    // for the next flush.
    EXPECT_TRUE(alIsBuffer(old));
    // Playing nothing on channel 0 serves only to run the flush of waiting buffers.
    driver->PlaySample(nullptr, 0, 0);  // (a load would reuse the freed name)
    // The old buffer is gone; the new one, still attached, stays.
    EXPECT_FALSE(alIsBuffer(old));
    EXPECT_TRUE(alIsBuffer(now));
}

TEST_F(AudioDriverTest, DiscardedBufferWaitsWhilePlayedAndGoesWhenStopped) {
    gxtkSample* s = Load(shortWav);
    ALuint buffer = s->al_buffer;
    gxtkSample* loop = Load(longWav);
    ALuint loopBuffer = loop->al_buffer;
    driver->PlaySample(s, 0, 0);
    driver->PlaySample(loop, 1, 1);
    // Discard hands the buffer over and zeroes al_buffer; the buffer itself stays while a source
    // holds it.
    s->Discard();
    loop->Discard();
    EXPECT_EQ(s->al_buffer, 0u);
    s->Discard();  // nothing left to hand over

    // Channel 5 plays nothing, so this call only runs the flush.
    driver->PlaySample(nullptr, 5, 0);  // a flush while both still sound
    EXPECT_TRUE(alIsBuffer(buffer));
    EXPECT_TRUE(alIsBuffer(loopBuffer));

    // Once the short one has ended its source lets go and the buffer is
    // deleted; the looping one is kept until its channel stops and replays.
    ASSERT_TRUE(Eventually([&] { return SourceInt(Source(0), AL_SOURCE_STATE) == AL_STOPPED; }));
    driver->PlaySample(nullptr, 5, 0);
    // After the short sound stopped, the flush deletes its buffer, while the looping one's
    // survives.
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_TRUE(alIsBuffer(loopBuffer));
    EXPECT_EQ(driver->channels[0].state, 1);  // the flush does not change states
}

// The bb_audio_ functions reach the driver that SetUp installed with bb_audio_SetAudioDevice.
TEST_F(AudioDriverTest, ModuleFunctionsForwardToTheDriver) {
    c_Sound* sound = bb_audio_LoadSound(Text(shortWav));
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->m_sample, nullptr);
    // Registered so TearDown frees the sample; the c_Sound itself is deleted at the end.
    samples.push_back(sound->m_sample);
    EXPECT_EQ(bb_audio_LoadSound(Text(TempPath("absent.wav"))), nullptr);

    c_Sound empty;
    empty.m_new2();
    // Neither a null sound nor an empty c_Sound plays, and channel 6 is not even given a source.
    bb_audio_PlaySound(nullptr, 6, 0);
    bb_audio_PlaySound(&empty, 6, 0);
    EXPECT_EQ(Source(6), 0u);  // nothing was played

    // Settings given before the play show on the source once it plays: gain 0.75, pitch 0.5.
    bb_audio_SetChannelVolume(6, 0.75f);
    bb_audio_SetChannelRate(6, 0.5f);
    bb_audio_SetChannelPan(6, 0.0f);
    bb_audio_PlaySound(sound, 6, 1);
    EXPECT_EQ(driver->ChannelState(6), 1);
    ALfloat gain = 0, pitch = 0;
    alGetSourcef(Source(6), AL_GAIN, &gain);
    alGetSourcef(Source(6), AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(gain, 0.75f);
    EXPECT_FLOAT_EQ(pitch, 0.5f);
    bb_audio_StopChannel(6);
    EXPECT_EQ(driver->ChannelState(6), 0);

    // A non-looping Ogg tune also starts and returns 0.
    EXPECT_EQ(bb_audio_PlayMusic(Text(FixturePath("tone_mono_22050.ogg")), 0), 0);
    bb_audio_SetMusicVolume(0.2f);
    bb_audio_PauseMusic();
    EXPECT_EQ(driver->MusicState(), 2);
    bb_audio_ResumeMusic();
    EXPECT_EQ(driver->MusicState(), 1);
    bb_audio_StopMusic();
    EXPECT_EQ(driver->MusicState(), 0);
    delete sound;
}

// For negative or too-large numbers such as 33 and 1000, play returns −1 and state reads 0. Each
// setter and pause, resume or stop call returns without failing.
TEST_F(AudioDriverTest, ChannelNumbersOutsideTheTableAreIgnored) {
    gxtkSample* s = Load(shortWav);
    for (int channel : {-1, 33, 1000}) {
        EXPECT_EQ(driver->PlaySample(s, channel, 0), -1);
        EXPECT_EQ(driver->ChannelState(channel), 0);
        driver->SetVolume(channel, 1);
        driver->SetPan(channel, 1);
        driver->SetRate(channel, 1);
        driver->PauseChannel(channel);
        driver->ResumeChannel(channel);
        driver->StopChannel(channel);
    }
}

}  // namespace

// A streamed tune starts with only a few slices queued, is fed as it plays,
// starts over at its end when it loops and ends when it does not; pausing
// holds it. The 1-second fixture plays for longer than it and its queue last.
TEST_F(AudioDriverTest, StreamedTuneIsFedLoopsAndEnds) {
    // Runs the same checks looping, then not looping, each time with a fresh PlayMusic.
    for (int loop : {1, 0}) {
        SCOPED_TRACE(loop);
        ASSERT_EQ(driver->PlayMusic(Text(FixturePath("tone_mono_22050.ogg")), loop), 0);
        ALuint src = Source(32);
        // Right after starting, at most BUFFERS slices are queued; the rest is decoded as it
        // plays.
        EXPECT_LE(SourceInt(src, AL_BUFFERS_QUEUED), (int)gxtkMusicStream::BUFFERS);
        driver->PauseMusic();
        // The tune stays paused through 100 ms of waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(driver->MusicState(), 2);
        EXPECT_EQ(SourceInt(src, AL_SOURCE_STATE), AL_PAUSED);
        driver->ResumeMusic();
        // Fed once per "update" for 2.5 s of a 1 s tune.
        auto start = std::chrono::steady_clock::now();
        int state = 1;
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
            // UpdateMusic is what feeds the stream; it is called about every 16 ms.
            driver->UpdateMusic();
            state = driver->MusicState();
            if (state == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        // A looping tune still plays after 2.5 s; a non-looping one has reached 0 within that
        // time.
        EXPECT_EQ(state, loop ? 1 : 0);
    }
}
