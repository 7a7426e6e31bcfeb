// The application and its delegate: the order of callbacks, the update
// bracket of the input state, window size validation, display modes and the
// ways the application ends.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/app.h"
#include "app/input_device.h"
#include "audio/audio.h"
#include "graphics/graphics.h"
#include "startup.h"
#include "support/test_host.h"
#include "support/x11_events.h"

namespace {

// A log shared by every TestApp callback and read by the tests; SetUp empties it.
std::vector<std::string> calls;

class TestApp : public c_App {
public:
    // Lets a test run code inside each update, as HitsAreSeenByTheFirstUpdateOnly does to sample
    // KeyHit.
    std::function<void()> onUpdate;
    int p_OnCreate() override {
        calls.push_back("create");
        return 0;
    }
    int p_OnResume() override {
        calls.push_back("resume");
        return 0;
    }
    int p_OnUpdate() override {
        calls.push_back("update");
        if (onUpdate) onUpdate();
        return 0;
    }
    int p_OnRender() override {
        calls.push_back("render");
        return 0;
    }
};

class AppLifecycle : public ::testing::Test {
protected:
    // GLFW is initialised once for the whole suite, ahead of any test's window.
    static void SetUpTestSuite() { ASSERT_TRUE(glfwInit()); }
    static void TearDownTestSuite() { glfwTerminate(); }

    TestHost host;
    TestApp* app = nullptr;

    void SetUp() override {
        calls.clear();
        // bbInit resets every module's globals first, so this TestApp is the first application
        // since the reset and m_new accepts it.
        bbInit();
        app = new TestApp();
        app->m_new();
        host.SetDeviceWindow(640, 480, WINDOW_RESIZABLE | WINDOW_DECORATED);
    }
    void TearDown() override { glfwDestroyWindow(host.GetGLFWwindow()); }
};

TEST_F(AppLifecycle, CreatesDriversThenRendersBeforeTheFirstUpdate) {
    EXPECT_EQ(host.Delegate(), bb_app__delegate);
    host.SetUpdateRate(60);
    host.StartGame();
    ASSERT_NE(bb_app__delegate->m_graphics, nullptr);
    EXPECT_EQ(bb_graphics_device, bb_app__delegate->m_graphics);
    EXPECT_EQ(bb_audio_device, bb_app__delegate->m_audio);
    EXPECT_EQ(bb_input_device, bb_app__delegate->m_input);
    EXPECT_EQ(bb_app_DeviceWidth(), 640);
    host.RunFrame();
    host.RunFrame();
    // The log holds one render ahead of each update, with creation before both.
    EXPECT_EQ(calls, std::vector<std::string>({"create", "render", "update", "render", "update"}));
}

TEST_F(AppLifecycle, HitsAreSeenByTheFirstUpdateOnly) {
    host.SetUpdateRate(60);
    host.StartGame();
    std::vector<int> seen;
    app->onUpdate = [&] { seen.push_back(bb_input_KeyHit(65)); };
    host.RunFrame();
    host.KeyEvent(c_BBGameEvent::KeyDown, 65);
    host.now += 0.04;  // two updates due in the next frame
    host.RunFrame();
    // KeyHit reports 1 only in the first update after the press and 0 in the second update of the
    // same frame, while KeyDown stays true as long as the key is held.
    EXPECT_EQ(seen, std::vector<int>({0, 1, 0}));
    EXPECT_TRUE(bb_input_KeyDown(65));
}

TEST_F(AppLifecycle, ResizeIsNoticedAtTheNextValidation) {
    host.StartGame();
    host.Resize(800, 600);
    // The host's resize is not seen until rendering validates the size.
    EXPECT_EQ(bb_app_DeviceWidth(), 640);
    EXPECT_EQ(bb_app_DeviceHeight(), 480);
    host.RenderGame();
    EXPECT_EQ(bb_app_DeviceWidth(), 800);
    EXPECT_EQ(bb_app_DeviceHeight(), 600);

    // A change through the application is recorded at once.
    bb_app_SetDeviceWindow(320, 240, WINDOW_RESIZABLE | WINDOW_DECORATED);
    EXPECT_EQ(bb_app_DeviceWidth(), 320);
    EXPECT_EQ(host.GetDeviceHeight(), 240);
}

TEST_F(AppLifecycle, WindowChangeReleasesHeldKeysAndMakesANewContext) {
    host.StartGame();
    PressKey(XK_Right);
    // PressKey sends a real X11 event; the loop waits up to 300 times 10 ms for GLFW to deliver it
    // as key 39.
    for (int i = 0; i < 300 && !bb_input_KeyDown(39); ++i) glfwWaitEventsTimeout(0.01);
    ASSERT_TRUE(bb_input_KeyDown(39));
    int seq = _glfwGraphicsSeq;

    // Flag 64 asks for the second monitor; with one monitor the first is used.
    bb_app_SetDeviceWindow(1280, 720, WINDOW_FULLSCREEN | WINDOW_SECOND_MONITOR);
    EXPECT_FALSE(bb_input_KeyDown(39));
    // Each window change raises _glfwGraphicsSeq by one, as a new graphics context is made.
    EXPECT_EQ(_glfwGraphicsSeq, seq + 1);
    EXPECT_EQ(glfwGetWindowMonitor(HostWindow()), glfwGetPrimaryMonitor());
    EXPECT_EQ(bb_app_DeviceWidth(), 1280);

    bb_app_SetDeviceWindow(640, 480, WINDOW_RESIZABLE | WINDOW_DECORATED);
    int x = 0, y = 0;
    glfwGetWindowPos(HostWindow(), &x, &y);
    // 320 and 120 are (1280 - 640) / 2 and (720 - 480) / 2: the window comes back centred in a
    // 1280 by 720 area.
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 120);
    EXPECT_EQ(glfwGetWindowMonitor(HostWindow()), nullptr);
    EXPECT_EQ(_glfwGraphicsSeq, seq + 2);
}

