// Missing and damaged data files through the desktop host, named as the game
// names them: each one gets one line on standard error naming it and why, the
// first time it is asked for only, and the game goes on without it.
#include <cstdlib>
#include <filesystem>

#include "host/files.h"
#include "host/glfwgame.h"
#include "platform/platform.h"
#include "startup.h"
#include "support/audio_test_util.h"

using namespace audiotest;

namespace {

TEST(DataFiles, EachMissingOrBrokenFileIsNamedOnce) {
    // OpenAL Soft's null backend, chosen before gxtkAudio is built, lets the audio device open
    // without sound hardware.
    setenv("ALSOFT_DRIVERS", "null", 1);
    BBGlfwGame host;
    bbInit();
    testing::internal::CaptureStdout();  // OpenAL's own set-up lines
    gxtkAudio* driver = new gxtkAudio();
    // The captured output is discarded; capturing it only keeps it out of the test log.
    testing::internal::GetCapturedStdout();
    bb_audio_SetAudioDevice(driver);

    // The files sit below the executable's data folder, where the game's data names resolve.
    // Clearing the folder first removes files left by an earlier run.
    const std::string folder = plat_ExecutableDir() + "/data/data-files-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto put = [&](const char* name, const Bytes& bytes) {
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        // Nothing is written for an empty Bytes, so empty.wav exists with length zero.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    const Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e', ' ', 'o', 'f', ' ', 'd', 'a', 't', 'a'};
    put("junk.png", junk);
    put("empty.wav", {});
    put("junk.wav", junk);
    // A 24-bit WAV, outside the 8 and 16 bits that can play.
    put("wide.wav", Wav(1, 24, 22050, 100));
    put("junk.ogg", junk);
    // A valid WAV under an .mp3 name, refused for its extension rather than its contents.
    put("tune.mp3", Wav(1, 8, 22050, 100));
    put("good.wav", Wav(1, 16, 22050, 100));

    enum Kind { IMAGE, SOUND, TUNE };
    struct Case {
        const char* name;
        Kind kind;
        const char* line;  // after the folder's path and the name
    } cases[] = {
        {"missing.png", IMAGE, "Cannot open the image %: No such file or directory"},
        {"junk.png", IMAGE, "Cannot decode the image %: unknown image type"},
        {"missing.wav", SOUND, "Cannot open the sound %: No such file or directory"},
        {"empty.wav", SOUND, "Cannot decode the sound %: not a PCM WAVE file"},
        {"junk.wav", SOUND, "Cannot decode the sound %: not a PCM WAVE file"},
        {"wide.wav", SOUND,
         "Cannot decode the sound %: channels 1, bits 24; only mono or stereo of 8 or 16 bits can play"},
        {"tune.mp3", SOUND, "Cannot decode the sound %: neither a .wav nor an .ogg file"},
        {"missing.ogg", TUNE, "Cannot open the sound %: No such file or directory"},
        {"junk.ogg", TUNE, "Cannot decode the sound %: not an Ogg Vorbis stream"},
    };

    std::string expected;
    testing::internal::CaptureStderr();
    // The second round repeats every request, but expected only grows in round 0. Any repeated
    // line makes the final comparison fail.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            String name = Text(std::string("data-files-test/") + c.name);
            if (c.kind == IMAGE) {
                int w, h, depth;
                EXPECT_EQ(host.LoadImageData(bb_data_FixDataPath(name), &w, &h, &depth), nullptr) << c.name;
            } else if (c.kind == SOUND) {
                c_Sound* sound = bb_audio_LoadSound(name);
                // LoadSound is expected to fail here; the deletes cover a sound returned anyway.
                if (sound) delete sound->m_sample;
                delete sound;
            } else {
                EXPECT_EQ(bb_audio_PlayMusic(name, 1), -1) << c.name;
            }
            if (round == 0) {
                std::string line = c.line;
                // The % in each expected line becomes the folder and file name, the path the
                // message must name.
                line.replace(line.find('%'), 1, folder + "/" + c.name);
                expected += line + "\n";
            }
        }
    }
    // A good file beside them still loads, and says nothing.
    c_Sound* good = bb_audio_LoadSound(u"data-files-test/good.wav");
    EXPECT_NE(good, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);

    delete good->m_sample;
    delete good;
    std::filesystem::remove_all(folder);
    CloseDriver(driver);
}

}  // namespace
