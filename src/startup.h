// What a start of the game is asked to do by its command line and
// environment, before the host opens a window; and the start-up wiring above
// every layer that sets each module's start-up values.
#pragma once

#include <string>

struct bb_startup_Options {
    enum Action { RUN, HELP, VERSION, USAGE_ERROR };
    Action action = RUN;
    // The score server chosen on the command line or in the environment;
    // empty keeps the address the game was built with.
    std::string scoreServer;
    // The one line explaining a usage error, and whether the usage text
    // follows it (not after a malformed address, which the line explains).
    std::string error;
    bool showUsage = true;
};

// Reads --help, --version and --score-server URL (or --score-server=URL);
// envServer is BRAMBLEWICK_SCORE_SERVER (null or empty when unset). The
// option beats the environment. Anything else is a usage error.
bb_startup_Options bb_startup_Parse(int argc, const char* const* argv, const char* envServer);

// http://host or http://host:port with a port of 1 to 65535, nothing after;
// https as well where the browser makes the connection.
bool bb_startup_ValidServer(const std::string& address, bool allowHttps = false);

// The score server of a game running in a page: the page's own origin
// (http or https), unless the page's query names one as score-server=URL. A
// server the page cannot use (malformed, or plain http from an https page)
// is refused with one line in *error, and the origin stays. Empty when
// neither names a server (a page opened from a file).
std::string bb_startup_PageScoreServer(const std::string& origin, const std::string& query, std::string* error);

std::string bb_startup_Usage();
std::string bb_startup_Version();

// The folder the game loads its data from: "data" beside the executable.
std::string bb_startup_DataFolder();

// Runs the command line: prints help or version (exit 0), a usage error
// (exit 2) or a missing data folder (exit 1) and returns the exit code; or
// returns -1 when the game should start, with the chosen server in *server.
int bb_startup_Prepare(int argc, const char* const* argv, std::string* server);

// Points the game's score submissions at the chosen server; runs after the
// shell's start-up values are set, which would otherwise overwrite it.
void bb_startup_ApplyScoreServer(const std::string& server);

// Runtime start-up and creation of the game's application, sending scores to
// the server chosen before (bb_startup_ChooseScoreServer; none keeps the
// built-in address); the host's start calls it once.
void bb_std_main(int argc, const char** argv);
void bb_startup_ChooseScoreServer(const std::string& server);

// Sets every module's globals to their start-up values. Called once at start-up
// and again by tests that want a clean state.
void bbInit();

// The runtime part of the game's start: fatal-signal handlers, the
// character-type locale and every module's start-up values.
void bbStartRuntime(int argc, const char** argv);
