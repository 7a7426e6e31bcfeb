// Without any sound device the driver says so once and the game runs on silently.
#include <cstdlib>

#include "startup.h"
#include "support/audio_test_util.h"

using namespace audiotest;

namespace {

TEST(AudioWithoutDevice, ReportsOnceAndEveryOperationIsHarmless) {
    // An unknown backend name makes alcOpenDevice fail, just as on a machine with no device.
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    FileHost host;
    bbInit();
    // Both streams are captured only around the constructor, where the single report is printed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    gxtkAudio* driver = new gxtkAudio();
    std::string printed = testing::internal::GetCapturedStdout();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "OpenAl error: alcOpenDevice failed\n");
    EXPECT_EQ(said, "") << "said once, on standard output";
    // Both handles stay null, yet the driver is still installed below.
    EXPECT_EQ(driver->alcDevice, nullptr);
    EXPECT_EQ(driver->alcContext, nullptr);
    bb_audio_SetAudioDevice(driver);

    // Files still decode; there is just nothing to play them on.
    std::string wav = WriteFile("quiet.wav", Wav(1, 16, 22050, 100));
    c_Sound* sound = bb_audio_LoadSound(Text(wav));
    ASSERT_NE(sound, nullptr);
    for (int ch = 0; ch < 32; ++ch) {
        // Every channel refuses the play with −1 and stays stopped.
        EXPECT_EQ(driver->PlaySample(sound->m_sample, ch, 0), -1);
        EXPECT_EQ(driver->ChannelState(ch), 0);
    }
    bb_audio_SetChannelVolume(1, 0.5f);
    bb_audio_SetChannelPan(1, 0.5f);
    bb_audio_SetChannelRate(1, 2.0f);
    bb_audio_PlaySound(sound, 1, 1);
    bb_audio_StopChannel(1);
    // An existing Ogg tune still returns 0, but nothing plays, so MusicState stays 0.
    EXPECT_EQ(bb_audio_PlayMusic(Text(FixturePath("tone_mono_22050.ogg")), 1), 0);
    EXPECT_EQ(driver->MusicState(), 0);
    bb_audio_SetMusicVolume(1.0f);
    bb_audio_PauseMusic();
    bb_audio_ResumeMusic();
    bb_audio_StopMusic();
    driver->Suspend();
    driver->Resume();
    sound->m_sample->Discard();
    // A missing tune still returns −1, so the file check runs even without a device.
    EXPECT_EQ(bb_audio_PlayMusic(Text(TempPath("gone.ogg")), 1), -1);
    delete sound->m_sample;
    delete sound;
}

}  // namespace
