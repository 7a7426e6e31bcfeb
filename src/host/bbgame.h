// The abstract host: delegate, started/suspended flags, update rate, guarded
// event entry points, and neutral bodies for every platform operation.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "host/bb_runtime.h"
#include "host/host_codes.h"

// Host event numbers.
struct c_BBGameEvent {
    enum {
        KeyDown = 1,
        KeyUp = 2,
        KeyChar = 3,
        MouseDown = 4,
        MouseUp = 5,
        MouseMove = 6,
        TouchDown = 7,
        TouchUp = 8,
        TouchMove = 9,
        MotionAccel = 10
    };
};

// Counts window (and so OpenGL context) creations; surfaces compare against it
// to know when their textures belong to a dead context.
extern int _glfwGraphicsSeq;

// The client size of the window whose OpenGL context is current on this
// thread, as the window system has it now; both are left alone when no
// context is current. The desktop host answers it.
void bbCurrentWindowSize(int* width, int* height);

// The address of an OpenGL extension function of the current context, or null.
void* bbGLProcAddress(const char* name);

struct BBDisplayMode {
    int width = 0;
    int height = 0;
    int format = 0;
    int hertz = 0;
    int flags = 0;
};

class BBGameDelegate {
public:
    virtual ~BBGameDelegate() {}
    virtual void StartGame() {}
    virtual void SuspendGame() {}
    virtual void ResumeGame() {}
    virtual void UpdateGame() {}
    virtual void RenderGame() {}
    virtual void KeyEvent(int event, int data) { (void)event, (void)data; }
    virtual void MouseEvent(int event, int data, float x, float y) { (void)event, (void)data, (void)x, (void)y; }
    virtual void TouchEvent(int event, int data, float x, float y) { (void)event, (void)data, (void)x, (void)y; }
    virtual void MotionEvent(int event, int data, float x, float y, float z) {
        (void)event, (void)data, (void)x, (void)y, (void)z;
    }
    virtual void DiscardGraphics() {}
    // The window's picture may be lost or out of date (exposed, resized,
    // re-created, refocused): the next render must draw it whole.
    virtual void InvalidateFrame() {}
    // False when the last render left the picture on screen unchanged, so
    // there is nothing new to swap in.
    virtual bool FrameChanged() { return true; }
};

class BBGame {
public:
    BBGame();
    virtual ~BBGame();

    static BBGame* _game;

    virtual void SetDelegate(BBGameDelegate* delegate);
    virtual BBGameDelegate* Delegate();
    virtual void SetKeyboardEnabled(bool enabled);
    virtual bool KeyboardEnabled();
    virtual void SetUpdateRate(int hertz);
    virtual int UpdateRate();
    virtual bool Started();
    virtual bool Suspended();
    virtual int Millisecs();
    virtual void GetDate(Array<int>& date);
    // Replaces the state file in one step once the new text is whole on disk;
    // when the state file is a symbolic link, the file it leads to is replaced
    // and the link stays. 0, or -1 / -2 with one line for the player naming
    // the path and the reason (said once until a save succeeds again).
    virtual int SaveState(const String& state);
    // The state file's text; empty when there is none. One that is there but
    // cannot be read, or a link that leads nowhere, gives one line for the
    // player and empty text, and is never replaced.
    virtual String LoadState();
    // The state just loaded did not load whole (`why` says how): its bytes are
    // kept beside it under a new name now, and the player is told. Should
    // that fail, the next save tries again and replaces nothing until it can.
    virtual void KeepStateCopy(const String& why);
    // The oldest line said for the player (TellPlayer) that has not been
    // taken yet; false when there is none.
    virtual bool TakeNotice(String& line);
    virtual String LoadString(const String& path);
    virtual int CountJoysticks(bool update);
    virtual bool PollJoystick(int port, float joyx[2], float joyy[2], float joyz[2], bool buttons[32]);
    virtual void OpenUrl(const String& url);
    virtual void SetMouseVisible(bool visible);
    virtual int GetDeviceWidth();
    virtual int GetDeviceHeight();
    virtual void SetDeviceWindow(int width, int height, int flags);
    virtual Array<BBDisplayMode> GetDisplayModes();
    // Null when the host knows no desktop mode; the caller owns the record.
    virtual BBDisplayMode* GetDesktopMode();
    virtual void SetSwapInterval(int interval);
    virtual String PathToFilePath(const String& path);
    // A C stream the caller closes, or null.
    virtual FILE* OpenFile(const String& path, const String& mode);
    // A data file (`kind` "image", "sound" ...) opened for reading, or null
    // with one line on standard error naming it and the reason.
    FILE* OpenDataFile(const String& path, const char16_t* kind);
    // One line on standard error: the data file could be read but not used.
    void DataFileBroken(const String& path, const char16_t* kind, const String& why);
    // The whole file in a block from malloc that the caller frees, or null.
    virtual unsigned char* LoadData(const String& path, int* length);
    // 8-bit pixels at the file's own channel count (1 to 4), from malloc, or null.
    virtual unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth);
    // Interleaved PCM from malloc, or null; length in sample frames, format in bytes per sample.
    virtual unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format, int* hertz);
    [[noreturn]] virtual void Die(const bbThrowable& error);
    virtual void gc_collect();
    virtual void StartGame();
    virtual void SuspendGame();
    virtual void ResumeGame();
    virtual void UpdateGame();
    virtual void RenderGame();
    virtual void KeyEvent(int event, int data);
    virtual void MouseEvent(int event, int data, float x, float y);
    virtual void TouchEvent(int event, int data, float x, float y);
    virtual void MotionEvent(int event, int data, float x, float y, float z);
    virtual void DiscardGraphics();
    virtual void InvalidateFrame();
    virtual bool FrameChanged();

protected:
    // One line on standard error that the game also shows the player.
    void TellPlayer(const String& line);
    void SayOncePerFile(const String& file, const String& line);
    int SaveFailed(const String& line, int result);
    bool KeepDamagedState();

    template <typename Call>
    void Forward(Call call);

    BBGameDelegate* _delegate = nullptr;
    // The state file as last loaded: its bytes, whether it could not be read,
    // whether it did not load whole (a copy is still to be kept) and how, and
    // whether a failed save has been reported.
    std::string _stateBytes;
    bool _stateLocked = false;
    bool _stateDamaged = false;
    String _stateDamage;
    bool _saveFailureSaid = false;
    // Lines for the player not yet taken by the game, oldest first.
    std::vector<String> _notices;
    // Data files already said to be missing or broken: one line each, however
    // often the game asks for them (a tune at every course). Loads may run
    // off the main thread, so the list has a lock.
    std::vector<String> _badDataFiles;
    std::mutex _badDataFilesLock;
    bool _keyboardEnabled = false;
    int _updateRate = 0;
    bool _started = false;
    bool _suspended = false;
};

// Ends the process for a runtime error that reached the host: an empty message
// is the normal quit (exit code 0); any other message prints
// "Tarvik Runtime Error : " + message and the stack line (empty, no stack is
// recorded) on standard output and ends with exit code -1.
[[noreturn]] void bbExitOnRuntimeError(const bbRuntimeError& error);
// Turns access violations, illegal instructions and floating-point exceptions
// into runtime-error lines and exit code -1.
void bbInstallSignalHandlers();
