// The application object, the delegate that calls it in a fixed order, and the
// application functions.
#include "app/app.h"

#include "app/input_device.h"
#include "audio/audio.h"
#include "graphics/graphics.h"
#include "graphics/render_batch.h"

// The one application, set by c_App::m_new; every delegate callback reaches the game through this
// pointer.
c_App* bb_app__app;
c_GameDelegate* bb_app__delegate;
BBGame* bb_app__game;
int bb_app__updateRate;
// The window size as last recorded by RecordDeviceSize. bb_app_DeviceWidth and bb_app_DeviceHeight
// return these values rather than the live size, so a change shows up only after a validation or a
// call to bb_app_SetDeviceWindow.
int bb_app__devWidth;
int bb_app__devHeight;
// Never destroyed, so that the modes it lists stay reachable (not leaked)
// while the process ends.
Array<c_DisplayMode*>& bb_app__displayModes = *new Array<c_DisplayMode*>();
// Owned here: each bb_app_EnumDisplayModes replaces it, and FreeDisplayModes deletes it.
c_DisplayMode* bb_app__desktopMode;

namespace {
// bb_app_FrameDrawn sets this and bb_app_InvalidateFrame clears it; the delegate's InvalidateFrame
// forwards to the latter.
bool g_frameOnScreen;  // the last drawn picture is still what the window shows
// Reset at the start of each RenderGame, so a keep lasts for one render only; FrameChanged reports
// its opposite to the host.
bool g_frameKept;      // the current render drew nothing
}  // namespace

// The modes of an earlier listing, which nothing uses any more.
static void FreeDisplayModes() {
    // Leaves the list empty and the desktop pointer null, so a second call deletes nothing twice.
    for (c_DisplayMode* mode : bb_app__displayModes) delete mode;
    bb_app__displayModes.clear();
    delete bb_app__desktopMode;
    bb_app__desktopMode = nullptr;
}

void bb_app_Init() {
    bb_app__game = BBGame::_game;
    bb_app__app = nullptr;
    bb_app__delegate = nullptr;
    bb_app__updateRate = 0;
    bb_app__devWidth = 0;
    bb_app__devHeight = 0;
    FreeDisplayModes();
    g_frameOnScreen = false;
    g_frameKept = false;
}

// ---- Application ----

c_App* c_App::m_new() {
    // A second App is refused, because the delegate and its registration with the host belong to
    // the first.
    if (bb_app__app) bbError(u"App has already been created");
    bb_app__app = this;
    bb_app__delegate = new c_GameDelegate();
    bb_app__game->SetDelegate(bb_app__delegate);
    return this;
}

// Both end the application; bb_app_EndApp is declared noreturn, so neither returns a value.
int c_App::p_OnClose() { bb_app_EndApp(); }
int c_App::p_OnBack() { bb_app_EndApp(); }

// ---- Delegate ----

void c_GameDelegate::StartGame() {
    // Graphics, audio and input are installed before p_OnCreate, so the app can use all three from
    // its first callback.
    m_graphics = new gxtkGraphics();
    bb_graphics_SetGraphicsDevice(m_graphics);
    bb_graphics_SetFont(nullptr, 32);
    m_audio = new gxtkAudio();
    bb_audio_SetAudioDevice(m_audio);
    m_input = (new c_InputDevice())->m_new();
    bb_input_SetInputDevice(m_input);
    // Records the window size without calling p_OnResize. The display mode listing that follows
    // uses this size when the host gives no desktop mode, so the order matters.
    bb_app_ValidateDeviceWindow(false);
    bb_app_EnumDisplayModes();
    bb_app__app->p_OnCreate();
}

void c_GameDelegate::SuspendGame() {
    m_audio->Suspend();
    bb_app__app->p_OnSuspend();
}

void c_GameDelegate::ResumeGame() {
    m_audio->Resume();
    bb_app__app->p_OnResume();
}

void c_GameDelegate::UpdateGame() {
    bb_app_ValidateDeviceWindow(true);
    // Joysticks are polled before p_OnUpdate, and hits and characters are cleared after it. Each
    // update therefore sees exactly what arrived since the previous update ended.
    m_input->p_BeginUpdate();
    bb_app__app->p_OnUpdate();
    m_input->p_EndUpdate();
    m_audio->UpdateMusic();
}

void c_GameDelegate::RenderGame() {
    // Cleared before the app renders; if the render calls bb_app_KeepFrame, FrameChanged returns
    // false for this render.
    g_frameKept = false;
    bb_app_ValidateDeviceWindow(true);
    int mode = m_graphics->BeginRender();
    // Mode 0 calls p_OnRender without the graphics module's BeginRender and EndRender. Mode 2
    // calls p_OnLoading instead of p_OnRender. Any other non-zero mode renders normally inside
    // them.
    if (mode != 0) {
        bb_graphics_BeginRender();
        if (mode == 2) {
            bb_app__app->p_OnLoading();
        } else {
            bb_app__app->p_OnRender();
        }
        bb_graphics_EndRender();
    } else {
        bb_app__app->p_OnRender();
    }
    m_graphics->EndRender();
}

