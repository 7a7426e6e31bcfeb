// The browser host: the canvas as the window, the animation callback as the
// frame loop, and the page's events as the window system's.
#include "host/webgame.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <cstdio>

#include "host/files.h"
#include "host/host_codes.h"

BBWebGame* BBWebGame::_webGame = nullptr;

namespace {

// An update may run this much of a period early, so that a frame arriving a
// little before its update is due does not leave the update to the next
// frame and then run two at once. The rate over time stays exact: the
// schedule moves on by whole periods.
const double kEarlyShare = 0.25;

void WebFrame() { BBWebGame::_webGame->RunFrame(); }

}  // namespace

// ---- The page's side ----

// The canvas follows the page's size in device pixels; keys, pointer and touch
// go to the game, and the keys the game uses do not scroll the page. Touch
// ends in preventDefault, so the mouse events a browser makes up after a tap
// never arrive and the page neither scrolls nor zooms under the game.
// clang-format off
EM_JS(void, bb_web_listen, (), {
    var canvas = Module['canvas'];
    var fingers = [];
    function toCanvas(clientX, clientY) {
        var r = canvas.getBoundingClientRect();
        var sx = r.width > 0 ? canvas.width / r.width : 1;
        var sy = r.height > 0 ? canvas.height / r.height : 1;
        return [(clientX - r.left) * sx, (clientY - r.top) * sy];
    }
    function fitCanvas() {
        var dpr = window.devicePixelRatio || 1;
        var r = canvas.getBoundingClientRect();
        var w = Math.max(1, Math.round(r.width * dpr));
        var h = Math.max(1, Math.round(r.height * dpr));
        if (canvas.width != w) canvas.width = w;
        if (canvas.height != h) canvas.height = h;
        var full = !!document.fullscreenElement;
        _bb_web_size(w, h, Math.round(screen.width * dpr), Math.round(screen.height * dpr), full ? 1 : 0);
    }
    function active() { _bb_web_active(document.visibilityState != 'hidden' && !Module.bbBlurred ? 1 : 0); }
    // A page zoomed, or moved to a screen of another density, changes its
    // pixel ratio, sometimes without a resize event.
    function watchRatio() {
        var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        query.addEventListener('change', function() { fitCanvas(); watchRatio(); }, {once: true});
    }
    Module.bbFitCanvas = fitCanvas;
    watchRatio();
    window.addEventListener('resize', fitCanvas);
    document.addEventListener('fullscreenchange', fitCanvas);
    document.addEventListener('visibilitychange', active);
    window.addEventListener('blur', function() { Module.bbBlurred = true; active(); });
    window.addEventListener('focus', function() { Module.bbBlurred = false; active(); });
    function key(e, down) {
        // The browser's own shortcuts stay the browser's.
        if (e.ctrlKey || e.metaKey || e.altKey) return;
        var chr = 0;
        if (down && typeof e.key == 'string') {
            var units = Array.from(e.key);
            if (units.length == 1) chr = units[0].codePointAt(0);
        }
        if (_bb_web_key(e.keyCode, e.location, down ? 1 : 0, e.repeat ? 1 : 0, chr)) e.preventDefault();
    }
    // Browsers keep sound off until the player's first key, click or touch.
    // Until then the sound clock stands still, so effects started meanwhile
    // would all sound at once when it runs: the ones that are over by now
    // are stopped first; looping and streamed sound plays on from there.
    function wakeSound() {
        var ctx = typeof AL != "undefined" ? AL.currentCtx : null;
        if (!ctx || ctx.audioCtx.state != "suspended") return;
        for (var id in ctx.sources) {
            var src = ctx.sources[id];
            if (src.state === 0x1012 && !src.looping && src.bufQueue.length <= 1) AL.setSourceState(src, 0x1014);
        }
        ctx.audioCtx.resume();
    }
    ['keydown', 'mousedown', 'touchstart', 'pointerdown'].forEach(function(name) {
        window.addEventListener(name, wakeSound, true);
    });
    window.addEventListener('keydown', function(e) { key(e, true); }, true);
    window.addEventListener('keyup', function(e) { key(e, false); }, true);
    function mouse(kind, e) {
        var p = toCanvas(e.clientX, e.clientY);
        var button = e.button == 1 ? 2 : e.button == 2 ? 1 : e.button;
        _bb_web_mouse(kind, button, p[0], p[1]);
    }
    canvas.addEventListener('mousedown', function(e) { mouse(0, e); e.preventDefault(); });
    window.addEventListener('mouseup', function(e) { mouse(1, e); });
    window.addEventListener('mousemove', function(e) { mouse(2, e); });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    function touches(kind, e) {
        e.preventDefault();
        for (var i = 0; i < e.changedTouches.length; ++i) {
            var t = e.changedTouches[i];
            var finger = fingers.indexOf(t.identifier);
            if (kind == 0 && finger < 0) {
                finger = fingers.indexOf(null);
                if (finger < 0) finger = fingers.length;
                if (finger >= 10) continue;
                fingers[finger] = t.identifier;
            }
            if (finger < 0) continue;
            var p = toCanvas(t.clientX, t.clientY);
            _bb_web_touch(kind, finger, p[0], p[1]);
            if (kind == 1) fingers[finger] = null;
        }
    }
    var touchOptions = {passive: false};
    canvas.addEventListener('touchstart', function(e) { touches(0, e); }, touchOptions);
    canvas.addEventListener('touchend', function(e) { touches(1, e); }, touchOptions);
    canvas.addEventListener('touchcancel', function(e) { touches(1, e); }, touchOptions);
    canvas.addEventListener('touchmove', function(e) { touches(2, e); }, touchOptions);
    fitCanvas();
    active();
});
// clang-format on

