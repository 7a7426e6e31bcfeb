/*
 * Provides the base game host: one instance registered in _game, plain state accessors, platform
 * defaults that report nothing, and entry points that forward to the delegate. Each forwarding
 * entry point checks _started, and some also check _suspended, before calling the delegate through
 * Forward, which turns an escaping bbThrowable into Die. StartGame must come first, because every
 * other such entry point returns early until it has set _started. Runtime errors and fatal signals
 * end the process through their own exit paths.
 */
#include "host/bbgame.h"

#include <cstdlib>

#include "platform/platform.h"

BBGame* BBGame::_game = nullptr;

BBGame::BBGame() { _game = this; }

BBGame::~BBGame() {
    // Only clears the registration when it is still this instance, so destroying an older game
    // leaves a newer one registered.
    if (_game == this) _game = nullptr;
}

void BBGame::SetDelegate(BBGameDelegate* delegate) { _delegate = delegate; }
BBGameDelegate* BBGame::Delegate() { return _delegate; }
void BBGame::SetKeyboardEnabled(bool enabled) { _keyboardEnabled = enabled; }
bool BBGame::KeyboardEnabled() { return _keyboardEnabled; }
void BBGame::SetUpdateRate(int hertz) { _updateRate = hertz; }
int BBGame::UpdateRate() { return _updateRate; }
bool BBGame::Started() { return _started; }
bool BBGame::Suspended() { return _suspended; }

// Neutral platform operations; the desktop host overrides them.
int BBGame::Millisecs() { return 0; }
int BBGame::CountJoysticks(bool) { return 0; }
bool BBGame::PollJoystick(int, float[2], float[2], float[2], bool[32]) { return false; }
void BBGame::OpenUrl(const String&) {}
void BBGame::SetMouseVisible(bool) {}
int BBGame::GetDeviceWidth() { return 0; }
int BBGame::GetDeviceHeight() { return 0; }
void BBGame::SetDeviceWindow(int, int, int) {}
Array<BBDisplayMode> BBGame::GetDisplayModes() { return Array<BBDisplayMode>(); }
BBDisplayMode* BBGame::GetDesktopMode() { return nullptr; }
void BBGame::SetSwapInterval(int) {}
String BBGame::PathToFilePath(const String& path) { return path; }
unsigned char* BBGame::LoadImageData(const String&, int*, int*, int*) { return nullptr; }
unsigned char* BBGame::LoadAudioData(const String&, int*, int*, int*, int*) { return nullptr; }

// The thrown object's contents are ignored; every uncaught application error gives the same line
// and exit code -1.
void BBGame::Die(const bbThrowable&) {
    bbPrint(u"Tarvik Runtime Error : Uncaught Tarvik Exception");
    std::exit(-1);
}

void bbExitOnRuntimeError(const bbRuntimeError& error) {
    // An empty message is the normal quit, with exit code 0; any other is printed with its prefix,
    // then an empty line, and the exit code is -1.
    if (error.message.empty()) std::exit(0);
    bbPrint(u"Tarvik Runtime Error : " + error.message);
    bbPrint(String());
    std::exit(-1);
}

// Runs inside the signal: only raw writes and an immediate exit are safe here.
static void OnFatalSignal(int kind) {
    static const char* const lines[] = {
        "Tarvik Runtime Error : Memory access violation\n\n",
        "Tarvik Runtime Error : Illegal instruction\n\n",
        "Tarvik Runtime Error : Floating point exception\n\n",
        "Tarvik Runtime Error : Unknown signal\n\n",
    };
    // kind indexes the table directly, so it must be 0 to 3.
    const char* line = lines[kind];
    int length = 0;
    while (line[length]) ++length;
    plat_WriteStdout(line, length);
    plat_ExitNow(-1);
}

void bbInstallSignalHandlers() { plat_OnFatalSignal(OnFatalSignal); }

// Objects are owned and freed explicitly, so there is nothing to reclaim.
void BBGame::gc_collect() {}

// Each entry point applies its guard, then forwards to the delegate: an
// application error escaping from the call becomes an orderly stop.
template <typename Call>
void BBGame::Forward(Call call) {
    // Only bbThrowable is caught; a bbRuntimeError is not derived from it and passes on to the
    // entry point's caller.
    try {
        call();
    } catch (const bbThrowable& error) {
        Die(error);
    }
    gc_collect();
}

void BBGame::StartGame() {
    if (_started) return;
    // The flag is set before the delegate runs, so a nested StartGame returns at once.
    _started = true;
    Forward([&] { _delegate->StartGame(); });
}

void BBGame::SuspendGame() {
    if (!_started || _suspended) return;
    // A nested SuspendGame during the delegate call finds _suspended already set and does nothing.
    _suspended = true;
    Forward([&] { _delegate->SuspendGame(); });
}

void BBGame::ResumeGame() {
    if (!_started || !_suspended) return;
    _suspended = false;
    Forward([&] { _delegate->ResumeGame(); });
}

void BBGame::UpdateGame() {
    // Updates stop while suspended, but RenderGame below still forwards.
    if (!_started || _suspended) return;
    Forward([&] { _delegate->UpdateGame(); });
}

void BBGame::RenderGame() {
    if (!_started) return;
    Forward([&] { _delegate->RenderGame(); });
}

void BBGame::KeyEvent(int event, int data) {
    if (!_started) return;
    Forward([&] { _delegate->KeyEvent(event, data); });
}

void BBGame::MouseEvent(int event, int data, float x, float y) {
    if (!_started) return;
    Forward([&] { _delegate->MouseEvent(event, data, x, y); });
}

void BBGame::TouchEvent(int event, int data, float x, float y) {
    if (!_started) return;
    Forward([&] { _delegate->TouchEvent(event, data, x, y); });
}

void BBGame::MotionEvent(int event, int data, float x, float y, float z) {
    if (!_started) return;
    Forward([&] { _delegate->MotionEvent(event, data, x, y, z); });
}

void BBGame::DiscardGraphics() {
    if (!_started) return;
    Forward([&] { _delegate->DiscardGraphics(); });
}

void BBGame::InvalidateFrame() {
    // Unlike the other entry points, this runs without Forward and without the started check, so a
    // throwable from the delegate is not turned into Die here.
    if (_delegate) _delegate->InvalidateFrame();
}

// The frame counts as changed until the game starts.
bool BBGame::FrameChanged() { return !_started || _delegate->FrameChanged(); }