void c_GameDelegate::KeyEvent(int event, int data) {
    // The input state is updated first, so a close or back handler already finds the key down.
    m_input->p_KeyEvent(event, data);
    // Only a press reaches p_OnClose or p_OnBack; releases and characters stop here.
    if (event != c_BBGameEvent::KeyDown) return;
    if (data == KEY_CLOSE) {
        bb_app__app->p_OnClose();
    } else if (data == KEY_BACK) {
        bb_app__app->p_OnBack();
    }
}

void c_GameDelegate::MouseEvent(int event, int data, float x, float y) { m_input->p_MouseEvent(event, data, x, y); }
void c_GameDelegate::TouchEvent(int event, int data, float x, float y) { m_input->p_TouchEvent(event, data, x, y); }
void c_GameDelegate::MotionEvent(int event, int data, float x, float y, float z) {
    m_input->p_MotionEvent(event, data, x, y, z);
}
void c_GameDelegate::DiscardGraphics() { m_graphics->DiscardGraphics(); }
void c_GameDelegate::InvalidateFrame() { bb_app_InvalidateFrame(); }
bool c_GameDelegate::FrameChanged() { return !g_frameKept; }

// ---- Application functions ----

int bb_app_SetUpdateRate(int hertz) {
    bb_app__updateRate = hertz;
    bb_app__game->SetUpdateRate(hertz);
    return 0;
}

int bb_app_Millisecs() { return bb_app__game->Millisecs(); }
String bb_app_LoadState() { return bb_app__game->LoadState(); }

int bb_app_SaveState(const String& state) {
    bb_app__game->SaveState(state);
    return 0;
}

void bb_app_KeepStateCopy(const String& why) { bb_app__game->KeepStateCopy(why); }
bool bb_app_TakeNotice(String& line) { return bb_app__game->TakeNotice(line); }

int bb_app_GetDate(Array<int>& date) {
    bb_app__game->GetDate(date);
    return 0;
}

Array<int> bb_app_GetDate2() {
    // Seven entries are made here, and the host fills them in.
    Array<int> date(7);
    bb_app__game->GetDate(date);
    return date;
}

int bb_app_DeviceWidth() { return bb_app__devWidth; }
int bb_app_DeviceHeight() { return bb_app__devHeight; }

// Records the live window size; true when it differed from the last record.
static bool RecordDeviceSize() {
    int width = bb_app__game->GetDeviceWidth();
    int height = bb_app__game->GetDeviceHeight();
    if (width == bb_app__devWidth && height == bb_app__devHeight) return false;
    bb_app__devWidth = width;
    bb_app__devHeight = height;
    return true;
}

int bb_app_ValidateDeviceWindow(bool notify) {
    // RecordDeviceSize runs even when notify is false. A silent call therefore takes up the
    // change, and the next notifying call will not report it.
    if (RecordDeviceSize() && notify) bb_app__app->p_OnResize();
    return 0;
}

int bb_app_SetDeviceWindow(int width, int height, int flags) {
    bb_app__game->SetDeviceWindow(width, height, flags);
    // The new size is recorded without calling p_OnResize, so a window the app itself asked for is
    // not reported back to it as a resize.
    RecordDeviceSize();
    return 0;
}

c_DisplayMode* bb_app_EnumDisplayModes() {
    Array<BBDisplayMode> modes = bb_app__game->GetDisplayModes();
    Array<c_DisplayMode*> list;
    // The same size may be listed at several colour depths: the first one wins.
    for (const BBDisplayMode& mode : modes) {
        bool seen = false;
        for (const c_DisplayMode* known : list)
            seen = seen || (known->m_width == mode.width && known->m_height == mode.height);
        if (!seen) list.push_back(new c_DisplayMode(mode.width, mode.height));
    }
    // The old modes are freed only after the new list is complete.
    FreeDisplayModes();
    bb_app__displayModes = list;

    // The host's mode is copied and its own object deleted here; when there is none, the recorded
    // window size is used instead.
    if (BBDisplayMode* desktop = bb_app__game->GetDesktopMode()) {
        bb_app__desktopMode = new c_DisplayMode(desktop->width, desktop->height);
        delete desktop;
    } else {
        bb_app__desktopMode = new c_DisplayMode(bb_app_DeviceWidth(), bb_app_DeviceHeight());
    }
    return bb_app__desktopMode;
}

c_DisplayMode* bb_app_DesktopMode() { return bb_app__desktopMode; }

void bb_app_EndApp() { bbError(String()); }

void bb_app_InvalidateFrame() { g_frameOnScreen = false; }
bool bb_app_FrameOnScreen() { return g_frameOnScreen; }
void bb_app_KeepFrame() { g_frameKept = true; }
void bb_app_FrameDrawn() { g_frameOnScreen = true; }