// clang-format off
EM_JS(void, bb_web_fullscreen, (int on), {
    var canvas = Module['canvas'];
    if (on && !document.fullscreenElement && canvas.requestFullscreen) {
        // Refused without a recent key or click: the page stays as it is
        // and the size event puts the game's setting right.
        canvas.requestFullscreen().catch(function() {
            Module.bbFitCanvas();
            _bb_web_fullscreen_refused();
        });
    } else if (!on && document.fullscreenElement) {
        document.exitFullscreen().catch(function() {});
    } else {
        Module.bbFitCanvas();
    }
});
// clang-format on

// clang-format off
EM_JS(void, bb_web_cursor, (int visible), { Module['canvas'].style.cursor = visible ? "" : "none"; });
// clang-format on

// clang-format off
EM_JS(void, bb_web_ended, (const char* line), {
    if (Module.bbEnded) Module.bbEnded(UTF8ToString(line));
});
// clang-format on

// Pushes the page's files to IndexedDB; the answer comes to bb_web_stored.
// clang-format off
EM_JS(void, bb_web_store, (), {
    if (Module['bbProfileUnread']) {
        var why = 'the profile saved before could not be read, and is not replaced';
        var size = lengthBytesUTF8(why) + 1;
        var line = _malloc(size);
        stringToUTF8(why, line, size);
        _bb_web_stored(0, line);
        _free(line);
        return;
    }
    FS.syncfs(false, function(error) {
        var reason = error ? String(error.message || error.name || error) : "";
        var bytes = lengthBytesUTF8(reason) + 1;
        var text = _malloc(bytes);
        stringToUTF8(reason, text, bytes);
        _bb_web_stored(error ? 0 : 1, text);
        _free(text);
    });
});
// clang-format on

