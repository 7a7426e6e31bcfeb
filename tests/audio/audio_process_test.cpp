// The driver as the process sees it, each case in a child process of its
// own: what it prints while probing for a device, and how it closes OpenAL on
// the way out.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "startup.h"
#include "support/audio_test_util.h"

using namespace audiotest;

namespace {

// Probing ALSA on a machine without a sound card makes libasound and OpenAL
// Soft print a screenful about the missing card; none of it reaches the
// terminal, only the game's own lines.
TEST(AudioProcess, ProbingAMissingCardPrintsOnlyTheGamesLines) {
    ChildRun run = RunInChild("alsa-probe", [] {
        unsetenv("ALSOFT_CONF");
        unsetenv("ALSOFT_LOGLEVEL");
        setenv("ALSOFT_DRIVERS", "alsa", 1);
        static FileHost host;
        bbInit();
        gxtkAudio* driver = new gxtkAudio();
        if (driver->alcDevice) _exit(3);
    });
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    if (WEXITSTATUS(run.status) == 3) GTEST_SKIP() << "this machine has a sound card";
    ASSERT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.out, "OpenAl error: alcOpenDevice failed\n");
    EXPECT_EQ(run.err, "");
}

// A wave capture of the mix gets a finished header, and OpenAL Soft finds no
// device left open.
TEST(AudioProcess, ExitClosesTheDeviceAndFinishesTheCapture) {
    const std::string mixPath = CaptureMixToFile("exit-mix");
    const std::string beep = WriteFile("exit-beep.wav", Wav(1, 16, 44100, 4410));
    const std::string tune = WriteFile("exit-tune.wav", Wav(2, 16, 22050, 22050, 330));
    std::remove(mixPath.c_str());
    ChildRun run = RunInChild("exit", [&] {
        // OpenAL Soft reports a device left open at this log level.
        setenv("ALSOFT_LOGLEVEL", "1", 1);
        static FileHost host;
        bbInit();
        gxtkAudio* driver = new gxtkAudio();
        bb_audio_SetAudioDevice(driver);
        if (!driver->alcDevice) _exit(91);
        // Still held when the process ends, as the game holds its sounds.
        static c_Sound* sound = bb_audio_LoadSound(Text(beep));
        bb_audio_PlaySound(sound, 3, 1);
        if (bb_audio_PlayMusic(Text(tune), 1) != 0) _exit(92);
        WaitForMixFile(mixPath, 0.05);
    });
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find("not closed"), std::string::npos) << run.err;

    // RIFF size = file size - 8; the data chunk runs to the end of the file.
    Bytes file = ReadFile(mixPath);
    ASSERT_GT(file.size(), 44u);
    EXPECT_EQ(Get32(file, 4), file.size() - 8);
    const unsigned char tag[] = {'d', 'a', 't', 'a'};
    size_t data = std::search(file.begin(), file.end(), tag, tag + 4) - file.begin();
    ASSERT_LT(data, file.size());
    EXPECT_EQ(Get32(file, data + 4), file.size() - data - 8);
}

}  // namespace
