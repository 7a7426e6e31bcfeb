// Every Linux-specific call the program makes goes through this layer.
// Paths are UTF-8 byte strings.
#pragma once

#include <cstdio>
#include <string>

// Folder of the running executable, without a trailing "/".
std::string plat_ExecutableDir();
FILE* plat_OpenFile(const std::string& path, const char* mode);
// Appends the rest of the stream to out; false on a read error.
bool plat_ReadAll(FILE* file, std::string& out);
// Writes the bytes into a new file of that name and pushes them down to the
// disk: 0 done, -1 not created, -2 not written whole (and removed again). It
// is never created when anything already has the name (a file, a folder, a
// link even to nothing), so nothing is ever written through a link.
int plat_WriteNewFile(const std::string& path, const std::string& bytes);
// Replaces `to` with `from` in one step (both in the same folder); false on failure.
bool plat_RenameFile(const std::string& from, const std::string& to);
// Removes a file's name; a link is removed itself, never what it points to.
// False (and the file left) when it cannot be removed.
bool plat_RemoveFile(const std::string& path);
// The file a name stands for: the name itself, or for a symbolic link the
// file it finally leads to, as a path with no link left in it. False when the
// name is a link that leads nowhere (to nothing, or round in a loop); `real`
// then holds what the link itself says, and the error says why.
bool plat_RealFile(const std::string& path, std::string& real);
// The last failed file call of this thread: why, in the system's words
// ("Permission denied"), and whether it failed only because nothing had the
// name, because a folder had it, or because something had it already.
std::string plat_FileErrorText();
bool plat_FileErrorIsMissing();
bool plat_FileErrorIsFolder();
bool plat_FileErrorIsTaken();
// The local date and time now: year, month 1-12, day 1-31, hour, minute, second.
void plat_LocalTime(int out[6]);
// Asks the desktop to open the URL in the user's browser; not waited for.
void plat_OpenUrl(const std::string& url);

// Sound: while OpenAL probes for a device (quiet = true), the sound libraries
// print nothing about the systems they find missing; ALSA speaks again once
// the probe is over (quiet = false). OpenAL Soft's own log stays off for the
// run unless the user set ALSOFT_LOGLEVEL.
void plat_QuietSoundProbe(bool quiet);

// Blocks the calling thread for the given milliseconds.
void plat_SleepMs(int milliseconds);

// Hands the whole pages inside a block back to the system, which maps them
// again as fresh zero pages when next touched; returns the cleared range
// [*first, *last), empty when the call failed or no whole page fits. Only
// for anonymous memory: zero-initialised globals and heap blocks.
void plat_ReleasePages(void* block, size_t bytes, unsigned char** first, unsigned char** last);
// Makes the allocator give every large block (decoded images, textures)
// memory of its own that goes back to the system when the block is freed,
// instead of keeping it for later once blocks of that size have come and gone.
void plat_ReturnLargeBlocks();
// Makes the pages of a block ready to be written now where the system can,
// so that filling it later does not stop on a page fault per page. Contents
// do not change; only a hint.
void plat_PreparePages(void* block, size_t bytes);

// In a build with the leak checker: the OpenGL driver modules loaded so far
// (Mesa's *_dri.so) stay loaded until the process ends. The GL library
// unloads them when the last context goes, before the check runs at exit;
// what they still held would then be blamed on an unknown module. In other
// builds it does nothing.
void plat_KeepGraphicsDriversLoaded();

// Process services: signals, locale, raw output and exit.
enum { PLAT_SIGNAL_SEGV, PLAT_SIGNAL_ILL, PLAT_SIGNAL_FPE, PLAT_SIGNAL_OTHER };
// Routes SIGSEGV, SIGILL and SIGFPE to the handler, which receives one of the
// PLAT_SIGNAL_* kinds; it runs inside the signal and must not return.
void plat_OnFatalSignal(void (*handler)(int kind));
// Character-type locale "en_US.UTF-8", or the environment's default if that fails.
void plat_SetCharLocale();
// Writes bytes to standard output without buffering; safe inside a signal handler.
void plat_WriteStdout(const char* bytes, int length);
// Ends the process at once, without running exit handlers; safe inside a signal handler.
[[noreturn]] void plat_ExitNow(int code);

// Sockets: IPv4 only, blocking calls. A handle is -1 when there is none.
// Addresses and ports travel in host byte order.
struct plat_Ipv4 {
    unsigned int address = 0;  // 0.0.0.0
    int port = 0;
};
// A TCP socket with TCP_NODELAY, or a UDP socket; -1 on failure.
int plat_SocketOpen(bool stream);
// Shuts both directions, which wakes calls blocked on the handle in other
// threads, without giving up the handle number.
void plat_SocketShutdown(int handle);
void plat_SocketClose(int handle);
// First IPv4 address of a host name or dotted number; false when none.
bool plat_ResolveIpv4(const char* host, unsigned int* address);
bool plat_SocketBind(int handle, const plat_Ipv4& where);
bool plat_SocketConnect(int handle, const plat_Ipv4& where);
bool plat_SocketListen(int handle, int backlog);
// The accepted connection's handle, or -1.
int plat_SocketAccept(int handle);
// Bytes moved, 0 when the peer has closed (receive), -1 on an error. A send
// to a closed peer reports -1 and never raises a signal.
int plat_SocketSend(int handle, const unsigned char* bytes, int count);
int plat_SocketReceive(int handle, unsigned char* bytes, int count);
// False (and a zero address) when the handle has no such address.
bool plat_SocketLocalAddress(int handle, plat_Ipv4* address);

// Runs body(arg) on a new detached thread; false when no thread could be made.
bool plat_StartThread(void (*body)(void*), void* arg);