extern "C" {

EMSCRIPTEN_KEEPALIVE int bb_web_key(int keyCode, int location, int down, int repeat, int character) {
    if (BBWebGame::_webGame) BBWebGame::_webGame->OnPageKey(keyCode, location, down != 0, repeat != 0, character);
    // Whatever the game takes as a key or a character is the game's alone:
    // Space and the arrows must not scroll the page, nor Tab move the focus.
    // F5 (reload) and F12 (the developer tools) stay the browser's as well.
    if (keyCode == 116 || keyCode == 123) return 0;
    return BBGlfwGame::TransKey(BBWebGame::DomKeyToGlfw(keyCode, location)) != 0 || character != 0;
}

EMSCRIPTEN_KEEPALIVE void bb_web_mouse(int kind, int button, float x, float y) {
    if (BBWebGame::_webGame) BBWebGame::_webGame->OnPageMouse(kind, button, x, y);
}

EMSCRIPTEN_KEEPALIVE void bb_web_touch(int kind, int finger, float x, float y) {
    if (BBWebGame::_webGame) BBWebGame::_webGame->OnPageTouch(kind, finger, x, y);
}

EMSCRIPTEN_KEEPALIVE void bb_web_active(int active) {
    if (BBWebGame::_webGame) BBWebGame::_webGame->OnPageActive(active != 0);
}

EMSCRIPTEN_KEEPALIVE void bb_web_size(int width, int height, int screenWidth, int screenHeight, int fullscreen) {
    if (BBWebGame::_webGame) BBWebGame::_webGame->OnPageSize(width, height, screenWidth, screenHeight, fullscreen != 0);
}

EMSCRIPTEN_KEEPALIVE void bb_web_fullscreen_refused() {
    if (BBWebGame::_webGame) BBWebGame::_webGame->OnFullscreenRefused();
}

EMSCRIPTEN_KEEPALIVE void bb_web_stored(int ok, const char* reason) {
    if (BBWebGame::_webGame) BBWebGame::_webGame->OnStateStored(ok != 0, reason ? reason : "");
}

}  // extern "C"

// ---- The host ----

BBWebGame::BBWebGame() { _webGame = this; }

double BBWebGame::GetTime() { return emscripten_get_now() / 1000.0; }

void BBWebGame::Sleep(double) {}

int BBWebGame::DomKeyToGlfw(int keyCode, int location) {
    // DOM_KEY_LOCATION_RIGHT and _NUMPAD.
    const int right = 2, numpad = 3;
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z')) return keyCode;
    if (keyCode >= 112 && keyCode <= 123) return GLFW_KEY_F1 + keyCode - 112;
    if (keyCode >= 96 && keyCode <= 105) return GLFW_KEY_KP_0 + keyCode - 96;
    switch (keyCode) {
    case 8:
        return GLFW_KEY_BACKSPACE;
    case 9:
        return GLFW_KEY_TAB;
    // The keypad's Enter is a key of its own on the desktop.
    case 13:
        return location == numpad ? GLFW_KEY_KP_ENTER : GLFW_KEY_ENTER;
    case 16:
        return location == right ? GLFW_KEY_RIGHT_SHIFT : GLFW_KEY_LEFT_SHIFT;
    case 17:
        return location == right ? GLFW_KEY_RIGHT_CONTROL : GLFW_KEY_LEFT_CONTROL;
    case 18:
        return location == right ? GLFW_KEY_RIGHT_ALT : GLFW_KEY_LEFT_ALT;
    case 27:
        return GLFW_KEY_ESCAPE;
    case 32:
        return GLFW_KEY_SPACE;
    case 33:
        return GLFW_KEY_PAGE_UP;
    case 34:
        return GLFW_KEY_PAGE_DOWN;
    case 35:
        return GLFW_KEY_END;
    case 36:
        return GLFW_KEY_HOME;
    case 37:
        return GLFW_KEY_LEFT;
    case 38:
        return GLFW_KEY_UP;
    case 39:
        return GLFW_KEY_RIGHT;
    case 40:
        return GLFW_KEY_DOWN;
    case 45:
        return GLFW_KEY_INSERT;
    case 46:
        return GLFW_KEY_DELETE;
    case 106:
        return GLFW_KEY_KP_MULTIPLY;
    case 107:
        return GLFW_KEY_KP_ADD;
    case 109:
        return GLFW_KEY_KP_SUBTRACT;
    case 110:
        return GLFW_KEY_KP_DECIMAL;
    case 111:
        return GLFW_KEY_KP_DIVIDE;
    // Firefox numbers a few punctuation keys its own way.
    case 59:
    case 186:
        return GLFW_KEY_SEMICOLON;
    case 61:
    case 187:
        return GLFW_KEY_EQUAL;
    case 188:
        return GLFW_KEY_COMMA;
    case 173:
    case 189:
        return GLFW_KEY_MINUS;
    case 190:
        return GLFW_KEY_PERIOD;
    case 191:
        return GLFW_KEY_SLASH;
    case 192:
        return GLFW_KEY_GRAVE_ACCENT;
    case 219:
        return GLFW_KEY_LEFT_BRACKET;
    case 220:
        return GLFW_KEY_BACKSLASH;
    case 221:
        return GLFW_KEY_RIGHT_BRACKET;
    case 222:
        return GLFW_KEY_APOSTROPHE;
    }
    return 0;
}

