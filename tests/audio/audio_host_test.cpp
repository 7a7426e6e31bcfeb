// Sounds named as the game names them: bare names go to the data folder next
// to the executable, through the desktop host's file opening.
#include <cstdlib>
#include <filesystem>

#include "host/glfwgame.h"
#include "platform/platform.h"
#include "startup.h"
#include "support/audio_test_util.h"

using namespace audiotest;

namespace {

// BBGlfwGame is the host here, so file names go through its file opening.
TEST(AudioThroughHost, BareNamesLoadFromTheDataFolder) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    BBGlfwGame host;
    bbInit();
    gxtkAudio* driver = new gxtkAudio();
    bb_audio_SetAudioDevice(driver);

    // Bare names resolve under plat_ExecutableDir()/data; the files are written there and removed
    // at the end.
    std::string folder = plat_ExecutableDir() + "/data/audio-host-test";
    std::filesystem::create_directories(folder);
    auto put = [&](const char* name, const Bytes& bytes) {
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    put("HIT.WAV", Wav(1, 8, 22050, 500));
    put("tune.ogg", ReadFile(FixturePath("tone_mono_22050.ogg")));
    put("tune.mp3", Wav(1, 8, 22050, 500));

    // A bare name with an upper-case extension loads, at its 22050 Hz rate.
    c_Sound* hit = bb_audio_LoadSound(u"audio-host-test/HIT.WAV");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(BufferInt(hit->m_sample->al_buffer, AL_FREQUENCY), 22050);
    // WAV bytes under a .mp3 name are refused here too.
    EXPECT_EQ(bb_audio_LoadSound(u"audio-host-test/tune.mp3"), nullptr);
    EXPECT_EQ(bb_audio_LoadSound(u"tarvik://data/audio-host-test/missing.wav"), nullptr);
    // The Ogg tune plays by its bare name.
    EXPECT_EQ(bb_audio_PlayMusic(u"audio-host-test/tune.ogg", 1), 0);
    EXPECT_EQ(driver->MusicState(), 1);

    std::filesystem::remove_all(folder);
    delete hit->m_sample;
    delete hit;
    CloseDriver(driver);
}

}  // namespace
