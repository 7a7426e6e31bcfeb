// The real host in a real window under X: start-up, the window it opens, the
// close button, runtime errors and a missing display. Each case runs the host
// in a child process and checks its standard output and exit code.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/app.h"
#include "graphics/graphics.h"
#include "graphics/render_batch.h"
#include "startup.h"
#include "support/capture.h"
#include "support/x11_events.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) bbError(bbStringFromAscii(what));
}

// Checks the start-up window, then closes it like a user; an update count far
// past the close means the close never arrived.
class ClosingApp : public c_App {
public:
    int updates = 0;
    int p_OnCreate() override {
        bb_app_SetUpdateRate(60);
        return 0;
    }
    int p_OnUpdate() override {
        if (++updates == 1) {
            GLFWwindow* w = HostWindow();
            int width = 0, height = 0, x = 0, y = 0;
            glfwGetWindowSize(w, &width, &height);
            glfwGetWindowPos(w, &x, &y);
            Check(width == 640 && height == 480, "window size");
            Check(bb_app_DeviceWidth() == 640 && bb_app_DeviceHeight() == 480, "device size");
            Check(x == (1280 - 640) / 2 && y == (720 - 480) / 2, "window not centred");
            Check(glfwGetWindowAttrib(w, GLFW_RESIZABLE) && glfwGetWindowAttrib(w, GLFW_DECORATED), "window flags");
            Check(glfwGetWindowMonitor(w) == nullptr, "window is full screen");
            Check(WindowTitle() == u"Bramblewick Run", "window title");
            Check(bb_app_DesktopMode()->p_Width() == 1280, "desktop mode");
            PressCloseButton();
        }
        Check(updates < 300, "close never arrived");
        return 0;
    }
};

// The host follows the window's focus and size through its events. The app
// takes the focus and resizes the window, and waits until the device and the
// frames drawn have the new size; the focus arrived before that, as the X
// server sends one window's events in order. Then the focus goes elsewhere,
// which must suspend the game (no updates) until a helper thread gives the
// focus back. Each step waits for its event rather than a count of updates,
// as a loaded machine may run several updates before the next event arrives.
class RefocusingApp : public c_App {
public:
    using Clock = std::chrono::steady_clock;
    int updates = 0;
    int resumes = 0;
    int updatesAtFocusLoss = 0;
    int drawnWidth = 0;
    int drawnHeight = 0;
    Clock::time_point focusLost;
    Clock::time_point lastUpdate;
    int p_OnCreate() override {
        bb_app_SetUpdateRate(60);
        return 0;
    }
    int p_OnUpdate() override {
        ++updates;
        lastUpdate = Clock::now();
        Window window = glfwGetX11Window(HostWindow());
        if (updates == 1) {
            SetKeyboardFocus(window);
            glfwSetWindowSize(HostWindow(), 800, 600);
        } else if (updatesAtFocusLoss == 0) {
            bool resized = bb_app_DeviceWidth() == 800 && bb_app_DeviceHeight() == 600;
            bool drawnResized = drawnWidth == 800 && drawnHeight == 600;
            Check(updates < 300, resized ? "frames not drawn at the new size" : "device size after the resize");
            if (resized && drawnResized) {
                updatesAtFocusLoss = updates;
                focusLost = Clock::now();
                SetKeyboardFocus(None);
                std::thread([window] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    SetKeyboardFocus(window);
                }).detach();
            }
        } else if (resumes == 1) {
            PressCloseButton();
        } else {
            // The focus comes back after 500 ms, 30 updates: twice that means
            // the game never stopped for the loss.
            Check(updates < updatesAtFocusLoss + 60, "no suspension while the focus was elsewhere");
        }
        Check(updates < 600, "close never arrived");
        return 0;
    }
    int p_OnRender() override {
        drawnWidth = bb_graphics_device->Width();
        drawnHeight = bb_graphics_device->Height();
        return 0;
    }
    int p_OnResume() override {
        ++resumes;
        Clock::time_point now = Clock::now();
        Check(resumes == 1 && updatesAtFocusLoss != 0, "resumed without losing the focus");
        Check(now - focusLost >= std::chrono::milliseconds(450), "resumed early");
        // A few updates may run before the loss arrives; none may run once the
        // game is suspended, so the last one lies well before the resume.
        Check(now - lastUpdate >= std::chrono::milliseconds(250), "updates ran while suspended");
        return 0;
    }
};

class FailingApp : public c_App {
public:
    int updates = 0;
    int p_OnUpdate() override {
        if (++updates == 3) bbError(u"Something broke \u00e9");
        return 0;
    }
};

void StartClosingApp(int argc, const char** argv) {
    bbStartRuntime(argc, argv);
    (new ClosingApp())->m_new();
}

void StartRefocusingApp(int argc, const char** argv) {
    bbStartRuntime(argc, argv);
    (new RefocusingApp())->m_new();
}

void StartFailingApp(int argc, const char** argv) {
    bbStartRuntime(argc, argv);
    (new FailingApp())->m_new();
}

void StartSecondApp(int argc, const char** argv) {
    StartFailingApp(argc, argv);
    // Kept where the process can still reach it when the error ends it.
    static FailingApp* second = new FailingApp();
    second->m_new();
}

// OpenAL Soft's silent device, so the driver has no missing-device line to print.
void UseSilentSoundDevice() { setenv("ALSOFT_DRIVERS", "null", 1); }

// Runs the host with an app that checks what it must and then closes the
// window: a failed check ends the child with its error line instead.
void ExpectTheAppToCloseCleanly(void (*start)(int, const char**), const char* name) {
    UseSilentSoundDevice();
    std::string path = CapturePath(name);
    EXPECT_EXIT((RedirectStdout(path), BBTarvikGame::Main(0, nullptr, start), std::exit(7)),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadCapture(path), "");
}

TEST(HostWindowDeathTest, CloseButtonEndsTheGameWithExitCodeZero) {
    ExpectTheAppToCloseCleanly(StartClosingApp, "close");
}

TEST(HostWindowDeathTest, FocusAndSizeFollowTheWindowsEvents) {
    ExpectTheAppToCloseCleanly(StartRefocusingApp, "refocus");
}

TEST(HostWindowDeathTest, RuntimeErrorPrintsItsLineAndExitsWithMinusOne) {
    struct Case {
        void (*start)(int, const char**);
        const char* output;
    } cases[] = {
        {StartFailingApp, "Tarvik Runtime Error : Something broke \xC3\xA9\n\n"},
        {StartSecondApp, "Tarvik Runtime Error : App has already been created\n\n"},
    };
    UseSilentSoundDevice();
    for (const Case& c : cases) {
        std::string path = CapturePath("error");
        EXPECT_EXIT((RedirectStdout(path), BBTarvikGame::Main(0, nullptr, c.start), std::exit(7)),
                    ::testing::ExitedWithCode(255), "");
        EXPECT_EQ(ReadCapture(path), c.output);
    }
}

TEST(HostWindowDeathTest, NoDisplayMeansGlfwInitFailed) {
    std::string path = CapturePath("nodisplay");
    EXPECT_EXIT((RedirectStdout(path), unsetenv("DISPLAY"), unsetenv("WAYLAND_DISPLAY"),
                 BBTarvikGame::Main(0, nullptr, StartClosingApp), std::exit(7)),
                ::testing::ExitedWithCode(255), "");
    std::string out = ReadCapture(path);
    EXPECT_EQ(out.rfind("GLFW Error: err=", 0), 0u) << out;
    EXPECT_NE(out.find("\nglfwInit failed\n"), std::string::npos) << out;
}

}  // namespace