void BBWebGame::OnPageKey(int keyCode, int location, bool down, bool repeat, int character) {
    int glfwKey = DomKeyToGlfw(keyCode, location);
    if (glfwKey) OnKey(_window, glfwKey, keyCode, down ? (repeat ? GLFW_REPEAT : GLFW_PRESS) : GLFW_RELEASE, 0);
    // Typed characters, as the desktop's character events give them: the
    // editing keys' characters come with their key above.
    if (character >= 32 && character != 127) OnChar(_window, (unsigned)character);
}

void BBWebGame::OnPageMouse(int kind, int button, float x, float y) {
    _cursorX = x;
    _cursorY = y;
    if (kind == 2) {
        OnCursorPos(_window, x, y);
    } else {
        OnMouseButton(_window, button, kind == 0 ? GLFW_PRESS : GLFW_RELEASE, 0);
    }
}

void BBWebGame::OnPageTouch(int kind, int finger, float x, float y) {
    int event = kind == 0 ? c_BBGameEvent::TouchDown : kind == 1 ? c_BBGameEvent::TouchUp : c_BBGameEvent::TouchMove;
    Callback([=](BBGlfwGame* game) { game->TouchEvent(event, finger, x, y); });
}

void BBWebGame::OnPageActive(bool active) {
    _pageActive = active;
    // A hidden page gets no animation frames: the game is suspended now,
    // not at a frame that may never come.
    Callback([](BBGlfwGame* game) { game->UpdateEvents(); });
}

void BBWebGame::OnPageSize(int width, int height, int screenWidth, int screenHeight, bool fullscreen) {
    _screenWidth = screenWidth;
    _screenHeight = screenHeight;
    bool left = _shownFullscreen && !fullscreen && _wantFullscreen;
    _shownFullscreen = fullscreen;
    OnWindowSize(_window, width, height);
    // The browser left full screen by itself (its own Esc): the game's
    // full-screen switch is turned the same way the player's F11 turns it.
    if (left) {
        _wantFullscreen = false;
        PressF11();
    }
}

// Without a recent key or click the browser refuses full screen: the
// game's switch goes back as if the player had pressed F11 again.
void BBWebGame::OnFullscreenRefused() {
    if (!_wantFullscreen) return;
    _wantFullscreen = false;
    PressF11();
}

void BBWebGame::PressF11() {
    Callback([](BBGlfwGame* game) {
        game->KeyEvent(c_BBGameEvent::KeyDown, KEY_F11);
        game->KeyEvent(c_BBGameEvent::KeyUp, KEY_F11);
    });
}

