// The browser host: the desktop host's window, input and file code, with the
// page in place of the operating system. The frame loop runs from the
// browser's animation callback, the canvas stands for the window, and the
// page's own events (keys, pointer, touch, focus, size) arrive through the
// functions the page script calls.
#pragma once

#include <string>

#include "host/glfwgame.h"

class BBWebGame : public BBGlfwGame {
public:
    BBWebGame();

    static BBWebGame* _webGame;

    double GetTime() override;
    // A page cannot block; the frame loop never asks it to.
    void Sleep(double seconds) override;
    void SetDeviceWindow(int width, int height, int flags) override;
    Array<BBDisplayMode> GetDisplayModes() override;
    BBDisplayMode* GetDesktopMode() override;
    void SetSwapInterval(int interval) override;
    void SetMouseVisible(bool visible) override;
    int SaveState(const String& state) override;
    [[noreturn]] void Die(const bbThrowable& error) override;

    // Opens the canvas, starts the game, draws its first frame and hands the
    // loop to the browser; returns at once.
    void Run() override;
    // One animation frame: page events have arrived already; up to four
    // updates when they are due, then the render.
    void RunFrame() override;

    // The game has ended (quit, F4, a runtime error): no further frames run
    // and the page says how to play again.
    void End(const bbRuntimeError& error);

    // DOM keyCode (and KeyboardEvent.location) -> the GLFW key the desktop
    // would report for that key; 0 for none.
    static int DomKeyToGlfw(int keyCode, int location);

    // Page events, in canvas pixels.
    void OnPageKey(int keyCode, int location, bool down, bool repeat, int character);
    void OnPageMouse(int kind, int button, float x, float y);
    void OnPageTouch(int kind, int finger, float x, float y);
    void OnPageActive(bool active);
    void OnPageSize(int width, int height, int screenWidth, int screenHeight, bool fullscreen);
    void OnStateStored(bool ok, const std::string& reason);
    void OnFullscreenRefused();

protected:
    void PumpEvents(bool wait) override;
    bool WindowFocused() override;
    void CursorPos(double* x, double* y) override;

private:
    // Turns the game's full-screen switch as its F11 key does.
    void PressF11();

    // Whether the page is shown and has the focus, as its last events said.
    bool _pageActive = true;
    bool _ended = false;
    // The full-screen state the game last asked for, and the one shown.
    bool _wantFullscreen = false;
    bool _shownFullscreen = false;
    int _screenWidth = 0;
    int _screenHeight = 0;
    double _cursorX = 0;
    double _cursorY = 0;
};
