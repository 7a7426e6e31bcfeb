// The game's sounds reach the driver where they belong: the loading screen's
// effects and jingle, the tune during play, its pause with the game, and the
// end-of-game jingle after the tune stops.
#include <cstdlib>

#include "support/sound_test_host.h"

#include "game/mygame.h"
#include "shell/zump_flow.h"
#include "shell/zump_profile.h"
#include "shell/zump_text.h"
#include "startup.h"

using audiotest::CloseDriver;
using audiotest::SourceInt;

namespace {

// Fixture that installs a recording graphics device, a fresh input device and a LoggingAudio
// driver before the game is created, so each test steps frames with Update and inspects what the
// driver logged and what state its channels hold.
class SoundGameTest : public testing::Test {
protected:
    SoundDataHost host;
    RecordingGraphics graphics;
    c_InputDevice* input = nullptr;
    LoggingAudio* driver = nullptr;
    c_MyGame* game = nullptr;

    void Press(int key) { input->p_KeyEvent(c_BBGameEvent::KeyDown, key); }
    void Release(int key) { input->p_KeyEvent(c_BBGameEvent::KeyUp, key); }

    // Selects OpenAL Soft's null backend once for the suite, so a driver and context open even on
    // a machine without a sound card.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

    // Devices are installed before the game exists, because p_OnCreate may reach them; the
    // assertion on alcContext stops the test at once if the driver opened no context.
    void SetUp() override {
        bbInit();
        bb_graphics_SetGraphicsDevice(&graphics);
        input = (new c_InputDevice())->m_new();
        bb_input_SetInputDevice(input);
        driver = new LoggingAudio();
        bb_audio_SetAudioDevice(driver);
        ASSERT_NE(driver->alcContext, nullptr);
        bb_app_ValidateDeviceWindow(false);
        bb_app_EnumDisplayModes();
        game = (new c_MyGame())->m_new();
        game->p_OnCreate();
    }
    void TearDown() override {
        bb_zump_sound_Init();
        CloseDriver(driver);
    }

    // One frame: input is bracketed around the game's update, so a Press made before it is seen on
    // that frame and cleared for the next.
    void Update() {
        input->p_BeginUpdate();
        game->p_OnUpdate();
        input->p_EndUpdate();
    }

    // The effect last started: its channel holds the slot's buffer.
    void ExpectLastEffect(int slot, float pitch, float gain) {
        ASSERT_NE(bb_zump_ZUMP_SFX[slot], nullptr);
        // bb_zump_ZUMP_LChan indexes the channel the game used last; its OpenAL source is queried
        // directly for buffer, pitch and gain.
        unsigned int src = driver->channels[bb_zump_ZUMP_LChan].source;
        EXPECT_EQ(driver->channels[bb_zump_ZUMP_LChan].state, 1);
        EXPECT_EQ(SourceInt(src, AL_BUFFER), (int)bb_zump_ZUMP_SFX[slot]->m_sample->al_buffer);
        EXPECT_FLOAT_EQ(SourceFloat(src, AL_PITCH), pitch);
        // Gain is checked with a tolerance because it is a product of floats, such as 0.99 × 0.7.
        EXPECT_NEAR(SourceFloat(src, AL_GAIN), gain, 1e-6);
    }
};

TEST_F(SoundGameTest, LoadingScreenLoadsEachEffectOnItsStepAndPlaysTheJingle) {
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "common/096.wav"},   {2, "common/096.wav"},   {30, "common/098.wav"},  {31, "common/099.wav"},
        {32, "common/095.wav"},  {49, "525/sfx/001.wav"}, {50, "525/sfx/002.wav"}, {51, "525/sfx/003.wav"},
        {52, "525/sfx/004.wav"}, {53, "525/sfx/005.wav"}, {54, "525/sfx/010.wav"}, {55, "525/sfx/011.wav"},
        {56, "525/sfx/012.wav"}, {57, "525/sfx/013.wav"}, {58, "525/sfx/006.wav"},
    };
    std::vector<std::pair<int, std::string>> seen;
    // The loader counter must equal the step before each update, so every Update advances loading
    // by exactly one step; the driver's load log grows during the frame, and only the new entries
    // are tagged with that step.
    for (int step = 1; step <= 61; ++step) {
        ASSERT_EQ(bb_zump_ZUMP_Loader, step);
        size_t before = driver->loads.size();
        Update();
        for (size_t i = before; i < driver->loads.size(); ++i) seen.push_back({step, driver->loads[i]});
        if (step == 5) {
            EXPECT_EQ(bb_zump_ZUMP_LChan, 1) << "the jingle is the first effect";
            ExpectLastEffect(96, 1, 0.99f * 0.7f);
        }
    }
    EXPECT_EQ(seen, expected);
    for (int slot : {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 95, 96, 98, 99})
        EXPECT_NE(bb_zump_ZUMP_SFX[slot], nullptr) << "slot " << slot;
    EXPECT_EQ(bb_zump_ZUMP_LChan, 1) << "loading plays nothing else";
}

TEST_F(SoundGameTest, TheTunePlaysPausesWithTheGameAndGivesWayToTheJingle) {
    bb_zump_LoadSFX(96);
    driver->loads.clear();
    bb_zump_ZUMP_Font = 0;
    // With the loader and font cleared and the mode set to start, the loading screen is skipped,
    // and one Update enters play and loads the tune.
    bb_zump_ZUMP_Loader = 0;
    bb_zump_ZUMP_GameMode = MODE_START;
    bb_zump_ZUMP_GameType = 1;
    Update();
    ASSERT_EQ(bb_zump_ZUMP_GameMode, MODE_PLAY);
    EXPECT_EQ(driver->loads, std::vector<std::string>{"525/sfx/syrup.ogg"});
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 1);
    EXPECT_EQ(driver->MusicState(), 1);
    // Channel 32 holds the tune's source; its gain is read below.
    unsigned int music = driver->channels[32].source;
    EXPECT_EQ(driver->channels[32].flags, 1);

    // The frame update re-applies the music setting at once.
    bb_zump_ZUMP_Set[SET_MUSIC_VOLUME] = 3;
    Update();
    // Gain is the setting times 0.0999, so setting 3 gives 0.2997.
    EXPECT_NEAR(SourceFloat(music, AL_GAIN), 3 * 0.0999f, 1e-6);

    // The key is released between the two presses so that the second is a fresh press that undoes
    // the pause.
    Press(27);
    Update();
    ASSERT_EQ(bb_zump_ZUMP_Paused, 1);
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 2);
    EXPECT_EQ(driver->MusicState(), 2);
    Release(27);
    Update();
    Press(27);
    Update();
    ASSERT_EQ(bb_zump_ZUMP_Paused, 0);
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 1);
    EXPECT_EQ(driver->MusicState(), 1);
    Release(27);
    Update();

    // The effects setting is changed before the game ends; setting 5 then gives the jingle a gain
    // of 0.99 × 0.5.
    bb_zump_ZUMP_Set[SET_EFFECTS_VOLUME] = 5;
    bb_zump_EndGame(0);
    // Until the end-of-game counter reaches 60 the tune keeps playing; at that point it has
    // stopped, and the jingle has started by 70.
    while (bb_zump_ZUMP_EndofGame < 60) {
        EXPECT_EQ(driver->MusicState(), 1);
        Update();
    }
    EXPECT_EQ(bb_zump_ZUMP_MusicPlaying, 0);
    EXPECT_EQ(driver->MusicState(), 0);
    while (bb_zump_ZUMP_EndofGame < 70) Update();
    ExpectLastEffect(96, 1, 0.99f * 0.5f);
}

}  // namespace