void BBWebGame::SetDeviceWindow(int, int, int flags) {
    _focus = true;
    bool fullscreen = (flags & WINDOW_FULLSCREEN) != 0;
    if (!_window) {
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        glfwWindowHint(GLFW_ALPHA_BITS, 0);
        glfwWindowHint(GLFW_SAMPLES, 0);
        // The canvas is sized by the page; this only makes the GL context.
        _window = glfwCreateWindow(640, 480, "Bramblewick Run", nullptr, nullptr);
        if (!_window) {
            std::printf("glfwCreateWindow FAILED!\n");
            std::fflush(stdout);
            std::abort();
        }
        glfwMakeContextCurrent(_window);
        ++_glfwGraphicsSeq;
        bb_web_listen();
    }
    // The one canvas stays: full screen and back only change its size, so
    // held keys stay held and textures stay loaded.
    _wantFullscreen = fullscreen;
    bb_web_fullscreen(fullscreen ? 1 : 0);
    InvalidateFrame();
}

Array<BBDisplayMode> BBWebGame::GetDisplayModes() {
    Array<BBDisplayMode> modes;
    if (BBDisplayMode* desktop = GetDesktopMode()) {
        modes.push_back(*desktop);
        delete desktop;
    }
    return modes;
}

BBDisplayMode* BBWebGame::GetDesktopMode() {
    if (_screenWidth <= 0 || _screenHeight <= 0) return nullptr;
    BBDisplayMode* mode = new BBDisplayMode();
    mode->width = _screenWidth;
    mode->height = _screenHeight;
    return mode;
}

// The browser paces drawing by the display; there is no swap interval to set.
void BBWebGame::SetSwapInterval(int interval) { _swapInterval = interval; }

void BBWebGame::SetMouseVisible(bool visible) { bb_web_cursor(visible ? 1 : 0); }

void BBWebGame::PumpEvents(bool) {}
bool BBWebGame::WindowFocused() { return _pageActive; }
void BBWebGame::CursorPos(double* x, double* y) {
    *x = _cursorX;
    *y = _cursorY;
}

// ---- Frame loop ----

void BBWebGame::Run() {
    SetDeviceWindow(640, 480, WINDOW_RESIZABLE | WINDOW_DECORATED);
    StartGame();
    // As on the desktop, the first frame comes before the first update.
    RenderGame();
    emscripten_set_main_loop(WebFrame, 0, 0);
}

void BBWebGame::RunFrame() {
    if (_ended) return;
    try {
        UpdateEvents();
        if (!_suspended) {
            if (_updateRate == 0) {
                UpdateGame();
            } else {
                double now = GetTime();
                if (_nextUpdate == 0) _nextUpdate = now;
                // Not due yet: a display faster than the update rate draws
                // some frames without an update.
                if (_nextUpdate - now <= _updatePeriod * kEarlyShare) CatchUp();
            }
        }
        RenderGame();
    } catch (const bbRuntimeError& error) {
        End(error);
    }
}

void BBWebGame::End(const bbRuntimeError& error) {
    _ended = true;
    emscripten_cancel_main_loop();
    if (!error.message.empty()) bbPrint(u"Tarvik Runtime Error : " + error.message);
    bb_web_ended("Reload the page to play again");
}

void BBWebGame::Die(const bbThrowable&) {
    bbPrint(u"Tarvik Runtime Error : Uncaught Tarvik Exception");
    End(bbRuntimeError());
    // Nothing of the game may run on: the rest of this call is abandoned.
    emscripten_throw_string("Tarvik Runtime Error");
    __builtin_unreachable();
}

// ---- The state file ----

int BBWebGame::SaveState(const String& state) {
    int result = BBGlfwGame::SaveState(state);
    // The page's files live in memory until IndexedDB has them.
    if (result == 0) bb_web_store();
    return result;
}

void BBWebGame::OnStateStored(bool ok, const std::string& reason) {
    if (ok) {
        _saveFailureSaid = false;
        return;
    }
    if (_saveFailureSaid) return;
    bbPrintError(u"Cannot save the profile to " + String(kStatePath) + u": the browser's storage refused it (" +
                 bbStringFromUtf8(reason) + u")");
    _saveFailureSaid = true;
}