TEST_F(AppLifecycle, SecondApplicationIsARuntimeError) {
    TestApp second;
    try {
        second.m_new();
        FAIL() << "a second application was accepted";
    } catch (const bbRuntimeError& error) {
        EXPECT_EQ(error.message, String(u"App has already been created"));
    }
    // The failed second creation leaves the first application registered.
    EXPECT_EQ(bb_app__app, app);
}

TEST_F(AppLifecycle, CloseKeyEndsTheApplicationEvenWhileSuspended) {
    host.StartGame();
    host.RunFrame();  // the new window gets focus ...
    host.focused = false;
    host.RunFrame();  // ... and loses it
    ASSERT_TRUE(host.Suspended());
    try {
        // While suspended, the application still receives key events, and KEY_CLOSE ends it by
        // throwing bbRuntimeError.
        host.KeyEvent(c_BBGameEvent::KeyDown, KEY_CLOSE);
        FAIL() << "the close key did not end the application";
    } catch (const bbRuntimeError& error) {
        EXPECT_TRUE(error.message.empty());  // the normal quit
    }
    EXPECT_TRUE(bb_input_KeyDown(KEY_CLOSE));  // recorded before the end
    // Once the application has ended, a later key event such as KEY_BACK also throws.
    EXPECT_THROW(host.KeyEvent(c_BBGameEvent::KeyDown, KEY_BACK), bbRuntimeError);
}

TEST_F(AppLifecycle, FocusReturnResumesTheApplication) {
    host.StartGame();
    host.RunFrame();
    host.focused = false;
    host.RunFrame();
    host.focused = true;
    host.RunFrame();
    // The unfocused frame renders without updating; on regaining focus, the resume comes after
    // that frame's render and before its update.
    EXPECT_EQ(calls, std::vector<std::string>({"create", "render", "update", "render", "render", "resume", "update"}));
}

TEST_F(AppLifecycle, DisplayModesKeepTheFirstOfEachSize) {
    // Five modes of three sizes: the list keeps the first of each in order of appearance, so index
    // 1 is 800 by 600 and index 2 is 1920 by 1080.
    host.displayModes = {{640, 480}, {800, 600}, {640, 480}, {1920, 1080}, {800, 600}};
    host.desktopWidth = 1920;
    host.desktopHeight = 1080;
    // The enumeration returns the desktop mode, the same object bb_app_DesktopMode gives.
    c_DisplayMode* desktop = bb_app_EnumDisplayModes();
    ASSERT_EQ(bb_app__displayModes.size(), 3u);
    EXPECT_EQ(bb_app__displayModes[1]->p_Width(), 800);
    EXPECT_EQ(bb_app__displayModes[2]->p_Height(), 1080);
    EXPECT_EQ(desktop, bb_app_DesktopMode());
    EXPECT_EQ(desktop->p_Width(), 1920);

    // With no desktop mode from the host, the window size stands in.
    host.desktopWidth = 0;
    host.StartGame();
    EXPECT_EQ(bb_app_DesktopMode()->p_Width(), 640);
    EXPECT_EQ(bb_app_DesktopMode()->p_Height(), 480);
}

TEST_F(AppLifecycle, UpdateRateAndClockGoThroughTheHost) {
    bb_app_SetUpdateRate(30);
    EXPECT_EQ(bb_app__updateRate, 30);
    EXPECT_EQ(host.UpdateRate(), 30);
    host.now = 12.3456;
    // Millisecs truncates: 12.3456 s gives 12345, not 12346.
    EXPECT_EQ(bb_app_Millisecs(), 12345);
}

}  // namespace
